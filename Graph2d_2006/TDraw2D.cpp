#include "Graph2d_2006.h"
#include "CircleBox.h"
#include "Guard.h"
#include "LineClip.h"
#include "PixelRaster.h"
#include "PlaneImage.h"
#include "Underlay.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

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

    // The context menu lists the plane's own actions; others add theirs (AddMenuAction).
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // Toggled on its own, so that a maximised window comes back maximised.
    FullScreenAction = AddMenuAction(QStringLiteral("Full screen"), QKeySequence(Qt::Key_F11), [this] {
        setWindowState(windowState().setFlag(Qt::WindowFullScreen, FullScreenAction->isChecked()));
    });
    FullScreenAction->setCheckable(true);
    FullScreenAction->setShortcutContext(Qt::WindowShortcut);
    // For a bright room: every line of the picture a pixel wider or thinner at each step.
    ThickerAction = AddMenuAction(QStringLiteral("Thicker lines"), QKeySequence(Qt::CTRL | Qt::Key_Plus),
                                  [this] { SetWidthStep(WidthStep() + 1); });
    ThickerAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    ThinnerAction = AddMenuAction(QStringLiteral("Thinner lines"), QKeySequence(Qt::CTRL | Qt::Key_Minus),
                                  [this] { SetWidthStep(WidthStep() - 1); });
    UsualWidthsAction = AddMenuAction(QStringLiteral("Usual line widths"), QKeySequence(Qt::CTRL | Qt::Key_0),
                                      [this] { SetWidthStep(0); });

    // The picture drawn at the size shown marks what it changed for the next repaint.
    Shown.Changed = [this](const QRect &area) {
        Image1->MarkChanged(area);
        NoteChange(area);
    };
    UpdateWidthActions();
}

QAction *TDraw2D::AddMenuAction(const QString &text, const QKeySequence &key, std::function<void()> handler,
                                QAction *before)
{
    auto *action = new QAction(text, this);
    action->setShortcut(key);
    connect(action, &QAction::triggered, this, [this, handler = std::move(handler)] {
        if (QueueMenuHandlers && InMenu)
            QMetaObject::invokeMethod(this, [this, handler] { RunGuarded(handler); }, Qt::QueuedConnection);
        else
            RunGuarded(handler);
    });
    insertAction(before, action);
    return action;
}

QAction *TDraw2D::AddMenuToggle(const QString &text, const QKeySequence &key, std::function<void(bool on)> handler,
                                QAction *before)
{
    auto *action = new QAction(text, this);
    action->setShortcut(key);
    action->setCheckable(true);
    connect(action, &QAction::toggled, this, [this, handler = std::move(handler)](bool on) {
        RunGuarded([&] { handler(on); });
    });
    insertAction(before, action);
    return action;
}

void TDraw2D::RunGuarded(const std::function<void()> &handler)
{
    ::RunGuarded(handler, [this](const QString &message) { emit Failed(message); });
}

void TDraw2D::AddMenuSeparator(QAction *before)
{
    auto *line = new QAction(this);
    line->setSeparator(true);
    insertAction(before, line);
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
    // Without the memory for them the plane shows nothing and draws nothing (BeginCanvas).
    QImage bitmap = NewImage(QSize(W, H), QImage::Format_BGR888);
    bitmap.fill(Qt::white);
    Image1->SetPicture(std::move(bitmap));
    Fixed = NewImage(QSize(W, H), QImage::Format_ARGB32);
    Fixed.fill(0);
    Shown.Reset(QSize(W, H));
    BeginCanvas();
    PlaceView();
    Image1->update();
    show();
}

