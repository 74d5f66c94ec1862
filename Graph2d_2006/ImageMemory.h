#pragma once

#include <QImage>

// Every image the plane makes comes from here, and is checked where it is used: one the
// machine has no memory for comes back null, and the plane shows what it can without it.

// A new image of the size, or a null one. Touching a fresh 4 KB page of memory for the first
// time is a fault to the kernel, which in a virtual machine costs some 12 µs: the 33 MB of a
// picture at 2160 × 2160 and its trace layer cost 100 ms before a pixel is drawn. On Linux an
// image of a 2 MB page or more asks for its memory in such pages, where the kernel allows it;
// elsewhere, and for smaller ones, it is Qt's own.
QImage NewImage(QSize size, QImage::Format format);

// The most bytes one image may take; NewImage refuses a larger one as a machine short of
// memory would. 0, as at start, sets no limit. For tests, which cannot take a machine's
// memory away to see what the plane does without it.
void LimitImageBytes(qsizetype bytes);
