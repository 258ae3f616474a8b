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
#include "store/StoreDays.h"
#include "store/TimelineScrollOffsets.h"
#include "store/WorklogActionFeedback.h"
#include "store/WorklogInitialContent.h"
#include "store/WorklogSearchScope.h"
#include "store/WorklogStoreEnvironment.h"
#include "store/WorklogStoreNotifier.h"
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
class WorklogStoreActivity;
class WorklogStoreBanners;
class WorklogStoreBlockEdits;
class WorklogStoreBulkEntry;
class WorklogStoreDemo;
class WorklogStoreEditors;
class WorklogStoreIntroduction;
class WorklogStoreNavigation;
class WorklogStorePendingChanges;
class WorklogStorePractice;
class WorklogStoreReminders;
class WorklogStoreSelection;
class WorklogStoreSettingsRequests;
class WorklogStoreSheets;
class WorklogStoreWeekDrafts;

class WorklogStore;

// The state of one store and the operations on it, behind the store's facets. Only the store's own
// sources (and the store's tests) read this header, so that a change here rebuilds them rather than
// every caller. The facets' headers document the operations they forward to; what is documented
// here is what only the store itself uses.
class WorklogStorePrivate final : public WorklogStoreNotifier {
public:
    using Property = WorklogStoreProperty;

    // As WorklogStoreStorage::Recovery.
    using Recovery = std::function<std::shared_ptr<WorklogPersistence>(const WorklogSnapshot&)>;

    // From taking in the rest of a long log to handing back the memory its reading freed.
    static constexpr std::chrono::milliseconds freedMemoryDelay{1000};

    // As the store's constructor: loads (or seeds) at once.
    WorklogStorePrivate(WorklogStore& store, Date now, Calendar calendar,
                        std::shared_ptr<CalendarService> calendarService,
                        std::shared_ptr<WorklogPersistence> persistence, WorklogInitialContent initialContent,
                        bool isDemoMode, bool calendarIntegrationEnabled, std::shared_ptr<WorklogBackup> backup,
                        Defaults* reportDefaults, WorklogStoreEnvironment environment);
    ~WorklogStorePrivate();

    // The object that holds this one and announces its changes; as a QObject, the context of the
    // connections and timers the store makes.
    WorklogStore& q;
    QObject* object() const;

    // The three quick templates and the seven sample blocks every store of the process shares
    // (same ids in every store).
    static const std::vector<QuickTemplate>& defaultTemplates();
    static const std::vector<TimeBlock>& sampleBlocks();

    // --- The work log
    // Waits for the days a long log reads later (see awaitDeferredDays).
    const WorklogDays& allDays() const
    {
        awaitDeferredDays();
        return m_days.held();
    }
    const std::vector<QuickTemplate>& quickTemplates() const { return m_quickTemplates; }
    std::int64_t coreStartMinute() const { return m_coreStartMinute; }
    std::int64_t coreEndMinute() const { return m_coreEndMinute; }
    const std::set<std::int64_t>& workingWeekdays() const { return m_workingWeekdays; }
    const std::vector<EffectiveWorkSchedule>& workSchedules() const { return m_workSchedules; }
    const std::map<Date, DayWorkOverride>& dayWorkOverrides() const { return m_dayWorkOverrides; }
    const CalendarSuppressions& calendarSuppressions() const { return m_calendarSuppressions; }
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
    void setReferenceStyles(std::map<QString, ReferenceStyle> styles);
    void setAIPromptTemplates(std::vector<AIPromptTemplate> templates);
    void setStatisticsConfiguration(StatisticsConfiguration configuration);
    void setCompanionJournal(CompanionJournal journal);

    // --- Settings kept outside the log
    const ReportPreferences& reportPreferences() const { return m_reportPreferences; }
    void setReportPreferences(ReportPreferences preferences);
    Defaults* reportDefaults() const { return m_reportDefaults; }

    // --- Navigation and selection
    AppSection appSection() const { return m_appSection; }
    const std::optional<WeekReviewSession>& weekReviewSession() const { return m_weekReviewSession; }
    const StatisticsQuery& statisticsQuery() const { return m_statisticsQuery; }
    const std::optional<Date>& statisticsEntryOrigin() const { return m_statisticsEntryOrigin; }
    const std::optional<WorklogReference>& referenceFilter() const { return m_referenceFilter; }

