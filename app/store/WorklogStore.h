#pragma once

#include "ai/model/AIPromptTemplate.h"
#include "calendar/model/DelayedCall.h"
#include "capture/model/BulkEntryDraft.h"
#include "companion/model/CompanionJournal.h"
#include "foundation/core/Calendar.h"
#include "foundation/core/Date.h"
#include "foundation/core/DateInterval.h"
#include "foundation/l10n/LocalizedMessage.h"
#include "domain/features/PendingChange.h"
#include "domain/features/ReminderDecision.h"
#include "domain/features/ReminderSettings.h"
#include "domain/features/TimeSummary.h"
#include "domain/features/WorklogReport.h"
#include "domain/models/MinuteRange.h"
#include "domain/models/OpenSlot.h"
#include "domain/models/ReportPreferences.h"
#include "domain/models/TimeBlock.h"
#include "domain/models/WorkSchedule.h"
#include "domain/references/ReferenceColorToken.h"
#include "domain/references/ReferenceKind.h"
#include "domain/references/ReferenceStyle.h"
#include "domain/references/WorklogReference.h"
#include "persistence/WorklogSnapshot.h"
#include "statistics/model/AppSection.h"
#include "statistics/model/StatisticsConfiguration.h"
#include "statistics/model/StatisticsQuery.h"
#include "store/EntryCompletion.h"
#include "store/TimelineScrollOffsets.h"
#include "store/WorklogActionFeedback.h"
#include "store/WorklogInitialContent.h"
#include "store/WorklogSearchScope.h"
#include "store/WorklogStoreEnvironment.h"
#include "store/WorklogStoreProperty.h"
#include "store/WorklogUndoAction.h"
#include "store/WorklogUndoSnapshot.h"
#include "timeline/model/DayPresentation.h"
#include "timeline/model/TimelineMode.h"
#include "timeline/model/WeekEntryDraft.h"
#include "foundation/appearance/AppAppearanceMode.h"
#include "workflows/model/WeekReportContext.h"
#include "workflows/model/WeekReview.h"
#include "workflows/model/WeekReviewSession.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace kavel {

struct BackupDocument;
struct StagedSnapshot;
struct StoreCopy;
struct CalendarEventSnapshot;
class CalendarService;
class CompanionLink;
class Defaults;
class OnboardingState;
struct RecentActivity;
struct ReferenceIndex;
class BlockReferencesCache;
class WorklogBackup;
class WorklogPersistence;
struct WorklogSearchCache;
class WorklogSearchIndex;

// The observable model object of one work log: every day's blocks and the log's settings, the
// state its windows share (selection, editors, drafts, feedback), and the persistence state.
// Several stores live side by side (the main store, demo stores, the practice store); they
// differ only by the constructor's arguments.
//
// Lives on the GUI thread. Views subscribe to `changed`, which names the property. A plain
// assignment notifies only when the value really changes (objects compare by identity);
// callbacks, the persistence, the week review session, the saved scroll offsets and the undo
// stacks notify on every assignment, and every change in place notifies. `busy` is derived and
// notifies whenever it flips.
class WorklogStore final : public QObject {
    Q_OBJECT
public:
    using Property = WorklogStoreProperty;

    // Writes a snapshot into a new store file and returns its persistence; throws on failure.
    using Recovery = std::function<std::shared_ptr<WorklogPersistence>(const WorklogSnapshot&)>;

    static constexpr std::chrono::milliseconds saveDebounce{300};
    // From taking in the rest of a long log to handing back the memory its reading freed.
    static constexpr std::chrono::milliseconds freedMemoryDelay{1000};
    static constexpr std::size_t undoLimit = 50;
    static inline const QString reportPreferencesKey = QStringLiteral("KavelWorklog.reportPreferences.v1");
    static inline const QString automaticBackupEnabledKey = QStringLiteral("automaticBackupEnabled");
    static inline const QString automaticBackupMorningKey = QStringLiteral("automaticBackupMorning");
    static inline const QString automaticBackupEveningKey = QStringLiteral("automaticBackupEvening");

    // `now` is the moment of construction (the selected day is its day). Without a
    // `calendarService` the store creates its own; without a `persistence` it keeps an empty
    // in-memory one and never saves. A demo store never saves and ignores `backup`,
    // `reportDefaults` and calendar integration. Loads (or seeds) at once; never throws.
    WorklogStore(Date now, Calendar calendar, std::shared_ptr<CalendarService> calendarService,
                 std::shared_ptr<WorklogPersistence> persistence, WorklogInitialContent initialContent,
                 bool isDemoMode, bool calendarIntegrationEnabled, std::shared_ptr<WorklogBackup> backup,
                 Defaults* reportDefaults, WorklogStoreEnvironment environment = {}, QObject* parent = nullptr);
    ~WorklogStore() override;

    // The three quick templates and the seven sample blocks every store of the process shares
    // (same ids in every store).
    static const std::vector<QuickTemplate>& defaultTemplates();
    static const std::vector<TimeBlock>& sampleBlocks();

    // --- The work log
    const WorklogDays& days() const
    {
        awaitDeferredDays();
        return m_days;
    }
    const std::vector<QuickTemplate>& quickTemplates() const { return m_quickTemplates; }
    std::int64_t coreStartMinute() const { return m_coreStartMinute; }
    std::int64_t coreEndMinute() const { return m_coreEndMinute; }
    const std::set<std::int64_t>& workingWeekdays() const { return m_workingWeekdays; }
    const std::vector<EffectiveWorkSchedule>& workSchedules() const { return m_workSchedules; }
    const std::map<Date, DayWorkOverride>& dayWorkOverrides() const { return m_dayWorkOverrides; }
    const CalendarSuppressions& calendarSuppressions() const { return m_calendarSuppressions; }
    const ReminderSettings& reminderSettings() const { return m_reminderSettings; }
    const std::map<QString, ReferenceStyle>& referenceStyles() const { return m_referenceStyles; }
    const std::vector<AIPromptTemplate>& aiPromptTemplates() const { return m_aiPromptTemplates; }
    const StatisticsConfiguration& statisticsConfiguration() const { return m_statisticsConfiguration; }
    const CompanionJournal& companionJournal() const { return m_companionJournal; }
    const Calendar& calendar() const { return m_calendar; }

