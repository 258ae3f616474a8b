#include "onboarding/OnboardingFlow.h"

#include "calendar/model/CalendarService.h"
#include "domain/features/TimeInput.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "onboarding/PracticeSession.h"
#include "onboarding/model/OnboardingState.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreBulkEntry.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStorePractice.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreWeekDrafts.h"
#include "ui/appearance/AppAppearance.h"

#include <algorithm>

namespace kavel {

OnboardingFlow::OnboardingFlow(WorklogStore& store, AppAppearance& appearance, OnboardingDictation dictation,
                               QObject* parent)
    : QObject(parent), m_store(store), m_appearance(appearance), m_dictation(std::move(dictation)),
      m_introduction(storeIntroduction(store).introduction())
{
    Q_ASSERT(m_introduction);
    // A close, a quit or the exit button asks to leave: the summary shows with its choices preset.
    connect(m_introduction.get(), &OnboardingState::exitRequestedChanged, this, [this] {
        if (m_introduction->exitRequested())
            prepareSummary();
    });
}

OnboardingFlow::~OnboardingFlow() = default;

template <typename T>
void OnboardingFlow::assign(T& field, T value)
{
    if (field == value)
        return;
    field = std::move(value);
    Q_EMIT changed();
}

WorklogStore* OnboardingFlow::practice() const
{
    return m_introduction->practice().get();
}

const GuidedStation& OnboardingFlow::station() const
{
    return GuidedStation::all()[std::size_t(m_introduction->station())];
}

bool OnboardingFlow::practising() const
{
    return m_introduction->practice() && m_introduction->active();
}

void OnboardingFlow::setStart(const QString& text)
{
    assign(m_start, text);
}

void OnboardingFlow::setEnd(const QString& text)
{
    assign(m_end, text);
}

void OnboardingFlow::setKeepAppearance(bool keep)
{
    assign(m_keepAppearance, keep);
}

void OnboardingFlow::setKeepHours(bool keep)
{
    assign(m_keepHours, keep);
}

void OnboardingFlow::setKeepCalendar(bool keep)
{
    assign(m_keepCalendar, keep);
}

void OnboardingFlow::setKeepShortcuts(bool keep)
{
    assign(m_keepShortcuts, keep);
}

bool OnboardingFlow::shortcutsChanged() const
{
    return m_dictation.practiceChangedShortcuts && m_dictation.practiceChangedShortcuts();
}

void OnboardingFlow::setTemplateKept(const QUuid& id, bool keep)
{
    std::set<QUuid> kept = m_keptTemplates;
    if (keep)
        kept.insert(id);
    else
        kept.erase(id);
    assign(m_keptTemplates, std::move(kept));
}

void OnboardingFlow::setError(std::optional<QString> key)
{
    assign(m_error, std::move(key));
}

void OnboardingFlow::begin()
{
    storeDemo(m_store).dismissStartupDemoOffer();
    startPractice(*m_introduction, m_store, m_appearance.effectiveMode());
    assign(m_calendarChoiceConfirmed, false);
    setStart(TimelineLogic::format(storeSchedules(m_store).coreStartMinute()));
    setEnd(TimelineLogic::format(storeSchedules(m_store).coreEndMinute()));
    // Shortcuts changed from here on are the practice's; a practice resumed keeps its first baseline.
    if (m_dictation.beginPractice)
        m_dictation.beginPractice();
}

void OnboardingFlow::decline()
{
    storeDemo(m_store).dismissStartupDemoOffer();
    leave(*m_introduction, false);
}

void OnboardingFlow::restart()
{
    m_introduction->restartProgress();
    begin();
}

bool OnboardingFlow::applyHours(WorklogStore& store)
{
    const std::optional<std::int64_t> start = TimeInput::parse(m_start);
    const std::optional<std::int64_t> end = TimeInput::parse(m_end);
    if (!start || !end || *start < 0 || *end > 1440 || *end - *start < 30) {
        setError(QString::fromUtf16(l10nKey(u"Enter valid hours at least 30 minutes apart.")));
        return false;
    }
    if (*start != storeSchedules(store).coreStartMinute() || *end != storeSchedules(store).coreEndMinute()) {
        storeSchedules(store).setCoreHours(*start, *end, storePractice(store).environment().now());
        assign(m_hoursChosen, true);
    }
    setError(std::nullopt);
    return true;
}

void OnboardingFlow::toggleWeekday(int weekday)
{
    WorklogStore* store = practice();
    if (!store)
        return;
    std::set<std::int64_t> weekdays = storeSchedules(*store).workingWeekdays();
    if (!weekdays.erase(weekday))
        weekdays.insert(weekday);
    storeSchedules(*store).setWorkingWeekdays(weekdays, storePractice(*store).environment().now());
    assign(m_hoursChosen, true);
}

void OnboardingFlow::chooseAppearance(AppAppearanceMode mode)
{
    if (WorklogStore* store = practice()) {
        storePractice(*store).setPracticeAppearance(mode);
        storePractice(*store).setPracticeAppearanceChoice(mode);
    }
}

void OnboardingFlow::connectCalendar()
{
    assign(m_showCalendar, true);
    if (WorklogStore* store = practice())
        storeCalendarIntegration(*store).requestCalendarAccess();
}

void OnboardingFlow::confirmCalendarChoice()
{
    assign(m_calendarChoiceConfirmed, true);
}

void OnboardingFlow::createActivity()
{
    WorklogStore* store = practice();
    if (!store || hasOpenEditor(*store))
        return;
    storePendingChanges(*store).beginEntry(QString(), storeSchedules(*store).coreStartMinute(),
                                           storeSchedules(*store).coreStartMinute() + 30);
}

void OnboardingFlow::findEntry()
{
    WorklogStore* store = practice();
    if (!store || hasOpenEditor(*store))
        return;
    storeSheets(*store).setSearchPresented(true);
}

void OnboardingFlow::setDictationOptedIn(bool value)
{
    if (m_dictationOptedIn == value)
        return;
    assign(m_dictationOptedIn, value);
    if (WorklogStore* store = practice())
        storePractice(*store).setPracticeDictationEnabled(value);
}

bool OnboardingFlow::hasOpenEditor(const WorklogStore& store)
{
    return storePendingChanges(store).pendingChange() || storeEditors(store).expandedBlockID() ||
           storeBulkEntry(store).bulkEntryDraft() || storeWeekDrafts(store).weekDraft() ||
           storeSheets(store).templateFormOpen();
}

bool OnboardingFlow::requiresCalendarChoice(const WorklogStore& store) const
{
    const CalendarService* service = storeCalendarIntegration(store).calendarService().get();
    if (!service || service->accessState() != CalendarAccessState::fullAccess)
        return false;
    if (service->selectedCalendarIdentifier() || m_calendarChoiceConfirmed)
        return false;
    return service->isLoadingCalendars() || !service->availableCalendars().empty();
}

bool OnboardingFlow::canGoNext() const
{
    const WorklogStore* store = practice();
    if (!store || hasOpenEditor(*store))
        return false;
    return !(m_introduction->station() == 1 && requiresCalendarChoice(*store));
}

bool OnboardingFlow::canGoBack() const
{
    const WorklogStore* store = practice();
    return store && m_introduction->station() >= 1 && !hasOpenEditor(*store);
}

void OnboardingFlow::move(std::int64_t station)
{
    if (WorklogStore* store = practice()) {
        storeSheets(*store).setSearchPresented(false);
        storeSheets(*store).setReportPresented(false);
    }
    m_introduction->setStation(station);
    m_introduction->setOverview(m_introduction->station() == 0);
    setError(std::nullopt);
}

void OnboardingFlow::next()
{
    WorklogStore* store = practice();
    if (!store || !canGoNext())
        return;
    const int current = m_introduction->station();
    if (current == 1 && !applyHours(*store))
        return;
    m_introduction->record(false);
    if (current == OnboardingState::lastStation)
        m_introduction->setExitRequested(true);
    else
        move(current + 1);
}

void OnboardingFlow::back()
{
    if (canGoBack())
        move(m_introduction->station() - 1);
}

void OnboardingFlow::requestExit()
{
    m_introduction->setExitRequested(true);
}

void OnboardingFlow::prepareSummary()
{
    const WorklogStore* store = practice();
    if (!store || m_summaryPrepared)
        return;
    setKeepAppearance(storePractice(*store).practiceAppearanceChoice().has_value());
    setKeepHours(m_hoursChosen);
    const std::optional<QString>& chosen =
        storeCalendarIntegration(*store).calendarService()->selectedCalendarIdentifier();
    const std::optional<QString> own =
        storeCalendarIntegration(m_store).calendarService()
            ? storeCalendarIntegration(m_store).calendarService()->selectedCalendarIdentifier()
            : std::nullopt;
    setKeepCalendar(chosen && chosen != own);
    setKeepShortcuts(shortcutsChanged());
    assign(m_summaryPrepared, true);
}

void OnboardingFlow::finish(bool keep)
{
    const std::shared_ptr<WorklogStore> store = m_introduction->practice();
    if (!store)
        return;
    if (keep) {
        if (!storePractice(m_store).applyPracticeSettings(*store, m_keepHours, m_keptTemplates)) {
            setError(QString::fromUtf16(l10nKey(u"Your settings could not be saved. Retry or discard the practice session.")));
            return;
        }
        if (m_keepAppearance && storePractice(*store).practiceAppearanceChoice())
            m_appearance.setMode(*storePractice(*store).practiceAppearanceChoice());
        const std::shared_ptr<CalendarService>& own = storeCalendarIntegration(m_store).calendarService();
        if (m_keepCalendar && own) {
            const CalendarService& chosen = *storeCalendarIntegration(*store).calendarService();
            own->setAutomaticallyConfirmEvents(chosen.automaticallyConfirmEvents());
            // The choice holds even where the real connection does not list that calendar.
            own->selectCalendar(chosen.selectedCalendarIdentifier(), true);
        }
    }
    // Without keeping them, the shortcuts from before the practice come back.
    if (m_dictation.endPractice)
        m_dictation.endPractice(keep && m_keepShortcuts && shortcutsChanged());
    const int station = m_introduction->station();
    if (station == OnboardingState::lastStation)
        m_introduction->record(false);
    leave(*m_introduction, station == OnboardingState::lastStation);
    storeBanners(m_store).setStatusMessage(l10nMessage(u"Practice data cleared. Your worklog is ready."));
}

void OnboardingFlow::continueOnboarding()
{
    m_introduction->setExitRequested(false);
    assign(m_summaryPrepared, false);
}

void OnboardingFlow::disappear()
{
    if (m_dictation.endPractice)
        m_dictation.endPractice(false);
    m_introduction->setPractice(nullptr);
    m_introduction->setActive(false);
}

} // namespace kavel
