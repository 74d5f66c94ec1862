#include "ExploreOnPlane.h"
#include "ControlPanel.h"
#include "FigureExtent.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <cmath>

TExplore *AttachExplore(TControl_Panel &panel)
{
    return new TExplore(panel);
}

namespace {

// How each value moves: a coarse and a fine step, and the range the keys keep it in. The
// least R and L are a fine step: the panel would fault on a radius or a length of 0.
struct TRule
{
    const char *name;
    double coarse, fine, least, most;
};
const TRule Rules[TValuesStrip::Count] = {
    {"R", 0.5, 0.1, 0.1, 100},
    {"L", 1, 0.1, 0.1, 1000},
    {"P", 0.5, 0.1, -10, 10},
    {"turns", 0.5, 0.1, 0.1, 1000},
    {"speed", 1, 1, 1, 10},
};

constexpr int NoteMs = 5000;   // how long a note stays

// A typographic minus, as the readout writes it.
QString Signed(const QString &text)
{
    return text.startsWith(QLatin1Char('-')) ? QChar(0x2212) + text.mid(1) : text;
}

// The value's text as the strip shows it: the number, or what the field holds if it is none.
QString Shown(const QLineEdit *field, double *value)
{
    try {
        *value = ReadNumber(field->text());
        if (!field->text().trimmed().isEmpty() && std::isfinite(*value))
            return Signed(QString::number(*value, 'g', 6));
    } catch (const std::exception &) {
    }
    *value = NAN;
    return field->text().trimmed().isEmpty() ? QStringLiteral("?") : field->text().trimmed();
}

// The grid point `steps` steps of `step` from v: from a value between two points, the first
// step goes to the nearer point in its direction, so values keep to the grid once on it.
double Stepped(double v, int steps, double step)
{
    const double at = v / step;
    const double from = steps > 0 ? std::floor(at + 1e-9) : std::ceil(at - 1e-9);
    return (from + steps) * step;
}

// A number written into a field: short, as a teacher would type it.
QString FieldText(double v) { return QString::number(v, 'g', 12); }

} // namespace

TExplore::TExplore(TControl_Panel &panel)
    : QObject(&panel), Panel(panel)
{
    Values = new TValuesStrip(Draw2D);
    Values->hide();
    Told = new QLabel(Draw2D);
    Told->setObjectName(QStringLiteral("PlaneNote"));
    Told->setAlignment(Qt::AlignCenter);
    Told->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 230); color: rgb(150, 0, 0);"
                                       " border: 1px solid rgb(150, 0, 0); padding: 4px;"));
    Told->hide();
    NoteTimer.setSingleShot(true);
    NoteTimer.setInterval(NoteMs);
    connect(&NoteTimer, &QTimer::timeout, this, [this] { Tell(QString()); });

    QAction *const before = Draw2D->FullScreenAction;
    StripAction = Draw2D->AddMenuToggle(QStringLiteral("Values strip"), QKeySequence(Qt::Key_V), [this](bool on) {
        Values->setVisible(on);
        for (QAction *a : {NextAction, PreviousAction, UpAction, DownAction})
            a->setEnabled(on);
        Follow();
        Place();
    }, before);
    NextAction = Draw2D->AddMenuAction(QStringLiteral("Next value"), QKeySequence(Qt::Key_Tab), [this] {
        Values->Select((Values->Selected() + 1) % TValuesStrip::Count);
    }, before);
    PreviousAction = Draw2D->AddMenuAction(QStringLiteral("Previous value"), QKeySequence(Qt::SHIFT | Qt::Key_Tab), [this] {
        Values->Select((Values->Selected() + TValuesStrip::Count - 1) % TValuesStrip::Count);
    }, before);
    PreviousAction->setShortcuts({QKeySequence(Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::SHIFT | Qt::Key_Backtab)});
    // Shift makes the step a fine one, from the keys; chosen from the menu, a step is coarse.
    const auto fine = [] { return QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier); };
    UpAction = Draw2D->AddMenuAction(QStringLiteral("Value up (Shift: finer)"), QKeySequence(Qt::Key_Up), [this, fine] {
        Change(Values->Selected(), 1, fine());
    }, before);
    UpAction->setShortcuts({QKeySequence(Qt::Key_Up), QKeySequence(Qt::SHIFT | Qt::Key_Up)});
    DownAction = Draw2D->AddMenuAction(QStringLiteral("Value down (Shift: finer)"), QKeySequence(Qt::Key_Down), [this, fine] {
        Change(Values->Selected(), -1, fine());
    }, before);
    DownAction->setShortcuts({QKeySequence(Qt::Key_Down), QKeySequence(Qt::SHIFT | Qt::Key_Down)});
    FitAction = Draw2D->AddMenuAction(QStringLiteral("Fit the figure"), QKeySequence(Qt::Key_F), [this] { Fit(); }, before);
    Draw2D->AddMenuSeparator(before);
    for (QAction *a : {NextAction, PreviousAction, UpAction, DownAction})
        a->setEnabled(false);

    connect(Values, &TValuesStrip::ValueClicked, this, [this](int value) { Values->Select(value); });
    connect(Values, &TValuesStrip::ValueTurned, this, [this](int value, int notches, bool fine) {
        Values->Select(value);
        // As a key's change: a fault goes to the panel's report, and the program goes on.
        Guarded([&] { Change(value, notches, fine); });
    });

    for (QLineEdit *field : {panel.EditR0, panel.EditDelka, panel.EditP})
        connect(field, &QLineEdit::textChanged, this, &TExplore::Follow);
    connect(panel.TrackBar1, &QSlider::valueChanged, this, &TExplore::Follow);
    connect(&panel, &TControl_Panel::SettingEnded, this, &TExplore::Follow);
    connect(Draw2D, &TDraw2D::PictureMoved, this, &TExplore::Place);
    Follow();
}

