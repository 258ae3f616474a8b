#pragma once

#include "domain/models/OpenSlot.h"

#include <QWidget>

#include <cstdint>

namespace kavel {

// The dark card beside a block being moved: where it would land, its length, where it came
// from, and the free gap there or the blocks it would overlap. Ignores the pointer.
class MoveDragCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardWidth = 286;

    explicit MoveDragCard(QWidget* parent = nullptr);

    const MovePreview& preview() const { return m_preview; }
    void setPreview(const MovePreview& preview);

    // "FREI", "1 KONFLIKT" or "n KONFLIKTE".
    static QString statusText(const MovePreview& preview);
    // The lines under the times: the free gap, or up to three overlaps and how many more.
    static QStringList detailLines(const MovePreview& preview);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MovePreview m_preview;
};

// The dark card beside a block being resized: the new span, its length, and the overlaps.
class ResizeDragCard final : public QWidget {
    Q_OBJECT
public:
    explicit ResizeDragCard(QWidget* parent = nullptr);

    void setSpan(std::int64_t startMinute, std::int64_t endMinute, std::int64_t conflicts);
    std::int64_t startMinute() const { return m_start; }
    std::int64_t endMinute() const { return m_end; }
    std::int64_t conflicts() const { return m_conflicts; }

    // The length and " · Frei" or " · n Überschneidungen".
    static QString detailText(std::int64_t startMinute, std::int64_t endMinute, std::int64_t conflicts);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::int64_t m_start = 0;
    std::int64_t m_end = 0;
    std::int64_t m_conflicts = 0;
};

} // namespace kavel
