// The program icon, drawn and as SVG, and the empty-cell marker.
#include "generators.h"
#include "paint.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace morvik::assetgen {

QImage emptyCellMarker(int scale)
{
    // A red question mark with strokes three pixels wide on white; exact pixels, no smoothing.
    if (scale > 1) {
        // On a finer canvas the same mark is drawn from its strokes: the hook an arc that bends
        // into the stem, the dot a block, in the places of the cells below.
        QImage marker = canvas(24, 24, scale);
        marker.fill(Qt::white);
        QPainter p(&marker);
        QPainterPath hook;
        hook.arcMoveTo(QRectF(6, 2.5, 9.5, 6), 180);
        hook.arcTo(QRectF(6, 2.5, 9.5, 6), 180, -180);
        hook.cubicTo(15.5, 8.5, 10.5, 9, 10.5, 11.5);
        hook.lineTo(10.5, 14);
        p.setPen(QPen(Qt::red, 3, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        p.drawPath(hook);
        p.fillRect(QRect(8, 17, 5, 3), Qt::red);
        p.end();
        return marker.convertToFormat(QImage::Format_RGB888);
    }
    static constexpr std::array<const char *, 24> rows = {
        "........................", ".......#######..........", ".....###########........",
        "....#############.......", "....###.......###.......", "....###.......###.......",
        "..............###.......", ".............####.......", "............####........",
        "...........####.........", "..........####..........", ".........####...........",
        ".........###............", ".........###............", "........................",
        "........................", "........................", "........#####...........",
        "........#####...........", "........#####...........", "........................",
        "........................", "........................", "........................",
    };
    QImage marker(24, 24, QImage::Format_RGB888);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            marker.setPixelColor(x, y, rows[y][x] == '#' ? QColor(255, 0, 0) : QColor(255, 255, 255));
    return marker;
}

namespace {

// The icon: a jigsaw piece with a little landscape on it, laid out on a 64-unit square, and with no
// shadow, so that it stands alike on a light and a dark desktop: a dark outline against the light,
// and bright colours against the dark.
const QList<QRgb> iconPalette = {
    qRgba(0, 0, 0, 0),   qRgb(40, 30, 24),   qRgb(70, 130, 220),  qRgb(130, 185, 240),
    qRgb(255, 214, 64),  qRgb(240, 140, 40), qRgb(70, 160, 60),   qRgb(40, 110, 45),
    qRgb(250, 250, 245), qRgb(40, 90, 170),  qRgb(160, 220, 250),
};
const QRgb outlineColour = iconPalette[1];
constexpr double outlineWidth = 2;

QPainterPath disc(QPointF centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// The piece's outline, drawn round: a square of 40 units with a tab of radius 7 on its top and on
// its right, each centred 4 units beyond the side, and a notch of radius 6 in its left side.
QPainterPath iconPiece()
{
    const double chord = std::sqrt(7.0 * 7.0 - 4.0 * 4.0);  // half the tab's width where it meets the side
    const double turn = std::atan2(4.0, chord) * 180 / std::numbers::pi;  // the side's angle seen from the tab's centre
    QPainterPath piece;
    piece.moveTo(8, 14);
    piece.lineTo(28 - chord, 14);
    piece.arcTo(QRectF(21, 3, 14, 14), 180 + turn, -180 - 2 * turn);
    piece.lineTo(48, 14);
    piece.lineTo(48, 34 - chord);
    piece.arcTo(QRectF(45, 27, 14, 14), 90 + turn, -180 - 2 * turn);
    piece.lineTo(48, 54);
    piece.lineTo(8, 54);
    piece.lineTo(8, 40);
    piece.arcTo(QRectF(2, 28, 12, 12), 270, 180);
    piece.closeSubpath();
    return piece;
}

struct Shape {
    QPainterPath path;
    QRgb colour;
};

// The landscape inside the piece, back to front; clouds only where they are more than a smudge.
QList<Shape> iconLandscape(bool clouds)
{
    const auto rect = [](double x, double y, double w, double h) {
        QPainterPath path;
        path.addRect(x, y, w, h);
        return path;
    };
    const auto hill = [](double y0, double cx1, double cy1, double cx2, double cy2, double y1) {
        QPainterPath path;
        path.moveTo(0, y0);
        path.cubicTo(cx1, cy1, cx2, cy2, 64, y1);
        path.lineTo(64, 64);
        path.lineTo(0, 64);
        path.closeSubpath();
        return path;
    };
    QList<Shape> shapes = {
        {rect(0, 0, 64, 26), iconPalette[3]},
        {rect(0, 26, 64, 14), iconPalette[2]},
        {rect(0, 0, 64, 8), iconPalette[10]},
        {disc({38, 24}, 8), iconPalette[5]},
        {disc({38, 24}, 6), iconPalette[4]},
    };
    if (clouds) {
        QPainterPath cloud;
        cloud.addEllipse(QRectF(14, 18, 14, 6));
        cloud.addEllipse(QRectF(20, 15, 10, 6));
        shapes.append({cloud, iconPalette[8]});
    }
    shapes.append({hill(44, 16, 28, 30, 32, 40), iconPalette[7]});
    shapes.append({hill(52, 24, 40, 40, 44, 50), iconPalette[6]});
    shapes.append({rect(0, 58, 64, 6), iconPalette[9]});
    return shapes;
}

QString svgColour(QRgb colour) { return QColor(colour).name(); }

QString svgPathData(const QPainterPath &path)
{
    const auto number = [](double v) { return QString::number(v, 'g', 6); };
    QStringList data;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QString point = number(e.x) + ' ' + number(e.y);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            data << 'M' + point;
            break;
        case QPainterPath::LineToElement:
            data << 'L' + point;
            break;
        case QPainterPath::CurveToElement:
            data << 'C' + point;
            break;
        case QPainterPath::CurveToDataElement:
            data << point;
            break;
        }
    }
    return data.join(' ');
}

}  // namespace

QImage icon(int size)
{
    // Drawn at the icon's own size. Up to 64 pixels without smoothing, so that every pixel takes
    // one of a handful of colours, and stored with a palette; the large sizes are smooth.
    const bool smooth = size > 64;
    const double unit = size / 64.0;
    const QPainterPath piece = iconPiece();

    QImage art(size, size, QImage::Format_ARGB32_Premultiplied);
    art.fill(Qt::transparent);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing, smooth);
    p.scale(unit, unit);
    p.setPen(Qt::NoPen);
    p.setClipPath(piece);
    for (const Shape &shape : iconLandscape(size >= 32))
        p.fillPath(shape.path, QColor(shape.colour));
    p.setClipping(false);
    // An outline of whole pixels, at least one, so that small sizes stay sharp.
    p.setPen(QPen(QColor(outlineColour), std::max(1.0, std::round(outlineWidth * unit)) / unit));
    p.drawPath(piece);
    p.end();
    if (smooth)
        return art.convertToFormat(QImage::Format_ARGB32);

    QImage indexed(size, size, QImage::Format_Indexed8);
    indexed.setColorTable(iconPalette);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QRgb c = art.pixel(x, y);
            const int index = qAlpha(c) < 128 ? 0 : int(iconPalette.indexOf(qRgb(qRed(c), qGreen(c), qBlue(c))));
            indexed.setPixel(x, y, index < 0 ? 1 : index);
        }
    return indexed;
}

QByteArray iconSvg()
{
    const QString piece = svgPathData(iconPiece());
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" "
                                 "viewBox=\"0 0 64 64\">\n"
                                 "  <clipPath id=\"piece\"><path d=\"%1\"/></clipPath>\n"
                                 "  <g clip-path=\"url(#piece)\">\n")
                      .arg(piece);
    for (const Shape &shape : iconLandscape(true))
        svg += QStringLiteral("    <path fill=\"%1\" d=\"%2\"/>\n").arg(svgColour(shape.colour), svgPathData(shape.path));
    svg += QStringLiteral("  </g>\n  <path fill=\"none\" stroke=\"%1\" stroke-width=\"%2\" d=\"%3\"/>\n</svg>\n")
               .arg(svgColour(outlineColour))
               .arg(outlineWidth)
               .arg(piece);
    return svg.toUtf8();
}

}  // namespace morvik::assetgen
