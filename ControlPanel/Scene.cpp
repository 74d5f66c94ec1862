#include "Scene.h"
#include "Graph2d_2006.h"
#include "PlaneColours.h"

#include <QLocale>

#include <cmath>
#include <utility>

THomPoint Centre;
THomPoint LineStart;
THomPoint LineEnd;
THomPoint NextStart;
THomPoint NextEnd;
THomPoint PrevPen;
THomPoint CurPen;
double Radius = 0;
double AbscLength = 0;
double PenFactor = 0;
double StepLen = 0;
double Rolled = 0;
double TurnAngle = 0;
TRGB TraceRGB = TraceColour;

namespace {

std::optional<TCircleDrawn> Circle;     // the circle on the plane, once drawn
std::vector<THomPoint> Path;            // the trace's points since the plane was cleared
std::vector<THomPoint> ExactPath;       // the same, where the closed form puts them
std::vector<TSegmentFrame> Standing;    // frames left on the plane since it was cleared
std::optional<TSegmentFrame> LastFrame; // the frame drawn last since it was cleared
double StartAngle = 0;                  // the tangent's turn from x = R when the roll started
bool Moved = false;                     // a roll has started or a step been taken since set-up
bool Ready = false;                     // the plane shows a scene set up whole
double Turned = 0;                      // the same added up step by step, for the fault its overflow raises
double Steps = 0;                       // steps taken since set-up, over every roll
constexpr double DefaultStep = 0.15707963267948966;   // π/20
constexpr std::size_t MostReserved = std::size_t(1) << 20;

} // namespace

void SetUpScene()
{
    Centre = THomPoint{0, 0, 1};
    LineStart = THomPoint{Radius, 0, 1};
    LineEnd = THomPoint{Radius, FMul(2, AbscLength), 1};
    // The trace starts where the first frame puts the pen, not part way along its arm.
    PrevPen = THomPoint{FAdd(Radius, FMul(PenFactor, Radius)), 0, 1};

    // Room for a whole roll of this length, taken once here so that the frames allocate
    // nothing; a roll of absurd length grows the path as it goes instead.
    const double steps = std::abs(AbscLength) * 2 / DefaultStep + 3;
    Path.reserve(steps < double(MostReserved) ? std::size_t(steps) : MostReserved);
    ExactPath.reserve(Path.capacity());
    Moved = false;
    Turned = 0;
    Steps = 0;
}

void StartRoll()
{
    Moved = true;
    StepLen = DefaultStep;
    Rolled = 0;
    TurnAngle = 0;
    // Each step slides the segment back along its own direction: the angle it had turned
    // when this roll started, plus what it has turned since. Read from the segment itself,
    // so that a roll after one that stopped part way round still rolls on the circle.
    const double sign = AbscLength < 0 ? -1 : 1;
    StartAngle = std::atan2(-FSub(LineEnd.x, LineStart.x) * sign, FSub(LineEnd.y, LineStart.y) * sign);
}

THomPoint PenPoint(THomPoint A, THomPoint B, double P)
{
    constexpr double MinusHalfPi = -1.5707963267948966;
    const double h = FMul(FMul(P, Radius), 0.5);
    // B turned a quarter turn clockwise about A, scaled from |B − A| = 2L down to P·R.
    const THomPoint bq = TDraw2D::TransformPoint(B, TDraw2D::RotationAbout(A, MinusHalfPi));
    return THomPoint{FAdd(FDiv(FMul(FSub(bq.x, A.x), h), AbscLength), A.x),
                     FAdd(FDiv(FMul(FSub(bq.y, A.y), h), AbscLength), A.y),
                     1};
}

void StepScene(TMatrix3 &stepMatrix)
{
    stepMatrix = TDraw2D::RollStepMatrix(Centre, Radius, StartAngle, TurnAngle, StepLen);
    NextStart = TDraw2D::TransformPoint(LineStart, stepMatrix);
    NextEnd = TDraw2D::TransformPoint(LineEnd, stepMatrix);
}

void CommitStep()
{
    LineStart = NextStart;
    LineEnd = NextEnd;
    Rolled = FAdd(Rolled, StepLen);
    TurnAngle = FAdd(FDiv(StepLen, Radius), TurnAngle);
    Turned = FAdd(FDiv(StepLen, Radius), Turned);
    ++Steps;
    Moved = true;
}

