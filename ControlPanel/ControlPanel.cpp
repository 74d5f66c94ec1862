#include "ControlPanel.h"

#include <QAction>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWindow>

#include <utility>

TControl_Panel *Control_Panel = nullptr;

namespace {

QFont SansFont(int pixels)
{
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    return font;
}

template <typename Widget>
Widget *Place(Widget *widget, const char *name, int left, int top, int width, int height)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

} // namespace

TControl_Panel::TControl_Panel(QWidget *parent)
    : QWidget(parent)
{
    Control_Panel = this;
    setObjectName(QStringLiteral("Control_Panel"));
    setWindowTitle(QStringLiteral("Control panel"));
    setFont(SansFont(10));
    move(13, 55);
    resize(197, 333);   // the client area of a 205 × 360 framed window

    const auto button = [this](const char *name, const char *text, int l, int t, int w, int h) {
        return Place(new QPushButton(QString::fromLatin1(text), this), name, l, t, w, h);
    };
    const auto edit = [this](const char *name, const char *text, int l, int t, int w, int h) {
        return Place(new QLineEdit(QString::fromLatin1(text), this), name, l, t, w, h);
    };
    // Labels grow to fit their text, as static texts size themselves.
    const auto label = [this](const char *name, const char *text, int l, int t, int w, int h,
                              int fontPixels) {
        auto *label = new QLabel(QString::fromLatin1(text), this);
        if (fontPixels)
            label->setFont(SansFont(fontPixels));
        const QSize hint = label->sizeHint();
        return Place(label, name, l, t, std::max(w, hint.width()), std::max(h, hint.height()));
    };

    Button2 = button("Button2", "Setting", 7, 13, 60, 27);
    Start_Button = button("Start_Button", "Start", 6, 45, 59, 27);
    Button1 = button("Button1", "Exit", 70, 45, 59, 27);
    // The fields are wider than the toolkit's frame and margins first allowed, so that a
    // value such as -1000.00 shows whole, its sign included.
    StaticText5 = label("StaticText5", "Scale", 30, 78, 39, 20, 15);
    StaticText2 = label("StaticText2", "x", 12, 104, 10, 20, 15);
    EditX1 = edit("EditX1", "-20", 31, 104, 56, 21);
    EditX2 = edit("EditX2", "20", 93, 104, 56, 21);
    StaticText7 = label("StaticText7", "y", 12, 130, 11, 20, 15);
    EditY1 = edit("EditY1", "-20", 31, 130, 56, 21);
    EditY2 = edit("EditY2", "20", 93, 130, 56, 21);
    EditY2->setEnabled(false);
    StaticText1 = label("StaticText1", "Course", 31, 162, 47, 20, 15);
    StaticText4 = label("StaticText4", "R =", 5, 188, 24, 20, 15);
    EditR0 = edit("EditR0", "3", 37, 188, 56, 21);
    StaticText3 = label("StaticText3", "Length of Absc", 8, 216, 92, 20, 13);
    EditDelka = edit("EditDelka", "9.42", 32, 240, 56, 21);
    StaticText9 = label("StaticText9", "Lenght of Pen", 7, 273, 85, 20, 15);
    EditP = edit("EditP", "0", 31, 299, 56, 21);
    StaticText10 = label("StaticText10", "*r", 91, 299, 13, 20, 15);
    StaticText6 = label("StaticText6", "Speed", 112, 168, 35, 17, 0);
    TrackBar1 = Place(new QSlider(Qt::Vertical, this), "TrackBar1", 120, 192, 33, 137);
    TrackBar1->setRange(1, 10);
    TrackBar1->setValue(1);
    TrackBar1->setPageStep(1);
    TrackBar1->setTickInterval(1);
    TrackBar1->setTickPosition(QSlider::TicksRight);
    // The minimum, the fastest speed, sits at the top beside "max", and the arrow keys move
    // the handle the way they point.
    TrackBar1->setInvertedAppearance(true);
    TrackBar1->setInvertedControls(true);
    StaticText11 = label("StaticText11", "max", 155, 200, 23, 17, 0);
    StaticText14 = label("StaticText14", "min", 155, 304, 20, 17, 0);
    // Each beside the tick at its end of the slider, wherever the style draws the ticks.
    for (auto [end, text] : {std::pair{TrackBar1->minimum(), StaticText11}, {TrackBar1->maximum(), StaticText14}}) {
        QStyleOptionSlider option;
        option.initFrom(TrackBar1);
        option.orientation = Qt::Vertical;
        option.minimum = TrackBar1->minimum();
        option.maximum = TrackBar1->maximum();
        option.sliderPosition = end;
        option.upsideDown = false;   // the minimum at the top, as it is shown
        option.tickPosition = TrackBar1->tickPosition();
        const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, TrackBar1);
        text->move(text->x(), TrackBar1->y() + handle.center().y() - text->height() / 2);
    }
    // Nothing in the panel grows with it: a maximised panel would be an empty grey window.
    setFixedSize(size());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(1000);

    connect(Button2, &QPushButton::clicked, this, [this] { Guarded([this] { CircleDraw(); }); });
    connect(Start_Button, &QPushButton::clicked, this, [this] { RollReported(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Exit(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    for (QLineEdit *field : {EditX1, EditX2, EditY1, EditR0, EditDelka, EditP})
        field->installEventFilter(this);
    for (QPushButton *b : {Button2, Start_Button, Button1})
        b->installEventFilter(this);

    // Keyboard: the scale fields, then R, L and P, the slider, and the buttons. Screen
    // readers get names that say what each field is; the visible texts stay as they are.
    QWidget *order[] = {EditX1, EditX2, EditY1, EditR0, EditDelka, EditP, TrackBar1,
                        Button2, Start_Button, Button1};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    for (QPushButton *b : {Button2, Start_Button, Button1})
        b->setAutoDefault(true);   // Enter, as well as Space, presses the focused button
    const std::pair<QWidget *, const char *> names[] = {
        {EditX1, "x from"}, {EditX2, "x to"}, {EditY1, "y from"}, {EditY2, "y to"},
        {EditR0, "Radius R"}, {EditDelka, "Half length L"}, {EditP, "Pen factor P"},
        {TrackBar1, "Speed"}};
    for (auto [widget, name] : names)
        widget->setAccessibleName(QLatin1String(name));

    Setting();
    AddPlaneActions();
    show();
}

TControl_Panel::~TControl_Panel()
{
    delete Draw2D;
    Draw2D = nullptr;
    Control_Panel = nullptr;
}

void TControl_Panel::Setting()
{
    Draw2D = new TDraw2D;
    Draw2D->setWindowTitle(QStringLiteral("Ulvaro"));
    Draw2D->move(220, 55);
    Draw2D->resize(550, 550);
    Draw2D->SizePlane(550, 550);
    // A new plane is white: it holds no figure to export.
    ClearFigure();
}

void TControl_Panel::SetY2()
{
    Draw2D->WinX1 = ReadField(EditX1);
    Draw2D->WinX2 = ReadField(EditX2);
    Draw2D->WinY1 = ReadField(EditY1);
    // Scaled by the image, which the mapping uses, and not by the window: one world unit
    // spans as many pixels down as across however the window has been resized.
    Draw2D->WinY2 = FAdd(FDiv(FMul(Draw2D->ImageHeight(), FSub(Draw2D->WinX2, Draw2D->WinX1)),
                              Draw2D->ImageWidth()),
                         Draw2D->WinY1);
    EditY2->setText(FormatFixed2(Draw2D->WinY2));
    WrittenY2 = EditY2->text();
    ComputedY2 = Draw2D->WinY2;
}

void TControl_Panel::ShowPanel()
{
    // Closing the panel only hides it; a window manager keeps its place while hidden.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TControl_Panel::Exit()
{
    Draw2D->hide();
    QCoreApplication::exit(0);
}

void TControl_Panel::ReportAfterClick(const QString &message)
{
    QWindow *window = windowHandle();
    if (QGuiApplication::mouseButtons() == Qt::NoButton || !window) {
        ReportFault(message);
        return;
    }
    // The button's release comes through the panel's window, which we watch for it.
    HeldReport = message;
    ReportedBefore = FaultsReported();
    window->installEventFilter(this);
}

bool TControl_Panel::eventFilter(QObject *watched, QEvent *event)
{
    if (!HeldReport.isEmpty() && watched == windowHandle() && QGuiApplication::mouseButtons() == Qt::NoButton) {
        watched->removeEventFilter(this);
        // Queued, so that the release first reaches the button and runs its command. After
        // "Exit" the program is ending, and there is no one left to tell; and a command that
        // read the same field has told the same fault already.
        QMetaObject::invokeMethod(this, [this] {
            const QString message = std::exchange(HeldReport, QString());
            const bool told = FaultsReported() > ReportedBefore && LastFaultReported() == message;
            if (Draw2D && Draw2D->isVisible() && !told)
                ReportFault(message);
        }, Qt::QueuedConnection);
        return false;
    }

    // During a roll Space is the pause, in a field too, which would take it as text.
    if (event->type() == QEvent::ShortcutOverride && RollsRunning > 0
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        event->ignore();
        return true;
    }

    // A key held down on a button repeats, and every repeat would click it again: "Start"
    // 25 times a second, each roll nested in the last one's wait. Only a fresh press counts.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (qobject_cast<QPushButton *>(watched))
        return key && static_cast<QKeyEvent *>(event)->isAutoRepeat();

    // Enter in a field moves on to the next control, as Tab does.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    // Leaving a scale field for another control, whether or not its text changed. A window
    // merely losing activation (to a message box, say) is not leaving the field.
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool scaleField = watched == EditX1 || watched == EditX2 || watched == EditY1;
        if (scaleField && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // A click on another control may be what moved the focus: the link runs now,
            // and its report waits for the click to end.
            try {
                SetY2();
            } catch (const std::exception &e) {
                ReportAfterClick(QString::fromUtf8(e.what()));
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