    void setAppSection(AppSection section);
    void setWeekReviewSession(std::optional<WeekReviewSession> session);
    void setStatisticsQuery(StatisticsQuery query);
    void setStatisticsEntryOrigin(std::optional<Date> date);
    void setReferenceFilter(std::optional<WorklogReference> reference);

    // --- Editors and drafts
    const std::optional<QString>& referenceEditMessage() const { return m_referenceEditMessage; }
    const std::function<bool()>& resolveAIChanges() const { return m_resolveAIChanges; }

    void setReferenceEditMessage(std::optional<QString> message);
    void setResolveAIChanges(std::function<bool()> resolve);

    // --- Presentation flags and requests
    bool calendarRefreshRequested() const { return m_calendarRefreshRequested; }

    void setCalendarRefreshRequested(bool value);

    // --- Feedback
    const std::optional<WorklogActionFeedback>& actionFeedback() const { return m_actionFeedback; }
    const std::optional<EntryCompletion>& entryCompletion() const { return m_entryCompletion; }
    const std::optional<QString>& setAsideNotice() const;
    void dismissSetAsideNotice();
    const std::optional<QString>& storeCopyNotice() const;
    void dismissStoreCopyNotice();


    // --- Persistence state
    bool persistenceEnabled() const;
    bool loadedExistingData() const;
    std::optional<WorklogSnapshot> lastSavedSnapshot() const;
    const std::optional<WorklogSnapshot>& failedLoadBaseline() const;
    const Recovery& recovery() const;
    const std::shared_ptr<WorklogBackup>& backup() const;
    bool isRestoring() const { return m_isRestoring; }
    bool dataOperationActive() const { return m_dataOperationActive; }

    void setRecovery(Recovery recovery);
    void setDataOperationActive(bool value);

    // --- Collaborators and callbacks (not observed)
    const std::shared_ptr<CalendarService>& calendarService() const { return m_calendarService; }
    bool calendarIntegrationEnabled() const { return m_calendarIntegrationEnabled; }
    std::function<void()> openCompanion;
    CompanionLink* companionController() const;
    void setCompanionController(CompanionLink* companion);
    std::function<Date()> completionNow;
    const KeepChangesPrompt& askKeepChanges() const { return m_environment.askKeepChanges; }
    std::optional<KeepChangesAnswer> askKeepEntryChanges() const;

    // --- Day queries
    std::vector<TimeBlock> blocks(Date date) const;
    std::optional<WorkWindow> workWindow(Date date) const;
    std::vector<OpenSlot> openSlots(Date date, Date now) const;
    TimeSummary summary(Date date, Date now) const;
    bool hasRecordedEntries() const;
    std::vector<RecentActivity> recentActivities(Date now, std::int64_t limit) const;

    // --- Quick templates
    void addTemplate(const QString& title, std::int64_t duration);
    void removeTemplate(const QUuid& id);
    void updateTemplate(const QUuid& id, const std::optional<QString>& title, std::optional<std::int64_t> duration);

    // --- Calendar copy merging
    std::int64_t applyCalendarEvents(const std::vector<CalendarEventSnapshot>& events, Date date,
                                     const QString& calendarIdentifier);

    // Drops that calendar's linked copies from every day; the caller saves.
    void removeLinkedCalendarBlocks(const QString& calendarIdentifier);

    // --- Calendar integration
    bool calendarIntegrationPrepared() const { return m_calendarIntegrationPrepared; }
    void prepareCalendarIntegration();
    void requestCalendarAccess();
    void selectCalendar(const std::optional<QString>& identifier);
    std::int64_t importSelectedCalendarEvents();
    void importVisibleWeek();
    void setCalendarEventsAutomaticallyConfirmed(bool value);
    void refreshCalendarWhenIdle();

    // --- Work schedules, core hours and day overrides
    EffectiveWorkSchedule schedule(Date date) const;
    EffectiveWorkSchedule legacySchedule() const;
    std::optional<DayWorkOverride> dayWorkOverride(Date date) const;
    void setCoreHours(std::int64_t start, std::int64_t end, Date effectiveFrom);
    void setWorkWindow(const WorkWindow& window, std::int64_t weekday, Date effectiveFrom);
    void setWorkingWeekdays(const std::set<std::int64_t>& weekdays, Date effectiveFrom);
    void restoreWorkTimeDefaults(Date effectiveFrom);
    void setDayWorkOverride(const std::optional<DayWorkOverride>& dayOverride, Date date);

