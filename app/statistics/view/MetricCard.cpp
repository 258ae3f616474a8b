#include "statistics/view/MetricCard.h"

#include "statistics/view/StatisticsTheme.h"
#include "statistics/view/geometry/SmallShapes.h"
#include "ui/controls/FittingLabel.h"
#include "ui/controls/LimitedLines.h"
#include "ui/controls/SymbolImage.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/ToneLabel.h"
#include "ui/palette/Palette.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace kavel {

namespace {

constexpr double padding = 12;
constexpr double spacing = 4;
constexpr double sparkWidth = 35;
constexpr double sparkHeight = 13;

// The smallest whole pixel size a text of `size` may shrink to, as a share of it.
int smallestSize(int size, double share)
{
    return int(std::ceil(size * share));
}

// The largest whole pixel size from `size` down to `smallest` at which the text fits into `width`
// on one line; the smallest when none does, which is then elided.
int fittingSize(QFont font, const QString& text, double width, int size, int smallest)
{
    for (int pixels = size; pixels > smallest; --pixels) {
        font.setPixelSize(pixels);
        // Measured as the value's label measures, in whole pixels, so that what fits here is
        // not elided there.
        const QFontMetrics metrics(font);
        if (metrics.horizontalAdvance(text) < int(width))
            return pixels;
    }
    return smallest;
}

// The text broken between words into at most `most` lines of `width`; the last line is elided
// when the text would need more.
QStringList wrapped(const QString& text, const QFont& font, double width, int most)
{
    if (text.isEmpty())
        return {};
    if (width < 1)
        return {QFontMetricsF(font).elidedText(text, Qt::ElideRight, 0)};
    return limitedLines(text, font, int(width), std::max(1, most));
}

qreal devicePixelRatioOf(const QPainter& painter)
{
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

} // namespace

MetricCard::MetricCard(Figure figure, QWidget* parent) : QWidget(parent), m_figure(std::move(figure))
{
    setFixedHeight(82);
    // A value that ends with an abbreviation ("1 h 30 Min.") has ended its sentence already.
    const QString value = m_figure.value.endsWith(u'.') ? m_figure.value : m_figure.value + u'.';
    setToolTip(m_figure.title + u": " + value + u' ' + m_figure.footnote);
    // The value is a child of its own, so that it can be found and read by its id.
    m_value = new ToneLabel(m_figure.value, this);
    m_value->setObjectName(m_figure.id);
    m_value->setAccessibleName(m_figure.title + u": " + m_figure.value);
    m_value->setTone(Palette::ink);
    // Sized to fit by its card, never elided.
    m_value->setElides(false);
    m_value->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Laid out by its first resize event, which comes before it shows or renders at all: a
    // layout now, at the size the card has before its row places it, would be measured for nothing.
}

double MetricCard::ringFraction() const
{
    return std::clamp(m_figure.coverage.value_or(0), 0.0, 1.0);
}

int MetricCard::wholeWidth() const
{
    if (m_wholeWidth > 0)
        return m_wholeWidth;
    // As the layout below measures: the title at its smallest size, the footnote on two lines.
    const QFontMetrics title(systemFont(smallestSize(11, 0.85)));
    const int titleWidth = title.horizontalAdvance(m_figure.title) + 1;
    const QFont noteFont = systemFont(9);
    const auto noteWhole = [&](int width) {
        return wrapped(m_figure.footnote, noteFont, width, 2).join(u' ') == m_figure.footnote;
    };
    int low = 1;
    int high = QFontMetrics(noteFont).horizontalAdvance(m_figure.footnote) + 2;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (noteWhole(middle))
            high = middle;
        else
            low = middle + 1;
    }
    const int noteWidth = m_figure.footnote.isEmpty() ? 0 : low + (m_figure.trend.empty() ? 0 : int(sparkWidth + spacing));
    const double x = padding + (isCoverage() ? 37 : 19) + 10;
    m_wholeWidth = int(std::ceil(x + std::max(titleWidth, noteWidth) + padding)) + 1;
    return m_wholeWidth;
}

void MetricCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void MetricCard::layOut()
{
    const double x = padding + (isCoverage() ? 37 : 19) + 10;
    const double textWidth = std::max(0.0, width() - x - padding);

    // The footnote takes a second line before anything else gives way; the sparkline sits beside
    // it, centred on its lines.
    const QFont noteFont = systemFont(9);
    const double noteLine = QFontMetricsF(noteFont).lineSpacing();
    const bool spark = !m_figure.trend.empty();
    const double noteWidth = std::max(0.0, textWidth - (spark ? sparkWidth + spacing : 0));
    m_noteLines = wrapped(m_figure.footnote, noteFont, noteWidth, 2);
    const double linesHeight = double(m_noteLines.size()) * noteLine;
    const double noteHeight = std::max(linesHeight, spark ? sparkHeight : 0.0);

    const QFont title = systemFont(11);
    m_titleFont = systemFont(fittingSize(title, m_figure.title, textWidth, 11, smallestSize(11, 0.85)));
    const QFontMetricsF titleMetrics(m_titleFont);
    m_shownTitle = titleMetrics.elidedText(m_figure.title, Qt::ElideRight, textWidth);
    const double titleHeight = titleMetrics.height();

    // The value shrinks to the card's width only: the figures of the row keep one size wherever
    // they fit, whichever footnote wraps beside them. It is what the card is for: where even
    // 65 % is too wide it shrinks on rather than lose its end.
    const QFont value = systemFont(22, QFont::DemiBold);
    const int smallest = smallestSize(22, 0.65);
    QFont valueFont = systemFont(fittingSize(value, m_figure.value, textWidth, 22, smallest), QFont::DemiBold);
    if (valueFont.pixelSize() == smallest)
        valueFont = fittingFont(valueFont, m_figure.value, textWidth);
    m_value->setTextFont(valueFont);
    const double valueHeight = QFontMetricsF(valueFont).height();

    // The column is centred on the card; one that is still too tall shares out the overflow
    // between the top and bottom padding rather than losing its last line.
    const double column = titleHeight + spacing + valueHeight + spacing + noteHeight;
    double y = (height() - column) / 2;
    m_titleRect = QRectF(x, y, textWidth, titleHeight);
    y += titleHeight + spacing;
    m_value->setGeometry(int(x), int(std::round(y)), int(textWidth), int(std::ceil(valueHeight)));
    y += valueHeight + spacing;
    m_noteRect = QRectF(x, y + (noteHeight - linesHeight) / 2, noteWidth, linesHeight);
    m_sparkRect = spark ? QRectF(x + textWidth - sparkWidth, y + (noteHeight - sparkHeight) / 2, sparkWidth, sparkHeight)
                        : QRectF();
}

void MetricCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    StatisticsTheme::paintSurface(p, *this, rect(), StatisticsTheme::surface, StatisticsTheme::border, 1, 9);
    // A card that is the face of a button shows the button's focus.
    if (parentWidget() && parentWidget()->hasFocus()) {
        p.setPen(QPen(StatisticsTheme::accentText.resolve(*this), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }

    if (isCoverage()) {
        const QRectF ring(padding + 2.5, (height() - 37) / 2.0 + 2.5, 32, 32);
        p.setPen(QPen(StatisticsTheme::border.resolve(*this), 5, Qt::SolidLine, Qt::FlatCap));
        p.drawEllipse(ring);
        if (ringFraction() > 0) {
            p.setPen(QPen(StatisticsTheme::sage.resolve(*this), 5, Qt::SolidLine, Qt::RoundCap));
            // From the top, clockwise.
            p.drawArc(ring, 90 * 16, -int(std::lround(ringFraction() * 360 * 16)));
        }
    } else {
        SymbolImage::paint(p, QRectF(padding, padding + 3, 19, 16), m_figure.icon, Palette::ink.resolve(*this));
    }
    p.setFont(m_titleFont);
    p.setPen(Palette::muted.resolve(*this));
    p.drawText(m_titleRect, Qt::AlignLeft | Qt::AlignVCenter, m_shownTitle);
    const QFont noteFont = systemFont(9);
    const double noteLine = QFontMetricsF(noteFont).lineSpacing();
    p.setFont(noteFont);
    for (qsizetype i = 0; i < m_noteLines.size(); ++i)
        p.drawText(QRectF(m_noteRect.left(), m_noteRect.top() + double(i) * noteLine, m_noteRect.width(), noteLine),
                   Qt::AlignLeft | Qt::AlignVCenter, m_noteLines[i]);
    if (!m_sparkRect.isNull()) {
        p.save();
        p.translate(m_sparkRect.topLeft());
        p.setPen(QPen(StatisticsTheme::sage.resolve(*this), 1.2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // Points closer than a twentieth of a device pixel to the line add nothing to it.
        const qreal ratio = devicePixelRatioOf(p);
        if (m_sparkRatio != ratio) {
            m_sparkRatio = ratio;
            m_sparkPath = sparklinePath(m_figure.trend, sparkWidth, sparkHeight, 0.05 / ratio);
        }
        p.drawPath(m_sparkPath);
        p.restore();
    }
}

} // namespace kavel
