// The plane's own keys and menu, pressed as a user does: F11 full screen, Space to pause and
// resume a roll from either window, Right and Left to step a paused roll a frame forth and
// back, Home and End to its first and last frame, S and Enter for "Setting" and "Start", F9 to
// bring the panel back, Ctrl++, Ctrl+- and Ctrl+0 for the picture's line widths.

#include "ControlPanel.h"
#include "PlaneImage.h"

#include "ShownSupport.h"
#include "TestSupport.h"

#include <QtTest>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

#include <cmath>
#include <optional>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

// Where the default scene's pen (R = 3, P = 0, 13.75 pixels a unit about 275, 275) stands
// after k steps of π/20, from the closed form of rolling without slipping.
QPointF PenAfter(int k)
{
    const double R = 3, phi = k * Pi / 20 / R;
    return OnDefaultPlane(PenAt(R, 0, phi));
}

// Whether the trace's colour shows within a pixel and a half of a point.
bool TraceNear(const QImage &shown, QPointF p)
{
    for (int y = int(p.y()) - 2; y <= int(p.y()) + 2; ++y)
        for (int x = int(p.x()) - 2; x <= int(p.x()) + 2; ++x)
            if (QLineF(p, QPointF(x, y)).length() <= 1.5 && (shown.pixel(x, y) & 0xffffff) == 0x006400)
                return true;
    return false;
}

// The trace ends at the pen after k steps: it has reached that point and not the next.
QString TraceEndsAt(const QImage &shown, int k)
{
    if (!TraceNear(shown, PenAfter(k)))
        return QStringLiteral("the trace does not reach the pen of step %1").arg(k);
    if (TraceNear(shown, PenAfter(k + 1)))
        return QStringLiteral("the trace reaches beyond the pen of step %1").arg(k);
    return QString();
}

// The frame a roll shows, counted from its first, 0, by how far it has rolled.
int FrameOfRoll()
{
    return int(std::lround(Rolled / (Pi / 20)));
}

QStringList Texts(const QList<QAction *> &actions)
{
    QStringList texts;
    for (const QAction *a : actions)
        texts << a->text() + QLatin1Char(' ') + a->shortcut().toString();
    return texts;
}

} // namespace

class TestPlaneKeys : public QObject, public TPanelFixture
{
    Q_OBJECT


    void Setting() { QTest::mouseClick(panel->Button2, Qt::LeftButton); }

    // The plane at this side, with the aids named by their keys ("G", "M") turned on.
    bool Prepare(int side, const QString &aidKeys)
    {
        Draw2D->resize(side, side);
        if (!QTest::qWaitFor([side] { return Draw2D->PictureRect().size() == QSize(side, side); }))
            return false;
        for (QChar key : aidKeys)
            QTest::keyClick(Draw2D, key.toLatin1());
        return true;
    }

    struct TPausedRoll
    {
        bool seen = false;    // the roll was still paused once the keys had done their work
        QImage shown;         // then: what the window showed
        QImage bitmap;
        std::vector<THomPoint> path;
        double rolled = 0;
        bool goesBack = false;   // "Step back", "First frame" and "Last frame" were offered
        QImage ended;         // the bitmap once the roll, resumed, had ended
    };

    // A roll set up afresh and started, paused by Space at frame pauseAt; then each group of
    // keys pressed on the plane once the steps the one before asked for have been taken. Once
    // the last group's are, what the plane shows is taken and Space resumes the roll.
    TPausedRoll PausedRoll(int pauseAt, const QList<QList<int>> &keyGroups)
    {
        Setting();
        TPausedRoll r;
        qsizetype group = -1;
        std::optional<TWaitsByHand> byHand(std::in_place, *panel, [&] {
            if (group < 0) {
                if (FrameOfRoll() != pauseAt)
                    return;
                QTest::keyClick(Draw2D, Qt::Key_Space);
                group = 0;
            }
            if (panel->StepsAsked > 0 || r.seen)
                return;
            if (group < keyGroups.size()) {
                for (int key : keyGroups[group])
                    QTest::keyClick(Draw2D, Qt::Key(key));
                ++group;
                return;
            }
            r.seen = panel->Paused;
            r.shown = Shown(Draw2D);
            r.bitmap = Draw2D->Bitmap().copy();
            r.path = PenPath();
            r.rolled = Rolled;
            r.goesBack = panel->StepBackAction->isEnabled() && panel->FirstFrameAction->isEnabled()
                && panel->LastFrameAction->isEnabled();
            QTest::keyClick(Draw2D, Qt::Key_Space);
        });
        QTest::mouseClick(panel->Start_Button, Qt::LeftButton);
        byHand.reset();
        r.ended = Draw2D->Bitmap().copy();
        return r;
    }

