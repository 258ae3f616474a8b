#include "ui/palette/BlockStatusView.h"

#include "foundation/core/UuidText.h"
#include "ui/controls/SymbolImage.h"
#include "ui/controls/SystemFont.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/palette/Palette.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <cmath>
#include <utility>

namespace kavel {

namespace {

constexpr double fontSize = 11;
constexpr int partSpacing = 3;
constexpr int dotSide = 4;
constexpr int dotOffset = 2;

int symbolSide(const QFont& font)
{
    return QFontInfo(font).pixelSize() + 2;
}

// A symbol in a palette colour, optionally with the dot of the missing-note hint over its
// top-trailing corner.
class StatusSymbol final : public QWidget {
public:
    StatusSymbol(QString symbol, PaletteColor color, bool dot, QWidget* parent)
        : QWidget(parent), m_symbol(std::move(symbol)), m_color(color), m_dot(dot)
    {
        setFont(systemFont(fontSize));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const int side = symbolSide(font());
        // The dot reaches past the corner; the room for it is kept on both sides vertically so
        // that the symbol stays centred in the row.
        const int overflow = m_dot ? dotOffset : 0;
        return QSize(side + overflow, side + 2 * overflow);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color = m_color.resolve(*this);
        const int side = symbolSide(font());
        const QRectF symbolRect(0, (height() - side) / 2.0, side, side);
        SymbolImage::paint(p, symbolRect, m_symbol, color);
        if (m_dot) {
            const QRectF dot(symbolRect.right() - dotSide + dotOffset, symbolRect.top() - dotOffset, dotSide, dotSide);
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(dot);
        }
    }

private:
    QString m_symbol;
    PaletteColor m_color;
    bool m_dot = false;
};

// The calendar or planned badge: its symbol, and the short word when asked for.
QWidget* kindBadge(const QString& symbol, const QString& word, QWidget* parent)
{
    auto* badge = new QWidget(parent);
    auto* row = new QHBoxLayout(badge);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(partSpacing);
    row->addWidget(new StatusSymbol(symbol, Palette::muted, false, badge), 0, Qt::AlignVCenter);
    if (!word.isEmpty()) {
        auto* text = new QLabel(word, badge);
        text->setTextFormat(Qt::PlainText);
        text->setFont(systemFont(fontSize));
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, Palette::muted.resolve(*parent));
        text->setPalette(palette);
        row->addWidget(text, 0, Qt::AlignVCenter);
    }
    return badge;
}

} // namespace

BlockStatusView::BlockStatusView(const TimeBlock& block, bool showCalendarText, QWidget* parent)
    : QWidget(parent), m_block(block), m_showCalendarText(showCalendarText)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(6);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, [this] { rebuild(); });
    rebuild();
}

void BlockStatusView::setBlock(const TimeBlock& block)
{
    if (block == m_block)
        return;
    m_block = block;
    rebuild();
}

void BlockStatusView::setShowCalendarText(bool show)
{
    if (std::exchange(m_showCalendarText, show) != show)
        rebuild();
}

void BlockStatusView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The word's colour is taken from the look in force: build again when the look changes.
    if (event->type() == QEvent::PaletteChange)
        rebuild();
}

void BlockStatusView::rebuild()
{
    while (QLayoutItem* item = m_row->takeAt(0)) {
        delete item->widget();
        delete item;
    }

    const bool calendar = m_block.kind == BlockKind::calendar;
    if (calendar || m_block.kind == BlockKind::planned) {
        const QString word = !m_showCalendarText ? QString() : calendar ? l10n(u"Calendar") : l10n(u"Planned");
        QWidget* badge = kindBadge(calendar ? QStringLiteral("calendar") : QStringLiteral("clock"), word, this);
        // Named by the title, so two copies of one event share the name.
        badge->setObjectName(QStringLiteral("calendarIcon-") + m_block.title);
        badge->setToolTip(calendar ? l10n(u"Calendar import — not yet accepted into the worklog")
                                   : l10n(u"Planned — not yet recorded"));
        badge->setAccessibleName(calendar ? l10n(u"Calendar import") : l10n(u"Planned"));
        m_row->addWidget(badge, 0, Qt::AlignVCenter);
        // Built again while on screen (a new look, a new language): shown at once, not a turn later.
        badge->show();
    }
    if (m_block.hasMissingNote()) {
        auto* badge = new StatusSymbol(QStringLiteral("note.text"), Palette::noteHint, true, this);
        badge->setObjectName(QStringLiteral("missingNote-") + uuidText(m_block.id));
        badge->setToolTip(l10n(u"No note yet"));
        badge->setAccessibleName(l10n(u"No note yet"));
        m_row->addWidget(badge, 0, Qt::AlignVCenter);
        badge->show();
    }
    updateGeometry();
}

} // namespace kavel
