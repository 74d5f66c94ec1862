// Micro-benchmarks of the plane and the roll: clearing against memset, one frame's work with
// its repaint, with the teaching aids over it, whole rolls computed without waiting, headless
// renderings with and without the GIF, and the command line's whole process. Run by
// `make bench`.

#include "AidsOnPlane.h"
#include "ControlPanel.h"
#include "GifWriter.h"
#include "Headless.h"
#include "Program.h"
#include "PixelRaster.h"
#include "PlaneImage.h"
#include "Underlay.h"

#include <QApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <map>
#include <new>
#include <vector>

// Every operator new in the process is counted, so a benchmark can report what it allocates.
static std::atomic<long long> Allocations{0};
void *operator new(std::size_t size)
{
    ++Allocations;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;
double MemsetNs = 0;   // the reference for clearing, measured first

double NsPerIteration(Clock::time_point start, benchmark::State &state)
{
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / double(state.iterations());
}

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A 550 × 550 plane with the default scene set up, as after "Setting", or one with another
// half length.
struct TScene
{
    TControl_Panel panel;
    TTeachingAids *aids = AttachAdditions(panel);
    explicit TScene(const QString &halfLength = QStringLiteral("9.42"))
    {
        panel.EditDelka->setText(halfLength);
        if (!QTest::qWaitForWindowExposed(Draw2D))
            qFatal("the plane was not shown");
        panel.CircleDraw();
        StartRoll();
        QCoreApplication::processEvents();
    }
    // One frame: drawn, stepped, erased, committed, as the roll does between two ticks.
    static void Frame()
    {
        Drawn();
        Erased();
    }
    // The frame as it stands while the roll waits for a tick, and what follows the wait.
    static void Drawn() { DrawRollFrame(); }
    static void Erased()
    {
        TakeRollStep();
        // A roll done starts again from the set-up, its path a new one.
        if (!RollGoesOn()) {
            ClearFigure();
            SetUpScene();
            SceneSetUpDone();
            StartRoll();
        }
    }
};

void Memset(benchmark::State &state)
{
    std::vector<unsigned char> bytes(550 * 550 * 3);
    const auto start = Clock::now();
    for (auto _ : state) {
        std::memset(bytes.data(), 255, bytes.size());
        benchmark::ClobberMemory();
    }
    MemsetNs = NsPerIteration(start, state);
}
BENCHMARK(Memset);

void ClearRows(benchmark::State &state)
{
    QImage image(550, 550, QImage::Format_BGR888);
    uchar *rowPtr = nullptr;
    const auto start = Clock::now();
    for (auto _ : state) {
        FillRows(image, rowPtr, TRGB{255, 255, 255});
        benchmark::ClobberMemory();
    }
    state.counters["x_memset"] = NsPerIteration(start, state) / MemsetNs;
}
BENCHMARK(ClearRows);

// ClearPlane as "Setting" calls it: the rows, then the synchronous repaint of the plane.
void ClearPlane(benchmark::State &state)
{
    TDraw2D plane;
    plane.SizePlane(550, 550);
    const auto start = Clock::now();
    for (auto _ : state)
        plane.ClearPlane(255, 255, 255);
    state.counters["x_memset"] = NsPerIteration(start, state) / MemsetNs;
}
BENCHMARK(ClearPlane);

void FrameWork(benchmark::State &state)
{
    TScene scene;
    // Drawn also at the side asked for, as a window of that size shows it.
    if (state.range(0) != 550) {
        Draw2D->SetPictureSide(int(state.range(0)));
        Draw2D->ShownPicture();
    }
    const long long before = Allocations;
    for (auto _ : state)
        TScene::Frame();
    state.counters["allocs_per_frame"] = double(Allocations - before) / double(state.iterations());
}
BENCHMARK(FrameWork)->Arg(550)->Arg(2160)->ArgName("side");

// A frame and the repaint that follows it: only the changed rectangles go to the screen.
double ChangedRepaintNs = 0;
void FrameRepaintChanged(benchmark::State &state)
{
    TScene scene;
    const auto start = Clock::now();
    for (auto _ : state) {
        TScene::Frame();
        QCoreApplication::processEvents();
    }
    ChangedRepaintNs = NsPerIteration(start, state);
}
BENCHMARK(FrameRepaintChanged);

void FrameRepaintWhole(benchmark::State &state)
{
    TScene scene;
    const auto start = Clock::now();
    for (auto _ : state) {
        TScene::Frame();
        Draw2D->Image1->repaint();
        QCoreApplication::processEvents();
    }
    state.counters["x_changed"] = NsPerIteration(start, state) / ChangedRepaintNs;
}
BENCHMARK(FrameRepaintWhole);

// A frame and its repaint with the teaching aids over the picture: 1 the axes, 2 the
// explanation, 3 both; at the plane's size and enlarged twice in a larger window.
void FrameRepaintAids(benchmark::State &state)
{
    TScene scene;
    const int aids = int(state.range(0)), side = int(state.range(1));
    Draw2D->resize(side, side);
    scene.aids->AxesAction->setChecked(aids & 1);
    scene.aids->ExplainAction->setChecked(aids & 2);
    QCoreApplication::processEvents();
    const auto start = Clock::now();
    for (auto _ : state) {
        TScene::Frame();
        QCoreApplication::processEvents();
    }
    state.counters["x_changed"] = NsPerIteration(start, state) / ChangedRepaintNs;
}
BENCHMARK(FrameRepaintAids)->ArgsProduct({{1, 2, 3}, {550, 1100}})->ArgNames({"aids", "side"});

// A frame as a roll makes it: drawn, painted while the roll waits for its tick, erased and
// stepped on, with every aid on or all off, at 550, 1080 and 2160 (the window that size shows
// the picture drawn at that size). The ratio is to the same frames with the aids off, run
// just before.
std::map<int, double> PlainFrameNs;   // by side
// The frames alone, apart from the set-up: valgrind --tool=callgrind
// --toggle-collect='*RollFrames*' counts their instructions, which a loaded machine does not
// change.
[[gnu::noinline]] void RollFrames(benchmark::State &state)
{
    for (auto _ : state) {
        TScene::Drawn();
        QCoreApplication::processEvents();
        TScene::Erased();
    }
}
void FrameAidsOnOff(benchmark::State &state)
{
    TScene scene;
    const bool on = state.range(0) != 0;
    const int side = int(state.range(1));
    Draw2D->resize(side, side);
    scene.aids->AxesAction->setChecked(on);
    scene.aids->ExplainAction->setChecked(on);
    QCoreApplication::processEvents();
    const double cpu0 = ProcessCpuSeconds();
    RollFrames(state);
    const double ns = (ProcessCpuSeconds() - cpu0) * 1e9 / double(state.iterations());
    state.counters["cpu_us"] = ns / 1000;
    if (!on)
        PlainFrameNs[side] = ns;
    else if (PlainFrameNs.count(side))
        state.counters["x_aids_off"] = ns / PlainFrameNs[side];
}
BENCHMARK(FrameAidsOnOff)->ArgsProduct({{0, 1}, {550, 1080, 2160}})->ArgNames({"aids", "side"})
    ->Iterations(1000);

// The picture over the layer under the figure, as a repaint with the axes on does it for each
// changed rectangle: the ns a pixel, for a 2160 picture mostly background.
void PictureOverUnderlay(benchmark::State &state)
{
    const int side = 2160, rect = int(state.range(0));
    QImage picture(side, side, QImage::Format_BGR888);
    picture.fill(Qt::white);
    for (int i = 0; i < side; i += 7)
        picture.setPixel(i, (i * 13) % side, qRgb(0, 128, 0));
    QImage layer(side, side, QImage::Format_RGB32);
    layer.fill(qRgb(230, 235, 250));
    QImage out(rect, rect, QImage::Format_RGB32);
    int at = 0;
    for (auto _ : state) {
        at = (at + 97) % (side - rect);
        PictureOverLayer(picture, layer, 0xffffffffu, QRect(at, (at * 7) % (side - rect), rect, rect), out);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.counters["ns_a_pixel"] = benchmark::Counter(double(rect) * rect, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert) ;
}
BENCHMARK(PictureOverUnderlay)->Arg(32)->Arg(256);

// A whole roll's arithmetic, without drawing or waiting: steps, commits and pen points.
void Roll(benchmark::State &state)
{
    const double halfLength = double(state.range(0)) / 100;
    long long steps = 0;
    for (auto _ : state) {
        Radius = 3;
        AbscLength = halfLength;
        PenFactor = 0;
        SetUpScene();
        StartRoll();
        TMatrix3 step;
        do {
            benchmark::DoNotOptimize(PenPoint(LineStart, LineEnd, PenFactor));
            StepScene(step);
            CommitStep();
            ++steps;
        } while (RollGoesOn());
    }
    state.counters["steps"] = double(steps) / double(state.iterations());
}
BENCHMARK(Roll)->Arg(942)->Arg(100000)->ArgName("L_x100");

// A paused roll taken back from its last frame by Left, then on to it by End, as often as
// the benchmark asks: the plane and the scene put back as the roll found them and all but
// one of its frames run again, then one run on, each followed by the repaint of the whole
// picture. Default rolls (120 frames) and rolls of 19,099 frames, near the most that go back,
// at 550 and 1080, the aids off and on. The time is a step back's and a step's together.
void StepBackFromTheEnd(benchmark::State &state)
{
    TControl_Panel panel;
    TTeachingAids *aids = AttachAdditions(panel);
    panel.EditDelka->setText(QString::number(double(state.range(0)) / 100));
    const int side = int(state.range(1));
    Draw2D->resize(side, side);
    aids->AxesAction->setChecked(state.range(2) != 0);
    aids->ExplainAction->setChecked(state.range(2) != 0);
    if (!QTest::qWaitForWindowExposed(Draw2D))
        qFatal("the plane was not shown");
    panel.CircleDraw();
    bool measured = false;
    const long long before = Allocations;
    TWaitsByHand byHand(panel, [&] {
        if (std::exchange(measured, true))
            return;
        panel.PauseResume();
        panel.ToLastFrame();
        if (!panel.StepBackAction->isEnabled())
            qFatal("the roll cannot go back");
        for (auto _ : state) {
            panel.StepBack();
            Draw2D->Image1->repaint();
            panel.ToLastFrame();
            Draw2D->Image1->repaint();
        }
        panel.StopRoll();
    });
    panel.Roll();
    state.counters["allocs"] = double(Allocations - before) / double(state.iterations());
}
BENCHMARK(StepBackFromTheEnd)->ArgsProduct({{942, 150000}, {550, 1080}, {0, 1}})->ArgNames({"L_x100", "side", "aids"})
    ->Unit(benchmark::kMillisecond);

// The GIF's cost of one frame of a roll: the picture compared with the one before and its
// changed rectangle encoded. Process CPU time, so that work Qt hands to other threads counts.
// changed:0 compares the whole picture every frame, as the reference does; changed:1 only
// the areas the plane says it wrote. The files are the same; tst_exports checks that. At
// 550, 1080 and 2160: the pixels the coder looked up one by one and those in the rectangles
// stored, each for a pixel that changed, and where gifsicle is installed, the file's size
// against `gifsicle -O3` of it.
void GifFrame(benchmark::State &state)
{
    QByteArray file;
    {
        TScene scene(QString::number(double(state.range(0)) / 100));
        // The figure drawn at that side, as --size draws it.
        Draw2D->SetPictureSide(int(state.range(2)));
        const bool changedOnly = state.range(1) != 0;
        TGifWriter gif(Draw2D->ShownPicture().size(), PlaneColours(), [&](QByteArrayView b) {
            file.append(b);
            return true;
        });
        std::vector<QRect> changed;
        Draw2D->TakeChanges(changed);
        gif.AddFrame(Draw2D->ShownPicture(), 4, changed);
        TScene::Drawn();
        for (auto _ : state) {
            // The picture of each wait: the frame before erased, the next one drawn.
            TScene::Erased();
            TScene::Drawn();
            const double start = ProcessCpuSeconds();
            Draw2D->TakeChanges(changed);
            if (changedOnly)
                gif.AddFrame(Draw2D->ShownPicture(), 4, changed);
            else
                gif.AddFrame(Draw2D->ShownPicture(), 4);
            state.SetIterationTime(ProcessCpuSeconds() - start);
        }
        gif.Finish();
        const TGifWriter::TCounts counts = gif.Counts();
        state.counters["bytes_per_frame"] = double(file.size()) / double(gif.Frames());
        state.counters["looked_up_per_changed"] = double(counts.lookedUp) / double(std::max<std::uint64_t>(counts.changed, 1));
        state.counters["stored_per_changed"] = double(counts.stored) / double(std::max<std::uint64_t>(counts.changed, 1));
    }
    const QString gifsicle = QStandardPaths::findExecutable(QStringLiteral("gifsicle"));
    QTemporaryDir folder;
    QFile made(folder.filePath(QStringLiteral("made.gif")));
    if (gifsicle.isEmpty() || !made.open(QIODevice::WriteOnly) || made.write(file) != file.size())
        return;
    made.close();
    const QString optimised = folder.filePath(QStringLiteral("o3.gif"));
    if (QProcess::execute(gifsicle, {QStringLiteral("-O3"), made.fileName(), QStringLiteral("-o"), optimised}) == 0)
        state.counters["x_gifsicle_O3"] = double(file.size()) / double(QFileInfo(optimised).size());
}
BENCHMARK(GifFrame)->Args({942, 0, 550})->Args({942, 1, 550})->Args({942, 1, 1080})->Args({942, 1, 2160})
    ->Args({100000, 0, 550})->Args({100000, 1, 550})
    ->ArgNames({"L_x100", "changed", "side"})->UseManualTime()->Unit(benchmark::kMicrosecond);

// The figure after a whole roll drawn afresh at a new size, as a resize or F11 makes it:
// the picture alone, and with the window's repaint. The default roll, and L = 1000, whose
// 12,733 trace pieces mostly lie far off the plane.
void RedrawAtSize(benchmark::State &state)
{
    const int side = int(state.range(0));
    const bool repaint = state.range(2) != 0;
    TControl_Panel panel;
    panel.EditDelka->setText(QString::number(double(state.range(1)) / 100));
    panel.CircleDraw();
    TRenderJob job;   // a whole roll at full speed, without files
    RenderHeadless(panel, nullptr, job);
    Draw2D->SetPictureSide(0);   // the picture follows the window again
    Draw2D->move(0, 0);
    for (auto _ : state) {
        state.PauseTiming();
        Draw2D->resize(550, 550);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        if (repaint) {
            Draw2D->resize(side, side);
            QCoreApplication::sendPostedEvents();
            Draw2D->Image1->repaint();
        } else {
            Draw2D->SetPictureSide(side);
            benchmark::DoNotOptimize(Draw2D->ShownPicture().constBits());
            state.PauseTiming();
            Draw2D->SetPictureSide(0);
            state.ResumeTiming();
        }
    }
    state.counters["pieces"] = double(Draw2D->Record().PieceCount());
    state.counters["figures"] = double(Draw2D->Record().FigureCount());
}
BENCHMARK(RedrawAtSize)->Args({1080, 942, 0})->Args({2160, 942, 0})->Args({2160, 100000, 0})
    ->Args({1080, 942, 1})->Args({2160, 942, 1})->Args({2160, 100000, 1})
    ->ArgNames({"side", "L_x100", "repaint"})->Unit(benchmark::kMillisecond);

// A frame and its repaint with the picture shown at 2160 × 2160, against the same at 550.
void FrameRepaintAt2160(benchmark::State &state)
{
    TScene scene;
    Draw2D->resize(2160, 2160);
    QCoreApplication::processEvents();
    const auto start = Clock::now();
    for (auto _ : state) {
        TScene::Frame();
        QCoreApplication::processEvents();
    }
    state.counters["x_at_550"] = NsPerIteration(start, state) / ChangedRepaintNs;
}
BENCHMARK(FrameRepaintAt2160);

// "Setting", one whole roll at full speed and the files, in this process, written to
// /dev/null: a PNG alone, or a GIF of every frame as well. The difference is the GIF's cost.
void HeadlessRender(benchmark::State &state)
{
    const QString halfLength = QString::number(double(state.range(0)) / 100);
    const bool gif = state.range(1) != 0;
    TControl_Panel panel;
    panel.EditDelka->setText(halfLength);
    TRenderJob job;
    job.png = QStringLiteral("/dev/null");
    if (gif)
        job.gif = QStringLiteral("/dev/null");
    for (auto _ : state)
        if (RenderHeadless(panel, nullptr, job) != 0)
            state.SkipWithError("the rendering failed");
}
BENCHMARK(HeadlessRender)->Args({942, 0})->Args({942, 1})->Args({10000, 0})->Args({10000, 1})
    ->ArgNames({"L_x100", "gif"})->Unit(benchmark::kMillisecond);

// "Setting", one roll and the files with the rolling explained: the explanation worked out
// for the picture written, against at every frame.
void HeadlessExplained(benchmark::State &state)
{
    TControl_Panel panel;
    TTeachingAids *aids = AttachAdditions(panel);
    panel.EditDelka->setText(QString::number(double(state.range(0)) / 100));
    aids->ExplainAction->setChecked(state.range(1) != 0);
    TRenderJob job;
    job.png = QStringLiteral("/dev/null");
    job.svg = QStringLiteral("/dev/null");
    for (auto _ : state)
        if (RenderHeadless(panel, aids, job) != 0)
            state.SkipWithError("the rendering failed");
}
BENCHMARK(HeadlessExplained)->Args({942, 0})->Args({942, 1})->Args({10000, 0})->Args({10000, 1})
    ->ArgNames({"L_x100", "explain"})->Unit(benchmark::kMillisecond);

// The figure drawn afresh at a new size with so many scenes kept side by side, each its
// circle and its segment (no roll): each kept scene settled into the picture as it is drawn.
void KeptScenesRedraw(benchmark::State &state)
{
    const int side = int(state.range(0));
    TControl_Panel panel;
    AttachAdditions(panel)->KeepTracesAction->setChecked(true);
    for (int i = 0; i < state.range(1); ++i) {
        panel.EditR0->setText(QString::number(1 + i % 12));
        panel.EditP->setText(QString::number(i % 5));
        panel.CircleDraw();
    }
    for (auto _ : state) {
        Draw2D->SetPictureSide(side);
        benchmark::DoNotOptimize(Draw2D->ShownPicture().constBits());
        state.PauseTiming();
        Draw2D->SetPictureSide(0);
        state.ResumeTiming();
    }
}
BENCHMARK(KeptScenesRedraw)->Args({2160, 10})->Args({2160, 300})->Args({8192, 10})
    ->ArgNames({"side", "scenes"})->Unit(benchmark::kMillisecond);

// The frames a rendering takes, counted before it starts: a roll of the longest length still
// counted step by step (a thousand kept scenes of it are as many counts).
void FramesCounted(benchmark::State &state)
{
    const double L = double(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(FramesToRender(L, 1));
}
BENCHMARK(FramesCounted)->Arg(1000)->Arg(785000)->ArgName("L")->Unit(benchmark::kMicrosecond);

// The program as a command, start to exit: --version is the floor any process of it pays
// (loading Qt, no window system); --png renders the default roll without a display.
void Process(benchmark::State &state)
{
    const QStringList arguments = state.range(0) == 0
        ? QStringList{QStringLiteral("--version")}
        : QStringList{QStringLiteral("--png"), QStringLiteral("/dev/null")};
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(INVOLUTE_BINARY), arguments);
        if (!child.waitForFinished(30000) || child.exitCode() != 0)
            state.SkipWithError("the program failed");
    }
}
BENCHMARK(Process)->Arg(0)->Arg(1)->ArgName("png")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