void TExplore::Follow()
{
    if (!Values->isVisible())
        return;
    double r = NAN, l = NAN, p = NAN;
    QStringList texts;
    texts << QStringLiteral("R = ") + Shown(Panel.EditR0, &r);
    texts << QStringLiteral("L = ") + Shown(Panel.EditDelka, &l);
    texts << QStringLiteral("P = ") + Shown(Panel.EditP, &p);
    const double turns = TurnsOf(r, l);
    texts << QStringLiteral("turns = ")
                 + (r > 0 && l > 0 && std::isfinite(turns) ? QString::number(turns, 'f', 2) : QStringLiteral("?"));
    const QSlider *s = Panel.TrackBar1;
    texts << QStringLiteral("speed = %1").arg(s->maximum() + s->minimum() - s->value());
    Values->SetTexts(texts);
}

void TExplore::Place()
{
    const QRect picture = Draw2D->PictureRect();
    Values->PlaceOver(picture, Draw2D->rect());
    Values->raise();
    if (!Told->text().isEmpty()) {
        QFont font = Told->font();
        font.setPixelSize(std::max(12, picture.height() / 28));
        Told->setFont(font);
        Told->adjustSize();
        // At the foot, where the strip would say it: the top is the pause's.
        Told->move(picture.left() + (picture.width() - Told->width()) / 2,
                   picture.bottom() - Told->height() - picture.height() / 40);
        Told->raise();
    }
}

void TExplore::Tell(const QString &note)
{
    // On the strip where it shows, else on its own over the picture's foot.
    if (Values->isVisible()) {
        Values->SetNote(note);
        Told->clear();
        Told->hide();
    } else {
        Values->SetNote(QString());
        Told->setText(note);
        Told->setVisible(!note.isEmpty());
    }
    Place();
    if (!note.isEmpty())
        NoteTimer.start();
}

QString TExplore::Note() const
{
    return Values->isVisible() ? Values->Note() : Told->text();
}

bool TExplore::Refused(int value)
{
    // The speed changes the pace of a roll as the slider does; the rest would set the scene up
    // again under a roll, which never clears a figure half rolled.
    if (value == TValuesStrip::Speed || Panel.RollsRunning == 0)
        return false;
    Tell(QStringLiteral("%1 waits: stop the roll first (Esc)").arg(QString::fromUtf8(Rules[value].name)));
    return true;
}

