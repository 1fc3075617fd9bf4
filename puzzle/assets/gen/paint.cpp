/*
 * Drawing helpers for the asset generators: canvases whose device pixel ratio lets one design
 * formula paint at scale 1 or 2, per-pixel shading and sampling in design coordinates, hash-based
 * value noise and its octave sum, grain added to existing pixels, clamped colour mixing, and text
 * fitted to a box. Noise starts from lattice, which gives a fixed value at each integer point.
 * valueNoise smooths between those points, and fractalNoise and addGrain build on it. shade,
 * pixelAt, addGrain and drawFittedText read the scale from the image's device pixel ratio, so
 * images should come from canvas.
 */
#include "paint.h"

#include <algorithm>
#include <cmath>

namespace morvik::assetgen {

namespace {

// The same x, y and seed always give the same value. Unsigned arithmetic wraps, so negative
// coordinates hash as well. The low 24 bits divided by 0xFFFFFF give a value from 0 to 1, both
// ends included.
double lattice(int x, int y, std::uint32_t seed)
{
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return double(h & 0xFFFFFF) / double(0xFFFFFF);
}

// Smoothstep: 0, 0.5 and 1 map to themselves and the slope is zero at both ends, so noise has no
// creases along lattice lines.
double smooth(double t) { return t * t * (3 - 2 * t); }

QRect inkBounds(const QImage &layer)
{
    int left = layer.width(), top = layer.height(), right = -1, bottom = -1;
    for (int y = 0; y < layer.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage textLayer(const QString &text, const QFont &font, const QColor &colour)
{
    const int size = font.pixelSize();
    // The layer leaves one font size of room to the left, one above the baseline and one below it.
    // For example, "Hi" at 40 px is 240 by 120 with its baseline at y 80.
    QImage layer(size * (text.size() + 4), size * 3, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QPointF(size, size * 2), text);
    return layer;
}

}  // namespace

QImage canvas(int width, int height, int scale)
{
    // No pixels are set here; callers fill or shade the image.
    QImage image(width * scale, height * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    return image;
}

void shade(QImage &image, const QRect &area, const std::function<QRgb(double, double)> &colour)
{
    const int scale = int(image.devicePixelRatio());
    // The area is in design pixels, with its right and bottom edges included. At scale 2, area (2,
    // 3, 4×1) covers device x 4 to 11 and y 6 to 7. colour gets design coordinates.
    for (int y = area.top() * scale; y < (area.bottom() + 1) * scale; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = area.left() * scale; x < (area.right() + 1) * scale; ++x)
            line[x] = colour(logical(x, scale), logical(y, scale));
    }
}

QRgb pixelAt(const QImage &image, double x, double y)
{
    // The offset picks the middle device pixel of a block: at scale 3, design x 3 reads device
    // column 10, the middle of 9 to 11.
    const double scale = image.devicePixelRatio(), centre = (scale - 1) / 2;
    return image.pixel(int(x * scale + centre), int(y * scale + centre));
}

double valueNoise(double x, double y, double period, std::uint32_t seed)
{
    const double fx = x / period, fy = y / period;
    // floor rather than truncation, so -0.5 falls in cell -1 and not in cell 0.
    const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    const double tx = smooth(fx - ix), ty = smooth(fy - iy);
    const double top = lattice(ix, iy, seed) * (1 - tx) + lattice(ix + 1, iy, seed) * tx;
    const double bottom = lattice(ix, iy + 1, seed) * (1 - tx) + lattice(ix + 1, iy + 1, seed) * tx;
    return top * (1 - ty) + bottom * ty;
}

double fractalNoise(double x, double y, double period, int octaves, std::uint32_t seed)
{
    // Each octave halves both weight and period and shifts the seed by 101. Dividing by the total
    // weight keeps the result between 0 and 1; three octaves weigh 1, 0.5 and 0.25, which total
    // 1.75.
    double sum = 0, weight = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * valueNoise(x, y, period, seed + std::uint32_t(i) * 101u);
        total += weight;
        weight *= 0.5;
        period *= 0.5;
    }
    return sum / total;
}

void addGrain(QImage &image, double wash, double tooth, double speckle, std::uint32_t seed)
{
    Random random(seed);
    const int scale = int(image.devicePixelRatio());
    // Value noise spreads about 0.2 around its middle; uniform noise on [-1.73, 1.73] has a
    // standard deviation of one.
    constexpr double noiseSpread = 0.2, unitUniform = 1.732;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const double ly = logical(y, scale);
        for (int x = 0; x < image.width(); ++x) {
            const double lx = logical(x, scale);
            // One offset is added to all three channels, so grain changes brightness and not hue.
            // The noise terms follow design coordinates, while speckle takes one draw per device
            // pixel in row order.
            const double n = (valueNoise(lx, ly, 36, seed) - 0.5) / noiseSpread * wash
                             + (valueNoise(lx, ly, 2.5, seed + 1) - 0.5) / noiseSpread * tooth
                             + random.range(-unitUniform, unitUniform) * speckle;
            // A channel of 250 with n = 8.4 becomes 258, clamped to 255.
            const auto shift = [n](int c) { return std::clamp(int(std::lround(c + n)), 0, 255); };
            line[x] = qRgb(shift(qRed(line[x])), shift(qGreen(line[x])), shift(qBlue(line[x])));
        }
    }
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    // A t that is not a number (a formula taken outside its domain, such as half a device pixel
    // past its area) has no colour: Qt would make it black, so the generator stops there.
    if (std::isnan(t))
        qFatal("morvik-assetgen: a colour mixed at t = nan");
    // A t beyond 0 or 1 goes on past a colour and stops at the edge of the RGB range.
    const auto channel = [t](double from, double to) {
        return float(std::clamp(from + (to - from) * t, 0.0, 1.0));
    };
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
                            channel(a.blueF(), b.blueF()));
}

void drawFittedText(QPainter &painter, const QString &text, QFont font, const QRect &box,
                    const QColor &colour)
{
    // Fitted in device pixels, so that a finer canvas gets finer letters.
    const int scale = int(painter.device()->devicePixelRatio());
    const QRect device(box.topLeft() * scale, box.size() * scale);
    // Tries sizes from twice the box height down, rendering each one. The first whose ink fits
    // wins and is centred by its ink. If no size above 4 fits, nothing is drawn.
    for (int size = device.height() * 2; size > 4; --size) {
        font.setPixelSize(size);
        QImage layer = textLayer(text, font, colour);
        const QRect ink = inkBounds(layer);
        if (ink.width() > device.width() || ink.height() > device.height())
            continue;
        const QPoint at(device.left() + (device.width() - ink.width()) / 2,
                        device.top() + (device.height() - ink.height()) / 2);
        // With the layer at the painter's ratio, the ink rectangle lands one to one on device
        // pixels at the logical point at / scale.
        layer.setDevicePixelRatio(scale);
        painter.drawImage(QPointF(at) / scale, layer, ink);
        return;
    }
}

}  // namespace morvik::assetgen
