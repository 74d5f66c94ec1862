/*
 * Lays a widget over the plane and paints the current lesson there with the plane's own mapping.
 * The menu toggle drives TurnOn, which shows the widget and starts the ticker; each tick passes
 * through Advance to Shown.Step and a repaint. Shown is the shared state: Open, TurnOn, Switch and
 * Advance change it and paintEvent reads it. Draw2D and its FullScreenAction must exist before the
 * constructor runs.
 */
#include "GearsLesson.h"
#include "ControlPanel.h"
#include "LessonPicture.h"

#include <QAction>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>

#include <algorithm>
#include <cmath>

TGearsLesson *AttachGearsLesson(TControl_Panel &panel)
{
    return new TGearsLesson(panel);
}

TGearsLesson::TGearsLesson(TControl_Panel &panel)
    : QWidget(Draw2D), Panel(panel)
{
    setObjectName(QStringLiteral("GearsLesson"));
    // The plane keeps its keys and its menu; the lesson only shows.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // DrawLesson fills the whole rectangle with white first, so Qt need not paint a background
    // under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    hide();

    QAction *const before = Draw2D->FullScreenAction;
    LessonAction = Draw2D->AddMenuToggle(QStringLiteral("Gears lesson"), QKeySequence(Qt::Key_W),
                                         [this](bool on) { TurnOn(on); }, before);
    SwitchAction = Draw2D->AddMenuAction(QStringLiteral("String or gears"), QKeySequence(Qt::Key_T),
                                         [this] { Switch(); }, before);
    SwitchAction->setEnabled(false);
    Draw2D->AddMenuSeparator(before);

    connect(&Ticker, &QTimer::timeout, this, &TGearsLesson::Advance);
    connect(panel.TrackBar1, &QSlider::valueChanged, this, &TGearsLesson::Pace);
    connect(Draw2D, &TDraw2D::PictureMoved, this, &TGearsLesson::Place);
    // The slider signals only a change of value, so the first interval has to be set here.
    Pace();
}

void TGearsLesson::Open(const TLesson &lesson)
{
    Shown = lesson;
    Shown.turn = 0;
    // Set before setChecked, which leads to TurnOn: without it TurnOn would put the string back
    // and take wheel 1 from the panel.
    Opened = true;
    if (LessonAction->isChecked())
        update();
    else
        LessonAction->setChecked(true);
}

void TGearsLesson::TurnOn(bool on)
{
    if (on && !Opened) {
        // The program's circle is wheel 1.
        try {
            // A value that throws, or is zero, negative or not finite, leaves wheel 1's radius as
            // it was.
            const double r = Panel.ReadField(Panel.EditR0);
            if (r > 0 && std::isfinite(r))
                Shown.wheels.r1 = r;
        } catch (const std::exception &) {
        }
        Shown.kind = TLesson::TKind::String;
        Shown.turn = 0;
    }
    Opened = false;
    SwitchAction->setEnabled(on);
    setVisible(on);
    if (on) {
        Place();
        Ticker.start();
    } else {
        Ticker.stop();
    }
}

void TGearsLesson::Switch()
{
    if (Shown.kind == TLesson::TKind::String) {
        // Gears given before, and the wheels under them, stay; other wheels get gears of theirs.
        const TStringWheels under = WheelsUnderGears(Shown.gears);
        // Relative above 1, absolute below it. Exact equality could fail on rounding alone and
        // replace tooth counts that were given.
        const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-12 * std::max(1.0, std::abs(a)); };
        if (!near(under.r1, Shown.wheels.r1) || !near(under.r2, Shown.wheels.r2) || !near(under.distance, Shown.wheels.distance))
            Shown.gears = GearsOnWheels(Shown.wheels);
        Shown.kind = TLesson::TKind::Gears;
    } else {
        Shown.kind = TLesson::TKind::String;
    }
    // Both turn on the gears' base circles, about the same line of action.
    Shown.wheels = WheelsUnderGears(Shown.gears);
    Shown.turn = 0;
    update();
}

void TGearsLesson::Advance()
{
    Shown.Step();
    update();
}

void TGearsLesson::Place()
{
    setGeometry(Draw2D->PictureRect());
    raise();
}

void TGearsLesson::Pace()
{
    Ticker.setInterval(Panel.TrackBar1->value() * 40);
}

void TGearsLesson::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    DrawLesson(painter, WorldTransform(Draw2D->ShownMapping()), rect(), Shown);
}
