// The control panel: start-up, layout and defaults, the link of the upper y to the x range,
// number reading and the reporting of faults.

#include "ControlPanel.h"
#include "PlaneImage.h"

#include "TestSupport.h"

#include <QtTest>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QClipboard>
#include <QWindow>

#include <cmath>

#include <clocale>

class TestPanel : public QObject, public TPanelFixture
{
    Q_OBJECT

    void Leave(QLineEdit *field, const QString &text)
    {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);   // the focus moves on
    }

private slots:
    void initTestCase() { StartSuite(); }

    void init()
    {
        QVERIFY(OpenPanel());
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel));
    }

    void cleanup()
    {
        ClosePanel();
        QVERIFY(!Draw2D);
    }

    void startUp()
    {
        QCOMPARE(Control_Panel, panel);
        QCOMPARE(panel->windowTitle(), QStringLiteral("Control panel"));
        QCOMPARE(panel->pos(), QPoint(13, 55));
        QVERIFY(panel->isVisible());

        QVERIFY(Draw2D);
        QCOMPARE(Draw2D->windowTitle(), QStringLiteral("Ulvaro"));
        QCOMPARE(Draw2D->pos(), QPoint(220, 55));
        QCOMPARE(Draw2D->size(), QSize(550, 550));
        QCOMPARE(Draw2D->Bitmap().size(), QSize(550, 550));
        QCOMPARE(Draw2D->Image1->geometry(), QRect(0, 0, 550, 550));
        QVERIFY(Draw2D->isVisible());
        QCOMPARE(Draw2D->KX, 0.0);   // no mapping before the first set-up

        QVERIFY(!panel->Timer1->isActive());
        QCOMPARE(panel->Timer1->interval(), 1000);
        QCOMPARE(panel->TrackBar1->orientation(), Qt::Vertical);
        QCOMPARE(panel->TrackBar1->minimum(), 1);
        QCOMPARE(panel->TrackBar1->maximum(), 10);
        QCOMPARE(panel->TrackBar1->value(), 1);
        QVERIFY(panel->TrackBar1->invertedAppearance());   // 1, the fastest, at the top
        QVERIFY(!panel->EditY2->isEnabled());
    }

    void parts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("Button2") << "Button2" << "Setting" << QRect(7, 13, 60, 27);
        QTest::newRow("Start_Button") << "Start_Button" << "Start" << QRect(6, 45, 59, 27);
        QTest::newRow("Button1") << "Button1" << "Exit" << QRect(70, 45, 59, 27);
        QTest::newRow("StaticText5") << "StaticText5" << "Scale" << QRect(30, 78, 39, 20);
        QTest::newRow("StaticText2") << "StaticText2" << "x" << QRect(12, 104, 10, 20);
        QTest::newRow("EditX1") << "EditX1" << "-20" << QRect(31, 104, 56, 21);
        QTest::newRow("EditX2") << "EditX2" << "20" << QRect(93, 104, 56, 21);
        QTest::newRow("StaticText7") << "StaticText7" << "y" << QRect(12, 130, 11, 20);
        QTest::newRow("EditY1") << "EditY1" << "-20" << QRect(31, 130, 56, 21);
        QTest::newRow("EditY2") << "EditY2" << "20" << QRect(93, 130, 56, 21);
        QTest::newRow("StaticText1") << "StaticText1" << "Course" << QRect(31, 162, 47, 20);
        QTest::newRow("StaticText4") << "StaticText4" << "R =" << QRect(5, 188, 24, 20);
        QTest::newRow("EditR0") << "EditR0" << "3" << QRect(37, 188, 56, 21);
        QTest::newRow("StaticText3") << "StaticText3" << "Length of Absc" << QRect(8, 216, 92, 20);
        QTest::newRow("EditDelka") << "EditDelka" << "9.42" << QRect(32, 240, 56, 21);
        QTest::newRow("StaticText9") << "StaticText9" << "Lenght of Pen" << QRect(7, 273, 85, 20);
        QTest::newRow("EditP") << "EditP" << "0" << QRect(31, 299, 56, 21);
        QTest::newRow("StaticText10") << "StaticText10" << "*r" << QRect(91, 299, 13, 20);
        QTest::newRow("StaticText6") << "StaticText6" << "Speed" << QRect(112, 168, 35, 17);
        QTest::newRow("TrackBar1") << "TrackBar1" << "" << QRect(120, 192, 33, 137);
        // Their rows follow the slider's end ticks (see maxAndMinBesideTheEndTicks).
        QTest::newRow("StaticText11") << "StaticText11" << "max" << QRect(155, -1, 23, 17);
        QTest::newRow("StaticText14") << "StaticText14" << "min" << QRect(155, -1, 20, 17);
    }
    void parts()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QRect, geometry);
        QWidget *part = panel->findChild<QWidget *>(name);
        QVERIFY(part);
        QCOMPARE(part->x(), geometry.x());
        if (geometry.y() >= 0)
            QCOMPARE(part->y(), geometry.y());
        if (auto *label = qobject_cast<QLabel *>(part)) {
            QCOMPARE(label->text(), text);
            // A label may grow to show its whole text, never shrink.
            QVERIFY(part->width() >= geometry.width() && part->height() >= geometry.height());
        } else {
            QCOMPARE(part->size(), geometry.size());
            if (auto *button = qobject_cast<QPushButton *>(part))
                QCOMPARE(button->text(), text);
            if (auto *edit = qobject_cast<QLineEdit *>(part))
                QCOMPARE(edit->text(), text);
        }
    }

    // A field shows the widest values it takes whole, the minus sign included: the text and
    // the cursor after it fit the room inside the frame, the margins and the two pixels
    // QLineEdit keeps on each side, so the text is never scrolled.
    void fieldsShowTheirWholeText_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        for (const char *field : {"EditX1", "EditX2", "EditY1", "EditY2", "EditR0", "EditDelka", "EditP"})
            for (const char *text : {"-123.75", "-1000.00", "1e-5"})
                QTest::addRow("%s %s", field, text) << field << text;
    }
    void fieldsShowTheirWholeText()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        if (!StandInFonts().isEmpty())
            QSKIP(qPrintable(StandInFonts()));
        auto *edit = panel->findChild<QLineEdit *>(field);
        QVERIFY(edit);
        edit->setText(text);
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        option.state |= QStyle::State_Sunken;
        const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                                   .marginsRemoved(edit->textMargins());
        const int room = contents.width() - 2 * 2;
        const int used = QFontMetrics(edit->font()).horizontalAdvance(text) + 1;
        QVERIFY2(used <= room, qPrintable(QStringLiteral("%1 pixels for %2 in %3").arg(used).arg(text).arg(room)));
    }

    // No part of the panel touches another: "R =" stands clear of its field, the labels of
    // the slider clear of it.
    void partsDoNotTouch()
    {
        if (!StandInFonts().isEmpty())
            QSKIP(qPrintable(StandInFonts()));
        const QList<QWidget *> parts = panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(parts.size() >= 22);
        for (int i = 0; i < parts.size(); ++i)
            for (int j = i + 1; j < parts.size(); ++j)
                QVERIFY2(!parts[i]->geometry().adjusted(-1, -1, 1, 1).intersects(parts[j]->geometry()),
                         qPrintable(parts[i]->objectName() + QStringLiteral(" touches ") + parts[j]->objectName()));
    }

    // "max" and "min" stand beside the ticks at the slider's ends, found in what the panel
    // shows: the marks right of the handle, in the slider's last quarter.
    void maxAndMinBesideTheEndTicks()
    {
        const QImage shown = Shown(panel);
        const QRect slider = panel->TrackBar1->geometry();
        const QColor background = panel->palette().color(QPalette::Window);
        int first = -1, last = -1;
        for (int y = slider.top(); y <= slider.bottom(); ++y)
            for (int x = slider.left() + 3 * slider.width() / 4; x <= slider.right(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                        + std::abs(c.blue() - background.blue()) > 60) {
                    last = y;
                    if (first < 0)
                        first = y;
                }
            }
        QVERIFY(first >= 0 && last > first + 100);
        for (auto [label, tick] : {std::pair{panel->StaticText11, first}, {panel->StaticText14, last}}) {
            const int middle = label->y() + label->height() / 2;
            QVERIFY2(std::abs(middle - tick) <= 2, qPrintable(QStringLiteral("%1 at %2, tick at %3").arg(label->text()).arg(middle).arg(tick)));
            QVERIFY(label->x() > slider.right() && label->x() <= slider.right() + 4);
        }
    }

    void panelHasAFixedSize()
    {
        QCOMPARE(panel->minimumSize(), panel->size());
        QCOMPARE(panel->maximumSize(), panel->size());
        panel->showMaximized();
        QCOMPARE(panel->size(), panel->minimumSize());
    }

    void upperYFollowsTheXRange()
    {
        Leave(panel->EditX2, QStringLiteral("5"));
        QCOMPARE(panel->EditY2->text(), QStringLiteral("5.00"));
        QCOMPARE(Draw2D->WinY2, 5.0);

        Leave(panel->EditX2, QStringLiteral("20"));
        Leave(panel->EditX1, QStringLiteral("5"));
        QCOMPARE(panel->EditY2->text(), QStringLiteral("-5.00"));
        QCOMPARE(Draw2D->WinX1, 5.0);
        QCOMPARE(Draw2D->KX, 0.0);   // the mapping waits for the next set-up

        // Leaving a field without changing it still recomputes.
        panel->EditY2->setText(QStringLiteral("junk"));
        panel->EditY1->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(panel->EditY1, Qt::Key_Tab);
        QCOMPARE(panel->EditY2->text(), QStringLiteral("-5.00"));
        QVERIFY(reports.isEmpty());
    }

    void upperYKeepsTheScaleOfTheImage()
    {
        // A widened window does not stretch the axes apart: the image stays 550 × 550.
        Draw2D->resize(1100, 550);
        Leave(panel->EditX1, QStringLiteral("-20"));
        QCOMPARE(panel->EditY2->text(), QStringLiteral("20.00"));
        QCOMPARE(Draw2D->Bitmap().size(), QSize(550, 550));
    }

    // The upper y shows two decimals, but "Setting" uses the value the link computed, so a
    // small window keeps one scale for both axes: a circle is drawn round, as the window
    // shows it. A text put in the field otherwise is read as it stands.
    void upperYOfASmallWindow_data()
    {
        QTest::addColumn<QString>("y1");
        QTest::addColumn<QString>("y2");         // written into the field after the link, or empty
        QTest::addColumn<QString>("y2Shown");
        QTest::addColumn<double>("rows");        // the circle's height in pixels, over its radius
        QTest::addColumn<double>("scaleY");      // pixels a unit down, over those across
        QTest::newRow("y from -0.0015") << "-0.0015" << "" << "0.00" << 2.0 << 1.0;
        QTest::newRow("y from 0") << "0" << "" << "0.00" << 1.0 << 1.0;
        QTest::newRow("y from -0.0015, y to as typed") << "-0.0015" << "0.0045" << "0.0045" << 2.0 << 0.5;
    }

    void upperYOfASmallWindow()
    {
        QFETCH(QString, y1);
        QFETCH(QString, y2);
        QFETCH(QString, y2Shown);
        QFETCH(double, rows);
        QFETCH(double, scaleY);
        panel->EditR0->setText(QStringLiteral("0.001"));
        panel->EditDelka->setText(QStringLiteral("0.0005"));
        Leave(panel->EditX1, QStringLiteral("-0.001"));
        Leave(panel->EditX2, QStringLiteral("0.002"));
        Leave(panel->EditY1, y1);
        if (!y2.isEmpty())
            panel->EditY2->setText(y2);
        QTest::mouseClick(panel->Button2, Qt::LeftButton);
        QCOMPARE(reports, QStringList());
        QCOMPARE(panel->EditY2->text(), y2Shown);

        // The circle's red, as the window shows it: x from -0.001 to 0.001 is 2/3 of 550
        // pixels across; down, the scale of x times scaleY.
        const QImage shown = Shown(Draw2D).copy(0, 0, 550, 550);
        int left = 550, right = -1, top = 550, bottom = -1;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if ((shown.pixel(x, y) & 0xffffff) == 0xff0000) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        const double radius = 550 / 3.0;
        QVERIFY2(std::abs(right - left + 1 - 2 * radius) <= 3, qPrintable(QString::number(right - left + 1)));
        QVERIFY2(std::abs(bottom - top + 1 - rows * radius * scaleY) <= 3, qPrintable(QString::number(bottom - top + 1)));
        QVERIFY(std::abs(Draw2D->KY / Draw2D->KX - scaleY) < 1e-12);
    }

    void malformedFieldIsReported()
    {
        Leave(panel->EditX1, QStringLiteral("2x"));
        QCOMPARE(reports, QStringList{QStringLiteral("In the field \"x\" (from), '2x' is not a valid number (the decimal point is '.').")});
        QCOMPARE(panel->EditY2->text(), QStringLiteral("20"));   // abandoned before writing it

        // One focus move, one report.
        panel->EditX1->setText(QStringLiteral("-1e308"));
        panel->EditX2->setText(QStringLiteral("1e308"));
        panel->EditY1->setFocus(Qt::OtherFocusReason);
        reports.clear();
        QTest::keyClick(panel->EditY1, Qt::Key_Tab);
        QCOMPARE(reports, QStringList{QStringLiteral("Floating point overflow.")});
    }

    // A field that holds no number is named by the label the panel shows beside it, and the
    // box says which decimal point the panel reads.
    void malformedFieldIsNamed_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("named");
        QTest::newRow("x from") << "EditX1" << "\"x\" (from)";
        QTest::newRow("x to") << "EditX2" << "\"x\" (to)";
        QTest::newRow("y from") << "EditY1" << "\"y\" (from)";
        QTest::newRow("R") << "EditR0" << "\"R =\"";
        QTest::newRow("L") << "EditDelka" << "\"Length of Absc\"";
        QTest::newRow("P") << "EditP" << "\"Lenght of Pen\"";
    }

    void malformedFieldIsNamed()
    {
        QFETCH(QString, field);
        QFETCH(QString, named);
        auto *edit = panel->findChild<QLineEdit *>(field);
        QVERIFY(edit);
        edit->setText(QStringLiteral("9,42"));
        QTest::mouseClick(panel->Button2, Qt::LeftButton);
        QCOMPARE(reports, QStringList{QStringLiteral("In the field %1, '9,42' is not a valid number (the decimal point is '.').").arg(named)});
    }

    // A field whose link faults, left by pressing a button: the report waits for the release,
    // the click goes through and runs its command, and the fault is reported once. The
    // mouse goes through the window system, as a user's does, so the application knows
    // which buttons are held.
    void aClickIsNeverLost_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("report");
        QTest::newRow("Setting, overflow") << "Button2" << "-1e306" << "Floating point overflow.";
        QTest::newRow("Start, overflow") << "Start_Button" << "-1e306" << "Floating point overflow.";
        QTest::newRow("Setting, not a number") << "Button2" << "2x" << "In the field \"x\" (from), '2x' is not a valid number (the decimal point is '.').";
        QTest::newRow("Start, not a number") << "Start_Button" << "2x" << "In the field \"x\" (from), '2x' is not a valid number (the decimal point is '.').";
    }
    void aClickIsNeverLost()
    {
        QFETCH(QString, button);
        QFETCH(QString, typed);
        QFETCH(QString, report);
        auto *pressed = panel->findChild<QPushButton *>(button);
        QVERIFY(pressed);

        // A short roll, ready to start.
        panel->EditDelka->setText(QStringLiteral("0.5"));
        QTest::mouseClick(panel->Button2, Qt::LeftButton);
        panel->Timer1->setInterval(40);
        TurnAngle = 0;
        QCOMPARE(Draw2D->KX, 13.75);
        QVERIFY(Draw2D->Bitmap().pixelColor(316, 275) != QColor(Qt::white));

        Qt::MouseButtons heldAtReport = Qt::LeftButton;
        bool commandRanFirst = false;
        bool settingEnded = false;
        const QMetaObject::Connection ended = connect(panel, &TControl_Panel::SettingEnded, this, [&] { settingEnded = true; });
        const TFaultSink tests = SetFaultSink([&](const QString &text) {
            reports << text;
            heldAtReport = QGuiApplication::mouseButtons();
            // "Setting" has cleared the plane, where the trace began, and maps the new
            // window, or has been refused for a field before touching anything; "Start" is
            // rolling.
            commandRanFirst = Draw2D->Bitmap().pixelColor(316, 275) == QColor(Qt::white) || settingEnded
                || panel->RollsRunning > 0;
        });
        panel->EditX1->setFocus(Qt::OtherFocusReason);
        panel->EditX1->selectAll();
        QTest::keyClicks(panel->EditX1, typed);

        QWindow *window = panel->windowHandle();
        const QPoint at = pressed->mapTo(panel, pressed->rect().center());
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        QVERIFY(reports.isEmpty());
        QVERIFY(pressed->isDown());
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        QTRY_COMPARE(reports, QStringList{report});
        SetFaultSink(tests);
        disconnect(ended);

        QCOMPARE(heldAtReport, Qt::NoButton);
        QVERIFY(commandRanFirst);
        for (QPushButton *b : {panel->Button2, panel->Start_Button, panel->Button1})
            QVERIFY(!b->isDown());
        if (pressed == panel->Start_Button)
            QVERIFY(std::abs(TurnAngle - 7 * M_PI / 60) < 1e-12);   // the whole roll
        QCOMPARE(QApplication::focusWidget(), pressed);
    }

    void windowSwitchIsNotLeavingAField()
    {
        // Losing activation (to a message box, another window) must not run the link, or a
        // malformed field would report itself again and again.
        panel->EditX1->setFocus(Qt::OtherFocusReason);
        panel->EditX1->setText(QStringLiteral("2x"));
        Draw2D->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Draw2D));
        QVERIFY(reports.isEmpty());
    }

    void closingThePanelOnlyHidesIt()
    {
        panel->close();
        QVERIFY(!panel->isVisible());
        QVERIFY(Draw2D->isVisible());
    }

    void keyboard()
    {
        // Tab walks the scale fields, R, L, P, the slider and the buttons.
        panel->EditX1->setFocus(Qt::OtherFocusReason);
        QList<QWidget *> visited;
        for (int i = 0; i < 9; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget();
        }
        const QList<QWidget *> order{panel->EditX2, panel->EditY1, panel->EditR0, panel->EditDelka, panel->EditP,
                                     panel->TrackBar1, panel->Button2, panel->Start_Button, panel->Button1};
        QCOMPARE(visited, order);

        // Enter in a field moves on, and leaving a scale field updates the upper y.
        panel->EditX2->setFocus(Qt::OtherFocusReason);
        panel->EditX2->selectAll();
        QTest::keyClicks(panel->EditX2, QStringLiteral("5"));
        QTest::keyClick(panel->EditX2, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), panel->EditY1);
        QCOMPARE(panel->EditY2->text(), QStringLiteral("5.00"));

        // The slider's handle follows the arrow keys: down is slower.
        panel->TrackBar1->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(panel->TrackBar1, Qt::Key_Down);
        QCOMPARE(panel->TrackBar1->value(), 2);
        QTest::keyClick(panel->TrackBar1, Qt::Key_Up);
        QCOMPARE(panel->TrackBar1->value(), 1);

        // Space and Enter press the focused button.
        panel->Button2->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(panel->Button2, Qt::Key_Space);
        QVERIFY(panel->Timer1->isActive());   // "Setting" ran
        Draw2D->ClearPlane(0, 0, 0);
        QTest::keyClick(panel->Button2, Qt::Key_Return);
        QCOMPARE(Draw2D->Bitmap().pixelColor(10, 10), QColor(Qt::white));
        QVERIFY(reports.isEmpty());
    }

    void accessibleNames()
    {
        QCOMPARE(panel->EditX1->accessibleName(), QStringLiteral("x from"));
        QCOMPARE(panel->EditR0->accessibleName(), QStringLiteral("Radius R"));
        QCOMPARE(panel->EditDelka->accessibleName(), QStringLiteral("Half length L"));
        QCOMPARE(panel->EditP->accessibleName(), QStringLiteral("Pen factor P"));
        QCOMPARE(panel->TrackBar1->accessibleName(), QStringLiteral("Speed"));
        QCOMPARE(panel->StaticText9->text(), QStringLiteral("Lenght of Pen"));
    }

    void copyThePlane()
    {
        Draw2D->ClearPlane(255, 255, 255);
        Draw2D->PixelLine({10, 20}, {300, 200}, 0, 100, 0);
        // A shortcut of the plane's window: the plane is the window in use.
        Draw2D->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Draw2D));
        QTest::keyClick(Draw2D, Qt::Key_C, Qt::ControlModifier);
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), QSize(550, 550));
        QCOMPARE(copied.convertToFormat(QImage::Format_RGB32), Draw2D->Bitmap().convertToFormat(QImage::Format_RGB32));
    }

    // Without a sink of its own, a fault shows in a message box titled "Involute", although
    // the application is named after the command, as the program names it.
    void faultBox()
    {
        const TFaultSink testSink = SetFaultSink(nullptr);
        QCoreApplication::setApplicationName(QStringLiteral("involute"));
        QString title, text;
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                text = box->text();
                box->accept();
            }
        });
        closer.start(10);
        ReportFault(QStringLiteral("'2x' is not a valid number"));
        SetFaultSink(testSink);
        QCoreApplication::setApplicationName(QStringLiteral("Involute"));
        QCOMPARE(title, QStringLiteral("Involute"));
        QCOMPARE(text, QStringLiteral("'2x' is not a valid number."));
    }

    void germanLocale()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        std::setlocale(LC_ALL, "de_DE.UTF-8");
        QCOMPARE(ReadNumber(QStringLiteral("9.42")), 9.42);
        QVERIFY_THROWS_EXCEPTION(TNumberError, ReadNumber(QStringLiteral("9,42")));
        Leave(panel->EditX2, QStringLiteral("5.5"));
        QCOMPARE(panel->EditY2->text(), QStringLiteral("5.50"));
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(before);
    }

    void readNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("integer") << "3" << 3.0;
        QTest::newRow("fraction") << "9.42" << 9.42;
        QTest::newRow("negative") << "-20" << -20.0;
        QTest::newRow("plus") << "+5" << 5.0;
        QTest::newRow("spaces around") << "  7.5  " << 7.5;
        QTest::newRow("exponent") << "1.5e3" << 1500.0;
        QTest::newRow("capital exponent, signed") << "25E-2" << 0.25;
        QTest::newRow("no integer digits") << "-.5" << -0.5;
        QTest::newRow("no fraction digits") << "5." << 5.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("spaces only") << "   " << 0.0;
        QTest::newRow("subnormal") << "1e-320" << 1e-320;
        QTest::newRow("too small for a double") << "1e-400" << 0.0;
        QTest::newRow("zero with a huge exponent") << "0e99999" << 0.0;
        QTest::newRow("largest") << "1.7976931348623157e308" << 1.7976931348623157e308;
        QTest::newRow("many digits") << QString(300, QLatin1Char('0')) + "12.5" << 12.5;
    }
    void readNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(ReadNumber(text), value);
    }

    void readNumberRefuses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const auto invalid = [](const QString &t) { return QStringLiteral("'%1' is not a valid number").arg(t); };
        for (const char *t : {"2x", "-1.5x", "1.5 x", "9,42", "abc", ".", "-", "+", "e5", "1e", "1e+",
                              "1..2", "1.2.3", "--1", "nan", "inf", "0x10", "1 2", "\xef\xbc\x91"})
            QTest::newRow(t) << QString::fromUtf8(t) << invalid(QString::fromUtf8(t));
        QTest::newRow("control characters shown as marks")
            << QStringLiteral("1\0002\t3")
            << QStringLiteral("'1") + QChar(QChar::ReplacementCharacter) + QStringLiteral("2")
                   + QChar(QChar::ReplacementCharacter) + QStringLiteral("3' is not a valid number");
        QTest::newRow("overflow") << "1e999" << "Floating point overflow";
        QTest::newRow("negative overflow") << "-1e309" << "Floating point overflow";
        QTest::newRow("long overflow") << "1" + QString(400, QLatin1Char('0')) << "Floating point overflow";
        QTest::newRow("huge exponent") << "1e99999999999999999999" << "Floating point overflow";
    }
    void readNumberRefuses()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QString got;
        try {
            ReadNumber(text);
        } catch (const std::exception &e) {
            got = QString::fromUtf8(e.what());
        }
        QCOMPARE(got, message);
    }

    void formatting()
    {
        QCOMPARE(FormatFixed2(5), QStringLiteral("5.00"));
        QCOMPARE(FormatFixed2(-5), QStringLiteral("-5.00"));
        QCOMPARE(FormatFixed2(1234.567), QStringLiteral("1234.57"));
    }
};

QTEST_MAIN(TestPanel)
#include "tst_panel.moc"
