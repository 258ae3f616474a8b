#pragma once

#include "domain/models/TimeBlock.h"
#include "workflows/entry/CoveringOverlayHost.h"

#include <vector>

class QLabel;
class QVBoxLayout;

namespace kavel {

class KavelButton;

// The calendar copies of one open slot, one card each, to be taken into the log as work or as a
// pause, edited in the entry details, or dropped. Every decision is a store operation of its
// own; a decided copy leaves the list because it is no longer a copy. The window shows the
// overlay while `shows` holds; closing it only ends the review.
class CalendarReviewView final : public CoveringOverlayHost {
    Q_OBJECT
public:
    explicit CalendarReviewView(WorklogStore& store, QWidget* parent = nullptr);

    // The review ids are set (the entry detail overlay goes first when both could show).
    static bool shows(const WorklogStore& store);
    // The selected day's calendar copies under review, in the day's order.
    std::vector<TimeBlock> candidates() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild();
    void applyTexts();
    void close();

    QLabel* m_heading = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_cards = nullptr;
    QLabel* m_allReviewed = nullptr;
    KavelButton* m_done = nullptr;
    // What the cards show, so that an unrelated change of the store does not rebuild them.
    std::vector<TimeBlock> m_shown;
    bool m_built = false;
};

} // namespace kavel