    // Every assignment also drops the search cache.
    void setDays(WorklogDays days);
    void setQuickTemplates(std::vector<QuickTemplate> templates);
    void setCoreStartMinute(std::int64_t minute);
    void setCoreEndMinute(std::int64_t minute);
    void setWorkingWeekdays(std::set<std::int64_t> weekdays);
    void setWorkSchedules(std::vector<EffectiveWorkSchedule> schedules);
    void setDayWorkOverrides(std::map<Date, DayWorkOverride> overrides);
    void setCalendarSuppressions(CalendarSuppressions suppressions);
    void setReminderSettings(ReminderSettings settings);
    void setReferenceStyles(std::map<QString, ReferenceStyle> styles);
    void setAIPromptTemplates(std::vector<AIPromptTemplate> templates);
    void setStatisticsConfiguration(StatisticsConfiguration configuration);
    // Every assignment also asks for a debounced save.
    void setCompanionJournal(CompanionJournal journal);

    // --- Settings kept outside the log
    const ReportPreferences& reportPreferences() const { return m_reportPreferences; }
    // A changed value is written to the report defaults (when the store has them).
    void setReportPreferences(ReportPreferences preferences);
    Defaults* reportDefaults() const { return m_reportDefaults; }

    // --- Navigation and selection
    AppSection appSection() const { return m_appSection; }
    Date selectedDate() const { return m_selectedDate; }
    TimelineMode timelineMode() const { return m_timelineMode; }
    DayPresentation dayPresentation() const { return m_dayPresentation; }
    const std::optional<Date>& weekReturnDate() const { return m_weekReturnDate; }
    const std::optional<WeekReviewSession>& weekReviewSession() const { return m_weekReviewSession; }
    const StatisticsQuery& statisticsQuery() const { return m_statisticsQuery; }
    const std::optional<Date>& statisticsEntryOrigin() const { return m_statisticsEntryOrigin; }
    double dayScrollOffset() const { return m_dayScrollOffset; }
    double dayHorizontalOffset() const { return m_dayHorizontalOffset; }
    double weekScrollOffset() const { return m_weekScrollOffset; }
    double weekHorizontalOffset() const { return m_weekHorizontalOffset; }
    const std::optional<Date>& dayTimelineInitializedDate() const { return m_dayTimelineInitializedDate; }
    const QUuid& dayTimelineNowRequest() const { return m_dayTimelineNowRequest; }
    const QUuid& timelineScrollRestoreToken() const { return m_timelineScrollRestoreToken; }
    const std::optional<QUuid>& selectedBlockID() const { return m_selectedBlockID; }
    const std::optional<WorklogReference>& referenceFilter() const { return m_referenceFilter; }

    void setAppSection(AppSection section);
    void setSelectedDate(Date date);
    void setTimelineMode(TimelineMode mode);
    void setDayPresentation(DayPresentation presentation);
    void setWeekReturnDate(std::optional<Date> date);
    void setWeekReviewSession(std::optional<WeekReviewSession> session);
    void setStatisticsQuery(StatisticsQuery query);
    void setStatisticsEntryOrigin(std::optional<Date> date);
    void setDayScrollOffset(double offset);
    void setDayHorizontalOffset(double offset);
    void setWeekScrollOffset(double offset);
    void setWeekHorizontalOffset(double offset);
    void setDayTimelineInitializedDate(std::optional<Date> date);
    void setDayTimelineNowRequest(QUuid request);
    void setTimelineScrollRestoreToken(QUuid token);
    void setSelectedBlockID(std::optional<QUuid> id);
    void setReferenceFilter(std::optional<WorklogReference> reference);

    // --- Editors and drafts
    const std::optional<PendingChange>& pendingChange() const { return m_pendingChange; }
    const std::optional<QUuid>& editingBlockID() const { return m_editingBlockID; }
    const std::shared_ptr<WeekEntryDraft>& inlineDraft() const { return m_inlineDraft; }
    const std::optional<QUuid>& expandedBlockID() const { return m_expandedBlockID; }
    const std::shared_ptr<WeekEntryDraft>& expandedDraft() const { return m_expandedDraft; }
    const std::optional<QUuid>& titleFocusRequestID() const { return m_titleFocusRequestID; }
    const std::shared_ptr<WeekEntryDraft>& weekDraft() const { return m_weekDraft; }
    const std::optional<TimeBlock>& duplicatePlacement() const { return m_duplicatePlacement; }
    const std::optional<BulkEntryDraft>& bulkEntryDraft() const { return m_bulkEntryDraft; }
    const std::optional<QString>& bulkEntryError() const { return m_bulkEntryError; }
    const std::optional<std::vector<QUuid>>& reviewIDs() const { return m_reviewIDs; }
    const std::optional<QString>& referenceEditMessage() const { return m_referenceEditMessage; }
    const std::function<void()>& commitActiveEditor() const { return m_commitActiveEditor; }
    const std::function<bool()>& resolveAIChanges() const { return m_resolveAIChanges; }
    bool isInteracting() const { return m_isInteracting; }

    void setPendingChange(std::optional<PendingChange> change);
    void setEditingBlockID(std::optional<QUuid> id);
    void setInlineDraft(std::shared_ptr<WeekEntryDraft> draft);
    void setExpandedBlockID(std::optional<QUuid> id);
    void setExpandedDraft(std::shared_ptr<WeekEntryDraft> draft);
    void setTitleFocusRequestID(std::optional<QUuid> id);
    void setWeekDraft(std::shared_ptr<WeekEntryDraft> draft);
    void setDuplicatePlacement(std::optional<TimeBlock> block);
    void setBulkEntryDraft(std::optional<BulkEntryDraft> draft);
    void setBulkEntryError(std::optional<QString> error);
    void setReviewIDs(std::optional<std::vector<QUuid>> ids);
    void setReferenceEditMessage(std::optional<QString> message);
    // Set by the window whose editor is open; commits that editor's text.
    void setCommitActiveEditor(std::function<void()> commit);
    // Settles unsaved AI changes before leaving; answers whether the caller may go on.
    void setResolveAIChanges(std::function<bool()> resolve);
    // Set and cleared by the timeline while a block is dragged or resized.
    void setIsInteracting(bool value);

    // --- Presentation flags and requests
    bool gapsCollapsed() const { return m_gapsCollapsed; }
    bool templateFormOpen() const { return m_templateFormOpen; }
    bool searchPresented() const { return m_searchPresented; }
    bool reportPresented() const { return m_reportPresented; }
    bool aiEntriesPresented() const { return m_aiEntriesPresented; }
    bool quickCapturePresented() const { return m_quickCapturePresented; }
    bool requestCalendarSettings() const { return m_requestCalendarSettings; }
    bool requestMeetingSettings() const { return m_requestMeetingSettings; }
    bool requestMenuBarSettings() const { return m_requestMenuBarSettings; }
    bool requestDataSettings() const { return m_requestDataSettings; }
    bool calendarRefreshRequested() const { return m_calendarRefreshRequested; }

