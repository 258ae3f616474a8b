#pragma once

#include "calendar/model/CalendarEventSnapshot.h"
#include "companion/model/CompanionCalendarMode.h"
#include "companion/model/CompanionCue.h"
#include "companion/model/CompanionSession.h"
#include "foundation/core/Date.h"
#include "store/CompanionLink.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QEvent;
class QTimer;
class QWidget;

namespace kavel {

class CompanionDesktopFigure;
class CompanionDictation;
class CompanionPresenting;
class Defaults;
class MeetingAgendaService;
class SystemEvents;
class WorklogStore;

// The companion's one model object: a live time tracker whose sessions live in the store's
// companion journal. It keeps the companion's settings and the window's transient state, runs
// a one-second heartbeat that checkpoints the live session and closes it safely after sleep,
// clock jumps, stalls and zone changes, follows today's meetings and books reviewed sessions.
//
// Lives on the GUI thread. `changed` names a property and fires only when its value really
// changed; the settings' writes to the defaults happen on every assignment.
class CompanionController final : public CompanionLink {
    Q_OBJECT
public:
    enum class Property {
        now, selectedID, area, error, feedback, waitingForDictation, compact, pinned, motivation, calendarMode,
        introduction, characterVisible, gentlePrompts, desktopEnabled, quietUntil, successUntil, focusTarget,
        editingText,
    };
    Q_ENUM(Property)

    static inline const QString compactKey = QStringLiteral("companion.compact");
    static inline const QString pinnedKey = QStringLiteral("companion.pinned");
    static inline const QString motivationKey = QStringLiteral("companion.motivation");
    static inline const QString calendarModeKey = QStringLiteral("companion.calendarMode");
    static inline const QString introducedKey = QStringLiteral("companion.introduced");
    static inline const QString characterVisibleKey = QStringLiteral("companion.characterVisible");
    static inline const QString gentlePromptsKey = QStringLiteral("companion.gentlePrompts");
    static inline const QString desktopEnabledKey = QStringLiteral("companion.desktopEnabled");
    static inline const QString desktopPositionKey = QStringLiteral("companion.desktopPosition");

    static inline const QString titleEditor = QStringLiteral("companionTitle");
    static inline const QString noteEditor = QStringLiteral("companionNote");
    static inline const QString titleAnchor = QStringLiteral("companionTitleAnchor");
    static inline const QString noteAnchor = QStringLiteral("companionNoteAnchor");

    // Seconds.
    static constexpr double typingWindow = 20;
    static constexpr double clockJumpTolerance = 3;
    static constexpr double longestTickGap = 30;
    static constexpr double checkpointInterval = 15;
    static constexpr double meetingStartTolerance = 5;
    static constexpr double workPointInterval = 900;
    static constexpr double candidateLead = 120;
    static constexpr double successDisplay = 6;
    static constexpr double promptQuietTime = 900;

    using Clock = std::function<Date()>;
    using Uptime = std::function<double()>;
    using SessionChange = std::function<void(CompanionSession&)>;

    // Seconds of CLOCK_MONOTONIC, which stands still while the machine sleeps: a sleep shows as a
    // wall-clock gap that the uptime did not see.
    static double systemUptime();

    // `defaults` null: the settings take their defaults and nothing is written. `ticking` starts
    // the heartbeat and the suspension hooks on `events` (when given); both only when `enabled`.
    // `dictation` null: no dictation ever locks the companion.
    CompanionController(WorklogStore& store, MeetingAgendaService& meetings, Defaults* defaults, Clock clock,
                        Uptime uptime, bool ticking, bool enabled, CompanionDictation* dictation = nullptr,
                        SystemEvents* events = nullptr, QObject* parent = nullptr);
    ~CompanionController() override;

    bool enabled() const { return m_enabled; }
    WorklogStore& store() const { return m_store; }
    MeetingAgendaService& meetings() const { return m_meetings; }
    // The heartbeat, while it runs.
    const QTimer* heartbeat() const { return m_timer; }

