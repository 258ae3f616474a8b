/*
 * Measures and paints the small marks of the statistics blocks: labels, bars, chips, dots, avatars
 * and the focus ring. The widgets are thin: they fix their text, fraction and colour when
 * constructed, and bars and chips leave the drawing to the shared StatisticsMarks functions, which
 * can also paint straight into another widget. Chip measuring, eliding and painting depend on the
 * same font and padding and must change together. Dots, bars, chips and avatars let mouse events
 * through to what lies beneath, while StatisticsRowButton takes clicks, keys and focus.
 */
#include "statistics/view/StatisticsMarks.h"

#include "domain/references/WorklogReference.h"
#include "foundation/core/Unicode.h"
#include "statistics/view/StatisticsButton.h"
#include "statistics/view/geometry/SmallShapes.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/ToneLabel.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>

#include <algorithm>

namespace kavel {

ToneLabel* StatisticsMarks::label(const QString& text, const QFont& font, PaletteColor tone, QWidget* parent)
{
    auto* made = new ToneLabel(text, parent);
    made->setTextFont(font);
    made->setTone(tone);
    return made;
}

// The width passed in is the least one returned, also for an empty list. Starting from 40, figures
// 38 and 45 wide give max(40, 39) = 40 and then 46.
int StatisticsMarks::figureColumnWidth(const QStringList& figures, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    // A label elides once its text is as wide as the label: one pixel more than the text.
    for (const QString& figure : figures)
        width = std::max(width, metrics.horizontalAdvance(figure) + 1);
    return width;
}

QString StatisticsMarks::displayText(const WorklogReference& reference)
{
    return toText(reference.kind) + reference.name;
}

// Takes the first character of at most two words: "Ann Marie Lee" gives "AM", a single word gives
// one initial and an empty name gives none. Repeated spaces add no empty words.
QString StatisticsMarks::initials(const QString& name)
{
    QString out;
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size() && i < 2; ++i) {
        // Cutting at a grapheme boundary keeps a letter with its combining marks, or a surrogate
        // pair, in one piece. bounds[1] ends the first grapheme; with fewer than two boundaries
        // the word is used whole.
        const QList<qsizetype> bounds = unicode::graphemeBoundaries(words[i]);
        out += bounds.size() < 2 ? words[i] : words[i].first(bounds[1]);
    }
    return out;
}

// Draws the full track first and the filled part over it from the left: 0.25 of a bar 80 wide
// fills 20. Zero or less leaves the bare track. The fraction is not clamped here, so callers must
// keep it at 1 or below.
void StatisticsMarks::paintBar(QPainter& p, const QWidget& widget, const QRectF& rect, double fraction,
                               StatisticsTheme::ChartColor color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double radius = rect.height() / 2;
    p.setBrush(StatisticsTheme::border.resolve(lookOf(widget), 0.65));
    p.drawRoundedRect(rect, radius, radius);
    if (fraction > 0) {
        p.setBrush(color.resolve(widget));
        p.drawRoundedRect(QRectF(rect.topLeft(), QSizeF(rect.width() * fraction, rect.height())), radius, radius);
    }
    p.restore();
}

// The 10 and 4 are the padding that paintChip takes off again, 5 at each side and 2 above and
// below. A text 40 wide and 13 high needs a chip of 50 by 17.
QSizeF StatisticsMarks::chipSize(const QString& text)
{
    const QFontMetricsF fm(systemFont(10));
    return {fm.horizontalAdvance(text) + 10, fm.height() + 4};
}

QString StatisticsMarks::chipText(const QString& text, double width)
{
    // Measured as chipSize measures, so that a chip at its own size never elides its text.
    if (chipSize(text).width() <= width)
        return text;
    // Elides to the room left inside the padding: in a chip 50 wide the text gets 40. The floor of
    // 0 covers widths below the padding.
    return QFontMetricsF(systemFont(10)).elidedText(text, Qt::ElideRight, std::max(0.0, width - 10));
}