    void setTemplateFormOpen(bool value);
    // Closing the search also ends a reference filter.
    void setSearchPresented(bool value);
    void setReportPresented(bool value);
    void setAIEntriesPresented(bool value);
    void setQuickCapturePresented(bool value);
    void setRequestCalendarSettings(bool value);
    void setRequestMeetingSettings(bool value);
    void setRequestMenuBarSettings(bool value);
    void setRequestDataSettings(bool value);
    void setCalendarRefreshRequested(bool value);

    // --- Feedback
    const std::optional<WorklogActionFeedback>& actionFeedback() const { return m_actionFeedback; }
    const std::optional<EntryCompletion>& entryCompletion() const { return m_entryCompletion; }
    // The passing status, rendered in the interface language of the moment.
    std::optional<QString> statusMessage() const;
    const std::optional<ReminderDecision>& reminderNotice() const { return m_reminderNotice; }
    // The session-only banner; also the answer to a refused retry.
    const std::optional<QString>& persistenceErrorMessage() const { return m_persistenceErrorMessage; }
    // False while the banner's failure is one that trying again cannot mend (another program's
    // database, a newer version's store): no retry is offered. Changes with the banner's text.
    bool persistenceRetryOffered() const { return m_persistenceRetryOffered; }
    // The banner on what the store file keeps set aside; until dismissed or no longer so.
    const std::optional<QString>& setAsideNotice() const;
    void dismissSetAsideNotice();
    // The banner saying that the backups have become copies of the store; until dismissed.
    const std::optional<QString>& storeCopyNotice() const;
    void dismissStoreCopyNotice();
    // The day's backup before a save failed.
    const std::optional<QString>& backupWarning() const { return m_backupWarning; }
    // The last scheduled backup failed.
    const std::optional<QString>& scheduledBackupWarning() const { return m_scheduledBackupWarning; }
    // Counts successful scheduled backups; the backup list reloads when it changes.
    std::int64_t scheduledBackupRevision() const { return m_scheduledBackupRevision; }

    // The banner's dismissal sets it to none. A message of the catalogue is kept as its key and
    // values, so that a change of the language renders it anew; a text that is no key shows as it is.
    void setStatusMessage(std::optional<LocalizedMessage> message);
    // A status of several sentences, each rendered on its own, joined by a space.
    void setStatusMessage(std::vector<LocalizedMessage> sentences);
    void setReminderNotice(std::optional<ReminderDecision> notice);

    // --- Persistence state
    bool persistenceEnabled() const;
    bool loadedExistingData() const;
    // The log as last written or read; none before the first of either. A copy: the store holds
    // of its days only those that differ from its own.
    std::optional<WorklogSnapshot> lastSavedSnapshot() const;
    // The log as seeded after a failed load, until the store saves or reloads.
    const std::optional<WorklogSnapshot>& failedLoadBaseline() const;
    const Recovery& recovery() const;
    const std::shared_ptr<WorklogBackup>& backup() const;
    bool isRestoring() const { return m_isRestoring; }
    bool dataOperationActive() const { return m_dataOperationActive; }

    // Set by the application on its main store: how a restore after a failed load reaches a
    // new store file.
    void setRecovery(Recovery recovery);
    // Set and cleared by the data settings' export, import and restore and by the quit guard.
    void setDataOperationActive(bool value);

    // --- Practice, onboarding and demo
    const std::shared_ptr<OnboardingState>& introduction() const { return m_introduction; }
    bool isPracticeMode() const { return m_isPracticeMode; }
    bool practiceDictationEnabled() const { return m_practiceDictationEnabled; }
    const std::optional<AppAppearanceMode>& practiceAppearance() const { return m_practiceAppearance; }
    const std::optional<AppAppearanceMode>& practiceAppearanceChoice() const { return m_practiceAppearanceChoice; }
    bool startupDemoOffered() const { return m_startupDemoOffered; }
    const std::optional<DateInterval>& demoPeriod() const { return m_demoPeriod; }
    const std::optional<Date>& demoReferenceDate() const { return m_demoReferenceDate; }
    bool isDemoMode() const { return m_isDemoMode; }
    WorklogInitialContent initialContent() const { return m_initialContent; }

    // The application replaces the main store's introduction by one on the standard defaults.
    void setIntroduction(std::shared_ptr<OnboardingState> introduction);
    void setIsPracticeMode(bool value);
    void setPracticeDictationEnabled(bool value);
    void setPracticeAppearance(std::optional<AppAppearanceMode> mode);
    void setPracticeAppearanceChoice(std::optional<AppAppearanceMode> mode);
    void setStartupDemoOffered(bool value);
    void setDemoPeriod(std::optional<DateInterval> period);
    void setDemoReferenceDate(std::optional<Date> date);

    // --- Collaborators and callbacks (not observed)
    const std::shared_ptr<CalendarService>& calendarService() const { return m_calendarService; }
    bool calendarIntegrationEnabled() const { return m_calendarIntegrationEnabled; }
    std::function<void()> openCompanion;
    // The companion working on this store, set only by one that is switched on; none once it is
    // gone. Its coming and going notifies `companionController`.
    CompanionLink* companionController() const;
    void setCompanionController(CompanionLink* companion);
    std::function<void()> requestGeneratedDemo;
    std::function<void()> markStartupDemoHandled;
    // The clock of entry completions; the environment's clock unless replaced.
    std::function<Date()> completionNow;
    const KeepChangesPrompt& askKeepChanges() const { return m_environment.askKeepChanges; }
    // The keep-changes question about an entry's typed text; none without a way to ask.
    std::optional<KeepChangesAnswer> askKeepEntryChanges() const;
    // What the store takes from the running system, its empty members filled in; a store made
    // beside this one (the practice) takes it over.
    const WorklogStoreEnvironment& environment() const { return m_environment; }

    // --- Day queries
    // The day's blocks in their stored order; empty for a day without an entry.
    std::vector<TimeBlock> blocks(Date date) const;
    // The day's override window, else the window of the schedule in force, else the core hours
    // on a working weekday; none on a free day.
    std::optional<WorkWindow> workWindow(Date date) const;
    // The day's missing time inside its window up to now and its calendar copies to review;
    // nothing for a future day.
    std::vector<OpenSlot> openSlots(Date date, Date now) const;
    // The day's minute totals up to now: nothing counts as past on a future day.
    TimeSummary summary(Date date, Date now) const;
    // Some day holds at least one block of any kind.
    bool hasRecordedEntries() const;
    // The latest activities worth reusing as of `now`, at most `limit` (RecentActivity::suggestions).
    std::vector<RecentActivity> recentActivities(Date now, std::int64_t limit) const;

