/*
 * Offers the start of the day's next entry as the end of the one being edited. The widget keeps no
 * copy of its inputs: nextEntry() reads the start text and the blocks through callbacks, and
 * canApply(), explanation() and hint() derive their answers from it. refresh() pushes those
 * answers into the painted card and the hint line below it. A click runs apply(), which checks the
 * conditions again, writes the end text through its binding and lets applied() go out. Only a
 * language change triggers refresh() from within, so the embedding view has to call it after
 * changing an input.
 */
#include "ui/controls/UntilNextEntryButton.h"

#include "domain/features/TimeInput.h"
#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kavel {

namespace {

// The full-width card: a small tile with an arrow to a bar, the title and one muted line.
class CardButton final : public QAbstractButton {
public:
    explicit CardButton(QWidget* parent) : QAbstractButton(parent)
    {
        // The width may grow with the column while the height stays at the 52 of sizeHint(), which
        // the fixed text offsets in paintEvent() count on.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }

    void setContent(const QString& title, const QString& detail, bool active)
    {
        m_title = title;
        m_detail = detail;
        m_active = active;
        // The painting uses m_title; this gives the base button the same caption.
        setText(title);
        update();
    }

    QSize sizeHint() const override { return {320, 52}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards, the 1-wide outline covers whole pixels: its centre at 0.5 makes it
        // span 0 to 1.
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(card, 10, 10);
        p.fillPath(shape, Palette::paper.resolve(*this));
        // Keyboard focus: the outline in the deep accent, as on the other buttons.
        if (hasFocus()) {
            QPainterPath ring;
            // Inset by 1, the 2-wide ring spans 0 to 2 and stays inside the widget; radius 9 plus
            // half the pen gives the card's outer corner of 10.
            ring.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 9, 9);
            p.strokePath(ring, QPen(Palette::kavelDeep.resolve(*this), 2));
        } else {
            p.strokePath(shape, QPen(Palette::line.resolve(*this), 1));
        }
        // Centred vertically: at a height of 52 the top is (52 - 32) / 2 = 10, equal to the left
        // margin.
        const QRectF tile(10, (height() - 32) / 2.0, 32, 32);
        QPainterPath tileShape;
        tileShape.addRoundedRect(tile, 8, 8);
        p.fillPath(tileShape, (m_active ? Palette::kavel : Palette::line).resolve(*this));
        // The arrow running into a bar.
        const QColor ink = (m_active ? Palette::current : Palette::muted).resolve(*this);
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c = tile.center();
        p.drawLine(QPointF(c.x() - 7, c.y()), QPointF(c.x() + 4, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - 4), QPointF(c.x() + 4, c.y()));
        p.drawLine(QPointF(c.x(), c.y() + 4), QPointF(c.x() + 4, c.y()));
        p.drawLine(QPointF(c.x() + 7, c.y() - 6), QPointF(c.x() + 7, c.y() + 6));

        // The tile ends at 42, so the text starts at 52; a card 320 wide leaves 320 - 52 - 10 =
        // 258 for it.
        const double left = tile.right() + 10;
        const double textWidth = width() - left - 10;
        // Set after the card and tile are painted, so a disabled button fades only its two texts;
        // the tile shows the state by its colours.
        p.setOpacity(isEnabled() ? 1 : 0.6);
        QFont titleFont = systemFont(13, QFont::DemiBold);
        p.setFont(titleFont);
        p.setPen(Palette::ink.resolve(*this));
        const QFontMetricsF titleMetrics(titleFont);
        p.drawText(QRectF(left, 8, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   titleMetrics.elidedText(m_title, Qt::ElideRight, textWidth));
        QFont detailFont = systemFont(11);
        p.setFont(detailFont);
        p.setPen(Palette::muted.resolve(*this));
        const QFontMetricsF detailMetrics(detailFont);
        p.drawText(QRectF(left, 8 + titleMetrics.height(), textWidth, detailMetrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, detailMetrics.elidedText(m_detail, Qt::ElideRight, textWidth));
    }

private:
    QString m_title;
    QString m_detail;
    bool m_active = false;
};

} // namespace

UntilNextEntryButton::UntilNextEntryButton(std::function<std::vector<TimeBlock>()> blocks,
                                           std::optional<QUuid> excludingID, std::function<QString()> start,
                                           TextBinding end, std::int64_t minimum, const QString& identifier,
                                           QWidget* parent)
    : QWidget(parent), m_blocks(std::move(blocks)), m_excludingID(std::move(excludingID)), m_start(std::move(start)),
      m_end(std::move(end)), m_minimum(minimum)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_button = new CardButton(this);
    m_button->setObjectName(identifier);
    column->addWidget(m_button);
    m_hint = tokenLabel(this, 11, QFont::Normal, Palette::muted, identifier + QStringLiteral("Hint"));
    wrapWords(*m_hint);
    column->addWidget(m_hint);
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        // The inputs may have changed since the last refresh(), so a click on an enabled button
        // can still be refused, and then no signal goes out.
        if (apply())
            Q_EMIT applied();
    });
    // Needs both the card and the hint label to exist already.
    refresh();
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, [this] { refresh(); });
}

