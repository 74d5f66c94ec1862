#pragma once

// The plane: a window showing a 24-bit bitmap, the mapping from a window of world
// coordinates onto its pixels, lines written straight into the bitmap, pen drawing through
// a canvas, and the homogeneous transforms that roll a line on a circle.

#include "FloatFault.h"
#include "HomTypes.h"
#include "ShownPicture.h"
#include "WorldMapping.h"

#include <QKeySequence>
#include <QPainter>
#include <QWidget>

#include <functional>
#include <vector>

class QAction;

class TImage;

enum class TPenMode { Copy, NotXor };

class TDraw2D : public QWidget
{
    Q_OBJECT

public:
    explicit TDraw2D(QWidget *parent = nullptr);
    ~TDraw2D() override;

    // Published parts.
    QWidget *Panel1 = nullptr;
    TImage *Image1 = nullptr;

    uchar *RowPtr = nullptr;   // the bitmap row fetched last; every row write goes through it
    double KX = 0;             // pixels per world unit along x
    double KY = 0;             // pixels per world unit along y
    double QX = 0;             // pixel column of world x = 0
    double QY = 0;             // pixel row of world y = 0
    double WinX1 = 0, WinX2 = 0;   // world window, left and right x
    double WinY1 = 0, WinY2 = 0;   // world window, bottom and top y
    TRGB PenRGB;               // the circle's colour
    TMatrix3 StepMatrix;       // the rolling step being taken

    // Window and world mapping.
    void SizePlane(int W, int H);
    void SetWorldWindow(double X1, double X2, double Y1, double Y2);
    int ToPixelX(double x) const;
    int ToPixelY(double y) const;
    void ClearPlane(uchar R, uchar G, uchar B);
    int ImageWidth() const;
    int ImageHeight() const;
    const QImage &Bitmap() const;
    // The areas of the picture shown (ShownPicture) written since the last call, for whoever
    // follows it frame by frame (the GIF encoder): every pixel that changed lies in one of
    // them. The first call gives the whole picture and starts the record, which the window
    // alone never keeps.
    void TakeChanges(std::vector<QRect> &areas);

    // Lines written straight into the bitmap, whatever the pen mode. They request no
    // repaint of their own; they show with the next one. Their pixels stay as written until
    // the plane is cleared: the canvas pen draws around them, so a figure drawn over the
    // trace with the not-xor pen never turns it another colour.
    void PixelLine(TPixelPoint P1, TPixelPoint P2, uchar R, uchar G, uchar B);
    void WorldPixelLine(THomPoint P1, THomPoint P2, uchar R, uchar G, uchar B);

    // Drawing with the pen, which keeps its width and mode between calls. Lines are drawn
    // straight into the rows; the circle, drawn once a set-up, through the canvas.
    void SetPenMode(TPenMode mode);
    TPenMode PenMode() const { return Mode; }
    void SetPenWidth(int width);
    int PenWidth() const { return Width; }
    void PenLine(THomPoint P1, THomPoint P2, uchar R, uchar G, uchar B);
    void PenCircle(THomPoint C, double Rad, uchar R, uchar G, uchar B);

    // Homogeneous transforms; they use no field of the window.
    static THomPoint TransformPoint(THomPoint P, TMatrix3 M);
    static TMatrix3 TranslationMatrix(THomPoint V);
    static TMatrix3 RotationMatrix(double A);
    static TMatrix3 MatrixProduct(TMatrix3 A, TMatrix3 B);
    static TMatrix3 RotationAbout(THomPoint C, double A);
    static TMatrix3 RollStepMatrix(THomPoint C, double Rad, double Psi, double Phi, double S);

