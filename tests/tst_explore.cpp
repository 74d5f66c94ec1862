// Exploring the figure from the plane: the values strip's keys write the panel's fields and run
// "Setting" as typing would, keep to what the panel accepts and wait for a roll; the fit frames
// the figure the roll really draws; turns set L; and a "Setting" refused for a field that
// holds no number changes nothing at all.

#include "ControlPanel.h"
#include "ExploreOnPlane.h"
#include "FigureExtent.h"

#include "TestSupport.h"

#include <QtTest>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

// The box of every point the roll recorded: the pen's path and the frames left standing, the
// circle's box with them.
QRectF RecordedExtent()
{
    double left = -Radius, right = Radius, bottom = -Radius, top = Radius;
    const auto add = [&](THomPoint p) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    };
    for (THomPoint p : PenPath())
        add(p);
    for (const TSegmentFrame &f : StandingFrames()) {
        add(f.A);
        add(f.B);
        add(f.Pen);
    }
    return QRectF(QPointF(left, bottom), QPointF(right, top));
}

} // namespace

class TestExplore : public QObject, public TPanelFixture
{
    Q_OBJECT

    TExplore *explore = nullptr;

    void Setting() { QTest::mouseClick(panel->Button2, Qt::LeftButton); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(Draw2D, Qt::Key(key), modifiers);
    }

private slots:
    void initTestCase() { StartSuite(); }

