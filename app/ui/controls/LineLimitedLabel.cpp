/*
 * Lays out, measures and paints a label with a limited number of lines. lines() feeds both
 * heightForWidth(), which counts its result, and paintEvent(), which draws it, so the two agree as
 * long as both pass the width inside the margins.
 */
#include "ui/controls/LineLimitedLabel.h"

#include "ui/controls/AccentRoom.h"
#include "ui/controls/LimitedLines.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace kavel {

namespace {

// Room for a few characters: below it a line shows nothing readable anyway.
constexpr int minimumCharacters = 4;

} // namespace

// A limit of 0 or less counts as 1, so that there is always a line to show.
LineLimitedLabel::LineLimitedLabel(int maxLines, std::optional<PaletteColor> color, QWidget* parent)
    : QLabel(parent), m_maxLines(std::max(1, maxLines)), m_color(color)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    keepAccentRoom(*this);
}

QStringList LineLimitedLabel::lines(int width) const
{
    // QLabel::setText is not virtual, so a changed text or font is noticed here, on the next
    // request. Clearing at eight widths keeps the cache from growing while a column is being
    // resized.
    if (m_laidOutText != text() || m_laidOutFont != font() || m_laidOut.size() >= 8) {
        m_laidOut.clear();
        m_laidOutText = text();
        m_laidOutFont = font();
    }
    if (const auto known = m_laidOut.constFind(width); known != m_laidOut.constEnd())
        return *known;
    QStringList out = limitedLines(text(), font(), width, m_maxLines);
    m_laidOut.insert(width, out);
    return out;
}

QSize LineLimitedLabel::sizeHint() const
{
    // One line as long as the text, or the lines that text takes at the width it has.
    const QMargins m = contentsMargins();
    const int natural = fontMetrics().horizontalAdvance(QString(text()).replace(u'\n', u' ')) + 1;
    // The height belongs to the present width, not to the hinted one, and a label still narrower
    // than its minimum is measured at that minimum.
    return {natural + m.left() + m.right(), heightForWidth(std::max(width(), minimumSizeHint().width()))};
}

QSize LineLimitedLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    return {fontMetrics().averageCharWidth() * minimumCharacters + m.left() + m.right(),
            fontMetrics().lineSpacing() + m.top() + m.bottom()};
}

// The margins come off before the layout and go back on after it: two lines of 16 with margins of
// 2 give 36. An empty text keeps the height of one line.
int LineLimitedLabel::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const int lineCount = std::max<qsizetype>(1, lines(width - m.left() - m.right()).size());
    return int(lineCount) * fontMetrics().lineSpacing() + m.top() + m.bottom();
}

void LineLimitedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(m_color ? m_color->resolve(*this) : palette().color(foregroundRole()));
    const QRect area = contentsRect();
    const int lineHeight = fontMetrics().lineSpacing();
    int y = area.top();
    for (const QString& line : lines(area.width())) {
        p.drawText(QRect(area.left(), y, area.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}

} // namespace kavel
