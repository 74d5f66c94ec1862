#include "GifRoll.h"
#include "ControlPanel.h"
#include "Headless.h"
#include "NumberText.h"
#include "RenderCost.h"
#include "SaveDialog.h"
#include "SaveFile.h"

#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>

#include <cmath>

namespace {

using TField = TControl_Panel::TField;

// While it lives, the user's keys, clicks and closes are dropped: the roll's waits still turn
// the event loop, and a pause, a stop or a second "Start" there would spoil the recording.
class TInputHeld : public QObject
{
public:
    TInputHeld() { qApp->installEventFilter(this); }
    ~TInputHeld() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Close:
        case QEvent::ContextMenu:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
            return true;
        default:
            return event->isInputEvent();
        }
    }
};

} // namespace

QString RefuseSlowGif(const TControl_Panel &panel, int side)
{
    TRenderWork work;
    work.side = side;
    work.gif = true;
    try {
        const auto read = [&panel](TField field) { return ReadNumber(panel.Field(field)->text()); };
        work.unitsAcross = read(TField::X2) - read(TField::X1);
        work.scenes.append(TRenderScene{read(TField::L), read(TField::R), read(TField::P)});
    } catch (const std::exception &) {
        return QString();
    }
    const double seconds = RenderSeconds(work);
    if (seconds <= MostRenderSeconds)
        return QString();
    QStringList fits;
    if (const double L = LargestLThatFits(work); L > 0)
        fits << QStringLiteral("L = %1").arg(L, 0, 'g', 15);   // whole hundredths, all shown
    if (const int fitting = LargestSideThatFits(work); fitting > 0)
        fits << QStringLiteral("a plane of %1 pixels").arg(fitting);
    QString text = QStringLiteral("The GIF would take about %1 minutes to make, more than the limit of %2 minutes")
                       .arg(RenderMinutes(seconds)).arg(MostRenderSeconds / 60);
    if (!fits.isEmpty())
        text += QStringLiteral("; %1 would fit").arg(fits.join(QStringLiteral(" or ")));
    return text;
}

bool ExportRollGif(const QString &path, TControl_Panel &panel, TTeachingAids *aids)
{
    // The menu's item is disabled while a roll runs; a recording nested in a roll would
    // carry the roll's own frames.
    if (panel.RollsRunning > 0)
        return false;
    const QString tooLong = RefuseSlowGif(panel, Draw2D->PictureRect().width());
    if (!tooLong.isEmpty()) {
        ReportFault(tooLong);
        return false;
    }
    // A name that cannot be written is told before the work.
    TSaveStream file(path);
    if (!file.Failure().isEmpty()) {
        ReportFault(file.Failure());
        return false;
    }

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto cursorBack = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    // With traces kept, the recording is what the buttons would do: "Setting" keeps the
    // traces on the plane, so the GIF shows the new trace drawn beside them, and the plane
    // keeps it afterwards as after a real roll. The same scene recorded twice is kept twice,
    // as pressing the buttons twice keeps it.
    TRenderJob job;
    job.gif = path;
    job.size = 0;
    TRolled rolled;
    {
        const TInputHeld held;
        rolled = RollWithoutTicks(panel, aids, job, &file);
    }
    if (!rolled.fault.isEmpty()) {
        QString fault = rolled.fault;
        if (fault.endsWith(QLatin1Char('.')))
            fault.chop(1);
        ReportFault(QStringLiteral("The GIF was not written: cannot %1: %2").arg(rolled.doing, fault));
        return false;   // the file is dropped unfinished
    }
    const QString failed = rolled.gifFailure.isEmpty() ? file.Commit() : rolled.gifFailure;
    if (!failed.isEmpty())
        ReportFault(failed);
    return failed.isEmpty();
}

void ExportRollGifAs(TControl_Panel &panel, TTeachingAids *aids)
{
    const QString path = AskSaveName(Draw2D, QStringLiteral("Export roll as GIF"),
                                     {QStringLiteral("GIF animation (*.gif)")}, QStringLiteral("gif"));
    if (!path.isEmpty())
        ExportRollGif(path, panel, aids);
}