    static bool SamePath(const std::vector<THomPoint> &a, const std::vector<THomPoint> &b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](THomPoint p, THomPoint q) { return p.x == q.x && p.y == q.y; });
    }

    // What a paused roll shows after its keys is what a roll paused at that frame shows, in
    // the window's pixels, the aids and the paused mark included; and resumed, it ends as an
    // uninterrupted roll does.
    void CompareWithPausedAt(const TPausedRoll &moved, int frame)
    {
        Setting();
        RollByHand(panel, [](int) {});
        const QImage uninterrupted = Draw2D->Bitmap().copy();
        const TPausedRoll at = PausedRoll(frame, {});
        QVERIFY(at.seen);
        QVERIFY(moved.seen);
        QVERIFY(moved.goesBack);
        QCOMPARE(Mismatch(moved.shown, at.shown), QString());
        QCOMPARE(moved.bitmap, at.bitmap);
        QCOMPARE(moved.rolled, at.rolled);
        QVERIFY(SamePath(moved.path, at.path));
        QCOMPARE(at.ended, uninterrupted);
        QCOMPARE(moved.ended, uninterrupted);
        QVERIFY(reports.isEmpty());
    }

private slots:
    void initTestCase() { StartSuite(); }

    void init()
    {
        QVERIFY(OpenPanel());
        Draw2D->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Draw2D));
    }

    void cleanup() { ClosePanel(); }

    void menu()
    {
        QCOMPARE(Draw2D->contextMenuPolicy(), Qt::ActionsContextMenu);
        const QStringList texts = Texts(Draw2D->actions());
        for (const char *item : {"Setting S", "Start Return", "Full screen F11", "Pause roll Space", "Step Right", "Show control panel F9",
                                 "Thicker lines Ctrl++", "Thinner lines Ctrl+-", "Usual line widths Ctrl+0"})
            QVERIFY2(texts.contains(QLatin1String(item)), qPrintable(texts.join(QLatin1String(", "))));
        // Going back and forth through a paused roll's frames, beside "Step".
        const qsizetype step = texts.indexOf(QLatin1String("Step Right"));
        QCOMPARE(texts.mid(step, 4), (QStringList{QStringLiteral("Step Right"), QStringLiteral("Step back Left"),
                                                  QStringLiteral("First frame Home"), QStringLiteral("Last frame End")}));
    }

    void fullScreen()
    {
        const auto fullScreenAction = [] {
            for (QAction *a : Draw2D->actions())
                if (a->text() == QLatin1String("Full screen"))
                    return a;
            return static_cast<QAction *>(nullptr);
        }();
        QVERIFY(fullScreenAction && fullScreenAction->isCheckable());
        QTest::keyClick(Draw2D, Qt::Key_F11);
        QTRY_VERIFY(Draw2D->isFullScreen());
        QVERIFY(fullScreenAction->isChecked());
        // The picture: a square of the screen's smaller side, centred, drawn at that size;
        // the bitmap itself does not change.
        const QSize screen = Draw2D->screen()->geometry().size();
        QTRY_COMPARE(Draw2D->size(), screen);
        const int side = std::min(screen.width(), screen.height());
        QCOMPARE(Draw2D->PictureRect(), QRect((screen.width() - side) / 2, (screen.height() - side) / 2, side, side));
        QCOMPARE(Draw2D->ShownPicture().size(), QSize(side, side));
        QCOMPARE(PictureMismatch(Shown(Draw2D), Draw2D->PictureRect(), Draw2D->ShownPicture()), QString());
        QCOMPARE(Draw2D->Bitmap().size(), QSize(550, 550));

        QTest::keyClick(Draw2D, Qt::Key_F11);
        QTRY_VERIFY(!Draw2D->isFullScreen());
        QVERIFY(!fullScreenAction->isChecked());
        QTRY_COMPARE(Draw2D->size(), QSize(550, 550));
        QCOMPARE(Draw2D->PictureRect(), QRect(0, 0, 550, 550));
        QCOMPARE(&Draw2D->ShownPicture(), &Draw2D->Bitmap());
    }

    // F11 while a roll is paused: the figure is drawn afresh at the screen's size at once, a
    // step and the rest of the roll go on from there, and the window shows at every wait what
    // a roll shown full screen from the start shows; F11 again, mid-roll, and it shows the
    // bitmap of an unpaused roll.
    void fullScreenDuringAPause()
    {
        // Full screen from the start, for reference.
        QTest::keyClick(Draw2D, Qt::Key_F11);
        QTRY_VERIFY(Draw2D->isFullScreen());
        QTRY_COMPARE(Draw2D->size(), Draw2D->screen()->geometry().size());
        const QRect place = Draw2D->PictureRect();
        Setting();
        // Each wait's picture, and the same with the paused mark's place left out.
        std::vector<QByteArray> full, fullUnmarked;
        RollByHand(panel, [&](int) {
            const QImage shown = Shown(Draw2D);
            full.push_back(Digest(shown.copy(place)));
            fullUnmarked.push_back(Digest(Blanked(shown, mark->geometry()).copy(place)));
        });
        QTest::keyClick(Draw2D, Qt::Key_F11);
        QTRY_COMPARE(Draw2D->size(), QSize(550, 550));
        Setting();
        QImage unpausedEnd;
        RollByHand(panel, [](int) {});
        unpausedEnd = Draw2D->Bitmap().copy();

        // Paused at wait 30, F11, a step, resumed; F11 again at wait 90.
        Setting();
        int phase = 0;
        QString fault;
        std::optional<TWaitsByHand> byHand(std::in_place, *panel, [&] {
            const int frame = int(std::lround(Rolled / (Pi / 20)));
            // While paused the mark shows over the picture, which is otherwise the same.
            const auto expect = [&](int wait, const QString &when) {
                const QImage shown = Shown(Draw2D);
                const bool paused = panel->Paused;
                const QByteArray seen = Digest((paused ? Blanked(shown, mark->geometry()) : shown).copy(place));
                const std::vector<QByteArray> &expected = paused ? fullUnmarked : full;
                if (fault.isEmpty() && (!QRect(QPoint(0, 0), shown.size()).contains(place) ||
                                        seen != expected[std::size_t(wait - 1)] || mark->isVisible() != paused))
                    fault = when;
            };
            if (phase == 0 && frame == 29) {
                QTest::keyClick(Draw2D, Qt::Key_Space);
                QTest::keyClick(Draw2D, Qt::Key_F11);
                phase = 1;
            } else if (phase == 1 && Draw2D->size() == Draw2D->screen()->geometry().size()) {
                expect(30, QStringLiteral("full screen while paused"));
                QTest::keyClick(Draw2D, Qt::Key_Right);
                phase = 2;
            } else if (phase == 2) {
                expect(31, QStringLiteral("after a step"));
                QTest::keyClick(Draw2D, Qt::Key_Space);
                phase = 3;
            } else if (phase == 3 && frame < 89) {
                expect(frame + 1, QStringLiteral("wait %1").arg(frame + 1));
            } else if (phase == 3) {
                QTest::keyClick(Draw2D, Qt::Key_F11);
                phase = 4;
            } else if (phase == 4 && Draw2D->size() == QSize(550, 550)) {
                const QString m = Mismatch(Shown(Draw2D), Draw2D->Bitmap());
                if (fault.isEmpty() && !m.isEmpty())
                    fault = QStringLiteral("back from full screen: ") + m;
            }
        });
        QTest::mouseClick(panel->Start_Button, Qt::LeftButton);
        byHand.reset();
        QCOMPARE(phase, 4);
        QCOMPARE(fault, QString());
        QVERIFY(reports.isEmpty());
        QCOMPARE(Draw2D->Bitmap(), unpausedEnd);
        QCOMPARE(Mismatch(Shown(Draw2D), unpausedEnd), QString());
    }

    // Ctrl++ and Ctrl+- widen and thin every line of the picture by a pixel a step, Ctrl+0
    // gives back the widths the size gives; at 550 with no step the bitmap shows again.
    void lineWidthKeys_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QList<int>>("keys");          // Qt keys pressed with Ctrl, in order
        QTest::addColumn<int>("traceWidth");
        QTest::addColumn<int>("segmentWidth");
        QTest::newRow("1080") << QSize(1080, 1080) << QList<int>{} << 2 << 4;
        QTest::newRow("1080, thicker") << QSize(1080, 1080) << QList<int>{Qt::Key_Plus} << 3 << 5;
        QTest::newRow("1080, thicker twice by =") << QSize(1080, 1080) << QList<int>{Qt::Key_Equal, Qt::Key_Equal} << 4 << 6;
        QTest::newRow("1080, thinner") << QSize(1080, 1080) << QList<int>{Qt::Key_Minus} << 1 << 3;
        QTest::newRow("1080, thicker then usual") << QSize(1080, 1080) << QList<int>{Qt::Key_Plus, Qt::Key_0} << 2 << 4;
        QTest::newRow("550, thicker") << QSize(550, 550) << QList<int>{Qt::Key_Plus} << 2 << 3;
        QTest::newRow("550, thinner as far as it goes") << QSize(550, 550)
            << QList<int>{Qt::Key_Minus, Qt::Key_Minus, Qt::Key_Minus} << 1 << 1;
        QTest::newRow("550, thicker then usual") << QSize(550, 550) << QList<int>{Qt::Key_Plus, Qt::Key_0} << 1 << 2;
    }

    void lineWidthKeys()
    {
        QFETCH(QSize, window);
        QFETCH(QList<int>, keys);
        QFETCH(int, traceWidth);
        QFETCH(int, segmentWidth);
        Draw2D->resize(window);
        QTRY_COMPARE(Draw2D->PictureRect().size(), window);
        Setting();
        RollByHand(panel, [&](int wait) {
            // Half way through the roll, as a teacher would in a bright room.
            if (wait == 60)
                for (int key : keys)
                    QTest::keyClick(Draw2D, Qt::Key(key), Qt::ControlModifier);
        });
        QVERIFY(reports.isEmpty());
        const QImage &picture = Draw2D->ShownPicture();
        QCOMPARE(PictureMismatch(Shown(Draw2D), Draw2D->PictureRect(), picture), QString());
        const int side = window.width();
        const double k = side / 40.0;
        const QPoint down(int(std::lround(side / 2.0 + k * 3 * Pi / 2)), int(std::lround(side / 2.0 - k * 3)));
        QCOMPARE(RunAcross(picture, down.x(), down.y(), qRgb(0, 100, 0)), traceWidth);
        const QPoint segment(int(std::lround(side / 2.0 + k * 3)), int(std::lround(side / 2.0 - k * 15)));
        QCOMPARE(RunAcross(picture, segment.x(), segment.y(), qRgb(0, 200, 0)), segmentWidth);
        QCOMPARE(TraceAgainstPath(picture, PenPathAt(side, 3, 0, 2 * Pi), traceWidth), QString());
        QCOMPARE(&picture == &Draw2D->Bitmap(), window == QSize(550, 550) && Draw2D->WidthStep() == 0);
        QCOMPARE(Draw2D->UsualWidthsAction->isEnabled(), Draw2D->WidthStep() != 0);
        QCOMPARE(Draw2D->ThinnerAction->isEnabled(), segmentWidth > 1);
    }

    // Forward k frames, then Left j times: the picture of a roll paused at frame k − j, and
    // never one before the roll's first. The roll runs unpaused to half way, then takes single
    // steps; at 550 the picture is the bitmap, at 1080 the figure drawn again at that size.
    void stepBack_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("j");
        QTest::addColumn<QString>("aids");   // their keys: G axes and grid, M the rolling explained
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("L");
        const QString L = QStringLiteral("9.42");   // the default roll's, 120 frames
        QTest::newRow("1-1") << 1 << 1 << QString() << 550 << L;
        QTest::newRow("40-1") << 40 << 1 << QString() << 550 << L;
        QTest::newRow("40-15") << 40 << 15 << QString() << 550 << L;
        QTest::newRow("40-40") << 40 << 40 << QString() << 550 << L;
        QTest::newRow("40-45, past the start") << 40 << 45 << QString() << 550 << L;
        QTest::newRow("119-1, from the last") << 119 << 1 << QString() << 550 << L;
        QTest::newRow("40-15 G") << 40 << 15 << QStringLiteral("G") << 550 << L;
        QTest::newRow("40-15 M") << 40 << 15 << QStringLiteral("M") << 550 << L;
        QTest::newRow("100-70 GM") << 100 << 70 << QStringLiteral("GM") << 550 << L;
        QTest::newRow("40-15 at 1080") << 40 << 15 << QString() << 1080 << L;
        QTest::newRow("100-70 GM at 1080") << 100 << 70 << QStringLiteral("GM") << 1080 << L;
        // Past a whole turn the readout is wider, and the axes' numbers keep clear of it.
        QTest::newRow("250-200 GM, L = 20") << 250 << 200 << QStringLiteral("GM") << 550 << QStringLiteral("20");
    }

    void stepBack()
    {
        QFETCH(int, k);
        QFETCH(int, j);
        QFETCH(QString, aids);
        QFETCH(int, side);
        QFETCH(QString, L);
        QVERIFY(Prepare(side, aids));
        panel->EditDelka->setText(L);
        const TPausedRoll moved = PausedRoll(k / 2, {QList<int>(k - k / 2, Qt::Key_Right), QList<int>(j, Qt::Key_Left)});
        CompareWithPausedAt(moved, std::max(k - j, 0));
    }

    // Home and End take a paused roll to its first and last frame, still paused; the last is
    // the last wait of an uninterrupted roll. Keys pressed together count the steps asked for
    // before them.
    void firstAndLastFrame_data()
    {
        QTest::addColumn<int>("pauseAt");
        QTest::addColumn<QList<QList<int>>>("keys");   // groups, each once the steps before are taken
        QTest::addColumn<int>("frame");                // from the last when negative: -1 is the last
        QTest::newRow("Home") << 40 << QList<QList<int>>{{Qt::Key_Home}} << 0;
        QTest::newRow("End") << 40 << QList<QList<int>>{{Qt::Key_End}} << -1;
        QTest::newRow("End, Left") << 40 << QList<QList<int>>{{Qt::Key_End}, {Qt::Key_Left}} << -2;
        QTest::newRow("End, Home, End") << 40 << QList<QList<int>>{{Qt::Key_End}, {Qt::Key_Home}, {Qt::Key_End}} << -1;
        QTest::newRow("Home, Right") << 40 << QList<QList<int>>{{Qt::Key_Home}, {Qt::Key_Right}} << 1;
        QTest::newRow("Left at the first frame") << 0 << QList<QList<int>>{{Qt::Key_Left}} << 0;
        QTest::newRow("Home, Left") << 40 << QList<QList<int>>{{Qt::Key_Home}, {Qt::Key_Left}} << 0;
        QTest::newRow("Right, Home at once") << 40 << QList<QList<int>>{{Qt::Key_Right, Qt::Key_Home}} << 0;
        QTest::newRow("Right twice, Left at once") << 40 << QList<QList<int>>{{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}} << 41;
        QTest::newRow("Right, End at once") << 40 << QList<QList<int>>{{Qt::Key_Right, Qt::Key_End}} << -1;
    }

    void firstAndLastFrame()
    {
        QFETCH(int, pauseAt);
        QFETCH(QList<QList<int>>, keys);
        QFETCH(int, frame);
        Setting();
        const int waits = RollByHand(panel, [](int) {});
        const TPausedRoll moved = PausedRoll(pauseAt, keys);
        CompareWithPausedAt(moved, frame >= 0 ? frame : waits + frame);
    }

    // End, then Right: the roll's last step, and it ends as an uninterrupted roll.
    void stepOnFromTheLastFrame()
    {
        Setting();
        RollByHand(panel, [](int) {});
        const QImage uninterrupted = Draw2D->Bitmap().copy();
        const TPausedRoll r = PausedRoll(40, {{Qt::Key_End}, {Qt::Key_Right}});
        QVERIFY(!r.seen);
        QCOMPARE(r.ended, uninterrupted);
        QCOMPARE(panel->RollsRunning, 0);
        QVERIFY(!panel->Paused);
        QCOMPARE(Mismatch(Shown(Draw2D), uninterrupted), QString());
        QVERIFY(reports.isEmpty());
    }

    // A paused roll whose plane something else has changed is not offered going back: a
    // "Setting" in its pause, a roll nested in it (which goes back through its own frames);
    // nor is a roll of too many frames to run again. Left, Home and End then do nothing.
    void notOfferedOnceThePlaneChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("Setting in the pause") << QStringLiteral("Setting");
        QTest::newRow("a roll nested in it") << QStringLiteral("nested");
        QTest::newRow("25,465 frames") << QStringLiteral("long");
    }

    void notOfferedOnceThePlaneChanged()
    {
        QFETCH(QString, change);
        if (change == QLatin1String("long"))
            panel->EditDelka->setText(QStringLiteral("2000"));
        Setting();
        int phase = 0;
        bool offered = true, nestedOffered = false, nestedEnded = false;
        int nestedLast = 0;
        double rolledBefore = 0, rolledAfter = 0;
        QImage before, after;
        std::optional<TWaitsByHand> byHand(std::in_place, *panel, [&] {
            if (phase == 0 && FrameOfRoll() == 10) {
                QTest::keyClick(Draw2D, Qt::Key_Space);
                phase = change == QLatin1String("nested") ? 1 : 2;
                if (change == QLatin1String("Setting"))
                    QTest::keyClick(Draw2D, Qt::Key_S);
                // A second roll started in the first one's pause, from the event loop as a
                // click comes (this wait's own ticks are not delivered within this call). It
                // waits paused from the start, and goes to its last frame and ends still paused.
                if (phase == 1)
                    QTimer::singleShot(0, panel, [this] { QTest::mouseClick(panel->Start_Button, Qt::LeftButton); });
            } else if (phase == 1 && panel->RollsRunning == 2 && !nestedOffered) {
                nestedOffered = panel->StepBackAction->isEnabled();
                QTest::keyClick(Draw2D, Qt::Key_End);
                nestedLast = FrameOfRoll();
                QTest::keyClick(Draw2D, Qt::Key_Right);
            } else if (phase == 1 && panel->RollsRunning == 1 && nestedOffered) {
                nestedEnded = panel->Paused;
                phase = 2;
            } else if (phase == 2) {
                offered = panel->StepBackAction->isEnabled() || panel->FirstFrameAction->isEnabled()
                    || panel->LastFrameAction->isEnabled();
                before = Shown(Draw2D);
                rolledBefore = Rolled;
                for (Qt::Key key : {Qt::Key_Left, Qt::Key_Home, Qt::Key_End, Qt::Key_Left})
                    QTest::keyClick(Draw2D, key);
                after = Shown(Draw2D);
                rolledAfter = Rolled;
                QVERIFY(panel->Paused);
                QTest::keyClick(Draw2D, Qt::Key_Escape);
                phase = 3;
            }
        });
        QTest::mouseClick(panel->Start_Button, Qt::LeftButton);
        byHand.reset();
        QCOMPARE(phase, 3);
        QVERIFY(!offered);
        QCOMPARE(Mismatch(after, before), QString());
        QCOMPARE(rolledAfter, rolledBefore);
        if (change == QLatin1String("nested")) {
            QVERIFY(nestedOffered);
            QCOMPARE(nestedLast, 119);   // the 120th step of π/20 rolls past 2L = 18.84
            QVERIFY(nestedEnded);
        }
        QVERIFY(reports.isEmpty());
    }

    // While a roll is paused, "Paused" shows at the top of the picture, over it and no part of
    // it: the window shows the picture everywhere else, and "Copy picture" takes the picture
    // alone. Its letters are at least a fortieth of the picture's side tall: a class six
    // picture heights away reads them at an inch of letter for every twenty feet, a common
    // measure for signs read from afar. Resumed, the window shows the picture again.
    void pausedMark_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("aids");
        QTest::newRow("550") << 550 << QString();
        QTest::newRow("550 GM") << 550 << QStringLiteral("GM");
        QTest::newRow("1080") << 1080 << QString();
        QTest::newRow("1080 GM") << 1080 << QStringLiteral("GM");
    }

    void pausedMark()
    {
        QFETCH(int, side);
        QFETCH(QString, aids);
        QVERIFY(Prepare(side, aids));
        Setting();
        QImage unpaused;
        RollByHand(panel, [&](int wait) {
            if (wait == 31)
                unpaused = Shown(Draw2D);
        });
        Setting();
        int phase = 0;
        QImage paused, taken, resumed, resumedTaken, resumedBitmap;
        QRect place;
        bool markWhilePaused = false, markAfter = true;
        std::optional<TWaitsByHand> byHand(std::in_place, *panel, [&] {
            if (phase == 0 && FrameOfRoll() == 30) {
                QTest::keyClick(Draw2D, Qt::Key_Space);
                phase = 1;
            } else if (phase == 1) {
                paused = Shown(Draw2D);
                taken = Draw2D->PictureTaken();
                place = mark->geometry();
                markWhilePaused = mark->isVisible();
                QTest::keyClick(Draw2D, Qt::Key_Space);
                phase = 2;
            } else if (phase == 2) {
                resumed = Shown(Draw2D);
                resumedTaken = Draw2D->PictureTaken();
                resumedBitmap = Draw2D->Bitmap().copy();
                markAfter = mark->isVisible();
                phase = 3;
            }
        });
        QTest::mouseClick(panel->Start_Button, Qt::LeftButton);
        byHand.reset();
        QCOMPARE(phase, 3);
        QVERIFY(markWhilePaused);
        QVERIFY(!markAfter);
        // Small, at the top of the picture and across its middle.
        const QRect picture = Draw2D->PictureRect();
        QVERIFY(picture.contains(place));
        QVERIFY(place.bottom() < picture.top() + picture.height() / 8);
        QVERIFY(std::abs(place.center().x() - picture.center().x()) <= 1);
        QVERIFY(place.width() < picture.width() / 2);
        QVERIFY(InkHeight(paused, place) >= side / 40.0);
        // Over the picture and nowhere else, and never in a copy of it.
        QVERIFY(!Mismatch(paused, unpaused).isEmpty());
        QCOMPARE(Mismatch(Blanked(paused, place), Blanked(unpaused, place)), QString());
        QCOMPARE(Mismatch(unpaused, taken), QString());
        QCOMPARE(Mismatch(resumed, resumedTaken), QString());
        if (aids.isEmpty() && side == 550)
            QCOMPARE(Mismatch(resumed, resumedBitmap), QString());
        QVERIFY(reports.isEmpty());
    }

    void pauseStepResume()
    {
        // An unpaused roll first, for reference.
        Setting();
        QImage atWait41, atWait42;
        RollByHand(panel, [&](int wait) {
            if (wait == 41)
                atWait41 = Shown(Draw2D);
            if (wait == 42)
                atWait42 = Shown(Draw2D);
        });
        const QImage unpaused = Draw2D->Bitmap().copy();
        const double unpausedRolled = Rolled;
        QCOMPARE(TraceEndsAt(atWait41, 40), QString());
        QCOMPARE(TraceEndsAt(atWait42, 41), QString());

        // The same roll, paused at wait 41 by Space. Ticks keep coming all through the pause,
        // as fast as the event loop turns; they must not end the wait.
        Setting();
        int phase = 0;
        QElapsedTimer clock;
        QImage paused, aSecondLater, stepped;
        bool timerStopped = false, stillPaused = false, resumedAtPace = false;
        std::optional<TWaitsByHand> byHand(std::in_place, *panel, [&] {
            const int frame = int(std::lround(Rolled / (Pi / 20)));
            if (phase == 0 && frame == 40) {
                QTest::keyClick(Draw2D, Qt::Key_Space);
                timerStopped = !panel->Timer1->isActive();
                paused = Shown(Draw2D);
                clock.start();
                phase = 1;
            } else if (phase == 1 && clock.elapsed() >= 1000) {
                aSecondLater = Shown(Draw2D);
                stillPaused = frame == 40 && panel->PauseAction->text() == QLatin1String("Resume roll");
                QTest::keyClick(Draw2D, Qt::Key_Right);
                phase = 2;
            } else if (phase == 2) {
                stepped = Shown(Draw2D);
                // The slider moved while paused sets the pace the roll resumes at.
                panel->TrackBar1->setValue(3);
                QTest::keyClick(Draw2D, Qt::Key_Space);
                resumedAtPace = panel->Timer1->isActive() && panel->Timer1->interval() == 120;
                phase = 3;
            }
        });
        QTest::mouseClick(panel->Start_Button, Qt::LeftButton);
        byHand.reset();

        QCOMPARE(phase, 3);
        QVERIFY(timerStopped);
        QVERIFY(stillPaused);
        // The picture stays as it was, the mark over it saying so.
        QCOMPARE(Mismatch(Blanked(paused, mark->geometry()), Blanked(atWait41, mark->geometry())), QString());
        QVERIFY(!Mismatch(paused, atWait41).isEmpty());
        QCOMPARE(Mismatch(aSecondLater, paused), QString());
        // One step: the picture of the next wait, its trace one step of the closed form on.
        QCOMPARE(Mismatch(Blanked(stepped, mark->geometry()), Blanked(atWait42, mark->geometry())), QString());
        QCOMPARE(TraceEndsAt(stepped, 41), QString());
        // Resumed at the slider's pace, the roll ends where the unpaused one did.
        QVERIFY(resumedAtPace);
        QCOMPARE(Rolled, unpausedRolled);
        QCOMPARE(Mismatch(Shown(Draw2D), unpaused), QString());
        QVERIFY(!mark->isVisible());
        QCOMPARE(panel->PauseAction->text(), QStringLiteral("Pause roll"));
        QVERIFY(reports.isEmpty());
    }

    // Space during a roll pauses it and Space again resumes it, whichever window and control
    // has the focus: above all "Start", which a click on it has just focused. No second roll
    // starts, a field takes no space, and the figure ends as an uninterrupted roll's.
    void spacePausesFromAnywhere_data()
    {
        QTest::addColumn<QString>("focus");   // the object name of the control given the focus
        QTest::newRow("Start, as clicked") << QString();
        QTest::newRow("Setting") << QStringLiteral("Button2");
        QTest::newRow("Exit") << QStringLiteral("Button1");
        QTest::newRow("field R") << QStringLiteral("EditR0");
        QTest::newRow("speed slider") << QStringLiteral("TrackBar1");
        QTest::newRow("plane") << QStringLiteral("plane");
    }

    void spacePausesFromAnywhere()
    {
        QFETCH(QString, focus);
        Setting();
        RollByHand(panel, [](int) {});
        const QImage uninterrupted = Draw2D->Bitmap().copy();

        Setting();
        // A click on "Start" brings the panel to the front, as the window system does.
        panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel));
        QWidget *target = focus == QLatin1String("plane") ? static_cast<QWidget *>(Draw2D)
                          : focus.isEmpty()                ? nullptr
                                                           : panel->findChild<QWidget *>(focus);
        int phase = 0, deepest = 0, pausedFor = 0;
        bool pausedBySpace = false, resumedBySpace = false;
        QString focusedAtSpace;
        std::optional<TWaitsByHand> ticker(std::in_place, *panel, [&] {
            deepest = std::max(deepest, panel->RollsRunning);
            const int frame = int(std::lround(Rolled / (Pi / 20)));
            if (phase == 0 && frame == 20) {
                if (target) {
                    target->activateWindow();
                    target->setFocus(Qt::OtherFocusReason);
                }
                phase = 1;
            } else if (phase == 1 && QApplication::focusWidget() && QApplication::focusWidget()->isActiveWindow()) {
                focusedAtSpace = QApplication::focusWidget()->objectName();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                pausedBySpace = panel->Paused;
                if (!pausedBySpace)
                    panel->StopRoll();   // whatever Space started, it is not to be waited for
                phase = 2;
            } else if (phase == 2 && ++pausedFor == 50) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                resumedBySpace = !panel->Paused;
                phase = 3;
            }
        });
        QTest::mouseClick(panel->Start_Button, Qt::LeftButton);
        ticker.reset();

        QCOMPARE(focusedAtSpace, target ? target->objectName() : QStringLiteral("Start_Button"));
        QVERIFY(pausedBySpace);
        QVERIFY(resumedBySpace);
        QCOMPARE(deepest, 1);
        QCOMPARE(panel->EditR0->text(), QStringLiteral("3"));
        QCOMPARE(Draw2D->Bitmap(), uninterrupted);
        QCOMPARE(Mismatch(Shown(Draw2D), uninterrupted), QString());
        QVERIFY(reports.isEmpty());
    }

    // Outside a roll Space on a focused button clicks it, as always.
    void spaceClicksAButtonOutsideARoll()
    {
        Setting();
        RollByHand(panel, [](int) {});
        panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel));
        panel->Button2->setFocus();
        QSignalSpy settings(panel->Button2, &QPushButton::clicked);
        QTest::keyClick(panel->Button2, Qt::Key_Space);
        QCOMPARE(settings.size(), 1);
        QCOMPARE(panel->RollsRunning, 0);

        panel->Start_Button->setFocus();
        int waits = 0;
        std::optional<TWaitsByHand> ticker(std::in_place, *panel, [&] {
            ++waits;
        });
        QTest::keyClick(panel->Start_Button, Qt::Key_Space);
        ticker.reset();
        QVERIFY(waits >= 120);
        QCOMPARE(Rolled, 120 * Pi / 20);
        QVERIFY(reports.isEmpty());
    }

    // S on the plane does what a click on "Setting" does, a scale field left first.
    void settingKey()
    {
        panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel));
        panel->EditR0->setText(QStringLiteral("2"));
        panel->EditX2->setFocus();
        panel->EditX2->setText(QStringLiteral("10"));
        Draw2D->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Draw2D));
        QTest::keyClick(Draw2D, Qt::Key_S);
        QCOMPARE(panel->EditY2->text(), QStringLiteral("10.00"));
        QCOMPARE(Draw2D->KX, 550 / 30.0);
        QCOMPARE(Radius, 2.0);
        const QImage byKey = Draw2D->Bitmap().copy();
        Setting();
        QCOMPARE(Draw2D->Bitmap(), byKey);
        QVERIFY(reports.isEmpty());

        // A fault is told once, as a click tells it.
        panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel));
        panel->EditX1->setFocus();
        panel->EditX1->setText(QStringLiteral("2x"));
        Draw2D->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Draw2D));
        QTest::keyClick(Draw2D, Qt::Key_S);
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports.constFirst().contains(QLatin1String("'2x'")), qPrintable(reports.constFirst()));
    }

    // Enter on the plane starts a roll when none runs, and while one runs or is paused it
    // does nothing: from the plane a second roll never starts by accident.
    void startKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }

    void startKey()
    {
        QFETCH(int, key);
        Setting();
        RollByHand(panel, [](int) {});
        const QImage uninterrupted = Draw2D->Bitmap().copy();

        Setting();
        Draw2D->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Draw2D));
        int deepest = 0, waits = 0;
        bool startOffWhileRolling = false;
        std::optional<TWaitsByHand> ticker(std::in_place, *panel, [&] {
            deepest = std::max(deepest, panel->RollsRunning);
            ++waits;
            if (waits == 10) {
                QTest::keyClick(Draw2D, Qt::Key(key));
                startOffWhileRolling = !panel->StartAction->isEnabled();
            }
            if (waits == 20)
                QTest::keyClick(Draw2D, Qt::Key_Space);
            if (waits == 30)
                QTest::keyClick(Draw2D, Qt::Key(key));
            if (waits == 40)
                QTest::keyClick(Draw2D, Qt::Key_Space);
        });
        QTest::keyClick(Draw2D, Qt::Key(key));
        ticker.reset();
        QVERIFY(waits >= 120);
        QCOMPARE(deepest, 1);
        QVERIFY(startOffWhileRolling);
        QVERIFY(panel->StartAction->isEnabled());
        QCOMPARE(Draw2D->Bitmap(), uninterrupted);
        QVERIFY(reports.isEmpty());
    }

    // Where menus cannot hold a roll's waits (the browser), an item chosen from the menu runs
    // once the menu's loop is over; its key, and everything elsewhere, runs it at once.
    void menuItemsQueuedWhereAsked_data()
    {
        QTest::addColumn<bool>("queue");
        QTest::newRow("as on the desktop") << false;
        QTest::newRow("as in the browser") << true;
    }

    void menuItemsQueuedWhereAsked()
    {
        QFETCH(bool, queue);
        Draw2D->QueueMenuHandlers = queue;
        const auto restore = qScopeGuard([] { Draw2D->QueueMenuHandlers = false; });
        bool menuOver = false, ran = false, ranAfterMenu = false;
        const QMetaObject::Connection setUp = connect(panel, &TControl_Panel::SceneSetUp, this, [&] {
            ran = true;
            ranAfterMenu = menuOver;
        });
        const auto disconnectSetUp = qScopeGuard([&] { disconnect(setUp); });

        // "Setting" chosen by keys in the open menu.
        bool chosen = false;
        QTimer::singleShot(0, this, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (int i = 0; i < 20 && menu->activeAction() != panel->SettingAction; ++i)
                QTest::keyClick(menu, Qt::Key_Down);
            chosen = menu->activeAction() == panel->SettingAction;
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(100, 100), Draw2D->mapToGlobal(QPoint(100, 100)));
        QCoreApplication::sendEvent(Draw2D, &event);
        menuOver = true;
        QVERIFY(chosen);
        QCOMPARE(ran, !queue);
        QTRY_VERIFY(ran);
        QCOMPARE(ranAfterMenu, queue);

        // Its key runs it at once either way.
        ran = false;
        Draw2D->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Draw2D));
        QTest::keyClick(Draw2D, Qt::Key_S);
        QVERIFY(ran);
        QVERIFY(reports.isEmpty());
    }

    // With no roll running, Space, Right, Left, Home and End do nothing: a later roll is not held
    // up.
    void keysWithoutARoll()
    {
        Setting();
        QVERIFY(!panel->PauseAction->isEnabled());
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Right, Qt::Key_Left, Qt::Key_Home, Qt::Key_End})
            QTest::keyClick(Draw2D, key);
        QVERIFY(!panel->Paused);
        QVERIFY(panel->Timer1->isActive());
        const int waits = RollByHand(panel, [](int) {});
        QVERIFY(waits >= 120);
    }

    void showThePanelAgain()
    {
        const QPoint where = panel->pos();
        panel->close();
        QVERIFY(!panel->isVisible());
        QTest::keyClick(Draw2D, Qt::Key_F9);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->pos(), where);
        QTRY_VERIFY(panel->isActiveWindow());
    }
};

QTEST_MAIN(TestPlaneKeys)
#include "tst_planekeys.moc"