    // --- Quick templates
    // Titles are trimmed (a blank one adds or changes nothing); durations become a multiple of 5
    // from 5 to 240. None records an undo step; each schedules a debounced save.
    void addTemplate(const QString& title, std::int64_t duration);
    void removeTemplate(const QUuid& id);
    // A blank title refuses the whole call, the duration included.
    void updateTemplate(const QUuid& id, const std::optional<QString>& title,
                        std::optional<std::int64_t> duration);

    // --- Calendar copy merging
    // Rebuilds the day's linked copies of that calendar from the day's events, keeping their ids,
    // and leaves detached, suppressed and companion-held copies and everything recorded alone.
    // Returns the number of blocks built from events (not of changes); saves only on a change.
    std::int64_t applyCalendarEvents(const std::vector<CalendarEventSnapshot>& events, Date date,
                                     const QString& calendarIdentifier);

private:
    // Drops that calendar's linked copies from every day; the caller saves.
    void removeLinkedCalendarBlocks(const QString& calendarIdentifier);

public:
    // --- Calendar integration
    // The operations do nothing in a store without calendar integration, except the single-day
    // import. Reads are never made while the store is busy: they become a refresh request.
    bool calendarIntegrationPrepared() const { return m_calendarIntegrationPrepared; }
    void prepareCalendarIntegration();
    void requestCalendarAccess();
    void selectCalendar(const std::optional<QString>& identifier);
    // Imports the selected day (publishing the count on the service), or every shown day when
    // the timeline shows several (then 0). 0 when nothing was read.
    std::int64_t importSelectedCalendarEvents();
    void importVisibleWeek();
    void setCalendarEventsAutomaticallyConfirmed(bool value);
    // The heartbeat's deferred import.
    void refreshCalendarWhenIdle();

    // --- Visible dates
    // The days the timeline shows: the selected day's week (Monday first) in the week mode, else
    // the days of the day presentation around the selected day.
    std::vector<Date> visibleTimelineDates() const;

    // --- Work schedules, core hours and day overrides
    // The schedule in force on the date's day; the legacy schedule while none was ever set.
    EffectiveWorkSchedule schedule(Date date) const;
    // The working weekdays at the core hours, in force since the distant past.
    EffectiveWorkSchedule legacySchedule() const;
    // None for a day without an override; an override without a window is a free day.
    std::optional<DayWorkOverride> dayWorkOverride(Date date) const;
    // Invalid windows (start 0 to 1410, end at most 1440, at least 30 minutes) and weekdays
    // outside 1 to 7 are ignored. Changes apply from the date's day on and record no undo step.
    void setCoreHours(std::int64_t start, std::int64_t end, Date effectiveFrom);
    void setWorkWindow(const WorkWindow& window, std::int64_t weekday, Date effectiveFrom);
    // Weekdays keep their windows; a newly working weekday gets the core hours. Refused during a
    // data operation or a restore.
    void setWorkingWeekdays(const std::set<std::int64_t>& weekdays, Date effectiveFrom);
    void restoreWorkTimeDefaults(Date effectiveFrom);
    // None removes the day's override.
    void setDayWorkOverride(const std::optional<DayWorkOverride>& dayOverride, Date date);

private:
    // The one writer of every schedule change.
    void setSchedule(const std::map<std::int64_t, WorkWindow>& windows, Date effectiveFrom);
    // The week mode and the multi-day presentations show more than one day.
    bool timelineShowsSeveralDays() const;

public:
    // --- Pending changes
    // Every hand-made change of a block waits in `pendingChange` until it is confirmed here.
    // Opens a new logged entry on the selected day for the entry editor, once open drafts are
    // settled. The new candidate's id; none when the user chose to keep editing a draft.
    std::optional<QUuid> beginEntry(const QString& title, std::int64_t start, std::int64_t end);
    // New times for a block of the selected day from a drag: confirmed at once when nothing
    // overlaps, otherwise left open with its overlaps; it replaces an open change once that was
    // saved or discarded. Refused while a draft is kept; an unknown block, an unchanged one or an
    // invalid range does nothing.
    void requestTimeChange(const TimeBlock& block);
    // The blocks of the open change's day (else the selected day) that the candidate overlaps,
    // in stored order.
    std::vector<MoveOverlap> conflicts(const TimeBlock& candidate) const;
    // The candidate can be cut out of `original`: both rests and the candidate at least 10
    // minutes, and no other block of the day overlapping the candidate.
    bool splitIsValid(const TimeBlock& candidate, const TimeBlock& original, Date date) const;
    // Writes the open change as one undo step and saves at once: a new future entry becomes
    // planned; with `adjustAll` the blocks it overlaps are trimmed, else a split original is cut
    // in two. An invalid or unsplittable change stays open (the latter with a status message).
    // `adjustPrevious` is unused: no editor offers to adjust the previous block alone.
    void confirmPendingChange(bool adjustPrevious, bool adjustAll);
    void cancelPendingChange();

private:
    // The checks and the hand-over of `requestTimeChange`, without settling drafts first.
    void proposeTimeChange(const TimeBlock& block);
    // Keeps the calendar merge from bringing a removed or covered copy back on that day.
    void suppressCalendarEvent(Date dayKey, const TimeBlock& copy);
    // Drags and duplicates replace the editing state, an open change included, but only once
    // what is half edited was saved or discarded.
    bool mayReplaceEditingState();

public:
    // --- Block edits
    // All of them work on the selected day; minutes snap to multiples of 5.
    void moveBlock(const QUuid& id, std::int64_t requestedStart, MinuteRange visibleRange);
    // The block with the dragged edge applied (only the given edge moves); none for an unknown id.
    std::optional<TimeBlock> resizePreview(const QUuid& id, std::optional<std::int64_t> newStart,
                                           std::optional<std::int64_t> newEnd, MinuteRange visibleRange) const;
    void resizeBlock(const QUuid& id, std::optional<std::int64_t> newStart, std::optional<std::int64_t> newEnd,
                     MinuteRange visibleRange);
    // Removes the block as one undo step and saves at once; a removed calendar copy stays away.
    void removeBlock(const QUuid& id);
    // Takes a calendar copy or planned block into the log as work (or a pause), detached.
    void acceptCalendarBlock(const QUuid& id, bool asPause);
    // Picks up a copy of the block (as plain work, or a pause) to be placed by a click.
    void prepareDuplicate(const TimeBlock& block);
    // Opens the placed duplicate as a new pending change.
    void placeDuplicate(std::int64_t minute);

    // --- Inline and expanded editors
    // Opens a block of the selected day for typing its title and note in its card, once open
    // drafts are settled.
    void openTextMode(const QUuid& id);
    // Opens a block of the selected day in the expanded editor, once open drafts are settled.
    void openExpandedBlock(const QUuid& id);
    // Ends the inline text mode, writing a changed draft; false while the draft cannot be written.
    bool closeTextMode();
    void cancelTextMode();
    // Closes the expanded editor without writing and saves at once.
    void closeExpandedBlock();
    // Writes the expanded draft (a calendar or planned block may take `kind`); false while it
    // cannot be written or when it waits in the entry editor for its overlaps.
    bool saveExpandedDraft(std::optional<BlockKind> kind);

