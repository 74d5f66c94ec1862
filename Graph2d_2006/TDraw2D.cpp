#include "Graph2d_2006.h"
#include "LineClip.h"
#include "PixelRaster.h"
#include "PlaneImage.h"
#include "SaveDialog.h"
#include "SaveFile.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

TDraw2D *Draw2D = nullptr;

int RoundToPixel(double v)
{
    // nearbyint rounds in the current mode, which is to nearest with halves to even.
    const double r = std::nearbyint(Checked(v));
    if (r < -2147483648.0 || r > 2147483647.0)
        RaiseInvalidOperation();
    return static_cast<int>(r);
}

TDraw2D::TDraw2D(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("2D Graphic Plane"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    move(363, 99);
    resize(500, 500);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 500, 500);
    Image1 = new TImage(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 500, 500);

    // The context menu lists the plane's actions, and the control panel adds its own.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    QAction *copy = addAction(QStringLiteral("Copy picture"), this, &TDraw2D::CopyPicture);
    copy->setShortcut(QKeySequence::Copy);
    QAction *save = addAction(QStringLiteral("Save picture\u2026"), this, &TDraw2D::SavePictureAs);
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    FullScreenAction = new QAction(QStringLiteral("Full screen"), this);
    FullScreenAction->setCheckable(true);
    FullScreenAction->setShortcut(QKeySequence(Qt::Key_F11));
    FullScreenAction->setShortcutContext(Qt::WindowShortcut);
    // Toggled on its own, so that a maximised window comes back maximised.
    connect(FullScreenAction, &QAction::triggered, this, [this](bool on) {
        setWindowState(windowState().setFlag(Qt::WindowFullScreen, on));
    });
    addAction(FullScreenAction);
}

TDraw2D::~TDraw2D()
{
    if (Canvas.isActive())
        Canvas.end();
}

void TDraw2D::SizePlane(int W, int H)
{
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        resize(W, H);
    // The canvas draws into the bitmap's memory, so it is closed while the bitmap is
    // replaced and opened again on the new one.
    if (Canvas.isActive())
        Canvas.end();
    QImage bitmap(W, H, QImage::Format_BGR888);
    bitmap.fill(Qt::white);
    Image1->SetPicture(std::move(bitmap));
    Fixed = QImage(W, H, QImage::Format_ARGB32);
    Fixed.fill(0);
    BeginCanvas();
    PlaceView();
    show();
}

void TDraw2D::PlaceView()
{
    const QSize picture = Image1->Picture.size();
    if (picture.isEmpty())
        return;
    const double fit = std::min(double(width()) / picture.width(), double(height()) / picture.height());
    const double scale = fit >= 1 ? std::floor(fit) : fit;
    const QSize view(std::max(1, int(std::lround(picture.width() * scale))),
                     std::max(1, int(std::lround(picture.height() * scale))));
    Panel1->setGeometry(QRect(QPoint((width() - view.width()) / 2, (height() - view.height()) / 2), view));
    Image1->setGeometry(QRect(QPoint(0, 0), view));
}

void TDraw2D::resizeEvent(QResizeEvent *event)
{
    PlaceView();
    QWidget::resizeEvent(event);
}

void TDraw2D::changeEvent(QEvent *event)
{
    // The window manager may end full screen on its own; the menu's tick follows.
    if (event->type() == QEvent::WindowStateChange)
        FullScreenAction->setChecked(isFullScreen());
    QWidget::changeEvent(event);
}

void TDraw2D::BeginCanvas()
{
    if (Image1->Picture.isNull())
        return;
    Canvas.begin(&Image1->Picture);
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    Canvas.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    SetPenMode(Mode);
}

int TDraw2D::ImageWidth() const { return Image1->Picture.width(); }
int TDraw2D::ImageHeight() const { return Image1->Picture.height(); }
const QImage &TDraw2D::Bitmap() const { return Image1->Picture; }

void TDraw2D::SetWorldWindow(double X1, double X2, double Y1, double Y2)
{
    // Each coefficient is stored as soon as it is known: a fault part way leaves the earlier
    // ones new and the later ones as they were.
    KX = FDiv(ImageWidth(), FSub(X2, X1));
    KY = FDiv(ImageHeight(), FSub(Y2, Y1));
    QX = FMul(-X1, KX);
    QY = FMul(Y2, KY);
}

