#include "AddressScene.h"
#include "NumberText.h"

#include <QUrlQuery>

#include <algorithm>
#include <initializer_list>

namespace {

// The options an address may give: the panel's values, the pace, the teaching aids and the
// gears lesson.
// Files are not written from a page, so the rendering options are not among them.
const char *const ValueNames[] = {"x1", "x2", "y1", "R", "radius", "L", "half-length", "P", "pen", "speed", "turns",
                                  "r2", "distance", "gears", "module", "pressure-angle"};
const char *const FlagNames[] = {"axes", "explain", "keep-traces", "fit", "string"};
// Names that set what another name chooses: the first is left out where one of the others is
// given, with why.
struct TExclusion
{
    const char *name;
    std::initializer_list<const char *> others;
    const char *why;
};
const TExclusion Exclusions[] = {
    {"turns", {"L", "half-length"}, "not with L, which the turns set"},
    {"fit", {"x1", "x2", "y1"}, "not with x1, x2 or y1, which the fit chooses"},
};

bool Named(const QString &name, const auto &names)
{
    for (const char *n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}

QString Dashed(const QString &name) { return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name; }

// A switch is on when named alone, or given as 1, on or yes.
bool SwitchOn(const QString &value)
{
    return value.isEmpty() || value == QLatin1String("1") || value.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0
           || value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

} // namespace

TAddressScene SceneFromAddress(const QString &query)
{
    TAddressScene scene;
    QStringList arguments{QStringLiteral("involute")};
    const QString text = query.startsWith(QLatin1Char('?')) ? query.mid(1) : query;
    const auto items = QUrlQuery(text).queryItems(QUrl::FullyDecoded);
    const auto given = [&items](const auto &names) {
        return std::any_of(items.cbegin(), items.cend(), [&names](const auto &item) { return Named(item.first, names); });
    };
    for (const auto &[name, value] : items) {
        // Quoted in the notes with its control characters (%0A, %00) marked, as the command
        // line's messages quote a value.
        const QString item = ControlsMarked(value.isEmpty() ? name : name + QLatin1Char('=') + value);
        if (name.isEmpty())
            continue;
        const QString named = name;   // a structured binding, which not every compiler lets a lambda take
        const auto excluded = std::find_if(std::cbegin(Exclusions), std::cend(Exclusions), [&](const TExclusion &e) {
            return named == QLatin1String(e.name) && given(e.others);
        });
        if (excluded != std::cend(Exclusions)) {
            scene.notes << QStringLiteral("%1: %2").arg(item, QLatin1String(excluded->why));
            continue;
        }
        if (name == QLatin1String("roll") || Named(name, FlagNames)) {
            if (!SwitchOn(value)) {
                scene.notes << QStringLiteral("%1: '%2' is not on, 1 or yes").arg(item, ControlsMarked(value));
                continue;
            }
            if (name == QLatin1String("roll"))
                scene.roll = true;
            else
                arguments << Dashed(name);
            continue;
        }
        if (!Named(name, ValueNames)) {
            scene.notes << QStringLiteral("%1: not a name the page knows").arg(item);
            continue;
        }
        // Each value is checked alone, as its option checks it, so that one bad value costs
        // only itself.
        const TCommandLine alone = ParseCommandLine({QStringLiteral("involute"), Dashed(name), value});
        if (alone.kind != TCommandLine::TKind::Run) {
            const QString prefix = QStringLiteral("involute: ");
            const QString why = alone.text.startsWith(prefix) ? alone.text.mid(prefix.size()) : alone.text;
            scene.notes << QStringLiteral("%1: %2").arg(item, ControlsMarked(why));
            continue;
        }
        arguments << Dashed(name) << value;
    }
    scene.line = ParseCommandLine(arguments);
    return scene;
}
