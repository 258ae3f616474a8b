/*
 * Builds and paints a floating suggestion list whose widgets are made anew from one Content value.
 * setContent stores the value and runs rebuild, which replaces header, rows and footer and fixes
 * the size from the row count. A row's highlight is set when it is made, so moving the selection
 * also goes through setContent. A click only hands the row's index to the accept callback.
 */
#include "reference-editor/ReferenceSuggestionPanel.h"

#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

namespace {

constexpr int padding = 6;
// With the layout spacing of 2 this makes the 30 per row that panelHeight counts; change them
// together.
constexpr int rowHeight = 28;

QLabel* makeLabel(const QString& text, double size, QFont::Weight weight, const PaletteColor& color, QWidget* parent)
{
    QLabel* label = overlayLabel(text, size, weight, color, parent);
    label->setContentsMargins(padding, padding, padding, padding);
    return label;
}

} // namespace

ReferenceSuggestionPanel::ReferenceSuggestionPanel(QWidget* window, std::function<void(int)> accept)
    : QWidget(window, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), m_accept(std::move(accept))
{
    // A tool-tip window is never activated, so the editor's window keeps the keyboard focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("referenceSuggestions"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(padding, padding, padding, padding);
    m_layout->setSpacing(2);
    m_layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    rebuild();
}

void ReferenceSuggestionPanel::setContent(Content content)
{
    m_content = std::move(content);
    rebuild();
}

int ReferenceSuggestionPanel::panelHeight(int rowCount)
{
    // No rows still count as one, because the prompt label takes a row's place: 0 and 1 rows both
    // give 92, 3 rows give 152.
    return 30 * std::max(rowCount, 1) + 62;
}

QRect ReferenceSuggestionPanel::placement(QRect anchor, QRect visible, int height)
{
    // QRect::right and bottom name the last pixel inside, hence the + 1. In an area 1920 wide from
    // 0, an anchor at 1800 moves the panel to 1920 - 322 = 1598. If the panel is wider than the
    // area, the left edge wins.
    const int x = std::max(visible.left(), std::min(visible.right() + 1 - panelWidth, anchor.left()));
    const int below = anchor.bottom() + 1;
    // With the area ending at 1080, an anchor from 980 to 999 and height 122, 1000 + 122 does not
    // fit, so y is 980 - 122 = 858. It never goes above the area's top, even if the panel then
    // covers the anchor.
    const int y = below + height <= visible.bottom() + 1 ? below : std::max(visible.top(), anchor.top() - height);
    return {x, y, panelWidth, height};
}

void ReferenceSuggestionPanel::rebuild()
{
    // takeAt only detaches the item, so widget and item are both deleted here. Pointers to earlier
    // rows do not survive a rebuild.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QString marker = toText(m_content.kind);
    m_layout->addWidget(makeLabel(m_content.kind == ReferenceKind::project ? l10n(u"PROJEKT") : l10n(u"PERSON"), 9,
                                  QFont::DemiBold, Palette::muted, this));
    const auto addRow = [this](const QString& label, int index) {
        auto* row = new ReferenceSuggestionRow(label, index == m_content.selected, this);
        row->setObjectName(QStringLiteral("referenceSuggestion-") + QString::number(index));
        connect(row, &QAbstractButton::clicked, this, [this, index] {
            if (m_accept)
                m_accept(index);
        });
        m_layout->addWidget(row);
    };
    for (std::size_t i = 0; i < m_content.options.size(); ++i)
        addRow(marker + m_content.options[i].name, int(i));
    // The create row's index is one past the last option: with 3 options it is 3. The prompt is a
    // plain label without an index, so it cannot be accepted.
    if (!m_content.createName.isEmpty())
        addRow(l10n(u"Neu anlegen: ") + marker + m_content.createName, int(m_content.options.size()));
    else if (m_content.options.empty())
        m_layout->addWidget(makeLabel(l10n(u"Namen eingeben …"), 12, QFont::Normal, Palette::ink, this));
    m_layout->addWidget(
        makeLabel(l10n(u"↑↓ wählen · ↵ / Tab übernehmen · Esc schließen"), 9, QFont::Normal, Palette::muted, this));
    setFixedSize(panelWidth, panelHeight(m_content.rowCount()));
    update();
}

void ReferenceSuggestionPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half pixel inset puts the 1 wide pen wholly inside the widget; on the bare rect half of
    // the outline would be cut off.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.fillPath(path, Palette::panel.resolve(*this));
    // The outline stands in for a window shadow, which a tool-tip window may not get.
    p.setPen(QPen(Palette::line.resolve(*this), 1));
    p.drawPath(path);
}

ReferenceSuggestionRow::ReferenceSuggestionRow(const QString& label, bool selected, QWidget* parent)
    : QAbstractButton(parent), m_selected(selected)
{
    setText(label);
    setFont(systemFont(12, QFont::Medium));
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(rowHeight);
}

QSize ReferenceSuggestionRow::sizeHint() const
{
    return {ReferenceSuggestionPanel::panelWidth - 2 * padding, std::max(rowHeight, fontMetrics().height())};
}

void ReferenceSuggestionRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 5, 5);
    // The hairline colour marks the highlighted row: the logged-block colour would be the panel's
    // own in both looks, so the highlight could not be seen.
    p.fillPath(path, (m_selected ? Palette::line : Palette::panel).resolve(*this));
    p.setPen(Palette::ink.resolve(*this));
    // A row 310 wide leaves 296 for the label; a longer one is elided for painting only, and
    // text() keeps it whole.
    const QRect text = rect().adjusted(7, 0, -7, 0);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               unicode::isolated(fontMetrics().elidedText(this->text(), Qt::ElideRight, text.width())));
}

} // namespace kavel