    // --- Bulk fill-in
    // Opens the sheet for the selected day's missing time and calendar copies to review at `now`,
    // once open drafts are settled; nothing opens over a drag, an open change or an open sheet,
    // nor when the day has nothing to fill.
    void openBulkEntry(Date now);
    // Takes the sheet's edits of one row (its texts and the confirm switch) into the open draft;
    // a row of another draft, or one the draft does not have, changes nothing.
    void updateBulkEntryRow(const BulkEntryRow& row, const QUuid& draftID);
    // Writes the modified rows as one undo step and closes the sheet; false with `bulkEntryError`
    // set when nothing or something invalid was changed, or the day changed since opening.
    bool applyBulkEntry();

    // --- Week drafts
    // Settles whatever is half edited (asking to keep editing, discard or save where typed text
    // would be lost); true when the caller may go on.
    bool resolveWeekDraft();
    // Opens the week popover's draft for a block, an open slot, or a new entry in the day's window.
    void beginWeekEntry(Date day, const std::optional<TimeBlock>& block, const std::optional<OpenSlot>& slot);
    // Writes the week draft, or hands it to the entry editor when it overlaps; true when written
    // or nothing had to be written.
    bool saveWeekDraft(bool adoptCalendar);

    // --- Creation
    // Each opens a new pending change on the selected day where the store finds room, and returns
    // the new candidate's id; none when nothing opened (no gap, or the user kept editing).
    // A template dropped onto the timeline (`anchorToGapStart`) stays where it was dropped when it
    // lands on occupied time, cut out of a single host block that has room on both sides.
    std::optional<QUuid> createFromTemplate(const QuickTemplate& quickTemplate, std::int64_t requestedStart,
                                            MinuteRange visibleRange, bool anchorToGapStart, bool focusTitle);
    // An untitled entry of `minutes`.
    std::optional<QUuid> createQuickDuration(std::int64_t minutes, std::int64_t requestedStart,
                                             MinuteRange visibleRange);
    // The activity as suggested now (at least 10 minutes, with its note); none while busy or when
    // it is no longer suggested.
    std::optional<QUuid> createFromRecentActivity(const RecentActivity& activity, Date now);
    // Missing time opens an untitled entry over the slot (at least 10 minutes, never past 24:00);
    // calendar copies to review open the calendar review.
    void createFromSlot(const OpenSlot& slot);
    // Where new entries are wished on the selected day: now on today, else the day's work window
    // start, else the core start.
    std::int64_t defaultRequestedStart(Date now) const;
    // The minutes the day timeline shows for the selected day: its work window (else the core
    // hours) and its blocks widened to whole hours, now on today, and always 08:00 to 18:00.
    MinuteRange visibleRange(Date now) const;

private:
    // `beginEntry` for the creating operations: the id only when that call opened the change that
    // is now open.
    std::optional<QUuid> beginCreatedEntry(const QString& title, std::int64_t start, std::int64_t end);

public:
    // --- Hand-offs
    // The global hot key (optionally for a missing-time reminder): adopts the system's time zone,
    // shows today and opens an entry for the panel. False, changing nothing, in a demo store,
    // while busy, when a draft is kept, or when the reminder no longer applies.
    bool beginQuickCapture(Date now, const std::optional<ReminderDecision>& reminder);
    // The panel closed: an unconfirmed entry is dropped and `returningTo` is shown again.
    void endQuickCapture(const std::optional<Date>& returningTo);
    // A reminder acted on from its card or notification: opens what is left of it on its day.
    // While busy, or when nothing is left of it, the notice only goes away.
    void openReminder(const ReminderDecision& decision, Date now);
    // Saves at once and raises `aiEntriesPresented`; nothing while busy or when a draft is kept.
    void beginAIEntries();

private:
    std::optional<ReminderDecision> refreshedReminder(const ReminderDecision& decision, Date now) const;

public:
    // --- Search
    // The blocks of the scope's days whose title and note together contain every word of the
    // query, ignoring case and diacritics, narrowed to `kind` and to the reference filter; later
    // days first, each day in block order. A blank query matches every block that passes the
    // filters. The same question again is answered from the cache until the log changes.
    WorklogSearchResults search(const QString& query, WorklogSearchScope scope,
                                            std::optional<BlockKind> kind, Date now);

private:
    std::shared_ptr<WorklogSearchIndex> m_searchIndex;

public:
    // --- Reports: WorklogStoreReports.h

    // --- Navigation
    // Each of these first settles half-edited work (and does nothing when the user keeps
    // editing), commits the open editor, saves at once and clears the editing state.
    // Selects the date's day, also when it is selected already, and reads its calendar events.
    void selectDay(Date date);
    void navigateDay(int days);
    // The period arrows: a week in the week mode, one working day in the multi-day views, else
    // a day.
    void navigatePeriod(int steps);
    // setTimelineMode and setDayPresentation (above) are navigation too: they forget the way
    // back to an overview and do nothing while a change is open.
    // Opens one day of the week or of a multi-day view, remembering the way back; then the
    // block in the expanded editor, or a new entry for the slot.
    void enterWeekDay(Date date, const std::optional<QUuid>& blockID, const std::optional<OpenSlot>& slot);
    // Back to the overview a day was entered from, or to the week review while one is open.
    void returnToWeek();
    // The back button's help text.
    QString overviewReturnLabel() const;
    // The minute range of the multi-day timeline: 08:00 to 18:00, widened to the visible days'
    // working windows and to their blocks rounded to whole hours.
    MinuteRange visibleTimelineRange() const;
    // "yyyy-MM-dd" of the date's day.
    QString dateID(Date date) const;
    // The selected day's blocks; writing stores them in block order, without an undo step or a save.
    std::vector<TimeBlock> blocks() const;
    void setBlocks(std::vector<TimeBlock> blocks);

private:
    void leaveView();
    MinuteRange timelineRange(const std::vector<Date>& dates) const;

public:
    // --- Week review navigation
    // Starts the review of the selected day's week; only in the week mode and with nothing open.
    void openWeekReview();
    // Back to the week as it was when the review opened.
    void closeWeekReview();
    // The reviewed days up to today; none without a review.
    std::optional<WeekReview> weekReview(Date now) const;
    // The review's ways into one day; each only while the review itself is shown.
    void openWeekReviewGap(const WeekReview::Gap& gap);
    void openWeekReviewEntry(const WeekReview::Entry& entry);
    void fillWeekReviewDay(Date date, Date now);
    // Shows the review again once nothing it opened is shown any more.
    void resumeWeekReviewIfReady();
    void openWeekReviewReport();
    // The week the report shows while the review opened it.
    std::optional<WeekReportContext> weekReportContext() const;
    // Something the review opened is shown: an editor, the fill-in sheet, the calendar review or the report.
    bool weekReviewChildPresented() const;

private:
    // False when the day could not be entered (a guard, or the user keeps editing).
    bool enterWeekReviewDay(Date date);
    void setWeekReviewRoute(WeekReviewSession::Route route);
    bool weekReviewShowsItself() const;

public:
    // --- Saving
    // The persisted work log as it stands, normalised.
    WorklogSnapshot snapshot() const;
    // Saves at once (cancelling a pending debounced save); nothing in a demo store, without a
    // persistence or while session-only.
    void flushPersistence();
    // Saves once no further request came for the debounce time; a burst of changes is one write.
    void schedulePersistence();
    // Leaves session-only mode: after a failed load it first reloads, but only when nothing was
    // entered since; then saves at once.
    void retryPersistence();
    // A window of the store closes: its editor commits, the transient state clears, the log saves.
    void windowWillClose();

