#pragma once

// The plane: a window showing a 24-bit bitmap, the mapping from a window of world
// coordinates onto its pixels, lines written straight into the bitmap, pen drawing through
// a canvas, and the homogeneous transforms that roll a line on a circle.

#include "FloatFault.h"
#include "HomTypes.h"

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
    // The areas of the bitmap written since the last call, for whoever follows the picture
    // frame by frame (the GIF encoder): every pixel that changed lies in one of them. The
    // first call gives the whole bitmap and starts the record, which the window alone never
    // keeps.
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

    // Taking the picture away, from the plane's context menu or its shortcuts.
    void CopyPicture();
    void SavePictureAs();                      // asks for a file, then saves
    bool SavePicture(const QString &path);     // the bitmap, in the format the name ends in
    // The bitmap encoded in format ("png", "bmp", ...), or empty with the reason in why.
    QByteArray EncodedPicture(const QByteArray &format, QString *why) const;

    // Every item of the plane's menu is made here, the plane's own and those others add, so
    // that none runs its handler unguarded: whatever it raises (a floating-point fault, a
    // file that cannot be written) abandons the handler and goes out through Failed, and the
    // program goes on. Keys and dialogs reach their handlers through these items too. The
    // item goes before `before`, or last.
    QAction *AddMenuAction(const QString &text, const QKeySequence &key, std::function<void()> handler,
                           QAction *before = nullptr);
    void AddMenuSeparator(QAction *before = nullptr);

    // "Full screen" in the plane's menu, F11; whoever adds items puts them before it.
    QAction *FullScreenAction = nullptr;

signals:
    // A handler of the menu failed, or a file could not be written; the message says what
    // happened (a file's name and the system's reason, or the fault's own message).
    void Failed(const QString &message);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void BeginCanvas();
    // Centres the picture in the window, enlarged by the largest whole number that fits, or
    // shrunk to fit a window smaller than it.
    void PlaceView();
    // Marking what changed in the bitmap for the next repaint: a line's part on the image,
    // an area (returned as clipped to the image).
    void MarkLine(QPoint a, QPoint b, int margin);
    QRect MarkArea(QRect area);
    void NoteChange(QRect area);
    void KeepFixed(QRect area);

    QPainter Canvas;   // open on the bitmap for the window's whole life
    QImage Fixed;      // the pixels written by PixelLine, opaque in their colour
    TPenMode Mode = TPenMode::Copy;
    int Width = 1;
    bool KeepingChanges = false;
    std::vector<QRect> Changes;   // since TakeChanges was last called
};

// The plane window, created by the control panel at start-up.
extern TDraw2D *Draw2D;

// Rounds a pixel coordinate to the nearest integer, halves to even; one beyond the signed
// 32-bit range is an invalid operation.
int RoundToPixel(double v);