    // --- Sessions
    // The first running or paused session of the journal.
    const CompanionSession* active() const override;
    // The journal's session with the selected id.
    const CompanionSession* session() const;
    // Ready and review sessions other than the selected one, in journal order.
    std::vector<CompanionSession> pending() const;
    std::vector<CompanionSession> reviews() const;

    // --- State shown by the window and the figure
    // The clock itself; `now` is its reading at the last heartbeat.
    const Clock& clock() const { return m_clock; }
    Date now() const override { return m_now; }
    const std::optional<QUuid>& selectedID() const { return m_selectedID; }
    int area() const { return m_area; }
    void setArea(int area);
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<QString>& feedback() const { return m_feedback; }
    bool waitingForDictation() const { return m_waitingForDictation; }
    const std::optional<Date>& quietUntil() const { return m_quietUntil; }
    void setQuietUntil(std::optional<Date> until);
    const std::optional<Date>& successUntil() const { return m_successUntil; }
    const std::optional<QString>& focusTarget() const { return m_focusTarget; }
    bool editingText() const { return m_editingText; }
    bool introduction() const { return m_introduction; }

    // --- Settings; every assignment writes its key
    bool compact() const { return m_compact; }
    void setCompact(bool value);
    bool pinned() const { return m_pinned; }
    void setPinned(bool value);
    bool motivation() const { return m_motivation; }
    void setMotivation(bool value);
    CompanionCalendarMode calendarMode() const { return m_calendarMode; }
    void setCalendarMode(CompanionCalendarMode mode);
    bool characterVisible() const { return m_characterVisible; }
    void setCharacterVisible(bool value);
    bool gentlePrompts() const { return m_gentlePrompts; }
    void setGentlePrompts(bool value);
    bool desktopEnabled() const { return m_desktopEnabled; }
    void setDesktopEnabled(bool value);

    // --- What the figure says, and the meetings it may offer
    CompanionCue cue() const;
    std::vector<CalendarEventSnapshot> calendarCandidates() const;
    // A dictation owns the companion's text fields: selection and sessions stay as they are.
    bool navigationLocked() const;
    // The dictation the companion hands its fields to; none: it never dictates.
    CompanionDictation* dictation() const { return m_dictation; }

    // --- Heartbeat and suspension
    void tick();
    // Closes the live session now, flagged for checking, and drops a dictation that holds the fields.
    void suspend() override;

    // --- Session actions
    // Changes one session in place (`id` none: the selected one); `flush` saves at once.
    void update(const SessionChange& change, std::optional<QUuid> id, bool flush);
    void newDraft(const QString& title, const QString& references);
    void select(const QUuid& id);
    void startOrPause();
    void stopActive() override;
    void save();
    void switchTask();
    void discard();
    void typed(bool note);
    void focusEntry(bool note);
    void dictate(bool note);
    void finishIntroduction();
    // The text a new work point adds at the end of the notes: a bullet, on a line of its own.
    static QString bulletInsertion(const QString& notes);

    // --- Meetings and day planning
    void switchToMeeting(const CalendarEventSnapshot& event);
    void resumePrevious();
    void ignore(const CalendarEventSnapshot& event);
    void prepare(const TimeBlock& block, Date day);
    void edit(const TimeBlock& block, Date day);
    void fillGap(std::int64_t start, std::int64_t end, Date day);

    // --- The window "Kavelys Zuhause"
    // Where the window keeps its frame between showings.
    static inline const QString frameKey = QStringLiteral("KavelWorklogCompanion");
    // Opens the window or brings it forward, on the selected session, else the live one, the
    // first to check or a new draft; switches the desktop figure on. Nothing while switched off.
    void show() override;
    // The window, while it is open.
    QWidget* panel() const;
    // The window is closing: a dictation into it is dropped, the window forgotten and the log
    // saved at once. A live session keeps running. Any other window: nothing.
    void windowWillClose(QWidget* window);
    // Makes the window and the desktop figure; it outlives the controller. None: neither shows.
    CompanionPresenting* presenter = nullptr;
    // Registers the shown window under the companion's id, and forgets it on close.
    std::function<void(QWidget* window, const QUuid& id)> registerPanel;
    std::function<void(const QUuid& id)> removePanel;
    // --- Kavely on the desktop
    // Shows the figure when the companion is enabled and the user wants it on the desktop, at its
    // stored position kept on a screen; removes it otherwise. A figure already shown stays put.
    void restoreDesktop();
    // Keeps the figure that was dragged on a screen and stores where it stands.
    void rememberDesktopPosition();
    // The figure's window while it is shown.
    QWidget* desktopFigure() const;