int TDraw2D::ToPixelX(double x) const { return RoundToPixel(FAdd(FMul(KX, x), QX)); }
int TDraw2D::ToPixelY(double y) const { return RoundToPixel(FSub(QY, FMul(KY, y))); }

void TDraw2D::ClearPlane(uchar R, uchar G, uchar B)
{
    FillRows(Image1->Picture, RowPtr, TRGB{R, G, B});
    Fixed.fill(0);
    Background = TRGB{R, G, B};
    Image1->repaint();
}

void TDraw2D::PixelLine(TPixelPoint P1, TPixelPoint P2, uchar R, uchar G, uchar B)
{
    RasterLine(Image1->Picture, RowPtr, P1, P2, TRGB{R, G, B}, &Fixed);
    // Not a repaint: the region is only marked, and shows with the next pass of the event
    // loop together with whatever the canvas drew.
    MarkLine(QPoint(P1.x, P1.y), QPoint(P2.x, P2.y), 1);
}

void TDraw2D::WorldPixelLine(THomPoint P1, THomPoint P2, uchar R, uchar G, uchar B)
{
    const TPixelPoint a{ToPixelX(P1.x), ToPixelY(P1.y)};
    const TPixelPoint b{ToPixelX(P2.x), ToPixelY(P2.y)};
    PixelLine(a, b, R, G, B);
}

void TDraw2D::SetPenMode(TPenMode mode)
{
    Mode = mode;
    if (Canvas.isActive())
        Canvas.setCompositionMode(mode == TPenMode::NotXor
                                      ? QPainter::RasterOp_NotSourceXorDestination
                                      : QPainter::CompositionMode_Source);
}

void TDraw2D::SetPenWidth(int width)
{
    Width = std::max(width, 1);
}

void TDraw2D::PenLine(THomPoint P1, THomPoint P2, uchar R, uchar G, uchar B)
{
    const QPoint a(ToPixelX(P1.x), ToPixelY(P1.y));
    const QPoint b(ToPixelX(P2.x), ToPixelY(P2.y));
    // Drawn here rather than by the canvas: Qt blends a raster operation into a 24-bit image
    // on its slow generic path, some fifty times slower than this for a frame's lines.
    PenRasterLine(Image1->Picture, RowPtr, Fixed, a, b, Width, TRGB{R, G, B},
                  Mode == TPenMode::NotXor ? TPixelOp::NotXor : TPixelOp::Copy);
    MarkLine(a, b, Width + 1);
}

void TDraw2D::PenCircle(THomPoint C, double Rad, uchar R, uchar G, uchar B)
{
    Canvas.setPen(QPen(QColor(R, G, B), Width));
    // The box is given by the world's upper-right and lower-left corners; its right and
    // bottom edges are exclusive, so a radius of r pixels spans 2r columns.
    const QPoint a(ToPixelX(FAdd(C.x, Rad)), ToPixelY(FAdd(C.y, Rad)));
    const QPoint b(ToPixelX(FSub(C.x, Rad)), ToPixelY(FSub(C.y, Rad)));
    const double left = std::min(a.x(), b.x());
    const double top = std::min(a.y(), b.y());
    const double width = std::abs(double(a.x()) - b.x());
    const double height = std::abs(double(a.y()) - b.y());
    Canvas.drawEllipse(QRectF(left, top, width, height));
    // The whole box and the pen's reach around it; clipped in doubles first, since the box
    // may lie anywhere in the 32-bit range and a QRect must not overflow.
    const double m = Width + 1;
    const QRectF reach = QRectF(left - m, top - m, width + 2 * m + 1, height + 2 * m + 1) & QRectF(Image1->Picture.rect());
    if (!reach.isEmpty())
        KeepFixed(MarkArea(reach.toAlignedRect()));
}

void TDraw2D::KeepFixed(QRect area)
{
    RestoreFixed(Image1->Picture, RowPtr, Fixed, area);
}

