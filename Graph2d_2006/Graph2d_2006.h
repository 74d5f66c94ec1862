#pragma once

// The plane: a window showing a 24-bit bitmap, the mapping from a window of world
// coordinates onto its pixels, lines written straight into the bitmap, pen drawing through
// a canvas, and the homogeneous transforms that roll a line on a circle.

#include "FloatFault.h"
#include "HomTypes.h"

#include <QPainter>
#include <QWidget>

#include <functional>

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

    // Drawing over the picture, wherever and at whatever size it is shown, and never into the
    // bitmap (teaching aids, say): the overlay is called after the picture is painted, with
    // the painter and the picture's rectangle on the painter's device. None by default.
    using TOverlay = std::function<void(QPainter &painter, const QRectF &picture)>;
    void SetOverlay(TOverlay overlay);
    bool HasOverlay() const;
    QWidget *OverlayHost() const;              // the widget the overlay paints on
    QRectF ShownPicture() const;               // the picture's rectangle on that widget
    void MarkOverlay(const QRectF &area);      // repaints that part of the overlay
    // The picture as it is copied and saved: the bitmap, and over it the overlay, if there is
    // one, drawn at the bitmap's own size.
    QImage PictureTaken() const;
    // Everything on the plane now stays as it is: drawing with the pen goes around it, as it
    // goes around the trace, until the plane is next cleared.
    void SettlePicture();

    // "Full screen" in the plane's menu, F11; whoever adds items puts them before it.
    QAction *FullScreenAction = nullptr;

signals:
    // A file could not be written; the message names it and says why.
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
    void KeepFixed(QRect area);

    QPainter Canvas;   // open on the bitmap for the window's whole life
    QImage Fixed;      // pixels that stay as they are, opaque in their colour: written by
                       // PixelLine, or on the plane when it was settled
    TPenMode Mode = TPenMode::Copy;
    int Width = 1;
    TRGB Background{255, 255, 255};   // the colour the plane was cleared to last
};

// The plane window, created by the control panel at start-up.
extern TDraw2D *Draw2D;

// Rounds a pixel coordinate to the nearest integer, halves to even; one beyond the signed
// 32-bit range is an invalid operation.
int RoundToPixel(double v);
