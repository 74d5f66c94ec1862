#include "Headless.h"
#include "AidStyle.h"
#include "AidsOnPlane.h"
#include "ControlPanel.h"
#include "ExportActions.h"
#include "GifWriter.h"
#include "PlaneColours.h"
#include "NumberText.h"
#include "SaveFile.h"
#include "Scene.h"
#include "SceneFiles.h"
#include "TracePalette.h"

#include <QLineEdit>
#include <QSlider>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int HoldLast = 200;   // the final picture stays 2 s before the animation loops

void PrintError(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(ControlsMarked(text)));
}

} // namespace

void PrintFileFailure(const QString &failure)
{
    QString text = failure;
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    // The system's reason may end a sentence of its own (Windows' do).
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    PrintError(QStringLiteral("involute: ") + text);
}

QList<QRgb> PlaneColours(bool keptTraces)
{
    // The not-xor pen turns a pixel c into NOT (pen XOR c) = c XOR (NOT pen): a group of
    // at most four elements for the two pen colours acting on each colour written straight.
    const auto rgb = [](TRGB c) { return qRgb(c.R, c.G, c.B); };
    const QRgb notRed = ~rgb(CircleColour) & 0xffffff, notGreen = ~rgb(FrameColour) & 0xffffff;
    QList<QRgb> colours;
    for (QRgb base : {rgb(PlaneBackground), rgb(TraceColour)})
        for (QRgb mix : {0u, notRed, notGreen, notRed ^ notGreen})
            colours << (base ^ mix);
    // A kept trace is never drawn over: its colour stays as it is.
    for (int i = 1; keptTraces && i < KeptTraceColours(); ++i)
        colours << (KeptTraceColour(i).rgb() & 0xffffff);
    return colours;
}

QList<QRgb> GifColours(bool keptTraces, bool aids)
{
    QList<QRgb> colours = PlaneColours(keptTraces);
    if (!aids && !keptTraces)
        return colours;
    // The aids' inks and the kept traces' colours in the legend, each with its antialiased
    // edges over white in eighths.
    QList<QColor> inks{AidStyle::Highlight(), AidStyle::Contact(), AidStyle::Ink(), AidStyle::Frame()};
    for (int i = 0; i < KeptTraceColours(); ++i)
        inks << KeptTraceColour(i);
    const QColor grid = AidStyle::Grid();
    const double a = grid.alphaF();
    colours << qRgb(int(std::lround(255 * (1 - a) + grid.red() * a)), int(std::lround(255 * (1 - a) + grid.green() * a)),
                    int(std::lround(255 * (1 - a) + grid.blue() * a)));
    for (const QColor &ink : inks)
        for (int eighths = 1; eighths <= 8; ++eighths) {
            const auto mix = [eighths](int c) { return int(std::lround(255 + (c - 255) * eighths / 8.0)); };
            const QRgb c = qRgb(mix(ink.red()), mix(ink.green()), mix(ink.blue()));
            if (!colours.contains(c))
                colours << c;
        }
    return colours;
}

double FramesToRender(double L, int rolls)
{
    return 1 + double(rolls) * (StepsInRoll(L) + 1);
}

namespace {

using TField = TControl_Panel::TField;

QString Text(const TControl_Panel &panel, TField field) { return panel.Field(field)->text(); }

} // namespace

QString HeadlessFault(const TControl_Panel &panel, const QString &doing, const QString &fault)
{
    return QStringLiteral("involute: cannot %1 (x from %2 to %3, y from %4, R = %5, L = %6, P = %7): %8")
        .arg(doing, Text(panel, TField::X1), Text(panel, TField::X2), Text(panel, TField::Y1),
             Text(panel, TField::R), Text(panel, TField::L), Text(panel, TField::P), fault);
}