void TDraw2D::MarkLine(QPoint a, QPoint b, int margin)
{
    // Only the part of the line on the image was drawn, give or take the pen's width: that
    // part alone is marked. A long slanted line's bounding box is mostly empty, and every
    // pixel marked is converted and sent to the screen, so it is marked piece by piece.
    QLineF line(a, b);
    const QRectF near(-margin, -margin, ImageWidth() - 1 + 2 * margin, ImageHeight() - 1 + 2 * margin);
    if (!ClipLine(line, near))
        return;
    const double length = std::max(std::abs(line.dx()), std::abs(line.dy()));
    const int pieces = std::clamp(int(length / 32), 1, 16);
    for (int i = 0; i < pieces; ++i) {
        const QPointF p = line.pointAt(double(i) / pieces);
        const QPointF q = line.pointAt(double(i + 1) / pieces);
        const QPoint topLeft(int(std::floor(std::min(p.x(), q.x()))), int(std::floor(std::min(p.y(), q.y()))));
        const QPoint bottomRight(int(std::ceil(std::max(p.x(), q.x()))), int(std::ceil(std::max(p.y(), q.y()))));
        MarkArea(QRect(topLeft, bottomRight).adjusted(-margin, -margin, margin, margin));
    }
}

QRect TDraw2D::MarkArea(QRect area)
{
    area &= Image1->Picture.rect();
    if (!area.isEmpty())
        Image1->MarkChanged(area);
    return area;
}

void TDraw2D::closeEvent(QCloseEvent *event)
{
    // This is the main window: closing it ends the program, also in the middle of a roll.
    event->accept();
    QCoreApplication::quit();
}

void TDraw2D::CopyPicture()
{
    QGuiApplication::clipboard()->setImage(PictureTaken());
}

void TDraw2D::SavePictureAs()
{
    QStringList filters{QStringLiteral("PNG image (*.png)")};
    for (const QByteArray &format : QImageWriter::supportedImageFormats())
        if (format != "png")
            filters << QStringLiteral("%1 image (*.%2)").arg(QString::fromLatin1(format).toUpper(), QString::fromLatin1(format));
    const QString path = AskSaveName(this, QStringLiteral("Save picture"), filters, QStringLiteral("png"));
    if (!path.isEmpty())
        SavePicture(path);
}

bool TDraw2D::SavePicture(const QString &path)
{
    // The format follows the name's ending; a name ending in anything else gets a PNG.
    QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (!QImageWriter::supportedImageFormats().contains(format))
        format = "png";
    QString why;
    const QByteArray encoded = EncodedPicture(format, &why);
    const QString failed = encoded.isEmpty() ? CannotWrite(path, why) : SaveFile(path, encoded);
    if (!failed.isEmpty())
        emit Failed(failed);
    return failed.isEmpty();
}

QByteArray TDraw2D::EncodedPicture(const QByteArray &format, QString *why) const
{
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (writer.write(PictureTaken()))
        return encoded;
    *why = writer.errorString();
    return QByteArray();
}

void TDraw2D::SetOverlay(TOverlay overlay)
{
    Image1->Overlay = std::move(overlay);
    Image1->update();
}

bool TDraw2D::HasOverlay() const { return bool(Image1->Overlay); }
QWidget *TDraw2D::OverlayHost() const { return Image1; }
QRectF TDraw2D::ShownPicture() const { return QRectF(Image1->rect()); }

void TDraw2D::MarkOverlay(const QRectF &area)
{
    const QRect marked = area.toAlignedRect() & Image1->rect();
    if (!marked.isEmpty())
        Image1->update(marked);
}

QImage TDraw2D::PictureTaken() const
{
    // A deep copy: the canvas keeps drawing into the bitmap's own memory, which must never
    // become shared.
    if (!Image1->Overlay)
        return Image1->Picture.copy();
    QImage picture = Image1->Picture.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&picture);
    Image1->Overlay(painter, QRectF(picture.rect()));
    return picture;
}

void TDraw2D::SettlePicture()
{
    const QRgb background = qRgb(Background.R, Background.G, Background.B);
    const QImage &bitmap = Image1->Picture;
    for (int y = 0; y < bitmap.height(); ++y) {
        const uchar *row = bitmap.constScanLine(y);
        QRgb *fixedRow = reinterpret_cast<QRgb *>(Fixed.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x) {
            const uchar *p = row + 3 * x;
            const QRgb colour = qRgb(p[PixR], p[PixG], p[PixB]);
            if (colour != background)
                fixedRow[x] = colour;
        }
    }
}
