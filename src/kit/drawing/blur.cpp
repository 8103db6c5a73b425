/*
 * Blurs an image by averaging each pixel with its neighbours, three times over with box widths
 * chosen from sigma. Each pass runs along the rows and then the columns through one scratch line,
 * which is copied back before the next line starts. The running sum makes the cost per pixel
 * independent of the radius.
 */
#include "kit/drawing/blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace orvella {

namespace {

// Box widths whose three passes approximate a Gaussian of this sigma.
std::array<int, 3> boxRadii(qreal sigma)
{
    // Widths must be odd to have a centre pixel, so the ideal width is bracketed by two odd ones.
    // For sigma 2 the ideal is about 4.12, lower is 3 and upper 5; m is 1.5, rounded to 2, so the
    // radii are 1, 1 and 2.
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = (12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4.0);
    const int smaller = int(std::round(m));
    std::array<int, 3> radii {};
    for (int i = 0; i < 3; ++i)
        radii[std::size_t(i)] = ((i < smaller ? lower : upper) - 1) / 2;
    return radii;
}

// One running-sum box pass along a line of `count` pixels `stride` apart,
// written to `out` side by side.
void boxLine(const quint32 *in, int stride, quint32 *out, int count, int radius)
{
    const int width = 2 * radius + 1;
    std::array<qint64, 4> sum {};
    const auto at = [&](int i) -> quint32 {
        // Pixels beyond the line count as transparent, so content fades towards the edges.
        return (i < 0 || i >= count) ? 0u : in[i * stride];
    };
    for (int i = -radius; i <= radius; ++i) {
        const quint32 p = at(i);
        for (int c = 0; c < 4; ++c)
            sum[std::size_t(c)] += (p >> (8 * c)) & 0xff;
    }
    for (int i = 0; i < count; ++i) {
        quint32 value = 0;
        for (int c = 0; c < 4; ++c)
            value |= quint32((sum[std::size_t(c)] + width / 2) / width) << (8 * c);
        out[i] = value;
        // The leaving pixel is read after earlier results are written, so `out` must not overlap
        // `in`.
        const quint32 leaving = at(i - radius);
        const quint32 entering = at(i + radius + 1);
        for (int c = 0; c < 4; ++c)
            sum[std::size_t(c)] += qint64((entering >> (8 * c)) & 0xff) - qint64((leaving >> (8 * c)) & 0xff);
    }
}

} // namespace

void blurImage(QImage &image, qreal sigma)
{
    if (sigma <= 0 || image.isNull())
        return;
    // Premultiplied colours can be averaged channel by channel without transparent pixels tinting
    // their neighbours.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    const int stride = int(image.bytesPerLine() / 4);
    auto *pixels = reinterpret_cast<quint32 *>(image.bits());
    std::vector<quint32> line(std::size_t(std::max(w, h)));
    for (const int radius : boxRadii(sigma)) {
        // Radius 0 is a box one pixel wide, which would change nothing.
        if (radius <= 0)
            continue;
        for (int y = 0; y < h; ++y) {
            quint32 *row = pixels + std::ptrdiff_t(y) * stride;
            boxLine(row, 1, line.data(), w, radius);
            std::copy_n(line.data(), w, row);
        }
        for (int x = 0; x < w; ++x) {
            quint32 *column = pixels + x;
            boxLine(column, stride, line.data(), h, radius);
            for (int y = 0; y < h; ++y)
                column[std::ptrdiff_t(y) * stride] = line[std::size_t(y)];
        }
    }
}

} // namespace orvella
