/*
 * Builds an SVG document in memory through one XML stream. The constructor opens the root element
 * and leaves it open, the drawing calls append elements to it in the order they are made, and
 * Finish closes it and returns the bytes. Later shapes therefore paint over earlier ones. Within a
 * shape the element is begun first and its attributes follow, since the stream takes attributes
 * only until content or another element comes.
 */
#include "SvgWriter.h"
#include "ShortestNumber.h"

QString SvgNumber(double v)
{
    return QString::fromLatin1(ShortestNumber(v));
}

TSvgWriter::TSvgWriter(QSize size, const QString &title, const QString &description) : xml(&out)
{
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("svg"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    xml.writeAttribute(QStringLiteral("width"), QString::number(size.width()));
    xml.writeAttribute(QStringLiteral("height"), QString::number(size.height()));
    // Shifted by half a unit so that whole coordinates fall on pixel centres: at width 100 the
    // view runs from -0.5 to 99.5, and pixel 0 covers -0.5 to 0.5.
    xml.writeAttribute(QStringLiteral("viewBox"),
                       QStringLiteral("-0.5 -0.5 %1 %2").arg(size.width()).arg(size.height()));
    xml.writeTextElement(QStringLiteral("title"), title);
    xml.writeTextElement(QStringLiteral("desc"), description);
}

// Shapes written from here on are nested in the group until the matching EndGroup.
void TSvgWriter::BeginGroup(const QString &id)
{
    xml.writeStartElement(QStringLiteral("g"));
    xml.writeAttribute(QStringLiteral("id"), id);
}

void TSvgWriter::EndGroup()
{
    xml.writeEndElement();
}

// Carries the alpha that colour.name() leaves out, as it gives only #rrggbb. An opaque colour
// needs no attribute, 1 being SVG's default; alpha 0 writes 0.
void TSvgWriter::Opacity(const QString &attribute, QColor colour)
{
    if (colour.alpha() < 255)
        xml.writeAttribute(attribute, SvgNumber(colour.alphaF()));
}

// Adds attributes to the element just begun, so it must come before any content. Fill is turned
// off because SVG would otherwise fill an outline black. With square ends, a line of width 1 from
// x 0 to 3 covers -0.5 to 3.5, four whole pixels.
void TSvgWriter::Stroke(QColor colour, double width, bool flatEnds)
{
    xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
    xml.writeAttribute(QStringLiteral("stroke"), colour.name());
    Opacity(QStringLiteral("stroke-opacity"), colour);
    xml.writeAttribute(QStringLiteral("stroke-width"), SvgNumber(width));
    // A pixel line covers both of its end pixels, unless flat ends are asked for, and a path
    // turns without spikes.
    xml.writeAttribute(QStringLiteral("stroke-linecap"), flatEnds ? QStringLiteral("butt") : QStringLiteral("square"));
    xml.writeAttribute(QStringLiteral("stroke-linejoin"), QStringLiteral("round"));
}

// The edges lie exactly at the coordinates given, with no stroke to widen them: to cover pixel 0
// alone, a rectangle starts at -0.5 and is 1 wide.
void TSvgWriter::FillRect(QRectF rect, QColor fill)
{
    xml.writeEmptyElement(QStringLiteral("rect"));
    xml.writeAttribute(QStringLiteral("x"), SvgNumber(rect.x()));
    xml.writeAttribute(QStringLiteral("y"), SvgNumber(rect.y()));
    xml.writeAttribute(QStringLiteral("width"), SvgNumber(rect.width()));
    xml.writeAttribute(QStringLiteral("height"), SvgNumber(rect.height()));
    xml.writeAttribute(QStringLiteral("fill"), fill.name());
    Opacity(QStringLiteral("fill-opacity"), fill);
}

void TSvgWriter::Ellipse(QPointF centre, double rx, double ry, QColor stroke, double width)
{
    xml.writeEmptyElement(QStringLiteral("ellipse"));
    xml.writeAttribute(QStringLiteral("cx"), SvgNumber(centre.x()));
    xml.writeAttribute(QStringLiteral("cy"), SvgNumber(centre.y()));
    xml.writeAttribute(QStringLiteral("rx"), SvgNumber(rx));
    xml.writeAttribute(QStringLiteral("ry"), SvgNumber(ry));
    Stroke(stroke, width);
}

void TSvgWriter::Line(QPointF from, QPointF to, QColor stroke, double width, bool flatEnds)
{
    xml.writeEmptyElement(QStringLiteral("line"));
    xml.writeAttribute(QStringLiteral("x1"), SvgNumber(from.x()));
    xml.writeAttribute(QStringLiteral("y1"), SvgNumber(from.y()));
    xml.writeAttribute(QStringLiteral("x2"), SvgNumber(to.x()));
    xml.writeAttribute(QStringLiteral("y2"), SvgNumber(to.y()));
    Stroke(stroke, width, flatEnds);
}

// Points become "x,y" pairs parted by spaces, such as "1,2 3.5,4". No points write no element at
// all.
void TSvgWriter::Polyline(const std::vector<QPointF> &points, QColor stroke, double width, bool flatEnds)
{
    if (points.empty())
        return;
    QString list;
    list.reserve(qsizetype(points.size()) * 24);
    for (QPointF p : points) {
        if (!list.isEmpty())
            list += QLatin1Char(' ');
        list += SvgNumber(p.x()) + QLatin1Char(',') + SvgNumber(p.y());
    }
    xml.writeEmptyElement(QStringLiteral("polyline"));
    xml.writeAttribute(QStringLiteral("points"), list);
    Stroke(stroke, width, flatEnds);
}

// SVG places the text's baseline, not its top, at y. An empty anchor leaves the default, where the
// text starts at x.
void TSvgWriter::Text(QPointF at, const QString &text, QColor fill, double pixelSize, const QString &anchor)
{
    xml.writeStartElement(QStringLiteral("text"));
    xml.writeAttribute(QStringLiteral("x"), SvgNumber(at.x()));
    xml.writeAttribute(QStringLiteral("y"), SvgNumber(at.y()));
    xml.writeAttribute(QStringLiteral("fill"), fill.name());
    Opacity(QStringLiteral("fill-opacity"), fill);
    xml.writeAttribute(QStringLiteral("font-family"), QStringLiteral("sans-serif"));
    xml.writeAttribute(QStringLiteral("font-size"), SvgNumber(pixelSize));
    if (!anchor.isEmpty())
        xml.writeAttribute(QStringLiteral("text-anchor"), anchor);
    // The stream escapes characters such as < and &, so text is passed as it is.
    xml.writeCharacters(text);
    xml.writeEndElement();
}

// Ending the document also closes every element still open, the root among them, so nothing can be
// drawn after it.
QByteArray TSvgWriter::Finish()
{
    xml.writeEndDocument();
    return out;
}
