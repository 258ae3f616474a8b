#include "ui/controls/ShadowImage.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kavel {

namespace {

// One pass of a box blur along rows (step 1) or columns (step = width) of an 8-bit buffer.
void boxBlur(std::vector<int>& data, int width, int height, int boxRadius, bool alongRows)
{
    const int lines = alongRows ? height : width;
    const int length = alongRows ? width : height;
    const int stride = alongRows ? 1 : width;
    const int window = 2 * boxRadius + 1;
    std::vector<int> line(size_t(length), 0);
    for (int l = 0; l < lines; ++l) {
        int* base = data.data() + (alongRows ? l * width : l);
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = base[i * stride];
        int sum = 0;
        for (int i = -boxRadius; i <= boxRadius; ++i)
            sum += (i >= 0 && i < length) ? line[size_t(i)] : 0;
        for (int i = 0; i < length; ++i) {
            base[i * stride] = sum / window;
            const int out = i - boxRadius;
            const int in = i + boxRadius + 1;
            sum += (in < length ? line[size_t(in)] : 0) - (out >= 0 ? line[size_t(out)] : 0);
        }
    }
}

} // namespace

QImage shadowImage(QSizeF shape, double cornerRadius, double radius, const QColor& color, double devicePixelRatio)
{
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const int margin = int(std::ceil(radius * ratio));
    const int width = int(std::ceil(shape.width() * ratio)) + 2 * margin;
    const int height = int(std::ceil(shape.height() * ratio)) + 2 * margin;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return {};

    QImage mask(width, height, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(margin, margin, width - 2 * margin, height - 2 * margin), cornerRadius * ratio,
                            cornerRadius * ratio);
        p.fillPath(path, Qt::black);
    }
    std::vector<int> alpha(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uchar* row = mask.constScanLine(y);
        std::copy(row, row + width, alpha.begin() + ptrdiff_t(y) * width);
    }
    // Three box passes approximate a Gaussian with sigma = radius / 2.
    const double sigma = radius * ratio / 2;
    const int boxRadius = std::max(1, int(std::lround(std::sqrt(4 * sigma * sigma + 1) / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(alpha, width, height, boxRadius, true);
        boxBlur(alpha, width, height, boxRadius, false);
    }

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    const double opacity = color.alphaF();
    const int red = color.red();
    const int green = color.green();
    const int blue = color.blue();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int* coverage = alpha.data() + ptrdiff_t(y) * width;
        for (int x = 0; x < width; ++x) {
            const int a = int(coverage[x] * opacity + 0.5);
            row[x] = qPremultiply(qRgba(red, green, blue, a));
        }
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace kavel