TRolled RollWithoutTicks(TControl_Panel &panel, TTeachingAids *aids, const TRenderJob &job, TSaveStream *gifFile)
{
    TRolled rolled;
    QString &fault = rolled.fault;
    rolled.doing = QStringLiteral("set up the scene");   // what the first fault stopped
    const TFaultSink before = SetFaultSink([&](const QString &text) {
        if (fault.isEmpty())
            fault = text;
    });
    // The slider's pace, in the GIF's hundredths of a second.
    const int pace = panel.TrackBar1->value() * 4;
    std::unique_ptr<TGifWriter> gif;
    std::vector<QRect> changed;   // where the plane was written since the GIF's last picture
    const auto frameDone = [&](int delay) {
        if (gif) {
            Draw2D->TakeChanges(changed);
            // The aids are drawn over the picture as the PNG has them; they may change
            // anywhere (the readout, the explanation), so the whole picture is compared.
            if (Draw2D->HasOverlay())
                gif->AddFrame(Draw2D->PictureTaken(), delay);
            else
                gif->AddFrame(Draw2D->ShownPicture(), delay, changed);
        }
        ++rolled.frames;
        if (job.progress)
            job.progress(rolled.frames, false);
    };

    // The aids are worked out for the pictures written, not at every frame: without a GIF, only
    // for the last picture; a GIF writes them all.
    const bool holdAids = aids && !gifFile;
    if (holdAids)
        aids->Hold(true);
    if (job.size > 0) {
        const QSize asked(job.size, job.height > 0 ? job.height : job.size);
        Draw2D->SetPictureSize(asked);
        // A picture drawn smaller than asked would be a file of another size.
        if (Draw2D->PictureRect().size() != asked)
            fault = QStringLiteral("There is not enough memory for a picture of %1 %2 %3 pixels.")
                        .arg(QString::number(asked.width()), QChar(0x00D7), QString::number(asked.height()));
    }
    if (fault.isEmpty())
        Guarded([&] { panel.CircleDraw(); });
    if (fault.isEmpty()) {
        if (gifFile)
            gif = std::make_unique<TGifWriter>(Draw2D->ShownPicture().size(),
                                               GifColours(panel.KeepDrawn, aids && (aids->AxesShown() || aids->ExplanationShown())),
                                               [&](QByteArrayView bytes) { return gifFile->Write(bytes); });
        frameDone(pace);
    }

    // No tick is waited for: each wait of a roll ends as soon as it begins, once the GIF
    // has its picture of the plane as it stands.
    // A wait that sleeps between its turns (the browser's) may see the ticker fire again before
    // it has taken its tick: one picture a wait.
    std::optional<TWaitsByHand> byHand(std::in_place, panel, [&] {
        if (!TickFlag)
            frameDone(pace);
    });
    if (fault.isEmpty())
        rolled.doing = QStringLiteral("roll");
    const qsizetype scenes = 1 + job.laterScenes.size();
    for (qsizetype scene = 0; scene < scenes && fault.isEmpty(); ++scene) {
        if (scene > 0) {
            for (const auto &[field, text] : job.laterScenes[scene - 1])
                panel.Field(field)->setText(text);
            rolled.doing = QStringLiteral("set up the scene");
            Guarded([&] { panel.CircleDraw(); });
            if (fault.isEmpty()) {
                frameDone(pace);
                rolled.doing = QStringLiteral("roll");
            }
        }
        for (int roll = 0; roll < job.rolls && fault.isEmpty(); ++roll) {
            Guarded([&] { panel.Roll(); });
            if (fault.isEmpty())
                frameDone(roll + 1 == job.rolls && scene + 1 == scenes ? HoldLast : pace);
        }
    }
    byHand.reset();
    if (holdAids)
        aids->Hold(false);
    SetFaultSink(before);
    if (job.progress)
        job.progress(rolled.frames, true);
    // After a fault the GIF is left unfinished, for the caller to drop.
    if (gif && fault.isEmpty()) {
        // A write that failed is told as the file's own failure, with the system's reason.
        const bool finished = gif->Finish();
        rolled.gifFailure = gifFile->Failure();
        if (rolled.gifFailure.isEmpty() && !finished)
            rolled.gifFailure = CannotWrite(job.gif, gif->Error());
    }
    return rolled;
}

int RenderHeadless(TControl_Panel &panel, TTeachingAids *aids, const TRenderJob &job)
{
    // The GIF's file is opened first: a name that cannot be written is told before the work.
    std::unique_ptr<TSaveStream> gifFile;
    if (!job.gif.isEmpty()) {
        gifFile = std::make_unique<TSaveStream>(job.gif);
        if (!gifFile->Failure().isEmpty()) {
            PrintFileFailure(gifFile->Failure());
            return 1;
        }
    }
    const TRolled rolled = RollWithoutTicks(panel, aids, job, gifFile.get());
    if (!rolled.fault.isEmpty()) {
        PrintError(HeadlessFault(panel, rolled.doing, rolled.fault));
        return 1;   // the GIF's file is dropped unfinished, and the old one stays
    }

    // The other files are small, and made whole before any is written.
    struct TOutput { QString path; QByteArray contents; };
    QList<TOutput> outputs;
    if (!job.png.isEmpty()) {
        QString why;
        const QByteArray png = EncodedPicture("png", &why);
        if (png.isEmpty()) {
            PrintFileFailure(CannotWrite(job.png, why));
            return 1;
        }
        outputs.append({job.png, png});
    }
    if (!job.svg.isEmpty())
        outputs.append({job.svg, DrawingSvg(aids)});
    if (!job.csv.isEmpty())
        outputs.append({job.csv, PenPathCsv(aids)});
    int status = 0;
    for (const TOutput &output : outputs) {
        const QString failed = SaveFile(output.path, output.contents);
        if (!failed.isEmpty()) {
            PrintFileFailure(failed);
            status = 1;
        }
    }
    if (gifFile) {
        const QString failed = rolled.gifFailure.isEmpty() ? gifFile->Commit() : rolled.gifFailure;
        if (!failed.isEmpty()) {
            PrintFileFailure(failed);
            status = 1;
        }
    }
    return status;
}
