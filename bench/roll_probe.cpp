// Watches the real program roll, from outside the frame code: the plane's paint events give
// the frames' times, the process's CPU clock the work, getrusage the peak memory. The roll is
// set up and started through the panel's own buttons, as a user would, with the plane window
// at each side asked for (a window that size shows the picture drawn at that size).
// With --aids every roll is made twice, side by side: the teaching aids off, then all on
// (axes, the rolling explained, traces kept), and the ratio of their costs is reported.
// A roll's CPU scatters by a good part of itself on a shared machine: --rounds N makes every
// pair N times, alternating, and reports the median ratio of each side.
// Usage: roll_probe [--sides S,S...] [--aids] [--rounds N] [SLIDER...]   (default: --sides 550, sliders 1 10)

#include "AidsOnPlane.h"
#include "ControlPanel.h"
#include "PlaneImage.h"
#include "Program.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Notes the time of every paint of the plane's image.
class PaintClock : public QObject
{
public:
    std::vector<Clock::time_point> paints;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            paints.push_back(Clock::now());
        return false;
    }
};

bool Report(const char *what, double value, const char *unit, const char *target, bool ok)
{
    std::printf("  %-44s %10.3f %-3s  target %-18s %s\n", what, value, unit, target, ok ? "ok" : "MISSED");
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    const auto started = Clock::now();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Involute"));
    std::vector<int> positions, sides;
    bool withAids = false;
    int rounds = 1;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--aids") {
            withAids = true;
            continue;
        }
        if (QByteArray(argv[i]) == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
            continue;
        }
        if (QByteArray(argv[i]) == "--sides" && i + 1 < argc) {
            for (const QByteArray &side : QByteArray(argv[++i]).split(','))
                sides.push_back(side.toInt());
            continue;
        }
        positions.push_back(std::atoi(argv[i]));
    }
    if (positions.empty())
        positions = {1, 10};
    if (sides.empty())
        sides = {550};

    TControl_Panel panel;
    TTeachingAids *aids = withAids ? AttachAdditions(panel) : nullptr;
    if (!QTest::qWaitForWindowExposed(&panel) || !QTest::qWaitForWindowExposed(Draw2D))
        qFatal("the windows were not shown");
    bool allOk = Report("start to both windows shown", Ms(Clock::now() - started), "ms", "(reported)", true);

    PaintClock paintClock;
    Draw2D->Image1->installEventFilter(&paintClock);
    struct TRun { int side, position; bool aids; };
    std::vector<TRun> runs;
    for (int round = 0; round < rounds; ++round)
        for (int side : sides)
            for (int position : positions)
                for (bool on : {false, true})
                    if (!on || aids)
                        runs.push_back({side, position, on});
    double offPerFrame = 0;
    std::map<std::pair<int, int>, std::vector<double>> ratios;   // by side and slider
    for (auto [side, position, on] : runs) {
        if (aids) {
            aids->AxesAction->setChecked(on);
            aids->ExplainAction->setChecked(on);
            aids->KeepTracesAction->setChecked(on);
        }
        const double nominal = 40.0 * position;
        // Larger than the bitmap, a roll also draws its picture at that size; the budget grows
        // with it.
        const double cpuBudget = side > 550 ? 0.03 : 0.01;
        Draw2D->move(0, 0);
        Draw2D->resize(side, side);
        QTest::qWait(200);
        if (Draw2D->PictureRect().size() != QSize(side, side))
            qFatal("the plane was not resized to %d", side);
        std::printf("\nplane %d x %d, slider at %d: a frame every %.0f ms nominal%s\n", side, side, position, nominal,
                    aids ? (on ? ", every aid on" : ", aids off") : "");
        panel.TrackBar1->setValue(position);
        QTest::mouseClick(panel.Button2, Qt::LeftButton);
        // Let the timer take up the slider's pace before the roll, as it does from the tick
        // after next once the slider has moved.
        QTest::qWait(int(1000 + 2 * nominal + 50));

        paintClock.paints.clear();
        const double cpu0 = CpuSeconds();
        const auto wall0 = Clock::now();
        rusage usage0{};
        getrusage(RUSAGE_SELF, &usage0);
        QTest::mouseClick(panel.Start_Button, Qt::LeftButton);   // returns when the roll is over
        QCoreApplication::processEvents();                       // the last frame's paint
        const double cpu = CpuSeconds() - cpu0;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const double wall = Ms(Clock::now() - wall0) / 1000;

        // The first paint shows the first frame before the first tick; each later one follows
        // a tick.
        const auto &p = paintClock.paints;
        std::vector<double> intervals, deviations;
        for (std::size_t i = 2; i < p.size(); ++i) {
            intervals.push_back(Ms(p[i] - p[i - 1]));
            deviations.push_back(std::abs(intervals.back() - nominal));
        }
        if (intervals.empty()) {
            std::printf("  no frames seen\n");
            return 1;
        }
        double mean = 0;
        for (double v : intervals)
            mean += v;
        mean /= double(intervals.size());
        std::sort(deviations.begin(), deviations.end());
        const double p99 = deviations[std::min(deviations.size() - 1, std::size_t(0.99 * double(deviations.size())))];
        const double afterFirstTick = Ms(p.back() - p[1]);

        std::printf("  %zu frames painted, %zu intervals after the first tick\n", p.size(), intervals.size());
        allOk &= Report("CPU time / wall time during the roll", cpu / wall, "", cpuBudget > 0.01 ? "<= 0.03" : "<= 0.01",
                        cpu / wall <= cpuBudget);
        const auto seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
        Report("  of which in the kernel", (seconds(usage.ru_stime) - seconds(usage0.ru_stime)) / wall, "", "(reported)", true);
        const double perFrame = 1000 * cpu / double(p.size());
        Report("CPU time per frame", perFrame, "ms", "(reported)", true);
        if (aids && !on)
            offPerFrame = perFrame;
        if (aids && on && offPerFrame > 0) {
            const double ratio = perFrame / offPerFrame;
            ratios[{side, position}].push_back(ratio);
            if (rounds == 1)
                allOk &= Report("  aids on / aids off, same size", ratio, "", "<= 1.5", ratio <= 1.5);
        }
        allOk &= Report("mean interval between frames", mean, "ms", "nominal +-1 %", std::abs(mean - nominal) <= 0.01 * nominal);
        allOk &= Report("99th percentile deviation from nominal", p99, "ms", "<= 3 ms", p99 <= 3);
        allOk &= Report("roll from first tick to last frame", afterFirstTick, "ms", "(reported)", true);
        Report("  against the nominal of its tick intervals", double(intervals.size()) * nominal, "ms", "(reference)", true);
    }

    if (rounds > 1 && !ratios.empty()) {
        std::printf("\naids on / aids off over %d rounds\n", rounds);
        for (auto &[key, values] : ratios) {
            std::sort(values.begin(), values.end());
            const double median = values.size() % 2 ? values[values.size() / 2]
                                                    : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
            char what[80];
            std::snprintf(what, sizeof what, "plane %d, slider %d: median (%.2f to %.2f)", key.first, key.second,
                          values.front(), values.back());
            allOk &= Report(what, median, "", "<= 1.5", median <= 1.5);
        }
    }

    // The figure the last roll left, drawn afresh at each side, as a resize or F11 makes it:
    // the picture, drawn as the window takes its new size, then the rest until the plane's
    // paint is done, which is the window system's (a new backing store, the whole picture
    // sent to the screen).
    std::printf("\nthe figure drawn afresh at a new size\n");
    for (int side : sides) {
        if (side == 550)
            continue;   // the bitmap itself: nothing is drawn afresh
        Draw2D->resize(550, 550);
        QTest::qWait(300);
        paintClock.paints.clear();
        const double cpu0 = CpuSeconds();
        const auto wall0 = Clock::now();
        Draw2D->resize(side, side);
        const double drawn = CpuSeconds() - cpu0;
        while (paintClock.paints.empty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double cpu = CpuSeconds() - cpu0;
        const double wall = Ms(paintClock.paints.back() - wall0);
        char what[64];
        std::snprintf(what, sizeof what, "the picture at %d x %d, CPU", side, side);
        allOk &= Report(what, 1000 * drawn, "ms", side > 1080 ? "<= 60 ms" : "<= 20 ms", 1000 * drawn <= (side > 1080 ? 60 : 20));
        std::snprintf(what, sizeof what, "  and painted, CPU (wall %.0f ms)", wall);
        Report(what, 1000 * cpu, "ms", "(reported)", true);
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peakMiB = double(usage.ru_maxrss) / 1024;
    const bool large = *std::max_element(sides.begin(), sides.end()) > 550;
    std::printf("\n");
    allOk &= Report("peak resident memory", peakMiB, "MiB", large ? "<= 120 MiB" : "<= 60 MiB", peakMiB <= (large ? 120 : 60));
    return allOk ? 0 : 1;
}