    // The picture as the window shows it, a square of side the smaller of the window's width
    // and height, centred. At the bitmap's own size, with the pen widths as they are, it is
    // the bitmap itself. At any other size (a resized window, full screen) it is the same
    // figure drawn at that size by the same drawing code, with the same world window, its
    // lines widened with it (ShownPenWidth); it is drawn afresh from what the plane holds
    // whenever the size or the widths change.
    const QImage &ShownPicture();
    QRect PictureRect() const;            // where the picture shows, in the window's pixels
    double ShownScale() const;            // the picture's pixels per bitmap pixel
    // The world mapping, unrounded, in the bitmap's pixels (KX, KY, QX and QY) and in the
    // picture's as shown. Add PictureRect().topLeft() for the window's.
    TWorldMapping Mapping() const { return TWorldMapping{KX, KY, QX, QY}; }
    TWorldMapping ShownMapping() const;
    int ShownPenWidth(int width) const;   // a pen width of the bitmap as the picture draws it
    // The picture's side whatever the window's size, for rendering files; 0 follows the window.
    void SetPictureSide(int side);
    // The same for a picture of any shape; an empty size follows the window.
    void SetPictureSize(QSize size);
    // A bitmap for a picture of another shape than the square: a whole number of times
    // smaller than the picture and about as high as the design's 550 pixels, so that the
    // picture is the bitmap drawn at one whole scale, its lines widened as at that size.
    static QSize BitmapFor(QSize picture);
    // Steps of one pixel added to every pen width of the picture ("Thicker lines", "Thinner
    // lines"); 0 gives the widths that follow the size ("Usual line widths").
    void SetWidthStep(int step);
    int WidthStep() const { return Shown.WidthStep(); }
    static constexpr int MostWidthStep = 12;
    // What the plane holds, recorded for drawing the picture again.
    const TShownPicture &Record() const { return Shown; }

    // Every item of the plane's menu is made here, the plane's own and those others add, so
    // that none runs its handler unguarded: whatever it raises (a floating-point fault, a
    // file that cannot be written) abandons the handler and goes out through Failed, and the
    // program goes on. Keys and dialogs reach their handlers through these items too. The
    // item goes before `before`, or last.
    QAction *AddMenuAction(const QString &text, const QKeySequence &key, std::function<void()> handler,
                           QAction *before = nullptr);
    // A checkable item, its handler told the new state whenever it changes, from the menu,
    // its key or the program itself.
    QAction *AddMenuToggle(const QString &text, const QKeySequence &key, std::function<void(bool on)> handler,
                           QAction *before = nullptr);
    void AddMenuSeparator(QAction *before = nullptr);
    // Where a menu's own loop cannot hold a roll's waits (the browser's, whose waits are
    // suspensions that cannot nest), an item chosen from the menu has its handler run from
    // the application's loop once the menu has closed, rather than within it. Its key runs
    // it at once, as everywhere.
    bool QueueMenuHandlers = false;

    // Drawing over the picture, wherever and at whatever size it is shown, and never into the
    // bitmap (teaching aids, say): the overlay is called after the picture is painted, with
    // the painter and the picture's rectangle on the painter's device. None by default.
    using TOverlay = std::function<void(QPainter &painter, const QRectF &picture)>;
    void SetOverlay(TOverlay overlay);
    bool HasOverlay() const;                   // or an underlay
    QWidget *OverlayHost() const;              // the widget the overlay paints on
    QRectF OverlayRect() const;                // the picture's rectangle on that widget
    void MarkOverlay(const QRectF &area);      // repaints that part of the overlay
    void MarkOverlay(const QList<QRectF> &areas);
    // Drawing under the figure (a grid, say): painted once per size onto the background, it
    // shows only where the picture is background, so no pixel of the figure is lost under it.
    // Painted again after RefreshUnderlay, for when what it shows has changed.
    void SetUnderlay(TOverlay underlay);
    void RefreshUnderlay();
    void RefreshUnderlay(const QRect &area);   // when only that part of it has changed
    // The picture as it is copied and saved: the picture as shown over the underlay, and over it the overlay,
    // if there is one, drawn at the picture's size. Null without the memory for it.
    QImage PictureTaken();
    // Everything on the plane now stays as it is: drawing with the pen goes around it, as it
    // goes around the trace, until the plane is next cleared.
    void SettlePicture();