std::optional<TimeBlock> UntilNextEntryButton::nextEntry() const
{
    const auto s = TimeInput::parse(m_start ? m_start() : QString());
    if (!s)
        return std::nullopt;
    return TimelineLogic::nextBlock(*s, m_blocks ? m_blocks() : std::vector<TimeBlock>{}, m_excludingID);
}

bool UntilNextEntryButton::canApply() const
{
    const auto s = TimeInput::parse(m_start ? m_start() : QString());
    const auto next = nextEntry();
    // The order guards the dereferences. With a minimum of 15 and a start at 540, a next entry at
    // 550 is refused (10 minutes) and one at 555 accepted; a start at exactly 1440, the end of the
    // day, still counts.
    return s && next && *s >= 0 && next->startMinute <= 1440 && next->startMinute - *s >= m_minimum;
}

QString UntilNextEntryButton::explanation() const
{
    // Asked first because nextEntry() is also empty for an unreadable start, which would otherwise
    // be reported as a day without a further entry.
    if (!TimeInput::parse(m_start ? m_start() : QString()))
        return l10n(u"Zuerst eine gültige Startzeit eingeben.");
    const auto next = nextEntry();
    if (!next)
        return l10n(u"Kein weiterer Eintrag an diesem Tag.");
    return l10n(u"%@ · %@",
                {TimelineLogic::format(next->startMinute), unicode::isolated(ReferenceCodec::drawnText(next->title))});
}

QString UntilNextEntryButton::hint() const
{
    // Without a next entry this stays empty, as explanation() already gives the reason on the
    // card.
    if (nextEntry() && !canApply())
        return l10n(u"Der nächste Eintrag beginnt in weniger als %@ Minuten.", {QString::number(m_minimum)});
    return {};
}

bool UntilNextEntryButton::apply()
{
    if (!canApply())
        return false;
    // Dereferencing nextEntry() relies on the callbacks answering as they did in canApply() just
    // before.
    if (m_end.set)
        m_end.set(TimelineLogic::format(nextEntry()->startMinute));
    return true;
}

void UntilNextEntryButton::refresh()
{
    const bool active = canApply();
    const QString detail = explanation();
    // The cast holds because the constructor puts nothing but a CardButton into m_button.
    static_cast<CardButton*>(m_button)->setContent(l10n(u"Bis zum nächsten Eintrag"), detail, active);
    m_button->setEnabled(active);
    // The card may elide the detail; the tooltip carries it in full.
    m_button->setToolTip(detail);
    m_button->setAccessibleName(l10n(u"Bis zum nächsten Eintrag"));
    m_button->setAccessibleDescription(detail);
    const QString why = hint();
    m_hint->setText(why);
    // A hidden label takes no room in the column, so the widget shrinks to the card alone.
    m_hint->setVisible(!why.isEmpty());
}

} // namespace kavel
