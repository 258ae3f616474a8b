#pragma once

#include "calendar/model/DelayedCall.h"
#include "timeline/accessibility/PaintedPart.h"
#include "timeline/week/WeekLayout.h"

#include <QFontMetricsF>
#include <QHash>
#include <QWidget>

#include <memory>

namespace kavel {

class WorklogStore;

// The row of day lanes, painted: background, work-window band, half-hour grid, open-slot cards,
// block cards and the now line. A click on a card opens its week entry once the double-click
// interval has passed without a second click; a double click opens the day.
class WeekLanes final : public QWidget, public PaintedPartSource {
    Q_OBJECT
public:
    WeekLanes(WorklogStore& store, QWidget* parent = nullptr);

    void setWeekLayout(const WeekLayout* layout);
    void setDelayedCallScheduler(DelayedCallScheduler scheduler) { m_schedule = std::move(scheduler); }
    const std::optional<QUuid>& hoveredBlockID() const { return m_hovered; }
    // The card the keyboard is on: arrows move between cards, Return opens its entry, Shift+Return its day.
    std::optional<WeekLayout::Hit> focusedCard() const;
    // Every block and open-slot card as an element for assistive technology.
    std::vector<PaintedPart> paintedParts() const override;
    void pressPart(const QString& identifier) override;
    void focusPart(const QString& identifier) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The cards of a day in time order, slots and blocks together.
    std::vector<WeekLayout::Hit> cardsOf(std::size_t day) const;
    void moveFocus(int dayStep, int cardStep);
    void enterDay(const WeekLayout::Hit& hit);
    QRectF frameOf(const WeekLayout::Hit& hit) const;
    // "weekBlock-" and the block's id, or "weekGap-", the day's identifier, "-" and the start.
    QString cardIdentifier(const WeekLayout::Hit& hit) const;
    std::optional<WeekLayout::Hit> cardNamed(const QString& identifier) const;
    // Tells assistive technology which card the keyboard is on.
    void announceFocus();
    void paintSlot(QPainter& p, const OpenSlot& slot, QRectF frame) const;
    // How many blocks of the day are not drawn, beyond the bound.
    void paintHiddenBlocks(QPainter& p, const WeekLayout::Day& d) const;
    void paintBlock(QPainter& p, const TimeBlock& block, QRectF frame) const;
    void singleClick(const WeekLayout::Hit& hit);
    QPixmap cardPixmap(QSizeF size, const QColor& fill, std::optional<QColor> bar, bool dashed) const;

    // The fonts and metrics the cards use, made once: a week repaints up to a few hundred cards.
    struct CardFont {
        QFont font;
        QFontMetricsF metrics{QFont()};
    };
    struct CardFonts {
        CardFont slotSmall, slotLarge, slotTitle, title11, title12, time, word;
    };
    const CardFonts& fonts() const;
    const QString& drawnTitle(const TimeBlock& block) const;
    mutable std::optional<CardFonts> m_fonts;
    mutable QHash<QString, QString> m_drawnTitles;

    WorklogStore& m_store;
    const WeekLayout* m_layout = nullptr;
    std::optional<QUuid> m_hovered;
    DelayedCallScheduler m_schedule;
    std::unique_ptr<DelayedCall> m_pendingClick;
    bool m_pressOnCard = false;
    // The focused card by day and start, so that it survives a new layout.
    std::optional<std::pair<std::size_t, std::int64_t>> m_focus;
};

} // namespace kavel