    // What the plane holds, kept to be put back later: the bitmap, the pixels that stay as
    // they are, and the record the picture is drawn from. A plane not cleared, resized or
    // settled since takes it back whole: whatever was drawn since (a roll's frames and trace)
    // is gone, and the picture is shown afresh at the size it is shown. Kept again, it keeps
    // its memory.
    struct TKept
    {
        QImage bitmap;
        QImage fixed;
        TShownPicture::TKept record;
    };
    void KeepPlane(TKept &kept) const;
    bool CanPutBack(const TKept &kept) const;
    void PutBackPlane(const TKept &kept);
    // While held, drawing goes into the bitmap and the record alone and nothing is marked for
    // repainting; let go, the whole picture is shown afresh, drawn again from the record at a
    // size other than the bitmap's. For many frames drawn at once, of which only the last is
    // shown.
    void HoldPicture(bool hold);

    // "Full screen" in the plane's menu, F11; whoever adds items puts them before it.
    QAction *FullScreenAction = nullptr;
    QAction *ThickerAction = nullptr;          // Ctrl++
    QAction *ThinnerAction = nullptr;          // Ctrl+-
    QAction *UsualWidthsAction = nullptr;      // Ctrl+0

signals:
    // A handler of the menu failed; the message says what happened (a file's name and the
    // system's reason, or the fault's own message).
    void Failed(const QString &message);
    // The picture's place in the window or its size changed.
    void PictureMoved();
    // The picture could not be shown at the size the window (or the side asked for) gives,
    // for want of memory, and is shown at the largest size that could be had; the note says
    // both. Told once as it first falls short.
    void PictureLimited(const QString &note);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void BeginCanvas();
    void RunGuarded(const std::function<void()> &handler);
    // Sizes the picture to the window (or the side asked for) and centres it.
    void PlaceView();
    // The wanted size, or the largest of the bitmap's shape within it whose picture the
    // memory allows.
    QSize LargestShowable(QSize wanted) const;
    void UpdateWidthActions();
    // A world point in the bitmap's pixels before ToPixelX and ToPixelY round it.
    QPointF Unrounded(THomPoint p) const;
    static QPoint Rounded(QPointF p);
    void DrawTrace(TPixelPoint a, TPixelPoint b, QPointF ua, QPointF ub, TRGB colour);
    // Marking what changed in the bitmap for the next repaint: a line's part on the image,
    // an area (returned as clipped to the image). While the window shows a picture of its
    // own, the bitmap's changes are not shown and that picture marks its own.
    void MarkLine(QPoint a, QPoint b, int margin);
    QRect MarkArea(QRect area);
    void NoteChange(QRect area);
    void KeepFixed(QRect area);
    void ShowAfresh();

    QPainter Canvas;   // open on the bitmap for the window's whole life
    QImage Fixed;      // pixels that stay as they are, opaque in their colour: written by
                       // PixelLine, or on the plane when it was settled
    TPenMode Mode = TPenMode::Copy;
    int Width = 1;
    bool KeepingChanges = false;
    bool InMenu = false;   // the context menu is open, and what is chosen comes from it
    bool Held = false;     // drawing is not shown until let go (HoldPicture)
    std::vector<QRect> Changes;   // since TakeChanges was last called
    TShownPicture Shown;   // what the plane holds, and the picture at the size shown
    QSize PictureSize;     // the picture's size asked for, or empty to follow the window
    QSize LimitedFrom;     // the size the picture fell short of, until it is shown as wanted
    TRGB Background{255, 255, 255};   // the colour the plane was cleared to last
};

// The plane window, created by the control panel at start-up.
extern TDraw2D *Draw2D;

// Rounds a pixel coordinate to the nearest integer, halves to even; one beyond the signed
// 32-bit range is an invalid operation.
int RoundToPixel(double v);