    // --- The time zone (backups and restore: WorklogStoreBackups.h)
    // Moves every day key to the same calendar day in `calendar`'s zone and saves. False while
    // busy or when the log cannot be moved; true once the store uses that zone.
    bool refreshTimeZone(const Calendar& calendar);

    // --- Undo and redo
    // Undo; the first undo only cancels an open pending change.
    void undoLastTimeChange();
    void redoLastChange();

    // --- Action feedback and entry completion
    bool canUndoFeedback() const;
    // Undoes the banner's step and saves at once.
    void undoFeedback(const QUuid& id);
    // Only the current banner or badge with that id goes; a late dismissal of an older one is ignored.
    void dismissActionFeedback(const QUuid& id);
    void dismissEntryCompletion(const QUuid& id);

    // --- Transient editing state
    // The user is in the middle of something: background work waits and disturbing actions refuse.
    bool busy() const;
    // The main window's content width in points decides the open-slots panel until the user chooses.
    void adaptGapsPanel(double width);
    void toggleGapsPanel();
    // The block of the selected day open in the expanded editor.
    std::optional<TimeBlock> expandedBlock() const;

    // --- AI prompt templates
    // At most this many stored templates; beyond it only templates already stored can be replaced.
    static constexpr std::size_t maxStoredAIPrompts = 100;
    // The untouched built-ins in their order, then the stored templates, most recently saved last.
    std::vector<AIPromptTemplate> availableAIPrompts() const;
    // Inserts or replaces by id and saves at once; an invalid template, or a new one past the
    // limit, is dropped silently.
    void saveAIPrompt(const AIPromptTemplate& prompt);
    // Drops the stored template with that id (a built-in is offered again) and saves at once.
    void resetAIPrompt(const QString& id);
    // Each open AI window keeps its own guard under its own key (registering again replaces it);
    // resolveAIChanges() asks every registered guard, so one window closing leaves the others'.
    void registerAIChangesGuard(const void* window, std::function<bool()> guard);
    void unregisterAIChangesGuard(const void* window);

private:
    struct AIChangesGuard {
        const void* window;
        std::function<bool()> guard;
    };
    std::vector<AIChangesGuard> m_aiChangesGuards;
    void installAIChangesGuards();

public:

    // --- Statistics views and statistics entry
    // Shows the sidebar section once half-edited work is settled, an open week review closed and
    // the editor committed and saved; the week review section opens the review in the week mode.
    // False, changing nothing, while busy with data, during quick capture or when a draft is kept.
    bool navigateApp(AppSection section);
    // Saves the current query under the trimmed name (1 to 100 characters), in place of the view
    // with `replacing` when there is one, else as a new view at the end; false when the name is refused.
    bool saveStatisticsView(const QString& name, const std::optional<QUuid>& replacing);
    void deleteStatisticsView(const QUuid& id);
    // A refused name or an unknown id changes nothing; the query stays.
    void renameStatisticsView(const QUuid& id, const QString& name);
    // Opens a listed entry in the expanded editor on its day, over the statistics screen,
    // remembering the selected day and the scroll offsets; nothing when it is no longer on that day.
    void openStatisticsEntry(Date date, const TimeBlock& block);
    // Puts the remembered day and offsets back once no editor, change or fill-in is open.
    void finishStatisticsEntryIfReady();

    // --- The reference index
    // The distinct references of `days()`, built on first use after the days last changed and
    // shared until they change again; holders keep the index they were given.
    std::shared_ptr<const ReferenceIndex> referenceIndex() const;
    // Beside it, the slot for the references of every block of `days()`, which the statistics
    // read on their own thread once after the days last changed; a new slot after every change.
    std::shared_ptr<BlockReferencesCache> blockReferences() const;

    // --- Reference maintenance
    // The log's references of that kind (calendar copies aside), by name as a file browser sorts.
    std::vector<WorklogReference> references(ReferenceKind kind) const;
    // A project's colour; none for a person or an uncoloured project.
    std::optional<ReferenceColorToken> referenceColor(const WorklogReference& reference) const;
    // Sets or (with none) removes the colour of a project the log uses; saves debounced.
    void setReferenceColor(std::optional<ReferenceColorToken> color, const WorklogReference& reference);
    // Adds the used project to or removes it from the project and meeting tags; an absent flag
    // leaves that role alone. A role set by hand survives undoing an AI apply that added it.
    void setStatisticsRole(const WorklogReference& reference, std::optional<bool> project,
                           std::optional<bool> meeting);
    // Gives the reference the cleaned name in every entry, the undo history, its colour, the
    // statistics, the report choice and the search filter, after a safety backup; the result is
    // in `referenceEditMessage`. False, changing nothing, while busy, for a blank name, or for a
    // name another reference already has anywhere the rename would write: references are never
    // merged. Records no undo step; saves debounced.
    bool renameReference(const WorklogReference& reference, const QString& newName);