bool TExplore::Change(int value, int steps, bool fine)
{
    if (value < 0 || value >= TValuesStrip::Count || steps == 0 || Refused(value))
        return false;
    const TRule &rule = Rules[value];
    const double step = fine ? rule.fine : rule.coarse;
    const QString name = QString::fromUtf8(rule.name);
    // Why a key did nothing: the range the value keeps to.
    const auto atLimit = [&] {
        const bool up = steps > 0;
        const bool positive = !up && (value == TValuesStrip::R || value == TValuesStrip::L || value == TValuesStrip::Turns);
        Tell(QStringLiteral("%1 stays %2 %3%4").arg(name, up ? QStringLiteral("at most") : QStringLiteral("at least"),
                                                    Signed(FieldText(up ? rule.most : rule.least)),
                                                    positive ? QStringLiteral(": it must stay above 0") : QString()));
        return false;
    };

    if (value == TValuesStrip::Speed) {
        QSlider *s = Panel.TrackBar1;
        const int speed = s->maximum() + s->minimum() - s->value() + steps;
        if (speed < rule.least || speed > rule.most)
            return atLimit();
        s->setValue(s->maximum() + s->minimum() - speed);
        Tell(QString());
        return true;
    }

    QLineEdit *field = value == TValuesStrip::R ? Panel.EditR0 : value == TValuesStrip::P ? Panel.EditP : Panel.EditDelka;
    double next = 0;
    QString text;
    if (value == TValuesStrip::Turns) {
        const double r = Panel.ReadField(Panel.EditR0);
        const double l = Panel.ReadField(Panel.EditDelka);
        if (!(r > 0) || !(l > 0)) {
            Tell(QStringLiteral("turns need R and L above 0"));
            return false;
        }
        next = Stepped(TurnsOf(r, l), steps, step);
        const double length = LengthForTurns(r, next);
        if (next < rule.least - 1e-9 || length > Rules[TValuesStrip::L].most)
            return atLimit();
        text = LengthTextForTurns(r, next);
    } else {
        next = Stepped(Panel.ReadField(field), steps, step);
        if (next < rule.least - 1e-9 || next > rule.most + 1e-9)
            return atLimit();
        text = FieldText(next);
    }
    Tell(QString());
    field->setText(text);
    Panel.SettingFromPlane();
    return true;
}

bool TExplore::Fit()
{
    if (Panel.RollsRunning > 0) {
        Tell(QStringLiteral("Fitting waits: stop the roll first (Esc)"));
        return false;
    }
    // Traces kept stay where the old window put them: a new window would draw the next scene
    // at another scale beside them.
    if (Panel.KeepDrawn) {
        Tell(QStringLiteral("Fitting would move the figure away from the kept traces: turn Keep traces off (K) first"));
        return false;
    }
    const double r = Panel.ReadField(Panel.EditR0);
    const double l = Panel.ReadField(Panel.EditDelka);
    const double p = Panel.ReadField(Panel.EditP);
    const QRectF extent = FigureExtent(r, l, p);
    if (extent.isEmpty()) {
        Tell(QStringLiteral("Nothing to fit: R and L must be above 0"));
        return false;
    }
    // In full screen a figure wider than tall may have the screen's shape; elsewhere the plane
    // is the design's square.
    const QSize square(550, 550);
    const QSize wanted = Draw2D->isFullScreen() && extent.width() > extent.height()
        ? TDraw2D::BitmapFor(Draw2D->size()) : square;
    if (wanted != Draw2D->Bitmap().size())
        Draw2D->SizePlane(wanted.width(), wanted.height());
    // The strip over the foot of the picture covers it: the figure is fitted above it.
    const double covered = Values->isVisible() && !Values->Beside() ? double(Values->height()) / Draw2D->PictureRect().height() : 0;
    FitFields(Panel, extent, wanted, covered);
    Tell(QString());
    Panel.SettingFromPlane();
    return true;
}

void FitFields(TControl_Panel &panel, const QRectF &extent, QSize plane, double coveredBelow)
{
    // Fitted to the part of the plane left uncovered, then the window's foot lowered under
    // the cover, one scale kept.
    coveredBelow = std::clamp(coveredBelow, 0.0, 0.5);
    const int open = std::max(1, int(std::lround(plane.height() * (1 - coveredBelow))));
    TWorldWindow w = FitWindow(extent, QSize(plane.width(), open));
    w.y1 -= (w.y2 - w.y1) * (plane.height() - open) / open;
    // Rounded outwards to three figures of the window's width; the margin takes up the
    // rounding of the lower y.
    const int decimals = std::max(0, 2 - int(std::floor(std::log10(w.x2 - w.x1))));
    const double unit = std::pow(10.0, -decimals);
    const auto text = [decimals](double v) {
        const QString t = QString::number(v, 'f', decimals);
        // Never a minus nought.
        return t.startsWith(QLatin1Char('-')) && QString::number(-v, 'f', decimals).toDouble() == 0 ? t.mid(1) : t;
    };
    panel.EditX1->setText(text(std::floor(w.x1 / unit) * unit));
    panel.EditX2->setText(text(std::ceil(w.x2 / unit) * unit));
    panel.EditY1->setText(text(std::floor(w.y1 / unit) * unit));
    panel.SetY2();
}
