#pragma once

// Taking the picture and the scene away, from the plane's context menu and its shortcuts:
// "Copy picture", "Save picture…", "Save picture at 550 × 550…", "Export drawing as SVG…",
// "Export pen path as CSV…" and "Export roll as GIF…" (GifRoll.h). Each write that fails is reported as the panel reports faults,
// with the file's name and the system's reason, and returns false.

#include <QByteArray>
#include <QString>

class TControl_Panel;
class TTeachingAids;

// Puts the items at the head of the plane's menu; the SVG and the GIF show what the aids show.
void AttachExports(TControl_Panel &panel, TTeachingAids *aids);

void CopyPicture();                        // the picture taken (TDraw2D::PictureTaken)
bool SavePicture(const QString &path);     // the picture taken, in the format the name ends in
bool SaveBitmap(const QString &path);      // the bitmap, at its own size, without the overlay
bool ExportSvg(const QString &path, const TTeachingAids *aids);
bool ExportCsv(const QString &path, const TTeachingAids *aids = nullptr);
// Each asks for a file, then writes it.
void SavePictureAs();
void SaveBitmapAs();
void ExportSvgAs(const TTeachingAids *aids);
void ExportCsvAs(const TTeachingAids *aids = nullptr);

// The picture taken encoded in format ("png", "bmp", ...), or empty with the reason in why.
QByteArray EncodedPicture(const QByteArray &format, QString *why);
