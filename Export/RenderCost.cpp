#include "RenderCost.h"
#include "Headless.h"

#include <algorithm>
#include <cmath>

namespace {

// The program's speed, measured in CPU time with `involute --size N -L L --png` and with
// `--gif` at 550, 2160 and 8192, L = 100 and 1000 (the README has the figures), and rounded
// up. The rendering runs on one thread: a two-core machine takes as long.
constexpr double FrameSeconds = 50e-6;        // a frame's own cost, whatever it draws
constexpr double PixelSeconds = 20e-9;        // each pixel a frame draws or erases
constexpr double GifFrameSeconds = 150e-6;    // the GIF's picture of a frame
constexpr double GifPixelSeconds = 65e-9;     // and each pixel of it that may have changed
constexpr double PictureSeconds = 60e-9;      // each pixel of the picture, set up and saved
constexpr double GifPictureSeconds = 30e-9;   // and coded whole as the GIF's first

} // namespace

double PixelsAFrame(const TRenderScene &scene, double unitsAcross, int side)
{
    const double perUnit = side / std::abs(unitsAcross);
    const double diagonal = std::sqrt(2.0) * side;
    // The frame's lines are two pixels wide at 550, wider as the picture grows.
    const double width = std::max(2.0, 2.0 * side / 550);
    const double segment = std::min(2 * std::abs(scene.L) * perUnit, diagonal);
    const double arm = std::min(std::abs(scene.P * scene.R) * perUnit, diagonal);
    // A step turns the segment by a twentieth of pi: the trace's piece is short.
    const double trace = std::min((std::abs(scene.L) + std::abs(scene.P * scene.R)) * perUnit * 0.16, diagonal) * width / 2;
    return 2 * (segment + arm) * width + trace;
}

double RenderSeconds(const TRenderWork &work)
{
    double seconds = double(work.side) * work.side * (PictureSeconds + (work.gif ? GifPictureSeconds : 0));
    const double perFrame = FrameSeconds + (work.gif ? GifFrameSeconds : 0);
    const double perPixel = PixelSeconds + (work.gif ? GifPixelSeconds : 0);
    for (const TRenderScene &scene : work.scenes)
        seconds += FramesToRender(scene.L, work.rolls)
                   * (perFrame + PixelsAFrame(scene, work.unitsAcross, work.side) * perPixel);
    return seconds;
}

int LargestSideThatFits(TRenderWork work)
{
    int low = 100, high = work.side;
    work.side = low;
    if (!(RenderSeconds(work) <= MostRenderSeconds))
        return 0;
    // The cost grows with the side: the largest that fits lies between.
    while (low < high) {
        work.side = (low + high + 1) / 2;
        if (RenderSeconds(work) <= MostRenderSeconds)
            low = work.side;
        else
            high = work.side - 1;
    }
    return low;
}

double LargestLThatFits(TRenderWork work)
{
    const QList<TRenderScene> asked = work.scenes;
    // Whole hundredths, as a user would type them: n / 100.0 is the double a field reads from
    // the text, so the L told is the L counted. The cost grows with L, in steps.
    const auto fits = [&](double hundredths) {
        for (qsizetype i = 0; i < asked.size(); ++i)
            work.scenes[i].L = std::min(std::abs(asked[i].L), hundredths / 100.0);
        return RenderSeconds(work) <= MostRenderSeconds;
    };
    double low = 0, high = 1;
    if (!fits(low))
        return 0;
    while (fits(high) && high < 1e14)
        high *= 2;
    while (high - low > 1) {
        const double middle = std::floor((low + high) / 2);
        (fits(middle) ? low : high) = middle;
    }
    return low / 100.0;
}

QString RenderMinutes(double seconds)
{
    return seconds < 6e7 ? QString::number(std::ceil(seconds / 60), 'f', 0) : QString::number(seconds / 60, 'g', 3);
}
