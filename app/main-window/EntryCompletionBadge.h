#pragma once

#include "calendar/model/DelayedCall.h"
#include "store/EntryCompletion.h"

#include <QWidget>

#include <functional>
#include <memory>

class QVariantAnimation;

namespace kavel {

// The small capsule after a confirmed entry: fades in, stays 1.4 seconds, fades out in 0.18
// seconds and then calls `dismiss` once. It never takes clicks.
class EntryCompletionBadge final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds shownFor{1400};
    static constexpr std::chrono::milliseconds fadeOut{180};

    EntryCompletionBadge(EntryCompletion completion, std::function<void()> dismiss, DelayedCallScheduler scheduler,
                         bool reduceMotion, QWidget* parent = nullptr);
    ~EntryCompletionBadge() override;

    const EntryCompletion& completion() const { return m_completion; }
    bool isShown() const { return m_visible; }
    // The fill's opacity: stronger when every open item is done.
    double fillOpacity() const { return m_completion.allOpenItemsCompleted ? 0.3 : 0.16; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setShown(bool visible, int milliseconds);

    EntryCompletion m_completion;
    std::function<void()> m_dismiss;
    DelayedCallScheduler m_scheduler;
    bool m_reduceMotion = false;
    bool m_started = false;
    bool m_visible = false;
    double m_progress = 0; // 0 hidden ... 1 shown, as drawn
    QVariantAnimation* m_animation = nullptr;
    std::unique_ptr<DelayedCall> m_task;
};

} // namespace kavel
