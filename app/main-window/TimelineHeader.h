#pragma once

#include "foundation/core/Calendar.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QHBoxLayout;

namespace kavel {

class AIAvailability;
class ContentViewState;
class KavelButton;
class KavelIconButton;
class PlainButton;
class ToneLabel;
class WorklogStore;

// The bar above the timeline: the sidebar button, the way back to an overview, the period
// navigation with its date picker, and the main actions (search, AI entry, report, new entry,
// settings). New entry is also Ctrl+N.
class TimelineHeader final : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<QWidget*(QWidget* parent)> sidebarButton;
        AIAvailability* ai = nullptr;
        std::function<void()> openSettings;
        std::function<Calendar()> currentCalendar;
        bool canResetDay = false;
        // The reset button asks for the confirmation through this.
        std::function<void()> requestReset;
    };

    TimelineHeader(WorklogStore& store, ContentViewState& state, Hooks hooks, QWidget* parent = nullptr);
    ~TimelineHeader() override;

    void refresh();
    // The new-entry action of the button and of Ctrl+N.
    void newEntry();
    // The start minute a new entry asks for.
    std::int64_t newEntryStart() const;
    QWidget* datePickerPopover() const { return m_popover; }
    bool isCompact() const { return m_compact; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showDatePicker(bool shown);
    QWidget* buildDatePicker();
    void applyCompact();

    WorklogStore& m_store;
    ContentViewState& m_state;
    Hooks m_hooks;
    QWidget* m_sidebarButton = nullptr;
    PlainButton* m_back = nullptr;
    KavelIconButton* m_previous = nullptr;
    KavelIconButton* m_next = nullptr;
    PlainButton* m_dateButton = nullptr;
    ToneLabel* m_title = nullptr;
    ToneLabel* m_subtitle = nullptr;
    KavelIconButton* m_search = nullptr;
    KavelButton* m_ai = nullptr;
    KavelIconButton* m_report = nullptr;
    KavelButton* m_newEntry = nullptr;
    KavelIconButton* m_settings = nullptr;
    QPointer<QWidget> m_popover;
    bool m_compact = false;
};

} // namespace kavel