    // The one writer of every schedule change.
    void setSchedule(const std::map<std::int64_t, WorkWindow>& windows, Date effectiveFrom);

    // --- Pending changes

    // The checks and the hand-over of `requestTimeChange`, without settling drafts first.
    void proposeTimeChange(const TimeBlock& block);
    // Keeps the calendar merge from bringing a removed or covered copy back on that day.
    void suppressCalendarEvent(Date dayKey, const TimeBlock& copy);
    // Drags and duplicates replace the editing state, an open change included, but only once
    // what is half edited was saved or discarded.
    bool mayReplaceEditingState();

    // --- Block edits

    // --- Bulk fill-in

    // --- Week drafts

    // --- Creation
    std::optional<QUuid> createFromTemplate(const QuickTemplate& quickTemplate, std::int64_t requestedStart,
                                            MinuteRange visibleRange, bool anchorToGapStart, bool focusTitle);
    std::optional<QUuid> createQuickDuration(std::int64_t minutes, std::int64_t requestedStart,
                                             MinuteRange visibleRange);
    std::optional<QUuid> createFromRecentActivity(const RecentActivity& activity, Date now);
    void createFromSlot(const OpenSlot& slot);
    std::int64_t defaultRequestedStart(Date now) const;
    MinuteRange visibleRange(Date now) const;

    // `beginEntry` for the creating operations: the id only when that call opened the change that
    // is now open.
    std::optional<QUuid> beginCreatedEntry(const QString& title, std::int64_t start, std::int64_t end);

    // --- Hand-offs
    bool beginQuickCapture(Date now, const std::optional<ReminderDecision>& reminder);
    void endQuickCapture(const std::optional<Date>& returningTo);
    void openReminder(const ReminderDecision& decision, Date now);
    void beginAIEntries();

    std::optional<ReminderDecision> refreshedReminder(const ReminderDecision& decision, Date now) const;

    // --- Search
    WorklogSearchResults search(const QString& query, WorklogSearchScope scope, std::optional<BlockKind> kind,
                                Date now);

    std::shared_ptr<WorklogSearchIndex> m_searchIndex;

    // --- Reports: WorklogStoreReports.h

    // --- Navigation
    // "yyyy-MM-dd" of the date's day.
    QString dateID(Date date) const;
    std::vector<TimeBlock> blocks() const;
    void setBlocks(std::vector<TimeBlock> blocks);

    void leaveView();
    MinuteRange timelineRange(const std::vector<Date>& dates) const;

    // --- Week review navigation
    void openWeekReview();
    void closeWeekReview();
    std::optional<WeekReview> weekReview(Date now) const;
    void openWeekReviewGap(const WeekReview::Gap& gap);
    void openWeekReviewEntry(const WeekReview::Entry& entry);
    void fillWeekReviewDay(Date date, Date now);
    void resumeWeekReviewIfReady();
    void openWeekReviewReport();
    std::optional<WeekReportContext> weekReportContext() const;
    bool weekReviewChildPresented() const;

    // False when the day could not be entered (a guard, or the user keeps editing).
    bool enterWeekReviewDay(Date date);
    void setWeekReviewRoute(WeekReviewSession::Route route);
    bool weekReviewShowsItself() const;

    // --- Saving
    WorklogSnapshot snapshot() const;
    void flushPersistence();
    void schedulePersistence();
    void retryPersistence();
    void windowWillClose();

    // --- The time zone (backups and restore: WorklogStoreBackups.h)
    bool refreshTimeZone(const Calendar& calendar);

    // --- Undo and redo
    void undoLastTimeChange();
    void redoLastChange();

    // --- Action feedback and entry completion
    bool canUndoFeedback() const;
    void undoFeedback(const QUuid& id);
    void dismissActionFeedback(const QUuid& id);
    void dismissEntryCompletion(const QUuid& id);

    // --- Transient editing state
    bool busy() const;

    // --- AI prompt templates
    std::vector<AIPromptTemplate> availableAIPrompts() const;
    void saveAIPrompt(const AIPromptTemplate& prompt);
    void resetAIPrompt(const QString& id);
    void registerAIChangesGuard(const void* window, std::function<bool()> guard);
    void unregisterAIChangesGuard(const void* window);

