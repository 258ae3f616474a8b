/*
 * Keeps a frame on one of the screens and turns a position into text and back. visibleFrame picks
 * a screen by shared area, then limits each coordinate on its own through clamped. The text
 * functions do not look at screens, so a position read back may lie outside all of them until
 * visibleFrame has moved it.
 */
#include "companion/model/KavelyDesktopGeometry.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kavel {

namespace {

// The length two ranges share; 0 when they do not meet or an end is not finite.
double overlap(double a0, double a1, double b0, double b1)
{
    const double length = std::min(a1, b1) - std::max(a0, b0);
    return std::isfinite(length) && length > 0 ? length : 0;
}

double overlapArea(const QRectF& a, const QRectF& b)
{
    return overlap(a.left(), a.right(), b.left(), b.right()) * overlap(a.top(), a.bottom(), b.top(), b.bottom());
}

// The inner maximum lets the low edge win when the length does not fit. In a range of 0 to 1920, a
// start of 1900 with length 116 becomes 1804; with length 2000 it becomes 0.
double clamped(double start, double low, double high, double length)
{
    return std::min(std::max(start, low), std::max(low, high - length));
}

} // namespace

QRectF KavelyDesktopGeometry::visibleFrame(const QRectF& frame, const QList<QRectF>& screens)
{
    if (screens.isEmpty())
        return frame;
    qsizetype chosen = 0;
    double best = overlapArea(frame, screens.front());
    for (qsizetype i = 1; i < screens.size(); ++i) {
        const double area = overlapArea(frame, screens[i]);
        if (area > best) {
            best = area;
            chosen = i;
        }
    }
    const QRectF& screen = screens[chosen];
    // Replaced before clamping because a NaN start would pass through the comparisons in clamped
    // unchanged.
    const double x = std::isfinite(frame.x()) ? frame.x() : screen.left();
    const double y = std::isfinite(frame.y()) ? frame.y() : screen.top();
    return {clamped(x, screen.left(), screen.right(), frame.width()),
            clamped(y, screen.top(), screen.bottom(), frame.height()), frame.width(), frame.height()};
}

QPointF KavelyDesktopGeometry::defaultOrigin(const QRectF& available)
{
    constexpr double margin = 24;
    // An area from (0, 0) to (1920, 1040) gives (1780, 876).
    return {available.right() - figureWidth - margin, available.bottom() - figureHeight - margin};
}

QString KavelyDesktopGeometry::positionText(const QPointF& point)
{
    // The shortest form that reads back as the same number: "{1164, 604}", "{10.5, -3}".
    const auto shortest = [](double v) { return QString::number(v, 'f', QLocale::FloatingPointShortest); };
    return QStringLiteral("{%1, %2}").arg(shortest(point.x()), shortest(point.y()));
}

QPointF KavelyDesktopGeometry::positionFromText(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(R"(^\s*\{\s*([^,{}\s]+)\s*,\s*([^,{}\s]+)\s*\}\s*$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return {};
    bool xOk = false;
    bool yOk = false;
    const double x = match.captured(1).toDouble(&xOk);
    const double y = match.captured(2).toDouble(&yOk);
    if (!xOk || !yOk || !std::isfinite(x) || !std::isfinite(y))
        return {};
    return {x, y};
}

} // namespace kavel
