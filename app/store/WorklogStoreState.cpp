// Construction and the plain properties with their notification rule.
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreReports.h"

#include "calendar/model/CalendarService.h"
#include "foundation/core/Json.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"
#include "foundation/l10n/TranslationCatalog.h"
#include "onboarding/model/OnboardingState.h"
#include "persistence/BackupService.h"
#include "persistence/WorklogPersistence.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreBulkEntry.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStorePractice.h"
#include "store/WorklogStoreReminders.h"
#include "store/WorklogStoreSavingState.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSettingsRequests.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreWeekDrafts.h"

#include <QDateTime>
#include <QJsonDocument>

namespace kavel {

namespace {

// Fills the hooks that the caller left empty, so that the clock, the timer and the calendar source
// can be called without a check. The event store factory and the standard defaults stay optional,
// and the constructor tests them itself.
WorklogStoreEnvironment completed(WorklogStoreEnvironment environment)
{
    if (!environment.now)
        environment.now = [] { return Date::fromDateTime(QDateTime::currentDateTimeUtc()); };
    if (!environment.scheduleDelayedCall)
        environment.scheduleDelayedCall = scheduleOnQtTimer;
    if (!environment.currentCalendar)
        environment.currentCalendar = [] { return Calendar(QTimeZone::systemTimeZone()); };
    return environment;
}

} // namespace

// The initializer of m_selection reads m_calendar, so m_calendar must stay declared before it in
// the class: members are initialized in declaration order, not in the order written here. The body
// then settles the calendar service, the persistence and the preferences before it loads or seeds
// the log.
WorklogStorePrivate::WorklogStorePrivate(WorklogStore& store, Date now, Calendar calendar,
                                         std::shared_ptr<CalendarService> calendarService,
                                         std::shared_ptr<WorklogPersistence> persistence,
                                         WorklogInitialContent initialContent, bool isDemoMode,
                                         bool calendarIntegrationEnabled, std::shared_ptr<WorklogBackup> backup,
                                         Defaults* reportDefaults, WorklogStoreEnvironment environment)
    : q(store), m_quickTemplates(defaultTemplates()), m_calendar(std::move(calendar)),
      m_selection(std::make_unique<WorklogStoreSelection>(*this, m_calendar.startOfDay(now))),
      m_navigation(std::make_unique<WorklogStoreNavigation>(*this)), m_statisticsQuery(StatisticsQuery::fresh(now)),
      m_editors(std::make_unique<WorklogStoreEditors>(*this)),
      m_pendingChanges(std::make_unique<WorklogStorePendingChanges>(*this)),
      m_bulkEntry(std::make_unique<WorklogStoreBulkEntry>(*this)),
      m_weekDrafts(std::make_unique<WorklogStoreWeekDrafts>(*this)),
      m_blockEdits(std::make_unique<WorklogStoreBlockEdits>(*this)),
      m_activity(std::make_unique<WorklogStoreActivity>(*this)),
      m_banners(std::make_unique<WorklogStoreBanners>(*this)),
      m_reminders(std::make_unique<WorklogStoreReminders>(*this)),
      m_sheets(std::make_unique<WorklogStoreSheets>(*this)),
      m_settingsRequests(std::make_unique<WorklogStoreSettingsRequests>(*this)),
      m_saving(std::make_unique<SavingState>()), m_practice(std::make_unique<WorklogStorePractice>(*this)),
      m_introduction(std::make_unique<WorklogStoreIntroduction>(*this)),
      m_demo(std::make_unique<WorklogStoreDemo>(*this, isDemoMode, initialContent)),
      m_environment(completed(std::move(environment)))
{
    // Copied from the completed environment, so it holds a callable clock even when the caller
    // gave none.
    completionNow = m_environment.now;
    m_introduction->setIntroduction(std::make_shared<OnboardingState>(nullptr));

    // A service passed in is used as it is; the access rule below applies only to one built here.
    if (calendarService) {
        m_calendarService = std::move(calendarService);
    } else {
        // All three conditions are needed: a demo store, or one without persistence, gets no
        // system access even with the integration enabled. The test must stay above the move of
        // persistence, which leaves the parameter null.
        const bool allowsSystemAccess = calendarIntegrationEnabled && !isDemoMode && persistence != nullptr;
        // The system store watches files and talks to the calendar server; a service that
        // may not reach it gets none.
        std::shared_ptr<CalendarEventStore> eventStore;
        if (allowsSystemAccess && m_environment.makeSystemEventStore)
            eventStore = m_environment.makeSystemEventStore();
        Defaults* defaults = m_environment.standardDefaults ? m_environment.standardDefaults : &Defaults::standard();
        m_calendarService = std::make_shared<CalendarService>(std::move(eventStore), defaults, allowsSystemAccess);
    }

    // Read before the next line moves the pointer away. Afterwards m_saving->persistence is set in
    // either case, so this flag is what tells a given persistence from the in-memory one.
    m_saving->persistenceEnabled = persistence != nullptr;
    m_saving->persistence = persistence ? std::move(persistence) : std::make_shared<MemoryWorklogPersistence>();

    // A demo store gets neither defaults nor a backup, so its report preferences are not read from
    // or written to the caller's defaults.
    m_reportDefaults = isDemoMode ? nullptr : reportDefaults;
    m_saving->backup = isDemoMode ? nullptr : std::move(backup);
    m_calendarIntegrationEnabled = calendarIntegrationEnabled && !isDemoMode;

    if (m_reportDefaults) {
        if (const std::optional<QByteArray> data =
                m_reportDefaults->dataValue(WorklogStoreReports::reportPreferencesKey)) {
            // Undecodable preferences keep the defaults, without a message.
            try {
                // This goes through the setter with m_reportDefaults already set, so preferences
                // that differ from the initial ones are also written back once, in the form toJson
                // gives them.
                setReportPreferences(ReportPreferences::fromJson(json::parse(*data)));
            } catch (const json::JsonFormatError&) {
            }
        }
    }

    // The selection was built with the start of the day of `now` in the store's calendar, and that
    // day is handed to the loading or the seeding.
    const Date selectedDay = m_selection->selectedDate();
    if (m_saving->persistenceEnabled)
        loadFromPersistence(selectedDay);
    else
        seedInitialContent(selectedDay);
    // Computed after the log is loaded or seeded, so that it reflects the state those steps leave
    // behind.
    m_lastBusy = computeBusy();
}

// Defaulted here and not in the class, because destroying a std::unique_ptr member needs its
// complete type, which the headers included above supply.
WorklogStorePrivate::~WorklogStorePrivate() = default;

// True only when the constructor was given a persistence; the in-memory one leaves it false.
bool WorklogStorePrivate::persistenceEnabled() const
{
    return m_saving->persistenceEnabled;
}

bool WorklogStorePrivate::loadedExistingData() const
{
    return m_saving->loadedExistingData;
}

// Waits for the deferred days before it asks for the snapshot, so a call can block; the result is
// a copy that later changes to the store do not touch.
std::optional<WorklogSnapshot> WorklogStorePrivate::lastSavedSnapshot() const
{
    awaitDeferredDays();
    return savedSnapshot();
}

const std::optional<WorklogSnapshot>& WorklogStorePrivate::failedLoadBaseline() const
{
    return m_saving->failedLoadBaseline;
}

const WorklogStorePrivate::Recovery& WorklogStorePrivate::recovery() const
{
    return m_saving->recovery;
}

// Null in a demo store, and when the constructor was given none.
const std::shared_ptr<WorklogBackup>& WorklogStorePrivate::backup() const
{
    return m_saving->backup;
}

Date WorklogStorePrivate::currentDate() const
{
    return m_environment.now();
}

// --- The work log

void WorklogStorePrivate::setDays(WorklogDays days)
{
    // Awaited first, so that no deferred days are outstanding when the whole log is replaced.
    awaitDeferredDays();
    // The key of a cached search holds the query, scope, kind, day, filter and locale but nothing
    // of the log, so an answer kept here would still match after the blocks changed. It is dropped
    // before replaceAll tells whether anything differs.
    m_cachedSearch.reset();
    if (m_days.replaceAll(std::move(days)))
        notify(Property::days);
}

// Sets and reports the value but does not ask for a save, and the same holds for the setters that
// follow, down to setStatisticsConfiguration. Code that wants the change stored calls
// schedulePersistence afterwards, as saveStatisticsView does.
void WorklogStorePrivate::setQuickTemplates(std::vector<QuickTemplate> templates)
{
    assign(m_quickTemplates, std::move(templates), Property::quickTemplates);
}

void WorklogStorePrivate::setCoreStartMinute(std::int64_t minute)
{
    assign(m_coreStartMinute, minute, Property::coreStartMinute);
}

void WorklogStorePrivate::setCoreEndMinute(std::int64_t minute)
{
    assign(m_coreEndMinute, minute, Property::coreEndMinute);
}

void WorklogStorePrivate::setWorkingWeekdays(std::set<std::int64_t> weekdays)
{
    assign(m_workingWeekdays, std::move(weekdays), Property::workingWeekdays);
}

void WorklogStorePrivate::setWorkSchedules(std::vector<EffectiveWorkSchedule> schedules)
{
    assign(m_workSchedules, std::move(schedules), Property::workSchedules);
}

void WorklogStorePrivate::setDayWorkOverrides(std::map<Date, DayWorkOverride> overrides)
{
    assign(m_dayWorkOverrides, std::move(overrides), Property::dayWorkOverrides);
}

void WorklogStorePrivate::setCalendarSuppressions(CalendarSuppressions suppressions)
{
    assign(m_calendarSuppressions, std::move(suppressions), Property::calendarSuppressions);
}

void WorklogStorePrivate::setReferenceStyles(std::map<QString, ReferenceStyle> styles)
{
    assign(m_referenceStyles, std::move(styles), Property::referenceStyles);
}

void WorklogStorePrivate::setAIPromptTemplates(std::vector<AIPromptTemplate> templates)
{
    assign(m_aiPromptTemplates, std::move(templates), Property::aiPromptTemplates);
}

// The configuration is replaced as a whole: callers change a copy and pass it in, which lets
// assign compare it with the value still held.
void WorklogStorePrivate::setStatisticsConfiguration(StatisticsConfiguration configuration)
{
    assign(m_statisticsConfiguration, std::move(configuration), Property::statisticsConfiguration);
}

void WorklogStorePrivate::setCompanionJournal(CompanionJournal journal)
{
    assign(m_companionJournal, std::move(journal), Property::companionJournal);
    // Unlike the setters above, this one asks for a save itself, and does so even when the journal
    // was equal to the old one.
    schedulePersistence();
}

// --- Settings kept outside the log

void WorklogStorePrivate::setReportPreferences(ReportPreferences preferences)
{
    // A false result means that the value was equal. The member is updated by this point, so the
    // JSON below is made from the new preferences; without defaults they live in memory only.
    if (!assign(m_reportPreferences, std::move(preferences), Property::reportPreferences))
        return;
    // Only a changed value is written, so that an unchanged assignment leaves the defaults alone.
    if (m_reportDefaults)
        m_reportDefaults->setData(WorklogStoreReports::reportPreferencesKey,
                                  QJsonDocument(m_reportPreferences.toJson()).toJson(QJsonDocument::Compact));
}

// --- Navigation and selection

void WorklogStorePrivate::setAppSection(AppSection section)
{
    // Switches the section and nothing else. navigateApp settles drafts and leaves the view before
    // it calls this.
    assign(m_appSection, section, Property::appSection);
}

void WorklogStorePrivate::setWeekReviewSession(std::optional<WeekReviewSession> session)
{
    assignAlways(m_weekReviewSession, std::move(session), Property::weekReviewSession);
}

void WorklogStorePrivate::setStatisticsQuery(StatisticsQuery query)
{
    // saveStatisticsView copies the query held here into the saved view.
    assign(m_statisticsQuery, std::move(query), Property::statisticsQuery);
}

void WorklogStorePrivate::setStatisticsEntryOrigin(std::optional<Date> date)
{
    // A set date means that an entry was opened from a statistics screen and the return is still
    // due; finishStatisticsEntryIfReady goes back to it and clears it.
    assign(m_statisticsEntryOrigin, date, Property::statisticsEntryOrigin);
}

void WorklogStorePrivate::setReferenceFilter(std::optional<WorklogReference> reference)
{
    // The cached search need not be dropped here: the filter is part of its key, so a search under
    // another filter misses it.
    assign(m_referenceFilter, std::move(reference), Property::referenceFilter);
}

// --- Editors and drafts

void WorklogStorePrivate::setReferenceEditMessage(std::optional<QString> message)
{
    assign(m_referenceEditMessage, std::move(message), Property::referenceEditMessage);
}

void WorklogStorePrivate::setResolveAIChanges(std::function<bool()> resolve)
{
    // Two std::function objects cannot be compared with each other, so an unchanged value could
    // not be recognised here.
    assignAlways(m_resolveAIChanges, std::move(resolve), Property::resolveAIChanges);
}

// --- Presentation flags and requests

void WorklogStorePrivate::setCalendarRefreshRequested(bool value)
{
    assign(m_calendarRefreshRequested, value, Property::calendarRefreshRequested);
}

// --- Feedback

// --- Persistence state

void WorklogStorePrivate::setRecovery(Recovery recovery)
{
    assignAlways(m_saving->recovery, std::move(recovery), Property::recovery);
}

void WorklogStorePrivate::setDataOperationActive(bool value)
{
    // While this is true, navigateApp and openStatisticsEntry return without doing anything.
    assign(m_dataOperationActive, value, Property::dataOperationActive);
}

} // namespace kavel
