#pragma once

#include "calendar/model/DelayedCall.h"
#include "settings/SettingsServices.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QVBoxLayout;

namespace kavel {

class CalendarService;
class KavelButton;
class PlainButton;
class RadioChoice;
class SymbolView;
class WorklogStore;

// The connection of the work log to one calendar of the system, read only: the access, its
// request, the choice of the source calendar, reading the list and the events again, and the last
// calendar error. While access is granted but the list stays empty it reads the list again, three
// times, three seconds apart. It re-reads the access when it appears, when the session becomes
// active and (once per burst, 300 ms after the last) when the calendar store reports a change.
class CalendarConnectionView final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds retrySpacing{3000};
    static constexpr int retries = 3;
    static constexpr std::chrono::milliseconds changeDebounce{300};
    // The picker's value while no calendar is chosen; choosing it does nothing.
    static inline const QString choiceRequired = QStringLiteral("__calendar_choice_required__");

    // `onSelection` runs after every calendar the user picks (none here; the introduction's).
    CalendarConnectionView(WorklogStore& store, const SettingsServices& services,
                           std::function<void()> onSelection = {}, QWidget* parent = nullptr);
    ~CalendarConnectionView() override;

private:
    void buildAccess(QVBoxLayout& column);
    void buildAccessButtons(QVBoxLayout& access);
    void buildConnect(QVBoxLayout& column);
    void followChanges(const SettingsServices& services);
    void refresh();
    void choose(const QString& value);
    void restartRetries();
    void retry();
    void calendarStoreChanged();
    std::unique_ptr<DelayedCall> later(std::chrono::milliseconds delay, std::function<void()> action) const;
    CalendarService& service() const;

    WorklogStore& m_store;
    DelayedCallScheduler m_delayedCalls;
    std::function<void(std::function<void()>)> m_watchCalendarChanges;
    std::function<void()> m_onSelection;
    QWidget* m_access = nullptr;
    SymbolView* m_accessSymbol = nullptr;
    QLabel* m_accessLine = nullptr;
    RadioChoice* m_picker = nullptr;
    QWidget* m_loading = nullptr;
    QLabel* m_noCalendars = nullptr;
    QLabel* m_missingPart = nullptr;
    QLabel* m_tooLarge = nullptr;
    QLabel* m_selection = nullptr;
    KavelButton* m_import = nullptr;
    QWidget* m_connect = nullptr;
    QLabel* m_denied = nullptr;
    KavelButton* m_connectButton = nullptr;
    QLabel* m_error = nullptr;
    std::unique_ptr<DelayedCall> m_retry;
    std::unique_ptr<DelayedCall> m_debounce;
    int m_attempt = 0;
    bool m_fullAccess = false;
};

} // namespace kavel
