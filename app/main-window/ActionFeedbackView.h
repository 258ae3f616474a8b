#pragma once

#include "calendar/model/DelayedCall.h"
#include "store/WorklogActionFeedback.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace kavel {

class PlainButton;
class WorklogStore;

// The action toast: names the last undoable action and offers its undo. It asks the store to
// dismiss it 6 seconds after it was last left alone; the pointer over it or the focus on its
// undo button pauses that countdown, and each end of a pause starts the full 6 seconds again.
class ActionFeedbackView final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds countdown{6000};

    ActionFeedbackView(WorklogStore& store, WorklogActionFeedback feedback, DelayedCallScheduler scheduler,
                       QWidget* parent = nullptr);
    ~ActionFeedbackView() override;

    const WorklogActionFeedback& feedback() const { return m_feedback; }
    bool paused() const { return m_hovering || m_focused; }
    // What the toast announced to assistive technology when it came on screen.
    const QString& announcement() const { return m_announcement; }
    PlainButton* undoButton() const { return m_undo; }
    // The countdown ran out: the toast leaves with a short fade (the close button's does not).
    bool timedOut() const { return m_timedOut; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setPaused(bool hovering, bool focused);
    void restartCountdown();
    void refreshUndo();

    WorklogStore& m_store;
    WorklogActionFeedback m_feedback;
    DelayedCallScheduler m_scheduler;
    std::unique_ptr<DelayedCall> m_task;
    PlainButton* m_undo = nullptr;
    bool m_hovering = false;
    bool m_focused = false;
    bool m_announced = false;
    bool m_timedOut = false;
    QString m_announcement;
};

} // namespace kavel