void TDraw2D::PlaceView()
{
    const QSize bitmap = Image1->Picture.size();
    if (bitmap.isEmpty())
        return;
    // The largest picture of the bitmap's shape that fits: both axes keep one scale.
    const QSize room = PictureSize.isEmpty() ? size() : PictureSize;
    const QSize wanted = bitmap.scaled(room, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const QSize picture = LargestShowable(wanted);
    // Said once as the picture first falls short, not at every size while the window is
    // dragged larger still.
    if (picture == wanted) {
        LimitedFrom = QSize();
    } else if (LimitedFrom.isEmpty()) {
        LimitedFrom = wanted;
        emit PictureLimited(QStringLiteral("The plane cannot be shown at %1 %2 %3 pixels: there is not enough memory "
                                           "for its picture. It is shown at %4 %2 %5")
                                .arg(QString::number(wanted.width()), QChar(0x00D7), QString::number(wanted.height()),
                                     QString::number(picture.width()), QString::number(picture.height())));
    }
    const bool resized = Shown.ShowAt(picture);
    const QRect place(QPoint((width() - picture.width()) / 2, (height() - picture.height()) / 2), picture);
    const bool moved = place != Panel1->geometry();
    Panel1->setGeometry(place);
    Image1->setGeometry(QRect(QPoint(0, 0), picture));
    // Drawn afresh at once at a new size: the next frame draws on the whole figure.
    Image1->SetView(Shown.Separate() ? &Shown.Picture() : nullptr);
    if (resized) {
        Image1->update();
        NoteChange(QRect(QPoint(0, 0), picture));
    }
    if (resized || moved) {
        UpdateWidthActions();
        emit PictureMoved();
    }
}

QSize TDraw2D::LargestShowable(QSize wanted) const
{
    const QSize bitmap = Image1->Picture.size();
    if (Shown.CanShowAt(wanted))
        return wanted;
    // The bitmap itself needs no memory of its own; any larger picture is sought side by
    // side, a larger one needing more.
    const auto at = [bitmap](int side) { return bitmap.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)); };
    int low = 0, high = std::max(wanted.width(), wanted.height());   // low shows (or is none), high does not
    while (high - low > 1) {
        const int side = low + (high - low) / 2;
        (Shown.CanShowAt(at(side)) ? low : high) = side;
    }
    const QSize found = low > 0 ? at(low) : QSize();
    const bool bitmapFits = bitmap.width() <= wanted.width() && bitmap.height() <= wanted.height();
    if (bitmapFits && Shown.CanShowAt(bitmap) && bitmap.width() > found.width())
        return bitmap;
    return found.isEmpty() ? bitmap.boundedTo(wanted) : found;
}

const QImage &TDraw2D::ShownPicture()
{
    return Shown.Separate() ? Shown.Picture() : Image1->Picture;
}

QRect TDraw2D::PictureRect() const { return Panel1->geometry(); }
double TDraw2D::ShownScale() const { return Shown.ScaleX(); }
int TDraw2D::ShownPenWidth(int width) const { return Shown.Separate() ? Shown.Width(width) : width; }

TWorldMapping TDraw2D::ShownMapping() const
{
    return Mapping().Scaled(Shown.ScaleX());
}

void TDraw2D::SetPictureSide(int side)
{
    SetPictureSize(side > 0 ? QSize(side, side) : QSize());
}

void TDraw2D::SetPictureSize(QSize size)
{
    PictureSize = size.isValid() && !size.isEmpty() ? size : QSize();
    PlaceView();
}

QSize TDraw2D::BitmapFor(QSize picture)
{
    const int w = std::max(picture.width(), 1), h = std::max(picture.height(), 1);
    int k = std::max(1, int(std::lround(std::min(w, h) / 550.0)));
    while (k > 1 && (w % k != 0 || h % k != 0))
        --k;
    return QSize(w / k, h / k);
}

void TDraw2D::SetWidthStep(int step)
{
    // Thinner only while some line is wider than a pixel: the widest, 2 pixels at 550, would
    // be this wide at the step asked for.
    const auto widest = [this](int at) { return Shown.Width(2) - Shown.WidthStep() + at; };
    step = std::min(step, MostWidthStep);
    while (step < 0 && step < Shown.WidthStep() && widest(step) < 1)
        ++step;
    if (step == Shown.WidthStep())
        return;
    Shown.SetWidthStep(step);
    Image1->SetView(Shown.Separate() ? &Shown.Picture() : nullptr);
    Image1->update();
    NoteChange(QRect(QPoint(0, 0), Shown.Size()));
    UpdateWidthActions();
}

void TDraw2D::UpdateWidthActions()
{
    if (!ThickerAction)
        return;
    ThickerAction->setEnabled(Shown.WidthStep() < MostWidthStep);
    ThinnerAction->setEnabled(Shown.Width(2) > 1);
    UsualWidthsAction->setEnabled(Shown.WidthStep() != 0);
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

void TDraw2D::TakeChanges(std::vector<QRect> &areas)
{
    areas.clear();
    if (!KeepingChanges) {
        KeepingChanges = true;
        areas.push_back(ShownPicture().rect());
        return;
    }
    // Swapped rather than copied: the two lists keep their room from frame to frame.
    std::swap(areas, Changes);
}

void TDraw2D::NoteChange(QRect area)
{
    if (!KeepingChanges)
        return;
    // Nobody has asked for a long time: one rectangle holding them all will do.
    if (Changes.size() >= 4096) {
        QRect all;
        for (const QRect &r : Changes)
            all |= r;
        Changes.assign(1, all);
    }
    Changes.push_back(area);
}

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
    Shown.Clear(TRGB{R, G, B});
    if (!Shown.Separate())
        NoteChange(Image1->Picture.rect());
    Background = TRGB{R, G, B};
    if (Image1->Background != qRgb(R, G, B)) {
        Image1->Background = qRgb(R, G, B);
        Image1->ResetUnderlay();
    }
    Image1->repaint();
}

