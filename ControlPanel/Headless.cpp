#include "Headless.h"
#include "Aids.h"
#include "ControlPanel.h"
#include "Exports.h"
#include "GifWriter.h"
#include "SaveFile.h"
#include "TracePalette.h"

#include <QLineEdit>
#include <QSlider>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

constexpr int HoldLast = 200;   // the final picture stays 2 s before the animation loops

void PrintError(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

QList<QRgb> PlaneColours(bool keptTraces)
{
    // The not-xor pen turns a pixel c into NOT (pen XOR c) = c XOR (NOT pen): a group of
    // at most four elements for the two pen colours acting on each colour written straight.
    const QRgb notRed = ~qRgb(255, 0, 0) & 0xffffff, notGreen = ~qRgb(0, 200, 0) & 0xffffff;
    QList<QRgb> colours;
    for (QRgb base : {qRgb(255, 255, 255), qRgb(0, 100, 0)})
        for (QRgb mix : {0u, notRed, notGreen, notRed ^ notGreen})
            colours << (base ^ mix);
    // A kept trace is never drawn over: its colour stays as it is.
    for (int i = 1; keptTraces && i < KeptTraceColours(); ++i)
        colours << (KeptTraceColour(i).rgb() & 0xffffff);
    return colours;
}

int RenderHeadless(TControl_Panel &panel, const TRenderJob &job)
{
    QString fault;
    const TFaultSink before = SetFaultSink([&](const QString &text) {
        if (fault.isEmpty())
            fault = text;
    });
    // The slider's pace, in the GIF's hundredths of a second.
    const int pace = panel.TrackBar1->value() * 4;
    std::unique_ptr<TGifWriter> gif;

    Guarded([&] { panel.CircleDraw(); });
    if (fault.isEmpty() && !job.gif.isEmpty()) {
        gif = std::make_unique<TGifWriter>(Draw2D->Bitmap().size(), PlaneColours(KeepingTraces()));
        gif->AddFrame(Draw2D->Bitmap(), pace);
    }

    // No tick is waited for: each wait of a roll ends as soon as it begins, once the GIF
    // has its picture of the plane as it stands.
    panel.Timer1->setInterval(24 * 3600 * 1000);
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (gif)
            gif->AddFrame(Draw2D->Bitmap(), pace);
        TickFlag = true;
    });
    ticker.start();
    const qsizetype scenes = 1 + job.laterScenes.size();
    for (qsizetype scene = 0; scene < scenes && fault.isEmpty(); ++scene) {
        if (scene > 0) {
            for (const auto &[name, text] : job.laterScenes[scene - 1])
                if (auto *field = panel.findChild<QLineEdit *>(name))
                    field->setText(text);
            Guarded([&] { panel.CircleDraw(); });
            if (gif && fault.isEmpty())
                gif->AddFrame(Draw2D->Bitmap(), pace);
        }
        for (int roll = 0; roll < job.rolls && fault.isEmpty(); ++roll) {
            Guarded([&] { panel.Roll(); });
            if (gif && fault.isEmpty())
                gif->AddFrame(Draw2D->Bitmap(), roll + 1 == job.rolls && scene + 1 == scenes ? HoldLast : pace);
        }
    }
    ticker.stop();
    SetFaultSink(before);
    if (!fault.isEmpty()) {
        PrintError(fault);
        return 1;
    }

    // Everything is made in memory first, so that a fault writes no file at all.
    struct TOutput { QString path; QByteArray contents; };
    QList<TOutput> outputs;
    if (!job.png.isEmpty()) {
        QString why;
        const QByteArray png = Draw2D->EncodedPicture("png", &why);
        if (png.isEmpty()) {
            PrintError(CannotWrite(job.png, why) + QLatin1Char('.'));
            return 1;
        }
        outputs.append({job.png, png});
    }
    if (!job.svg.isEmpty())
        outputs.append({job.svg, DrawingSvg()});
    if (!job.csv.isEmpty())
        outputs.append({job.csv, PenPathCsv()});
    if (gif) {
        const QByteArray animation = gif->Finish();
        if (animation.isEmpty()) {
            PrintError(CannotWrite(job.gif, gif->Error()) + QLatin1Char('.'));
            return 1;
        }
        outputs.append({job.gif, animation});
    }
    int status = 0;
    for (const TOutput &output : outputs) {
        const QString failed = SaveFile(output.path, output.contents);
        if (!failed.isEmpty()) {
            PrintError(failed + QLatin1Char('.'));
            status = 1;
        }
    }
    return status;
}