    // --- Demo data, practice mode and reset
    // A demo store only: three months of generated days and templates around `now` (the same
    // `now` and seed give the same log), settings back to their defaults, history cleared.
    bool generateDemoData(Date now, std::uint64_t seed);
    // A demo store's month buttons: the reference date `offset` months away (clamped to the
    // month's last day).
    void selectDemoMonth(int offset);
    // A demo store starts over on `now`'s day: its sample blocks or nothing; settings, templates
    // and the history stay. Never saves.
    void reset(Date now);
    // The offer of the generated demo: made once, and only while no day holds a block and no
    // storage error is shown.
    bool canOfferStartupDemo() const;
    void openGeneratedDemo();
    void dismissStartupDemoOffer();
    // Refused in a demo store and while busy; otherwise settles the editor and saves first.
    void showIntroduction();
    // Carries the practice store's hours (from today on) and the chosen new templates over into
    // this store and saves at once; when that save fails, puts everything back and answers false.
    bool applyPracticeSettings(const WorklogStore& practice, bool hours, const std::set<QUuid>& templates);
    // Empties the selected day's own entries and suppressions as one undo step, then reads its
    // calendar again; saved debounced (the regular save keeps the day's backup first).
    void resetSelectedDay();

    // --- Applying AI entry proposals: WorklogStoreAIProposals.h

    // --- Committing companion sessions
    // Books the reviewed journal session as blocks (each on the day of its calendar date, a pause
    // already on the day not twice), removes it from the journal and records one undo step over
    // its days; written to the storage before memory changes. False when the journal has no such
    // session. Throws CompanionError (busy, a conflict, a changed calendar copy, or the session's
    // own problem), PersistenceFailure while session-only, or the storage's error, and then
    // changes nothing.
    bool commitCompanion(const QUuid& id);

Q_SIGNALS:
    void changed(kavel::WorklogStoreProperty property);

private:
    // Lets the store's tests drive the private steps that the editing operations use.
    friend struct WorklogStoreProbe;
    // The facets of the store that its header leaves out (see their headers).
    friend class WorklogStoreBackups;
    friend class WorklogStoreAIProposals;
    friend class WorklogStoreReports;

    // Assignment with the notification rule: notifies only on a change; stores in both cases.
    template <typename T, typename U>
    bool assign(T& member, U&& value, Property property)
    {
        const bool differs = !(member == value);
        member = std::forward<U>(value);
        if (differs)
            notify(property);
        return differs;
    }
    // Assignment that notifies every time (values without a useful equality).
    template <typename T, typename U>
    void assignAlways(T& member, U&& value, Property property)
    {
        member = std::forward<U>(value);
        notify(property);
    }
    void notify(Property property);
    // Announces `busy` when it no longer is what observers were last told.
    void announceBusyChange();
    bool computeBusy() const;

    // Loading
    void loadFromPersistence(Date day);
    void failLoad(const std::exception& error, Date day);
    // Brings the set-aside banner up to what the persistence keeps set aside now.
    void noteSetAside();
    void seedInitialContent(Date day);
    // Takes over the settings and days of a re-keyed snapshot, absent parts as their defaults.
    void adoptWorklog(const WorklogSnapshot& local);
    static CompanionJournal recoveredJournal(const WorklogSnapshot& local);
    std::set<Date> allDayKeys() const;
    // A long stored log comes in two steps: the weeks around the selected day at construction,
    // every other day on another thread. Nothing outside those weeks is read, written or
    // compared before the rest is in: these wait for it (or read it on the spot), and then it
    // is as if the whole log had been loaded at once, so taking it in announces nothing.
    void awaitDeferredDays() const;
    // Waits only when `dayKey` lies outside the days loaded first.
    void awaitDeferredDay(Date dayKey) const;
    // While the rest is still out: whether the day was among the days loaded first.
    bool loadedFirst(Date dayKey) const;
    void takeDeferredDays();
    // `localKeys` moves the later days the load was asked about; `keyedFrom`, the stored settings,
    // the others (when the load left their keys unknown).
    void startDeferredDays(StagedSnapshot staged, std::map<Date, Date> localKeys,
                           std::optional<WorklogSnapshot> keyedFrom, Date firstKey, Date endKey);
    void failDeferredDays(const std::exception_ptr& error, WorklogSnapshot loaded);
    // Weeks before and after the selected day's that a staged load reads at once.
    static constexpr int firstLoadedWeeksAround = 2;

    // Saving
    // `storeFirst`: the day's backup only after the store's own write.
    void persistNow(bool storeFirst = false);
    // Takes `saved` as the last saved state, in whatever form it was stored: the next save
    // compares and writes the whole log.
    void rememberSaved(WorklogSnapshot saved);
    // Whether `current` equals the last saved snapshot, comparing of the days only the unsaved ones.
    bool matchesLastSaved(WorklogSnapshot& current);
    // A day whose blocks are about to be written: called before they change.
    void markUnsaved(Date dayKey);
    // The last saved state as the day's backup, before a write replaces it; a failure only warns.
    // Without room on the disk for it and the store's next save, it is not written.
    void saveDailyBackup();
    // `storeHoldsSaved`: the store file still holds `saved`, so that a copy of it may stand in for
    // a backup file too large to write.
    void saveDailyBackup(const WorklogSnapshot& saved, bool storeHoldsSaved = true);
    // Whether a save now would write the day's backup first.
    bool dailyBackupDue() const;
    // The store file as the last save left it, for a backup too large for a backup file; none
    // where it cannot be copied.
    std::optional<StoreCopy> storeCopy() const;
    // A backup was kept as a copy of the store: where it is the first in the backup folder, a
    // banner says so and why.
    void noteStoreCopyKept();
    // The last saved snapshot in full, its days made up from the store's and the saved ones apart.
    std::optional<WorklogSnapshot> savedSnapshot() const;
    void cancelSaveTask();
    QString persistenceFailureMessage(const std::exception& error) const;
    BackupDocument backupDocument(WorklogSnapshot snapshot) const;
    Date currentDate() const;

    // Undo
    WorklogUndoSnapshot undoSnapshot(Date date) const;
    void registerUndo(std::optional<Date> date = std::nullopt);
    void finishAction();
    // One step over several days: the affected days before and after, in any order.
    void recordUndo(std::vector<WorklogUndoSnapshot> before, std::vector<WorklogUndoSnapshot> after,
                    std::set<QString> addedAIProjectIDs = {});
    void applyHistory(const WorklogUndoSnapshot& from, const WorklogUndoSnapshot& to);
    // A calendar read of a day whose reset put it off: the step of the reset takes in what the
    // read changed, so that undoing it takes the read's copies away again.
    void takeReadIntoResetStep(Date dayKey, const std::vector<TimeBlock>& before, const std::vector<TimeBlock>& after);
    // Writes one day's list in block order, in place; entered titles and notes are cut to the
    // work log's bounds. `restoreDayBlocks` writes blocks the log held before (undo, redo) whole.
    void storeDayBlocks(Date dayKey, std::vector<TimeBlock> blocks);
    void restoreDayBlocks(Date dayKey, std::vector<TimeBlock> blocks);
    // Cuts entered titles and notes to the work log's bounds (WorklogBounds::fitEnteredTexts
    // against the store's days) and says so; `fitEnteredTitle` does the same for one title.
    void fitEnteredDays(WorklogDays& days);
    QString fitEnteredTitle(const QString& title);
    void announceCutText();