void TDraw2D::PixelLine(TPixelPoint P1, TPixelPoint P2, uchar R, uchar G, uchar B)
{
    DrawTrace(P1, P2, QPointF(P1.x, P1.y), QPointF(P2.x, P2.y), TRGB{R, G, B});
}

void TDraw2D::WorldPixelLine(THomPoint P1, THomPoint P2, uchar R, uchar G, uchar B)
{
    const TPixelPoint a{ToPixelX(P1.x), ToPixelY(P1.y)};
    const TPixelPoint b{ToPixelX(P2.x), ToPixelY(P2.y)};
    DrawTrace(a, b, Unrounded(P1), Unrounded(P2), TRGB{R, G, B});
}

void TDraw2D::DrawTrace(TPixelPoint a, TPixelPoint b, QPointF ua, QPointF ub, TRGB colour)
{
    RasterLine(Image1->Picture, RowPtr, a, b, colour, &Fixed);
    // Not a repaint: the region is only marked, and shows with the next pass of the event
    // loop together with whatever the canvas drew.
    MarkLine(QPoint(a.x, a.y), QPoint(b.x, b.y), 1);
    Shown.Trace(ua, ub, colour);
}

QPointF TDraw2D::Unrounded(THomPoint p) const
{
    // What ToPixelX and ToPixelY round; asked for once they have, so it cannot fault.
    return Mapping()(p);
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
    const TPixelOp op = Mode == TPenMode::NotXor ? TPixelOp::NotXor : TPixelOp::Copy;
    // Drawn here rather than by the canvas: Qt blends a raster operation into a 24-bit image
    // on its slow generic path, some fifty times slower than this for a frame's lines.
    PenRasterLine(Image1->Picture, RowPtr, Fixed, a, b, Width, TRGB{R, G, B}, op);
    MarkLine(a, b, Width + 1);
    Shown.Line(Unrounded(P1), Unrounded(P2), Width, TRGB{R, G, B}, op);
}

void TDraw2D::PenCircle(THomPoint C, double Rad, uchar R, uchar G, uchar B)
{
    Canvas.setPen(QPen(QColor(R, G, B), Width));
    // The box is given by the world's upper-right and lower-left corners.
    const QPoint a(ToPixelX(FAdd(C.x, Rad)), ToPixelY(FAdd(C.y, Rad)));
    const QPoint b(ToPixelX(FSub(C.x, Rad)), ToPixelY(FSub(C.y, Rad)));
    Shown.Circle(Unrounded(THomPoint{C.x + Rad, C.y + Rad, 1}), Unrounded(THomPoint{C.x - Rad, C.y - Rad, 1}),
                 Width, TRGB{R, G, B}, Mode == TPenMode::NotXor ? TPixelOp::NotXor : TPixelOp::Copy);
    const QRectF box = CircleBox(a, b);
    Canvas.drawEllipse(box);
    const QRect changed = CircleReach(box, Width, Image1->Picture.rect());
    if (!changed.isEmpty())
        KeepFixed(MarkArea(changed));
}

void TDraw2D::KeepFixed(QRect area)
{
    RestoreFixed(Image1->Picture, RowPtr, Fixed, area);
}

void TDraw2D::MarkLine(QPoint a, QPoint b, int margin)
{
    // Only the part of the line on the image was drawn, give or take the pen's width: that
    // part alone is marked, piece by piece.
    QRect areas[MostLineAreas];
    const int n = LineAreas(a, b, margin, Image1->Picture.size(), areas);
    for (int i = 0; i < n; ++i)
        MarkArea(areas[i]);
}

QRect TDraw2D::MarkArea(QRect area)
{
    area &= Image1->Picture.rect();
    if (!area.isEmpty() && !Shown.Separate() && !Held) {
        Image1->MarkChanged(area);
        NoteChange(area);
    }
    return area;
}

