#pragma once

#include "calendar/model/DelayedCall.h"
#include "domain/models/TimeBlock.h"
#include "foundation/core/Date.h"

#include <chrono>
#include <functional>
#include <vector>

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace kavel {

class EmptyDayGuidanceView;
class KavelIconButton;
class OpenSlotCard;
class WorklogStore;

// The column beside the day timeline that turns the selected day's open slots into cards: the
// missing stretches and the calendar copies to review, a button to fill them all at once, or the
// empty-day guidance when nothing is open; then the day's working hours and its totals. It keeps
// nothing of its own: every change of the store draws it afresh, and so does a move of `now`
// that changes which slots are open; a move that only lets the same slots grow updates their
// cards in place, so the list keeps its scroll position and focus. Collapsed it is a thin strip
// with its toggle. When an edit of the day's blocks changes the cards, leaving cards dissolve and
// new ones fade in; a move of `now` or another day changes them at once.
class GapsPanelView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int expandedWidth = 224;
    static constexpr int collapsedWidth = 38;
    static constexpr std::chrono::milliseconds motionDuration{320};
    static constexpr std::chrono::milliseconds reducedMotionDuration{120};

    GapsPanelView(WorklogStore& store, Date now, QWidget* parent = nullptr);

    void setNow(Date now);
    // The frames of the cards' animations; empty: QTimer.
    void setFrameScheduler(DelayedCallScheduler scheduler);
    // The system's reduce-motion setting, read whenever cards change: leaving cards only fade,
    // and faster.
    void setReduceMotion(std::function<bool()> reduceMotion);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    // The same cards with their slots as they are at `m_now`; false when the slots differ from
    // the cards and only a rebuild shows them.
    bool updateInPlace();
    QString totalsText() const;
    QWidget* makeList();
    // A card or the bulk button as the last build showed it.
    struct Shown {
        QString key;
        QPixmap picture; // taken only when the change animates
        QRect place;     // in the panel's coordinates
    };
    // Dissolves what the old list showed and the new one does not; fades in what is new.
    void animateChanges(const std::vector<Shown>& shown, bool animate);

    WorklogStore& m_store;
    Date m_now;
    DelayedCallScheduler m_frames;
    std::function<bool()> m_reduceMotion;
    // What the last build showed: only an edit of the same day's blocks animates.
    Date m_shownDate;
    std::vector<TimeBlock> m_shownBlocks;
    bool m_built = false;
    QLabel* m_caption = nullptr;
    QLabel* m_badge = nullptr;
    KavelIconButton* m_toggle = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QScrollArea> m_scroll;
    // What the current list holds, in its order.
    std::vector<QPointer<OpenSlotCard>> m_cards;
    QPointer<EmptyDayGuidanceView> m_guidance;
    QPointer<QLabel> m_totals;
};

} // namespace kavel