    // Feedback
    void showActionFeedback(WorklogActionFeedback::Kind kind);
    void acknowledgeEntry(bool hadOpenItems, Date now);

    // Transient state
    void clearTransientState();

    // The work log
    WorklogDays m_days;
    struct DeferredDays;
    std::shared_ptr<DeferredDays> m_deferredDays;
    std::unique_ptr<DelayedCall> m_returnFreedMemory;
    std::vector<QuickTemplate> m_quickTemplates;
    std::int64_t m_coreStartMinute = 480;
    std::int64_t m_coreEndMinute = 1020;
    std::set<std::int64_t> m_workingWeekdays{2, 3, 4, 5, 6};
    std::vector<EffectiveWorkSchedule> m_workSchedules;
    std::map<Date, DayWorkOverride> m_dayWorkOverrides;
    CalendarSuppressions m_calendarSuppressions;
    ReminderSettings m_reminderSettings;
    std::map<QString, ReferenceStyle> m_referenceStyles;
    std::vector<AIPromptTemplate> m_aiPromptTemplates;
    StatisticsConfiguration m_statisticsConfiguration;
    CompanionJournal m_companionJournal;
    QPointer<CompanionLink> m_companionController;
    QMetaObject::Connection m_companionGone;
    Calendar m_calendar;

    // Settings kept outside the log
    ReportPreferences m_reportPreferences;
    Defaults* m_reportDefaults = nullptr;

    // Navigation and selection
    AppSection m_appSection = AppSection::timeline;
    Date m_selectedDate;
    TimelineMode m_timelineMode = TimelineMode::day;
    DayPresentation m_dayPresentation = DayPresentation::single;
    TimelineMode m_overviewReturnMode = TimelineMode::week;
    DayPresentation m_overviewReturnPresentation = DayPresentation::single;
    std::optional<Date> m_weekReturnDate;
    std::optional<WeekReviewSession> m_weekReviewSession;
    StatisticsQuery m_statisticsQuery;
    std::optional<Date> m_statisticsEntryOrigin;
    std::optional<TimelineScrollOffsets> m_statisticsEntryOffsets;
    double m_dayScrollOffset = 0;
    double m_dayHorizontalOffset = 0;
    double m_weekScrollOffset = 0;
    double m_weekHorizontalOffset = 0;
    std::optional<Date> m_dayTimelineInitializedDate;
    QUuid m_dayTimelineNowRequest = QUuid::createUuid();
    QUuid m_timelineScrollRestoreToken = QUuid::createUuid();
    std::optional<QUuid> m_selectedBlockID;
    std::optional<WorklogReference> m_referenceFilter;

    // Editors and drafts
    std::optional<PendingChange> m_pendingChange;
    std::optional<QUuid> m_editingBlockID;
    std::shared_ptr<WeekEntryDraft> m_inlineDraft;
    std::optional<QUuid> m_expandedBlockID;
    std::shared_ptr<WeekEntryDraft> m_expandedDraft;
    std::optional<QUuid> m_titleFocusRequestID;
    std::shared_ptr<WeekEntryDraft> m_weekDraft;
    std::shared_ptr<WeekEntryDraft> m_weekConfirmationDraft;
    std::optional<TimeBlock> m_duplicatePlacement;
    std::optional<BulkEntryDraft> m_bulkEntryDraft;
    std::optional<QString> m_bulkEntryError;
    std::optional<std::vector<QUuid>> m_reviewIDs;
    std::optional<QString> m_referenceEditMessage;
    std::function<void()> m_commitActiveEditor;
    std::function<bool()> m_resolveAIChanges;
    bool m_isInteracting = false;

    // Presentation flags and requests
    bool m_gapsCollapsed = false;
    bool m_gapsManuallyChosen = false;
    bool m_templateFormOpen = false;
    bool m_searchPresented = false;
    bool m_reportPresented = false;
    bool m_aiEntriesPresented = false;
    bool m_quickCapturePresented = false;
    bool m_requestCalendarSettings = false;
    bool m_requestMeetingSettings = false;
    bool m_requestMenuBarSettings = false;
    bool m_requestDataSettings = false;
    bool m_calendarRefreshRequested = false;
    bool m_calendarIntegrationPrepared = false;

    // Feedback
    std::optional<WorklogActionFeedback> m_actionFeedback;
    std::optional<EntryCompletion> m_entryCompletion;
    // Empty: no status.
    std::vector<LocalizedMessage> m_statusMessage;
    std::optional<ReminderDecision> m_reminderNotice;
    std::optional<QString> m_persistenceErrorMessage;
    bool m_persistenceRetryOffered = true;
    std::optional<QString> m_backupWarning;
    std::optional<QString> m_scheduledBackupWarning;
    std::int64_t m_scheduledBackupRevision = 0;

    // Persistence state: what the saving and loading keep between calls, known only to them (see
    // WorklogStoreSavingState.h).
    struct SavingState;
    std::unique_ptr<SavingState> m_saving;
    bool m_isRestoring = false;
    bool m_dataOperationActive = false;
    std::set<Date> m_liveCalendarDates;
    std::shared_ptr<const WorklogSearchCache> m_cachedSearch;
    mutable std::shared_ptr<const ReferenceIndex> m_referenceIndex;
    mutable std::shared_ptr<BlockReferencesCache> m_blockReferences;

    // Undo, newest last
    std::vector<WorklogUndoAction> m_undoStack;
    std::vector<WorklogUndoAction> m_redoStack;
    // The step of a day reset whose calendar read waits for the store to be idle.
    std::optional<QUuid> m_resetAwaitingRead;

    // Practice, onboarding and demo
    std::shared_ptr<OnboardingState> m_introduction;
    QMetaObject::Connection m_introductionConnection;
    bool m_isPracticeMode = false;
    bool m_practiceDictationEnabled = false;
    std::optional<AppAppearanceMode> m_practiceAppearance;
    std::optional<AppAppearanceMode> m_practiceAppearanceChoice;
    bool m_startupDemoOffered = false;
    std::optional<DateInterval> m_demoPeriod;
    std::optional<Date> m_demoReferenceDate;
    bool m_isDemoMode = false;
    WorklogInitialContent m_initialContent = WorklogInitialContent::empty;

    // Collaborators
    std::shared_ptr<CalendarService> m_calendarService;
    bool m_calendarIntegrationEnabled = false;
    WorklogStoreEnvironment m_environment;

    // `busy` as last announced, so that a flip notifies once.
    bool m_lastBusy = false;
};

} // namespace kavel
