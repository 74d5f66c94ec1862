// Thousands of random user actions on the real windows, hostile texts in every field, pauses,
// single steps forth and back and jumps to a roll's first and last frame, the plane resized
// and its lines widened and thinned. The program must survive them all, report only known messages, and
// still roll correctly after.

#include "ControlPanel.h"

#include "ShownSupport.h"

#include <QtTest>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSlider>
#include <QTimer>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

QStringList HostileTexts()
{
    QStringList texts{"", "   ", "0", "-0", "1e308", "1e-320", "1e999", "nan", "inf", "2x",
                      "-1.5x", "1,5", "-3", "1e-300", "3", "9.42", "1", "-20", "20", "0.5",
                      QString::fromUtf8("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xf0\x9f\x98\x80"),
                      QString(10000, QLatin1Char('7'))};
    return texts;
}

bool KnownMessage(const QString &text)
{
    static const QStringList known{"Floating point division by zero.", "Invalid floating point operation.",
                                   "Floating point overflow."};
    if (known.contains(text))
        return true;
    if (text.startsWith(QStringLiteral("The field \"")) && text.endsWith(QStringLiteral(" is empty.")))
        return true;
    return text.startsWith(QStringLiteral("In the field \"")) && text.contains(QStringLiteral(", '"))
           && text.endsWith(QStringLiteral("' is not a valid number (the decimal point is '.')."));
}

} // namespace