    void init()
    {
        QVERIFY(OpenPanel());
        explore = panel->findChild<TExplore *>();
        QVERIFY(explore);
        Draw2D->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Draw2D));
    }

    void cleanup() { ClosePanel(); }

    // The keys change the selected value by a step, Shift by a fine one; the field holds what
    // a teacher would have typed, and the figure is the one "Setting" draws for it by hand.
    void stripKeysWriteTheFields_data()
    {
        QTest::addColumn<int>("tabs");       // Tab presses from R
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");   // what the field reads afterwards
        QTest::newRow("R up") << 0 << int(Qt::Key_Up) << false << "EditR0" << 3.5;
        QTest::newRow("R down, fine") << 0 << int(Qt::Key_Down) << true << "EditR0" << 2.9;
        QTest::newRow("L up, off the grid") << 1 << int(Qt::Key_Up) << false << "EditDelka" << 10.0;
        QTest::newRow("L down, fine") << 1 << int(Qt::Key_Down) << true << "EditDelka" << 9.4;
        QTest::newRow("P down") << 2 << int(Qt::Key_Down) << false << "EditP" << -0.5;
        QTest::newRow("P up, fine") << 2 << int(Qt::Key_Up) << true << "EditP" << 0.1;
        // 9.42 is 0.9995 turns: up to the next half turn is one turn of a radius of 3.
        QTest::newRow("turns up") << 3 << int(Qt::Key_Up) << false << "EditDelka" << Pi * 3;
        QTest::newRow("turns down, fine") << 3 << int(Qt::Key_Down) << true << "EditDelka" << 0.9 * Pi * 3;
    }
    void stripKeysWriteTheFields()
    {
        QFETCH(int, tabs);
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(QString, field);
        QFETCH(double, value);
        auto *edit = panel->findChild<QLineEdit *>(field);
        QVERIFY(edit);
        const QString was = edit->text();
        Setting();

        Key(Qt::Key_V);
        QVERIFY(explore->Strip()->isVisible());
        for (int i = 0; i < tabs; ++i)
            Key(Qt::Key_Tab);
        QCOMPARE(explore->Strip()->Selected(), tabs);
        Key(key, shift ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY(reports.isEmpty());
        const QString written = edit->text();
        QVERIFY2(std::abs(ReadNumber(written) - value) <= 1e-15 * std::abs(value), qPrintable(written));
        // The strip says what the fields hold, and the turns L makes.
        const double R = panel->ReadField(panel->EditR0), L = panel->ReadField(panel->EditDelka);
        QVERIFY2(explore->Strip()->Texts().contains(QStringLiteral("turns = ") + QString::number(L / (Pi * R), 'f', 2)),
                 qPrintable(explore->Strip()->Texts().join(QLatin1String(", "))));
        Key(Qt::Key_V);   // the strip covers the foot of the picture
        const QImage fromStrip = Shown(Draw2D);

        // By hand: the old value set up, then the same text typed into the panel and "Setting".
        edit->setText(was);
        Setting();
        edit->setText(written);
        Setting();
        QCOMPARE(Mismatch(Shown(Draw2D), fromStrip), QString());
    }

    // The wheel over a value selects it and turns it; a click selects.
    void wheelAndClick()
    {
        Setting();
        Key(Qt::Key_V);
        TValuesStrip *strip = explore->Strip();
        QTRY_VERIFY(strip->Texts().constFirst().startsWith(QLatin1String("R = ")));
        const auto centreOf = [strip](int value) {
            for (int x = 0; x < strip->width(); ++x)
                if (strip->ValueAt(QPoint(x, strip->height() - 5)) == value) {
                    int right = x;
                    while (strip->ValueAt(QPoint(right + 1, strip->height() - 5)) == value)
                        ++right;
                    return QPoint((x + right) / 2, strip->height() - 5);
                }
            return QPoint(-1, -1);
        };
        QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, centreOf(TValuesStrip::P));
        QCOMPARE(strip->Selected(), int(TValuesStrip::P));
        const QPoint at = centreOf(TValuesStrip::Speed);
        QWheelEvent wheel(at, strip->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(strip, &wheel);
        QCOMPARE(strip->Selected(), int(TValuesStrip::Speed));
        // Speed 10 is the slider at its top; a notch down is one slower.
        QCOMPARE(panel->TrackBar1->value(), 2);
    }

    // At a limit a key does nothing to the fields, and the strip says why.
    void limits_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("note");
        QTest::newRow("R at its least") << int(TValuesStrip::R) << "EditR0" << "0.1" << -1 << "R stays at least 0.1";
        QTest::newRow("R at 0.3, a coarse step") << int(TValuesStrip::R) << "EditR0" << "0.3" << -1 << "R stays at least 0.1";
        QTest::newRow("L at its least") << int(TValuesStrip::L) << "EditDelka" << "0.1" << -1 << "L stays at least 0.1";
        QTest::newRow("L at its most") << int(TValuesStrip::L) << "EditDelka" << "1000" << 1 << "L stays at most 1000";
        QTest::newRow("P at its most") << int(TValuesStrip::P) << "EditP" << "10" << 1 << "P stays at most 10";
        QTest::newRow("turns below") << int(TValuesStrip::Turns) << "EditDelka" << QString::number(0.1 * Pi * 3) << -1 << "turns stays at least 0.1";
    }
    void limits()
    {
        QFETCH(int, value);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, steps);
        QFETCH(QString, note);
        auto *edit = panel->findChild<QLineEdit *>(field);
        edit->setText(text);
        Setting();
        QVERIFY(reports.isEmpty());
        explore->StripAction->setChecked(true);
        const QImage before = Draw2D->Bitmap().copy();
        QVERIFY(!explore->Change(value, steps, false));
        QCOMPARE(edit->text(), text);
        QVERIFY2(explore->Note().startsWith(note), qPrintable(explore->Note()));
        QCOMPARE(Draw2D->Bitmap(), before);
        QVERIFY(reports.isEmpty());
        // The note goes with the next change that is made.
        QVERIFY(explore->Change(value, -steps, true));
        QCOMPARE(explore->Note(), QString());
    }

    void speedLimits()
    {
        explore->StripAction->setChecked(true);
        panel->TrackBar1->setValue(1);   // the fastest
        QVERIFY(!explore->Change(TValuesStrip::Speed, 1, false));
        QCOMPARE(panel->TrackBar1->value(), 1);
        QVERIFY(explore->Note().startsWith(QLatin1String("speed stays at most 10")));
        panel->TrackBar1->setValue(10);
        QVERIFY(!explore->Change(TValuesStrip::Speed, -1, false));
        QCOMPARE(panel->TrackBar1->value(), 10);
    }

    // During a roll, running or paused, the scene's values wait: nothing is written, nothing
    // is set up; the pace may change, as the slider's does.
    void aRollIsNeverDisturbed()
    {
        panel->EditDelka->setText(QStringLiteral("1"));
        Setting();
        explore->StripAction->setChecked(true);
        int waits = 0;
        QString fault;
        RollByHand(panel, [&](int wait) {
            waits = wait;
            if (wait != 3)
                return;
            const QImage before = Draw2D->Bitmap().copy();
            for (int value : {int(TValuesStrip::R), int(TValuesStrip::L), int(TValuesStrip::P), int(TValuesStrip::Turns)})
                if (explore->Change(value, 1, false) || !explore->Note().contains(QLatin1String("stop the roll")))
                    fault = QStringLiteral("value %1 changed during a roll").arg(value);
            if (explore->Fit())
                fault = QStringLiteral("fitted during a roll");
            if (panel->EditR0->text() != QLatin1String("3") || panel->EditDelka->text() != QLatin1String("1")
                || panel->EditP->text() != QLatin1String("0") || panel->EditX1->text() != QLatin1String("-20"))
                fault = QStringLiteral("a field was written during a roll");
            if (Draw2D->Bitmap() != before)
                fault = QStringLiteral("the plane changed during a roll");
            if (!explore->Change(TValuesStrip::Speed, -1, false))
                fault = QStringLiteral("the speed could not change during a roll");
        });
        QCOMPARE(fault, QString());
        QCOMPARE(waits, int(StepsInRoll(1)));
        QVERIFY(reports.isEmpty());
    }

    // The fit frames what the roll really draws: every point the roll recorded lies inside
    // the world window, which is not much larger than the figure; and the closed form's box
    // is the recorded one.
    void fitFramesTheRolledFigure_data()
    {
        QTest::addColumn<double>("R");
        QTest::addColumn<double>("L");
        QTest::addColumn<double>("P");
        QTest::newRow("defaults") << 3.0 << 9.42 << 0.0;
        QTest::newRow("L 20") << 3.0 << 20.0 << 0.0;
        QTest::newRow("pen out") << 3.0 << 9.42 << 1.0;
        QTest::newRow("pen in") << 3.0 << 9.42 << -0.5;
        QTest::newRow("short") << 1.0 << 0.5 << 0.0;
        QTest::newRow("small circle, long") << 0.5 << 30.0 << 2.0;
        QTest::newRow("large") << 40.0 << 100.0 << 0.0;
    }
    void fitFramesTheRolledFigure()
    {
        QFETCH(double, R);
        QFETCH(double, L);
        QFETCH(double, P);
        panel->EditR0->setText(QString::number(R));
        panel->EditDelka->setText(QString::number(L));
        panel->EditP->setText(QString::number(P));
        QTest::keyClick(Draw2D, Qt::Key_F);
        QVERIFY(reports.isEmpty());
        const double x1 = Draw2D->WinX1, x2 = Draw2D->WinX2, y1 = Draw2D->WinY1, y2 = Draw2D->WinY2;
        QCOMPARE(panel->EditX1->text().toDouble(), x1);
        QVERIFY(std::abs((y2 - y1) - (x2 - x1)) < 1e-9 * (x2 - x1));   // one scale on the square plane
        RollByHand(panel, [](int) {});
        QVERIFY(reports.isEmpty());

        const QRectF recorded = RecordedExtent();
        const QRectF closedForm = FigureExtent(R, L, P);
        const double tolerance = 1e-9 * std::max(recorded.width(), recorded.height());
        QVERIFY(std::abs(recorded.left() - closedForm.left()) < tolerance);
        QVERIFY(std::abs(recorded.right() - closedForm.right()) < tolerance);
        QVERIFY(std::abs(recorded.top() - closedForm.top()) < tolerance);
        QVERIFY(std::abs(recorded.bottom() - closedForm.bottom()) < tolerance);

        // Inside, with a margin, and filling the window's larger side to within the margins and
        // the rounding of the fields.
        const double side = std::max(recorded.width(), recorded.height());
        QVERIFY(recorded.left() - x1 > 0.02 * side && x2 - recorded.right() > 0.02 * side);
        QVERIFY(recorded.top() - y1 > 0.02 * side && y2 - recorded.bottom() > 0.02 * side);
        QVERIFY2(side / (x2 - x1) > 0.85, qPrintable(QStringLiteral("the figure fills %1 of the window").arg(side / (x2 - x1))));
        // Nothing drawn touches the picture's edge: the figure is whole.
        const QImage shown = Shown(Draw2D);
        for (int i = 0; i < 550; ++i)
            for (QPoint p : {QPoint(i, 0), QPoint(i, 549), QPoint(0, i), QPoint(549, i)})
                QVERIFY((shown.pixel(p) & 0xffffff) == 0xffffff);
    }

    // With the strip shown the figure is fitted above it: nothing the roll draws lies under it.
    void fitKeepsClearOfTheStrip()
    {
        panel->EditDelka->setText(QStringLiteral("20"));
        explore->StripAction->setChecked(true);
        QVERIFY(explore->Fit());
        RollByHand(panel, [](int) {});
        QVERIFY(reports.isEmpty());
        const QRect strip = explore->Strip()->geometry().translated(-Draw2D->PictureRect().topLeft());
        QVERIFY(strip.height() > 20 && strip.bottom() == 549);
        const QImage bitmap = Draw2D->Bitmap();
        bool drawnAbove = false;
        for (int y = 0; y < 550; ++y)
            for (int x = 0; x < 550; ++x) {
                const bool white = (bitmap.pixel(x, y) & 0xffffff) == 0xffffff;
                QVERIFY2(white || y < strip.top() - 2, qPrintable(QStringLiteral("drawn at (%1, %2)").arg(x).arg(y)));
                drawnAbove |= !white && y > strip.top() - 40;
            }
        QVERIFY(drawnAbove);   // and the figure comes down near it: the room is used
    }

    // Kept traces stay in the window they were drawn in: no fit moves it under them.
    void noFitUnderKeptTraces()
    {
        // K says at once what it will do, though nothing changes until "Setting".
        Key(Qt::Key_K);
        QVERIFY(aids->KeepTracesAction->isChecked());
        QVERIFY2(explore->Note().startsWith(QLatin1String("Traces will be kept")), qPrintable(explore->Note()));
        Setting();
        RollByHand(panel, [](int) {});
        const QImage before = Draw2D->Bitmap().copy();
        QVERIFY(!explore->Fit());
        QVERIFY(explore->Note().contains(QLatin1String("Keep traces")));
        QCOMPARE(panel->EditX1->text(), QStringLiteral("-20"));
        QCOMPARE(Draw2D->Bitmap(), before);
    }

    // Turns set L = π·R·n, and the roll then turns by n turns, to within its last step.
    void turnsSetL_data()
    {
        QTest::addColumn<double>("R");
        QTest::addColumn<int>("steps");
        QTest::addColumn<double>("turns");
        QTest::newRow("R 3, 1 to 1.5") << 3.0 << 1 << 1.5;
        QTest::newRow("R 2, 1 to 3") << 2.0 << 4 << 3.0;
        QTest::newRow("R 0.5, 1 to 0.5") << 0.5 << -1 << 0.5;
    }
    void turnsSetL()
    {
        QFETCH(double, R);
        QFETCH(int, steps);
        QFETCH(double, turns);
        panel->EditR0->setText(QString::number(R));
        panel->EditDelka->setText(QString::number(Pi * R, 'g', 17));   // one turn
        Setting();
        explore->StripAction->setChecked(true);
        QVERIFY(explore->Change(TValuesStrip::Turns, steps, false));
        const double L = panel->ReadField(panel->EditDelka);
        QVERIFY(std::abs(L - Pi * R * turns) <= 1e-15 * L);
        QCOMPARE(AbscLength, L);
        RollByHand(panel, [](int) {});
        // The roll goes on while it has rolled no more than 2L: it ends within a step past.
        const double step = Pi / 20;
        QVERIFY(TurnAngle * R >= 2 * L && TurnAngle * R < 2 * L + step + 1e-9);
        QVERIFY(std::abs(TurnAngle / (2 * Pi) - turns) < step / (2 * Pi * R) + 1e-9);
    }

    // A "Setting" refused for a field that holds no number, or none, leaves everything as it
    // was: the window's pixels, the scene armed, the kept traces, and the next "Start" rolls
    // the old scene as it would have.
    void refusedSettingChangesNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("report");
        QTest::newRow("comma in R") << "EditR0" << "2,5" << false << "In the field \"R =\", '2,5' is not a valid number (the decimal point is '.').";
        QTest::newRow("empty R") << "EditR0" << "" << false << "The field \"R =\" is empty.";
        QTest::newRow("spaces in L") << "EditDelka" << "   " << false << "The field \"Length of Absc\" is empty.";
        QTest::newRow("text in P, traces kept") << "EditP" << "half" << true << "In the field \"Lenght of Pen\", 'half' is not a valid number (the decimal point is '.').";
        QTest::newRow("empty x, traces kept") << "EditX1" << "" << true << "The field \"x\" (from) is empty.";
        QTest::newRow("too large y") << "EditY1" << "1e999" << false << "Floating point overflow.";
    }
    void refusedSettingChangesNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, keep);
        QFETCH(QString, report);
        // Aids on, a short scene rolled, and with traces kept a second beside it.
        const auto rolled = [&] {
            aids->AxesAction->setChecked(true);
            aids->ExplainAction->setChecked(true);
            aids->KeepTracesAction->setChecked(keep);
            panel->EditDelka->setText(QStringLiteral("2"));
            Setting();
            if (keep) {
                RollByHand(panel, [](int) {});
                panel->EditP->setText(QStringLiteral("1"));
                Setting();
            }
            RollByHand(panel, [](int) {});
        };
        rolled();
        const QImage before = Shown(Draw2D);
        const std::size_t kept = aids->KeptScenes().size();
        const THomPoint start = LineStart;
        QVERIFY(reports.isEmpty());

        auto *edit = panel->findChild<QLineEdit *>(field);
        const QString was = edit->text();
        edit->setText(text);
        QTest::mouseClick(panel->Button2, Qt::LeftButton);
        QCOMPARE(reports, QStringList{report});
        QCOMPARE(Mismatch(Shown(Draw2D), before), QString());
        QCOMPARE(aids->KeptScenes().size(), kept);
        QCOMPARE(Draw2D->PenMode(), TPenMode::NotXor);
        QCOMPARE(LineStart.x, start.x);
        QCOMPARE(LineStart.y, start.y);

        // "Start" rolls the old scene on, its frames erased as they go: the same picture as
        // a second roll that no refused "Setting" came before.
        edit->setText(was);
        RollByHand(panel, [](int) {});
        const QImage after = Shown(Draw2D);
        ClosePanel();
        QVERIFY(OpenPanel());
        rolled();
        RollByHand(panel, [](int) {});
        QCOMPARE(Mismatch(Shown(Draw2D), after), QString());
    }

    // The readout says whole turns from the first on, in one wording.
    void turnsInTheReadout()
    {
        panel->EditDelka->setText(QString::number(Pi * 3, 'g', 17));
        aids->ExplainAction->setChecked(true);
        Setting();
        RollByHand(panel, [](int) {});
        const QString line = ReadoutLines(aids->ViewAt(Draw2D->OverlayRect()).scene).constFirst();
        const double degrees = TurnSinceSetUp() * 180 / Pi;
        QVERIFY2(line.contains(QStringLiteral(" = 1 turn + %1").arg(degrees - 360, 0, 'f', 1)), qPrintable(line));
    }
};

QTEST_MAIN(TestExplore)
#include "tst_explore.moc"
