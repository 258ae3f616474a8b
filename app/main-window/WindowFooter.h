#pragma once

#include "calendar/model/DelayedCall.h"
#include "domain/features/TimeSummary.h"
#include "foundation/core/Date.h"
#include "main-window/EntryCompletionBadge.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace kavel {

class ContentViewState;

class PlainButton;
class ToneLabel;
class WorklogStore;

// The bar under the timeline: the shown days' worked, pause and open time (and parallel minutes
// when blocks overlap), where the data lives or the completion badge in its place, and the
// keyboard-shortcut help.
class WindowFooter final : public QWidget {
    Q_OBJECT
public:
    WindowFooter(WorklogStore& store, ContentViewState& state, DelayedCallScheduler scheduler,
                 std::function<bool()> reduceMotion, QWidget* parent = nullptr);
    ~WindowFooter() override;

    // Every field summed over the visible days, each day up to `now`.
    static TimeSummary totals(const WorklogStore& store, Date now);
    // Where the data lives, for the footer's status area.
    static QString storageText(const WorklogStore& store);

    void refresh();
    EntryCompletionBadge* badge() const { return m_badge; }
    QWidget* shortcutPanel() const { return m_panel; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshBadge();
    void fitRow();
    void showPanel(bool shown);
    QWidget* buildPanel();

    WorklogStore& m_store;
    ContentViewState& m_state;
    DelayedCallScheduler m_scheduler;
    std::function<bool()> m_reduceMotion;
    ToneLabel* m_worked = nullptr;
    ToneLabel* m_paused = nullptr;
    ToneLabel* m_missing = nullptr;
    ToneLabel* m_parallel = nullptr;
    ToneLabel* m_storage = nullptr;
    QWidget* m_status = nullptr;
    QPointer<EntryCompletionBadge> m_badge;
    PlainButton* m_help = nullptr;
    QPointer<QWidget> m_panel;
};

} // namespace kavel