// Sizes the frame from the text it is given and does not shorten it, so a caller with limited room
// passes the text through chipText first.
void StatisticsMarks::paintChip(QPainter& p, const QWidget& widget, const QPointF& topLeft, const QString& text,
                                StatisticsTheme::ChartColor color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF chip(topLeft, chipSize(text));
    p.setPen(QPen(color.resolve(widget, 0.45), 0.5));
    p.setBrush(color.resolve(widget, 0.12));
    // A pen is centred on its path, so insetting by half of its 0.5 width keeps the whole outline
    // inside the chip.
    p.drawRoundedRect(chip.adjusted(0.25, 0.25, -0.25, -0.25), 3, 3);
    p.setFont(systemFont(10));
    p.setPen(color.resolve(widget));
    p.drawText(chip.adjusted(5, 2, -5, -2), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    p.restore();
}

// The 1.5 wide stroke reaches 0.75 beyond rect on each side; callers must inset rect by at least
// that to avoid clipping at the widget's edge.
void paintFocusRing(QPainter& p, const QWidget& widget, const QRectF& rect, double radius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(StatisticsTheme::accentText.resolve(widget), 1.5));
    p.drawRoundedRect(rect, radius, radius);
    p.restore();
}

StatisticsDot::StatisticsDot(StatisticsTheme::ChartColor color, int side, QWidget* parent) : QWidget(parent), m_color(color)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StatisticsDot::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color.resolve(*this));
    p.drawEllipse(QRectF(rect()));
}

// The fraction is computed once here, so a bar for other minutes or another maximum needs a new
// widget.
ReferenceBar::ReferenceBar(std::int64_t minutes, std::int64_t maximum, StatisticsTheme::ChartColor color,
                           QWidget* parent)
    : QWidget(parent), m_fraction(barFraction(minutes, maximum)), m_color(color)
{
    setFixedHeight(6);
    setMinimumWidth(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ReferenceBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    StatisticsMarks::paintBar(p, *this, QRectF(rect()), m_fraction, m_color);
}

StatisticsChip::StatisticsChip(const WorklogReference& reference, StatisticsTheme::ChartColor color, QWidget* parent)
    : QWidget(parent), m_text(StatisticsMarks::displayText(reference)), m_color(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Maximum lets a layout make the chip narrower than its hint but not wider; paintEvent then
    // elides the text to fit.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize StatisticsChip::sizeHint() const
{
    // toSize rounds to the nearest integer and may round down: 50.4 becomes 50. The extra pixel
    // makes that 51, so chipText does not elide a chip that has its full hint.
    return StatisticsMarks::chipSize(m_text).toSize() + QSize(1, 1);
}

void StatisticsChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A chip wider than its frame is cut at the frame's edge.
    StatisticsMarks::paintChip(p, *this, {0, 0}, StatisticsMarks::chipText(m_text, width()), m_color);
}

StatisticsAvatar::StatisticsAvatar(const QString& name, StatisticsTheme::ChartColor color, QWidget* parent)
    : QWidget(parent), m_initials(StatisticsMarks::initials(name)), m_color(color)
{
    setFixedSize(21, 21);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StatisticsAvatar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs from a slightly lighter tone at the top to a slightly darker one at the
    // bottom, both derived from the colour resolved at this paint.
    const QColor base = m_color.resolve(*this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, base.lighter(112));
    shade.setColorAt(1, base.darker(108));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawEllipse(QRectF(rect()));
    p.setPen(Qt::white);
    p.setFont(systemFont(8, QFont::Medium));
    p.drawText(rect(), Qt::AlignCenter, m_initials);
}

StatisticsRowButton::StatisticsRowButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize StatisticsRowButton::sizeHint() const
{
    // The row is as high as its layout asks, since the vertical policy is Fixed. Without a layout,
    // the invalid QSize tells Qt that there is no preference.
    return layout() ? layout()->sizeHint() : QSize();
}

QSize StatisticsRowButton::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QSize();
}

// Draws just the focus ring; the row's visible content has to come from child widgets.
void StatisticsRowButton::paintEvent(QPaintEvent*)
{
    if (!hasFocus())
        return;
    QPainter p(this);
    paintFocusRing(p, *this, QRectF(rect()).adjusted(1, 1, -1, -1), 5);
}

void StatisticsRowButton::keyPressEvent(QKeyEvent* event)
{
    // Keys that clickOnReturn does not handle go to the base class, which keeps the usual press
    // with the space bar.
    if (!clickOnReturn(*this, *event))
        QAbstractButton::keyPressEvent(event);
}

} // namespace kavel
