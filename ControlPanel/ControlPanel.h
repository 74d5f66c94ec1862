#pragma once

// The rolling demonstration: the control panel with its fields, buttons, speed slider and
// timer, the scene it owns, the drawing of one frame, and the commands "Setting" and "Start".

#include "FaultReport.h"
#include "Graph2d_2006.h"
#include "NumberText.h"
#include "Scene.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class TControl_Panel : public QWidget
{
    Q_OBJECT

public:
    explicit TControl_Panel(QWidget *parent = nullptr);
    ~TControl_Panel() override;

    QPushButton *Button2 = nullptr;        // "Setting"
    QPushButton *Start_Button = nullptr;   // "Start"
    QPushButton *Button1 = nullptr;        // "Exit"
    QLabel *StaticText5 = nullptr, *StaticText2 = nullptr, *StaticText7 = nullptr;
    QLabel *StaticText1 = nullptr, *StaticText4 = nullptr, *StaticText3 = nullptr;
    QLabel *StaticText9 = nullptr, *StaticText10 = nullptr, *StaticText6 = nullptr;
    QLabel *StaticText11 = nullptr, *StaticText14 = nullptr;
    QLineEdit *EditX1 = nullptr, *EditX2 = nullptr, *EditY1 = nullptr, *EditY2 = nullptr;
    QLineEdit *EditR0 = nullptr, *EditDelka = nullptr, *EditP = nullptr;
    QSlider *TrackBar1 = nullptr;
    QTimer *Timer1 = nullptr;
    QAction *StopAction = nullptr;         // "Stop roll" in the plane's menu, Esc anywhere

    // On the plane, for showing a roll to a class: its menu and keys.
    QAction *PauseAction = nullptr;       // "Pause roll" / "Resume roll", Space
    QAction *StepAction = nullptr;        // "Step", Right: one frame while paused
    QAction *StepBackAction = nullptr;    // "Step back", Left: one frame back while paused
    QAction *FirstFrameAction = nullptr;  // "First frame", Home: back to the roll's first
    QAction *LastFrameAction = nullptr;   // "Last frame", End: the last before the roll ends
    QAction *ShowPanelAction = nullptr;   // "Show control panel", F9
    QAction *SettingAction = nullptr;     // "Setting", S: as a click on the panel's button
    QAction *StartAction = nullptr;       // "Start", Enter: only while no roll runs

    // The roll's pacing beyond the ticks: rolls running (a roll started in another's wait
    // nests), whether they are paused, and the single steps asked for and not yet taken.
    int RollsRunning = 0;
    bool Paused = false;
    int StepsAsked = 0;
    // Whether the paused roll can go to any of its frames, back as well as forth: it kept
    // the plane and the scene as it found them, and nothing but its own frames has changed
    // them since (no "Setting", no roll nested in it). A roll of more frames than this keeps
    // nothing: each frame gone back to is reached by running the roll again from its start.
    bool CanGoBack() const;
    static constexpr qint64 MostFramesReplayed = 20000;

    // Rolls nest without end while "Start" is pressed in their waits, until the stack runs
    // out: beyond this many at once a "Start" is refused with RefusedRoll, told once. A
    // platform that cannot nest one wait in another allows a single roll.
    int MostRollsAtOnce = 64;
    QString RefusedRoll = QStringLiteral("Too many rolls at once");
    // How a roll's wait gives the thread to the application's events. Empty: it sleeps until
    // one comes. A platform whose event loop cannot block inside a handler puts its own here.
    std::function<void()> WaitForEvents;

    // Event handlers.
    void Setting();       // creation: makes and places the plane window
    void CircleDraw();    // "Setting": clears the plane, draws the circle and the segment
    void Roll();          // "Start": rolls the segment along its whole length
    void SetY2();         // leaving a scale field: the upper y that keeps both scales equal
    void Exit();          // "Exit"
    void Timer1Timer();   // every tick: paces the roll and applies the speed slider
    void PauseResume();   // Space on the plane: pauses a running roll, or resumes it
    void StepOnce();      // Right on the plane: a paused roll takes one step
    void StepBack();      // Left on the plane: a paused roll goes one frame back
    void ToFirstFrame();  // Home on the plane: a paused roll goes back to its first frame
    void ToLastFrame();   // End on the plane: a paused roll goes on to its last frame
    void ShowPanel();     // F9 on the plane: the panel again, where it was
    void SettingFromPlane();   // S on the plane
    void StartFromPlane();     // Enter on the plane

    // The number in one of the fields. A text that is not a number, or none, is reported by
    // the label the panel shows beside the field.
    double ReadField(const QLineEdit *field) const;
    // The upper y for the next "Setting": while its field still shows what SetY2 wrote, the
    // value SetY2 computed, not its two decimals; a text written there otherwise, as written.
    double UpperY() const;

    // Beyond the panel, reached from the plane's context menu and its shortcuts.
    void StopRoll();                          // ends every running roll after its step

    // The panel's fields by what they hold, for whoever fills them from elsewhere (the
    // command line).
    enum class TField { X1, X2, Y1, Y2, R, L, P };
    QLineEdit *Field(TField field) const;

    // "Setting" keeps what the plane holds instead of clearing it: the new scene is drawn
    // around the old ones, which stay as they are. Off by default, as designed.
    bool KeepDrawn = false;

signals:
    // Hooks for what the program adds around the panel (teaching aids, exports).
    void FrameDrawn();        // a frame of the segment has been drawn or erased
    void FigureCleared();     // "Setting" cleared the plane and the record of its figure
    void FigureKeeping();     // "Setting" keeps the plane: the record is about to start afresh
    void SceneSetUp();        // "Setting" has given the scene its new values
    void SettingEnded();      // "Setting" is over, done or abandoned by a fault
    void RollsChanged();      // a roll started or ended, or was paused or resumed

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void AddPlaneActions();
    void ClickFromPlane(QPushButton *button, void (TControl_Panel::*command)());
    void RollEnded();
    void RollReported();   // a roll whose fault is told once in each burst of nested rolls
    void UpdateRollActions();
    // Keeps where the roll at this depth of nesting begins, if it can go back at all.
    void KeepRollStart(int roll);
    // No roll can go back to where it began: the plane or the scene have changed under it.
    void LetGoRollStart();
    // Takes the paused roll to one of its frames without waiting, and leaves it waiting there.
    void GoToFrame(qint64 frame);
    // The frame the paused roll would show once the steps asked for are taken.
    qint64 FrameAsked() const;
    // Reports a fault, but only once no mouse button is held: a message box opened in the
    // middle of a click would take its release, and the click would be lost.
    void ReportAfterClick(const QString &message);

    QString FieldLabel(const QLineEdit *field) const;

    QString WrittenY2;          // the text SetY2 last wrote into EditY2
    double ComputedY2 = 0;      // and the value it stands for
    bool ToldTooMany = false;   // since the rolls last dropped below the most at once
    QString ToldInBurst;        // the fault told since a roll last started with none running
    QString HeldReport;     // a report waiting for the click under way to end
    int ReportedBefore = 0; // how many faults had been reported when it was held
    // Where a roll can be taken back to, kept by the innermost roll as it starts.
    struct TRollStart
    {
        TDraw2D::TKept plane;
        TSceneKept scene;
        int roll = 0;       // the depth of the roll that kept it; 0 once none can use it
        qint64 frame = 0;   // the frame that roll shows
        qint64 last = 0;    // the last frame it shows before it ends
    } RollStart;
};