namespace {

// A number as the sum of two doubles, the second below the first's last bit.
struct TTwoDoubles
{
    double high = 0, low = 0;
};

// The arc k·S and the angle k·S/R since the set-up, each to twice a double's precision: the
// product's rounding error is exact by a fused multiply-add, and so is the remainder of the
// division.
TTwoDoubles ArcAfter(double k)
{
    const double s = k * DefaultStep;
    return {s, std::fma(k, DefaultStep, -s)};
}

TTwoDoubles TurnAfter(double k, double R)
{
    const TTwoDoubles s = ArcAfter(k);
    const double q = s.high / R;
    return {q, (std::fma(-q, R, s.high) + s.low) / R};
}

} // namespace

double TurnSinceSetUp()
{
    return Steps == 0 ? 0 : TurnAfter(Steps, Radius).high;
}

double ArcSinceSetUp()
{
    return ArcAfter(Steps).high;
}

THomPoint ExactPen()
{
    // The pen stands (R + P·R)·n − s·u, n = (cos θ, sin θ) and u = (−sin θ, cos θ): where
    // the rolling has carried the tangent's first end, and P·R out from it. The angle's low
    // part turns n and u on by less than the high part's last bit.
    const TTwoDoubles s = ArcAfter(Steps), theta = TurnAfter(Steps, Radius);
    const double c0 = std::cos(theta.high), s0 = std::sin(theta.high);
    const double c1 = std::cos(theta.low), s1 = std::sin(theta.low);
    const double c = c0 * c1 - s0 * s1, sn = s0 * c1 + c0 * s1;
    const double arm = Radius + PenFactor * Radius;
    const THomPoint pen{arm * c + s.high * sn + s.low * sn, arm * sn - s.high * c - s.low * c, 1};
    if (Steps == 0 || !std::isfinite(pen.x) || !std::isfinite(pen.y))
        return CurPen;
    return pen;
}

QString RollTooFine(double R, double L, int rolls)
{
    // The design's transforms draw the roll in doubles: each step turns the segment by S/R
    // and adds that to the angle turned, and each rounding, at most the last bit of the whole
    // angle, moves the pen by that much of its arm. After k steps the pen may be off by k
    // such bits of its arm. The picture is right while that stays within half a pixel of the
    // largest picture (8192 pixels) of a figure that fills it: 2^-13 of the arm. The angle's
    // last bit is 2^(e - 53) below 2^e, so the angle must stay below the e that allows.
    if (rolls <= 0 || R == 0 || !std::isfinite(R) || !std::isfinite(L))
        return QString();
    const double steps = StepsInRoll(L) * rolls, arc = steps * DefaultStep;
    const double most = std::ldexp(1.0, std::ilogb(std::ldexp(1.0, -13) / steps) + 53);
    const auto fits = [arc, most](double r) { return arc / r < most; };
    if (fits(std::abs(R)))
        return QString();
    double least = arc / most;
    while (std::isfinite(least) && !fits(least))
        least = std::nextafter(least, HUGE_VAL);
    // Told rounded up to four figures, where that still fits.
    const double unit = std::pow(10.0, std::floor(std::log10(least)) - 3);
    if (const double up = QString::number(std::ceil(least / unit) * unit, 'g', 4).toDouble(); fits(up))
        least = up;
    const auto shortest = [](double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); };
    return QStringLiteral("R = %1 is too small for L = %2 rolled %3: the circle would turn %4 radians, more than a "
                          "double carries to the picture's precision; %5")
        .arg(shortest(R), shortest(L), rolls == 1 ? QStringLiteral("once") : QStringLiteral("%1 times").arg(rolls),
             QString::number(arc / std::abs(R), 'g', 3),
             std::isfinite(least) ? QStringLiteral("the least R for this L is ") + shortest(least)
                                  : QStringLiteral("no R is large enough for this L"));
}

namespace {

// The end rule, for a segment of half length L having rolled rolled.
bool GoesOn(double L, double rolled)
{
    return FMul(2, L) >= std::abs(rolled);
}

} // namespace

bool RollGoesOn()
{
    return GoesOn(AbscLength, Rolled);
}

