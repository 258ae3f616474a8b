#include "statistics/view/MetricCard.h"

#include "statistics/view/StatisticsTheme.h"
#include "statistics/view/geometry/SmallShapes.h"
#include "ui/controls/SymbolImage.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/ToneLabel.h"
#include "ui/palette/Palette.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kavel {

namespace {

constexpr double padding = 12;

} // namespace

MetricCard::MetricCard(Figure figure, QWidget* parent) : QWidget(parent), m_figure(std::move(figure))
{
    setFixedHeight(82);
    setToolTip(m_figure.title + u": " + m_figure.value + u". " + m_figure.footnote);
    // The value is a child of its own, so that it can be found and read by its id.
    auto* value = new ToneLabel(m_figure.value, this);
    value->setObjectName(m_figure.id);
    value->setAccessibleName(m_figure.title + u": " + m_figure.value);
    value->setTextFont(systemFont(22, QFont::DemiBold));
    value->setTone(Palette::ink);
    value->setElides(true);
    value->setAttribute(Qt::WA_TransparentForMouseEvents);
}

double MetricCard::ringFraction() const
{
    return std::clamp(m_figure.coverage.value_or(0), 0.0, 1.0);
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

    double x = padding;
    if (isCoverage()) {
        const QRectF ring(x + 2.5, (height() - 37) / 2.0 + 2.5, 32, 32);
        p.setPen(QPen(StatisticsTheme::border.resolve(*this), 5, Qt::SolidLine, Qt::FlatCap));
        p.drawEllipse(ring);
        if (ringFraction() > 0) {
            p.setPen(QPen(StatisticsTheme::sage.resolve(*this), 5, Qt::SolidLine, Qt::RoundCap));
            // From the top, clockwise.
            p.drawArc(ring, 90 * 16, -int(std::lround(ringFraction() * 360 * 16)));
        }
        x += 37 + 10;
    } else {
        SymbolImage::paint(p, QRectF(x, padding + 3, 19, 16), m_figure.icon, Palette::ink.resolve(*this));
        x += 19 + 10;
    }
    const double textWidth = std::max(0.0, width() - x - padding);
    const QFont titleFont = systemFont(11);
    const QFont noteFont = systemFont(9);
    const QFontMetricsF titleMetrics(titleFont);
    double y = padding;
    p.setFont(titleFont);
    p.setPen(Palette::muted.resolve(*this));
    p.drawText(QRectF(x, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(m_figure.title, Qt::ElideRight, textWidth));
    y += titleMetrics.height() + 4;
    if (auto* value = findChild<ToneLabel*>(m_figure.id))
        value->setGeometry(int(x), int(y), int(textWidth), 26);
    y += 26 + 4;
    const double sparkWidth = m_figure.trend.empty() ? 0 : 35 + 4;
    p.setFont(noteFont);
    p.drawText(QRectF(x, y, textWidth - sparkWidth, height() - padding - y), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               m_figure.footnote);
    if (!m_figure.trend.empty()) {
        p.save();
        p.translate(x + textWidth - 35, y + 1);
        p.setPen(QPen(StatisticsTheme::sage.resolve(*this), 1.2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(sparklinePath(m_figure.trend, 35, 13));
        p.restore();
    }
}

} // namespace kavel