class TestStress : public QObject, public TPanelFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { StartSuite(); }

    void randomActions()
    {
        const quint32 seed = qEnvironmentVariableIsSet("STRESS_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("STRESS_SEED"))
                                 : QRandomGenerator::global()->generate();
        const int actions = qEnvironmentVariableIsSet("STRESS_ACTIONS") ? qEnvironmentVariableIntValue("STRESS_ACTIONS") : 3000;
        qInfo("seed %u (rerun with STRESS_SEED=%u)", seed, seed);
        QRandomGenerator random(seed);

        QVERIFY(OpenPanel());
        const QStringList texts = HostileTexts();
        const QList<QLineEdit *> fields{panel->EditX1, panel->EditX2, panel->EditY1,
                                        panel->EditR0, panel->EditDelka, panel->EditP};
        int done = 0, nested = 0;
        // Each action schedules the next before it runs, so actions go on inside the rolls
        // they start; each also ticks the pacing, so rolls run many times faster than real.
        // When the actions are done, the ticks go on until every roll has ended.
        std::function<void()> act = [&] {
            if (done >= actions && nested == 0)
                return;
            QTimer::singleShot(1, panel, act);
            panel->Timer1Timer();
            if (done >= actions) {
                if (panel->Paused)
                    panel->PauseAction->trigger();
                return;
            }
            ++done;
            switch (random.bounded(13)) {
            case 0:
            case 1:
                QTest::mouseClick(panel->Button2, Qt::LeftButton);
                break;
            case 2:
                if (nested < 4) {   // a start within a roll nests a roll; keep the depth small
                    ++nested;
                    QTest::mouseClick(panel->Start_Button, Qt::LeftButton);
                    --nested;
                }
                break;
            case 3:
            case 4: {
                QLineEdit *field = fields[random.bounded(fields.size())];
                field->setText(texts[random.bounded(texts.size())]);
                break;
            }
            case 5:
                fields[random.bounded(fields.size())]->setFocus(Qt::TabFocusReason);
                break;
            case 6:
                panel->TrackBar1->setValue(1 + random.bounded(10));
                break;
            case 7:
                panel->setVisible(!panel->isVisible());
                break;
            case 8:
                fields[random.bounded(3)]->setText(QStringLiteral("5"));   // an equal pair at times
                break;
            case 9:
                panel->PauseAction->trigger();   // Space: pause or resume, if a roll runs
                break;
            case 10:   // Left, Home or End: back and forth through a paused roll
                (random.bounded(3) == 0 ? panel->FirstFrameAction
                                        : random.bounded(2) ? panel->StepBackAction : panel->LastFrameAction)->trigger();
                break;
            case 11:   // the plane resized, even in the middle of a frame's wait
                Draw2D->resize(100 + random.bounded(1100), 100 + random.bounded(1100));
                break;
            case 12:   // Ctrl++, Ctrl+- or Ctrl+0
                (random.bounded(3) == 0 ? Draw2D->UsualWidthsAction
                                        : random.bounded(2) ? Draw2D->ThickerAction : Draw2D->ThinnerAction)->trigger();
                break;
            default:
                panel->StepAction->trigger();    // Right: a step, if paused
                break;
            }
        };
        QTimer::singleShot(0, panel, act);
        QTRY_VERIFY_WITH_TIMEOUT(done >= actions && nested == 0, 240000);

        for (const QString &r : std::as_const(reports))
            QVERIFY2(KnownMessage(r), qPrintable(r.left(200)));
        qInfo("%d actions, %lld reports", actions, qlonglong(reports.size()));

        // The program still works: a default set-up and roll draw the involute.
        panel->show();
        panel->TrackBar1->setValue(1);
        for (auto [field, text] : {std::pair{panel->EditX1, "-20"}, {panel->EditX2, "20"}, {panel->EditY1, "-20"},
                                   {panel->EditY2, "20"}, {panel->EditR0, "3"}, {panel->EditDelka, "9.42"}, {panel->EditP, "0"}})
            field->setText(QString::fromLatin1(text));
        reports.clear();
        QTest::mouseClick(panel->Button2, Qt::LeftButton);
        QTest::mouseClick(panel->Start_Button, Qt::LeftButton);
        QVERIFY(reports.isEmpty());
        const double phi = 2 * std::numbers::pi;
        QVERIFY(std::abs(TurnAngle - phi) < 1e-9);
        QVERIFY(std::abs(LineStart.x - 3) < 1e-9 && std::abs(LineStart.y + 3 * phi) < 1e-9);
        const uchar *start = Draw2D->Bitmap().constScanLine(275) + 3 * 316;
        QVERIFY(start[0] == 0 && start[1] == 100 && start[2] == 0);   // the trace's first pixel
        // The window shows the picture at its size, which is the figure drawn afresh there.
        QTRY_COMPARE(PictureMismatch(Shown(Draw2D), Draw2D->PictureRect(), Draw2D->ShownPicture()), QString());
        const QImage shown = Draw2D->ShownPicture().copy();
        const QSize size = Draw2D->size();
        Draw2D->resize(size + QSize(7, 7));
        Draw2D->resize(size);
        QCOMPARE(Draw2D->ShownPicture(), shown);
        ClosePanel();
    }

    // A thousand rolls in a row without a new set-up: the segment stays a tangent of length
    // 2L. Each default roll carries the segment 6π further down its tangent, so after many
    // rolls its coordinates are in the thousands and rounding is measured against them.
    void endurance()
    {
        Radius = 3;
        AbscLength = 9.42;
        PenFactor = 0;
        SetUpScene();
        TMatrix3 step;
        for (int roll = 0; roll < 1000; ++roll) {
            StartRoll();
            do {
                StepScene(step);
                CommitStep();
            } while (RollGoesOn());
            const double dx = LineEnd.x - LineStart.x, dy = LineEnd.y - LineStart.y;
            const double length = std::hypot(dx, dy);
            const double distance = std::abs(LineStart.x * dy - LineStart.y * dx) / length;
            QVERIFY2(std::abs(length - 2 * AbscLength) <= 1e-9 * 2 * AbscLength, qPrintable(QString::number(roll)));
            const double size = std::max(Radius, std::hypot(LineStart.x, LineStart.y));
            QVERIFY2(std::abs(distance - Radius) <= 1e-9 * size, qPrintable(QString::number(roll)));
        }
    }
};

QTEST_MAIN(TestStress)
#include "tst_stress.moc"