    // --- What the companion window provides (none while it does not exist)
    // The user is typing in one of the window's text fields.
    std::function<bool()> isTypingInWindow;
    // Hands the text of a field still being edited to the session before a booking.
    std::function<void()> commitEditor;
    // Asks whether the selected draft is to be discarded; without it nothing is discarded.
    std::function<bool()> confirmDiscard;
    // Puts the caret at the end of the field with that identifier; false when there is none.
    std::function<bool(const QString& editorIdentifier)> focusEditor;
    // Inserts text at the end of the notes field it has just focused.
    std::function<void(const QString& text)> insertIntoNotes;
    // The current text of the notes field.
    std::function<QString()> notesText;

Q_SIGNALS:
    void changed(kavel::CompanionController::Property property);

protected:
    // Watches the window for its close and for moves and resizes to keep.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <typename T>
    void assign(T& member, T value, Property property);
    void setNow(Date now);
    void setSelectedID(std::optional<QUuid> id);
    void setError(std::optional<QString> text);
    void setFeedback(std::optional<QString> text);
    void setWaitingForDictation(bool value);
    void setSuccessUntil(std::optional<Date> until);
    void setFocusTarget(std::optional<QString> target);
    void setEditingText(bool value);
    void setIntroduction(bool value);
    void writeBool(const QString& key, bool value);
    // The window's sizes for the current layout; every call undoes a size the user dragged.
    void resizePanel();
    // Lifts the window above others while pinned, keeping where it is.
    void applyPinned();
    void saveFrame();

    void readSettings();
    void startTicking(SystemEvents* events);
    QString currentZoneIdentifier() const;
    QString storeZoneIdentifier() const;
    bool isRecording() const;
    // The first review session, the live one before it: what shows after a booking or a discard.
    std::optional<QUuid> nextSelection() const;
    void switchAutomatically();
    std::optional<QString> meetingRefusal(const CalendarEventSnapshot& event) const;
    std::optional<Date> dayMinute(Date day, std::int64_t minute) const;
    // The heartbeat's part for the desktop figure: back onto a screen when it left them.
    void keepDesktopOnScreen();

    WorklogStore& m_store;
    MeetingAgendaService& m_meetings;
    bool m_enabled;
    Defaults* m_defaults;
    Clock m_clock;
    Uptime m_uptime;
    CompanionDictation* m_dictation;
    QTimer* m_timer = nullptr;
    QPointer<QWidget> m_panel;
    const QUuid m_windowID = QUuid::createUuid();
    QTimer* m_frameSave = nullptr;

    Date m_previousTick;
    double m_previousUptime = 0;
    Date m_lastCheckpoint;
    std::set<QString> m_ignoredEvents;
    Date m_lastTypingAt = Date::distantPast();
    std::map<QUuid, Date> m_lastPointAt;

    Date m_now;
    std::optional<QUuid> m_selectedID;
    int m_area = 1;
    std::optional<QString> m_error;
    std::optional<QString> m_feedback;
    bool m_waitingForDictation = false;
    bool m_compact = false;
    bool m_pinned = true;
    bool m_motivation = true;
    CompanionCalendarMode m_calendarMode = CompanionCalendarMode::suggest;
    bool m_introduction = true;
    bool m_characterVisible = true;
    bool m_gentlePrompts = true;
    bool m_desktopEnabled = false;
    std::optional<Date> m_quietUntil;
    std::optional<Date> m_successUntil;
    std::optional<QString> m_focusTarget;
    bool m_editingText = false;
    std::unique_ptr<CompanionDesktopFigure> m_desktopPanel;
};

} // namespace kavel