// The control panel, created at start-up.
extern TControl_Panel *Control_Panel;

// Set by every timer tick, cleared at the start of every wait.
extern bool TickFlag;

// Draws the segment A B and the pen arm with the canvas pen, and the newest piece of the
// pen's trace straight into the bitmap. With the not-xor pen a second call with the same
// segment erases segment and arm again while the trace stays.
void DrawFrame(THomPoint A, THomPoint B, uchar Red, uchar Green, uchar Blue, double P);

// A roll's frame before its wait: the segment drawn where it stands, the step from there
// worked out. After the wait: the frame erased, the step taken. A roll run again to one of
// its frames (a paused roll stepped back) runs these.
void DrawRollFrame();
void TakeRollStep();

// Handles the application's events until the timer ticks, sleeping while there are none.
// While the roll is paused ticks do not count and only a single step ends the wait.
void WaitTick();

// For as long as it lives, every wait of the panel's rolls ends as soon as the event loop
// turns, after atWait has been called, instead of at the timer's tick: the frames come as fast
// as they are drawn, for rendering files without a display, and for tests.
class TWaitsByHand
{
public:
    TWaitsByHand(TControl_Panel &panel, std::function<void()> atWait);
    ~TWaitsByHand();

private:
    TControl_Panel &Panel;
    int Interval;
    QTimer Ticker;
};
