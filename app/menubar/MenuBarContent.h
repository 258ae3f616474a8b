#pragma once

#include "foundation/core/Calendar.h"
#include "menubar/model/MenuAgendaRow.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QMenu;
class QVBoxLayout;

namespace kavel {

class CalendarService;
class KavelButton;
class MeetingAgendaService;
class MenuAgendaList;
class MenuAgendaStrip;
class MenuPlainButton;
class ReminderActions;
class WorklogStore;
class WorklogStoreSettingsRequests;

// What the panel acts on besides the store and the agenda; empty hooks do nothing.
struct MenuBarContentServices {
    ReminderActions* reminders = nullptr;
    // Opens the quick-capture panel with no reminder.
    std::function<void()> quickCapture;
    // The main window, brought forward with the focus.
    std::function<void()> openMain;
    // The one Settings window; a request flag set just before picks its pane.
    std::function<void()> openSettings;
    // Through the quit guard.
    std::function<void()> quit;
    // The user's current calendar; the system's when empty.
    std::function<Calendar()> currentCalendar;
    std::function<bool()> reduceMotion;
    // The example content of the guided introduction: nothing leaves the panel.
    bool guidedPreview = false;
};

// The menu bar's panel: the clock, the day's agenda as a strip and as a list, meeting links,
// capturing what the user does now, an open reminder, and the ways into Settings and out.
// Everything follows the store, the agenda, the calendar and the language as they change;
// everything time-dependent reads the agenda's now, never the clock.
class MenuBarContent final : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 470;

    MenuBarContent(WorklogStore& store, MeetingAgendaService& meetings, MenuBarContentServices services,
                   QWidget* parent = nullptr);
    ~MenuBarContent() override;

    std::vector<MenuAgendaRow> rows() const;
    // The first row still to come or under way with a meeting link, not all-day.
    std::optional<MenuAgendaRow> joinable() const;
    // The rule for "Was machst du gerade?": a work window holds the minute of now and nothing
    // covers it.
    bool capturesNow() const;

    const std::optional<QString>& hoveredAgendaRowID() const { return m_hovered; }
    void setHoveredAgendaRowID(const std::optional<QString>& id);
    const std::optional<QString>& guidedPreviewMessage() const { return m_previewMessage; }

    // Takes its own copy: joining reads the calendar again, which redraws the row that asked.
    void join(MenuAgendaRow row);
    // The action of a block row's body.
    void openBlock(const QUuid& blockID);

    MenuAgendaList& agendaList() const { return *m_list; }
    MenuAgendaStrip& agendaStrip() const { return *m_strip; }
    QMenu& settingsMenu() const { return *m_settingsMenu; }

private:
    void build();
    void buildHeader(QVBoxLayout& stack);
    void buildCompanionRow(QVBoxLayout& stack);
    void buildStrip(QVBoxLayout& stack);
    void buildTodayRow(QVBoxLayout& stack);
    void buildAgenda(QVBoxLayout& stack);
    void buildStaleNotice(QVBoxLayout& stack);
    void buildCalendarChooser(QVBoxLayout& stack);
    void buildPreviewFooter(QVBoxLayout& stack);
    void buildFooter(QVBoxLayout& stack);
    void buildSettingsRow(QVBoxLayout& footer);
    void refresh();
    // The companion row follows the companion linked to the store, and its clock while linked.
    void followCompanion();
    void refreshCompanion();
    void retranslate();
    Calendar currentCalendar() const;
    bool calendarReady() const;
    void openSettingsWith(void (WorklogStoreSettingsRequests::*request)(bool));
    // Runs one of the services when the creator gave it.
    std::function<void()> service(std::function<void()> MenuBarContentServices::*action) const;

    WorklogStore& m_store;
    MeetingAgendaService& m_meetings;
    MenuBarContentServices m_services;
    std::optional<QString> m_hovered;
    std::optional<QString> m_previewMessage;
    bool m_listShown = false;
    bool m_refreshing = false;

    QLabel* m_clock = nullptr;
    MenuPlainButton* m_refresh = nullptr;
    QWidget* m_companionRow = nullptr;
    MenuPlainButton* m_openCompanion = nullptr;
    QLabel* m_companionTime = nullptr;
    MenuPlainButton* m_stopCompanion = nullptr;
    QMetaObject::Connection m_companionNow;
    MenuAgendaStrip* m_strip = nullptr;
    QLabel* m_today = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_count = nullptr;
    QWidget* m_empty = nullptr;
    QLabel* m_emptyText = nullptr;
    MenuAgendaList* m_list = nullptr;
    QLabel* m_stale = nullptr;
    QWidget* m_chooseCalendarRow = nullptr;
    MenuPlainButton* m_chooseCalendar = nullptr;
    QWidget* m_previewFooter = nullptr;
    QLabel* m_previewMessageLabel = nullptr;
    QLabel* m_previewNote = nullptr;
    QWidget* m_footer = nullptr;
    KavelButton* m_capture = nullptr;
    QLabel* m_noJoinable = nullptr;
    QLabel* m_actionMessage = nullptr;
    MenuPlainButton* m_reminder = nullptr;
    MenuPlainButton* m_quickCapture = nullptr;
    MenuPlainButton* m_openMain = nullptr;
    QCheckBox* m_showTitles = nullptr;
    MenuPlainButton* m_settingsButton = nullptr;
    QMenu* m_settingsMenu = nullptr;
    MenuPlainButton* m_settings = nullptr;
    MenuPlainButton* m_quit = nullptr;
};

} // namespace kavel