bool TDraw2D::event(QEvent *event)
{
    // The context menu runs its own loop within this call: what is chosen there is chosen
    // from the menu.
    if (event->type() != QEvent::ContextMenu)
        return QWidget::event(event);
    const bool was = InMenu;
    InMenu = true;
    const bool done = QWidget::event(event);
    InMenu = was;
    return done;
}

void TDraw2D::closeEvent(QCloseEvent *event)
{
    // This is the main window: closing it ends the program, also in the middle of a roll.
    event->accept();
    QCoreApplication::quit();
}

void TDraw2D::SetOverlay(TOverlay overlay)
{
    Image1->Overlay = std::move(overlay);
    Image1->update();
}

void TDraw2D::SetUnderlay(TOverlay underlay)
{
    Image1->Underlay = std::move(underlay);
    Image1->ResetUnderlay();
}

void TDraw2D::RefreshUnderlay()
{
    Image1->ResetUnderlay();
}

void TDraw2D::RefreshUnderlay(const QRect &area)
{
    Image1->ResetUnderlay(area);
}

bool TDraw2D::HasOverlay() const { return Image1->Overlay || Image1->Underlay; }
QWidget *TDraw2D::OverlayHost() const { return Image1; }
QRectF TDraw2D::OverlayRect() const { return QRectF(Image1->rect()); }

void TDraw2D::MarkOverlay(const QRectF &area)
{
    const QRect marked = area.toAlignedRect() & Image1->rect();
    if (!marked.isEmpty())
        Image1->update(marked);
}

void TDraw2D::MarkOverlay(const QList<QRectF> &areas)
{
    // As one region: the window merges each update into those pending, one at a time.
    QRegion marked;
    for (const QRectF &area : areas)
        marked += area.toAlignedRect() & Image1->rect();
    if (!marked.isEmpty())
        Image1->update(marked);
}

QImage TDraw2D::PictureTaken()
{
    // A deep copy: the pictures are drawn into in place, and their memory must never become
    // shared.
    // Each copy is null without the memory for it, and so is what is taken.
    if (!Image1->Overlay && !Image1->Underlay)
        return ShownPicture().copy();
    const QImage &shown = ShownPicture();
    const QImage &layer = Image1->Underlay ? Image1->UnderlayLayer(shown.size()) : shown;
    QImage picture = Image1->Underlay && !layer.isNull()
        ? PictureOverLayer(shown, layer, Image1->Background, shown.rect())
        : shown.convertToFormat(QImage::Format_RGB32);
    if (!Image1->Overlay || picture.isNull())
        return picture;
    QPainter painter(&picture);
    Image1->Overlay(painter, QRectF(picture.rect()));
    return picture;
}

void TDraw2D::SettlePicture()
{
    FixAllBut(Image1->Picture, Background, Fixed);
    Shown.Settle();
}

namespace {

// A copy of image kept in copy, in the memory copy has when it is already of that shape.
void KeepImage(const QImage &image, QImage &copy)
{
    if (copy.size() != image.size() || copy.format() != image.format())
        copy = QImage(image.size(), image.format());
    uchar *row = nullptr;
    CopyRows(image, copy, row);
}

} // namespace

void TDraw2D::KeepPlane(TKept &kept) const
{
    KeepImage(Image1->Picture, kept.bitmap);
    KeepImage(Fixed, kept.fixed);
    Shown.Keep(kept.record);
}

bool TDraw2D::CanPutBack(const TKept &kept) const
{
    const QImage &bitmap = Image1->Picture;
    return !bitmap.isNull() && kept.bitmap.size() == bitmap.size() && kept.bitmap.format() == bitmap.format()
        && kept.fixed.size() == Fixed.size() && kept.fixed.format() == Fixed.format() && Shown.CanPutBack(kept.record);
}

void TDraw2D::PutBackPlane(const TKept &kept)
{
    if (!CanPutBack(kept))
        return;
    // Into the bitmap's own memory, which the canvas stays open on.
    CopyRows(kept.bitmap, Image1->Picture, RowPtr);
    uchar *fixedRow = nullptr;
    CopyRows(kept.fixed, Fixed, fixedRow);
    Shown.PutBack(kept.record);
    ShowAfresh();
}

void TDraw2D::HoldPicture(bool hold)
{
    Held = hold;
    Shown.Hold(hold);
    ShowAfresh();
}

void TDraw2D::ShowAfresh()
{
    if (Held)
        return;
    Image1->SetView(Shown.Separate() ? &Shown.Picture() : nullptr);
    Image1->update();
    NoteChange(QRect(QPoint(0, 0), ShownPicture().size()));
}