    struct AIChangesGuard {
        const void* window;
        std::function<bool()> guard;
    };
    std::vector<AIChangesGuard> m_aiChangesGuards;
    void installAIChangesGuards();

    // --- Statistics views and statistics entry
    bool navigateApp(AppSection section);
    bool saveStatisticsView(const QString& name, const std::optional<QUuid>& replacing);
    void deleteStatisticsView(const QUuid& id);
    void renameStatisticsView(const QUuid& id, const QString& name);
    void openStatisticsEntry(Date date, const TimeBlock& block);
    void finishStatisticsEntryIfReady();

    // --- The reference index
    std::shared_ptr<const ReferenceIndex> referenceIndex() const;
    std::shared_ptr<BlockReferencesCache> blockReferences() const;

    // --- Reference maintenance
    std::vector<WorklogReference> references(ReferenceKind kind) const;
    std::optional<ReferenceColorToken> referenceColor(const WorklogReference& reference) const;
    void setReferenceColor(std::optional<ReferenceColorToken> color, const WorklogReference& reference);
    void setStatisticsRole(const WorklogReference& reference, std::optional<bool> project, std::optional<bool> meeting);
    bool renameReference(const WorklogReference& reference, const QString& newName);

    // --- Demo data, practice mode and reset
    void resetSelectedDay();

    // --- Applying AI entry proposals: WorklogStoreAIProposals.h

    // --- Committing companion sessions
    bool commitCompanion(const QUuid& id);

    void notify(Property property) override;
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
    // writes the days where it differs from the store's.
    void rememberSaved(WorklogSnapshot saved);
    // Whether the log equals the last saved snapshot, comparing of the days only the changed ones.
    bool matchesLastSaved();
    // The snapshot without its days, as snapshot() has the rest.
    WorklogSnapshot settingsSnapshot() const;
    // Every day about to change passes here: the search hears of it.
    void dayChanging(Date dayKey);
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
    StoreDays m_days{[this](Date day) { dayChanging(day); }};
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
    std::unique_ptr<WorklogStoreSelection> m_selection;
    std::unique_ptr<WorklogStoreNavigation> m_navigation;
    AppSection m_appSection = AppSection::timeline;
    std::optional<WeekReviewSession> m_weekReviewSession;
    StatisticsQuery m_statisticsQuery;
    std::optional<Date> m_statisticsEntryOrigin;
    std::optional<TimelineScrollOffsets> m_statisticsEntryOffsets;
    std::optional<WorklogReference> m_referenceFilter;

    // Editors and drafts
    std::unique_ptr<WorklogStoreEditors> m_editors;
    std::unique_ptr<WorklogStorePendingChanges> m_pendingChanges;
    std::unique_ptr<WorklogStoreBulkEntry> m_bulkEntry;
    std::unique_ptr<WorklogStoreWeekDrafts> m_weekDrafts;
    std::unique_ptr<WorklogStoreBlockEdits> m_blockEdits;
    std::unique_ptr<WorklogStoreActivity> m_activity;
    std::optional<QString> m_referenceEditMessage;
    std::function<bool()> m_resolveAIChanges;

    // Presentation flags and requests
    bool m_calendarRefreshRequested = false;
    bool m_calendarIntegrationPrepared = false;

    // Feedback
    std::unique_ptr<WorklogStoreBanners> m_banners;
    std::unique_ptr<WorklogStoreReminders> m_reminders;
    std::optional<WorklogActionFeedback> m_actionFeedback;
    std::optional<EntryCompletion> m_entryCompletion;

    // Sheets and the requests of the settings' panes
    std::unique_ptr<WorklogStoreSheets> m_sheets;
    std::unique_ptr<WorklogStoreSettingsRequests> m_settingsRequests;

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
    std::unique_ptr<WorklogStorePractice> m_practice;
    std::unique_ptr<WorklogStoreIntroduction> m_introduction;
    std::unique_ptr<WorklogStoreDemo> m_demo;

    // Collaborators
    std::shared_ptr<CalendarService> m_calendarService;
    bool m_calendarIntegrationEnabled = false;
    WorklogStoreEnvironment m_environment;

    // `busy` as last announced, so that a flip notifies once.
    bool m_lastBusy = false;
};

// The private object of a store.
WorklogStorePrivate& storeData(WorklogStore& store);
const WorklogStorePrivate& storeData(const WorklogStore& store);

} // namespace kavel