double StepsInRoll(double L)
{
    // A length whose double overflows ends the roll with a fault at its first step.
    if (!std::isfinite(2 * L))
        return 1;
    const double estimate = 2 * L / DefaultStep;
    if (estimate > 1e7)
        return std::floor(estimate) + 1;
    // Counted as the roll adds up its steps, rounding and all, but a binade of the sum at a
    // time: there every sum is rounded to one grid, so each addition after the first adds
    // the same (a tie rounds to even, and stays even), and how many fit is one division.
    // Some sixty binades at most, however long the segment.
    const double limit = 2 * L;
    double rolled = 0, steps = 0;
    for (;;) {
        const double before = rolled;
        rolled = FAdd(rolled, DefaultStep);
        ++steps;
        if (!GoesOn(L, rolled))
            return steps;
        if (before == 0 || std::ilogb(before) != std::ilogb(rolled))
            continue;
        const double top = std::ldexp(1.0, std::ilogb(rolled) + 1);
        const double increment = (rolled + DefaultStep) - rolled;
        double k = std::min(std::floor((limit - rolled) / increment), std::ceil((top - rolled) / increment) - 1);
        // Every sum on the way is exact: a multiple of the grid below the binade's top.
        while (k > 0 && (rolled + k * increment > limit || rolled + k * increment >= top))
            --k;
        if (k > 0) {
            rolled += k * increment;
            steps += k;
        }
    }
}

void StartFigureAfresh()
{
    Ready = false;
    Circle.reset();
    Path.clear();
    ExactPath.clear();
    Standing.clear();
    LastFrame.reset();
}

void ClearFigure()
{
    StartFigureAfresh();
    TraceRGB = TraceColour;
}

TFigureRecord TakeFigure()
{
    // Moved, not copied: the record starts afresh, and the next set-up reserves its own room.
    TFigureRecord taken{std::move(Circle), std::move(Path), std::move(ExactPath), std::move(Standing),
                        std::move(LastFrame)};
    StartFigureAfresh();
    return taken;
}

const std::optional<TCircleDrawn> &CircleDrawn() { return Circle; }
const std::vector<THomPoint> &PenPath() { return Path; }
const std::vector<THomPoint> &ExactPenPath() { return ExactPath; }
const std::vector<TSegmentFrame> &StandingFrames() { return Standing; }
const std::optional<TSegmentFrame> &FrameDrawnLast() { return LastFrame; }

void RecordCircle(const TCircleDrawn &circle)
{
    Circle = circle;
}

void RecordFrame(const TSegmentFrame &frame)
{
    LastFrame = frame;
    const THomPoint p = frame.Pen;
    if (Path.empty() || Path.back().x != p.x || Path.back().y != p.y) {
        Path.push_back(p);
        ExactPath.push_back(ExactPen());
    }
}

void RecordStandingFrame()
{
    if (!LastFrame)
        return;
    const auto same = [](THomPoint p, THomPoint q) { return p.x == q.x && p.y == q.y; };
    const TSegmentFrame &f = *LastFrame;
    if (Standing.empty() || !same(Standing.back().A, f.A) || !same(Standing.back().B, f.B))
        Standing.push_back(f);
}

bool RolledSinceSetUp() { return Moved; }

bool SceneReady() { return Ready; }
void SceneSetUpDone() { Ready = true; }
TSceneKept KeepScene()
{
    return TSceneKept{Centre, LineStart, LineEnd, NextStart, NextEnd, PrevPen, CurPen,
                      Radius, AbscLength, PenFactor, StepLen, Rolled, TurnAngle, TraceRGB,
                      StartAngle, Turned, Steps, Moved, Ready, Circle, Path.size(), Standing.size(), LastFrame};
}

void PutBackScene(const TSceneKept &kept)
{
    Centre = kept.centre;
    LineStart = kept.lineStart;
    LineEnd = kept.lineEnd;
    NextStart = kept.nextStart;
    NextEnd = kept.nextEnd;
    PrevPen = kept.prevPen;
    CurPen = kept.curPen;
    Radius = kept.radius;
    AbscLength = kept.abscLength;
    PenFactor = kept.penFactor;
    StepLen = kept.stepLen;
    Rolled = kept.rolled;
    TurnAngle = kept.turnAngle;
    TraceRGB = kept.traceRGB;
    StartAngle = kept.startAngle;
    Turned = kept.turned;
    Steps = kept.steps;
    Moved = kept.moved;
    Ready = kept.ready;
    Circle = kept.circle;
    if (Path.size() > kept.pathLength)
        Path.resize(kept.pathLength);
    if (ExactPath.size() > kept.pathLength)
        ExactPath.resize(kept.pathLength);
    if (Standing.size() > kept.standingCount)
        Standing.resize(kept.standingCount);
    LastFrame = kept.lastFrame;
}
