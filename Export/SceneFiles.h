#pragma once

// The scene taken away as files: a vector drawing over the plane's pixels, and the pen's
// path as numbers. Each returns an empty string, or the report of why the file could not be
// written.

#include <QByteArray>
#include <QString>

class TTeachingAids;

// Both describe what the plane holds: a plane cleared by a "Setting" that failed part way,
// or one never set up, gives a path with no points and a drawing of the white plane alone.

// The pen's path since the plane was last cleared as CSV: a header `point,x,y`, then one row a point in
// world units, each number in the shortest form that reads back as the same double. The
// points are those the picture was drawn through, each where the closed form of the rolling
// puts it (ExactPen), not where the frame-to-frame transforms carried it. With
// traces kept side by side, every traced scene's path: a header `scene,R,L,P,point,x,y`, each
// row saying its scene, numbered from 1 as the legend lists them, and that scene's R, L, P.
QByteArray PenPathCsv(const TTeachingAids *aids = nullptr);

QString WriteCsv(const QString &path, const TTeachingAids *aids = nullptr);

// The circle, the frames left standing, the frame drawn last and the pen's path as one
// polyline, in the pixel coordinates of the picture as the plane shows it (the world mapping
// at that size, unrounded), with the plane's colours and widths at that size. Pixel centres
// fall on whole coordinates, as in the picture, so the drawing lies exactly over the saved
// picture. With the teaching aids, the scenes they keep and the aids they show, too.
QByteArray DrawingSvg(const TTeachingAids *aids);
QString WriteSvg(const QString &path, const TTeachingAids *aids);
