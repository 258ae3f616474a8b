// Loading the stored work log at construction, and the initial content when nothing is loaded.
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreReminders.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/CountText.h"
#include "persistence/BackupError.h"
#include "persistence/WorklogPersistence.h"
#include "store/WorklogStoreSavingState.h"

#include <QDir>

namespace kavel {

namespace {

TimeBlock sampleBlock(QString title, std::int64_t start, std::int64_t end, BlockKind kind)
{
    TimeBlock block;
    block.id = QUuid::createUuid();
    block.title = std::move(title);
    block.startMinute = start;
    block.endMinute = end;
    block.kind = kind;
    return block;
}

} // namespace

const std::vector<QuickTemplate>& WorklogStorePrivate::defaultTemplates()
{
    // Built once, so that every store of the process offers the same template ids.
    static const std::vector<QuickTemplate> templates{
        {QUuid::createUuid(), QStringLiteral("Support"), 30},
        {QUuid::createUuid(), QStringLiteral("Quick meeting"), 15},
        {QUuid::createUuid(), QStringLiteral("Team assistance"), 15},
    };
    return templates;
}

const std::vector<TimeBlock>& WorklogStorePrivate::sampleBlocks()
{
    // Built once: the calendar merge recognises the sample's calendar blocks by these ids.
    static const std::vector<TimeBlock> blocks{
        sampleBlock(QStringLiteral("Improve Orvilo@AWS · Linux & ARM"), 540, 585, BlockKind::logged),
        sampleBlock(QStringLiteral("Daily: Team-CRM-Admin"), 585, 600, BlockKind::calendar),
        sampleBlock(QStringLiteral("Nembra Daily"), 600, 630, BlockKind::calendar),
        sampleBlock(QStringLiteral("DevOps ECS Orvilo"), 630, 660, BlockKind::calendar),
        sampleBlock(QStringLiteral("Break"), 780, 825, BlockKind::pause),
        sampleBlock(QStringLiteral("DevOps: Alignment (general IAC)"), 900, 930, BlockKind::calendar),
        sampleBlock(QStringLiteral("Worksheet & BC & Orvilo"), 1010, 1020, BlockKind::calendar),
    };
    return blocks;
}

void WorklogStorePrivate::loadFromPersistence(Date day)
{
    // The weeks around the selected day come at once; a long log's other days follow.
    const QDate monday = Calendar::startOfIsoWeek(m_calendar.localDate(day));
    const Date firstKey = m_calendar.startOfDay(monday.addDays(-7 * firstLoadedWeeksAround));
    const Date endKey = m_calendar.startOfDay(monday.addDays(7 * (firstLoadedWeeksAround + 1)));
    std::map<Date, Date> localKeys;
    const auto later = [&](const WorklogSnapshot& settings, const std::vector<Date>& dayKeys) {
        // Moving the keys asked about also checks them. A log without its zone has every key
        // asked about here, so that one key off a midnight fails the load as a whole load would;
        // the keys of a log with its zone that are not asked about move on the reading thread.
        localKeys = settings.localDayKeys(dayKeys, m_calendar);
        std::set<Date> keys;
        for (const auto& [stored, local] : localKeys) {
            if (local < firstKey || !(local < endKey))
                keys.insert(stored);
        }
        return keys;
    };

    std::optional<StagedSnapshot> stored;
    try {
        stored = m_saving->persistence->loadStaged(later, WorklogPersistence::FirstDays{firstKey, endKey});
    } catch (const std::exception& error) {
        failLoad(error, day);
        return;
    }
    if (!stored) {
        seedInitialContent(day);
        return;
    }

    WorklogSnapshot local;
    try {
        local = stored->snapshot.localizedDays(m_calendar);
    } catch (const std::exception& error) {
        failLoad(error, day);
        return;
    }
    // Everything is checked before anything is taken over: a half-taken-over log would differ
    // from the failed-load baseline and so block every later retry.
    if (local.companionJournal && !local.companionJournal->isValid()) {
        failLoad(BackupError::invalid(), day);
        return;
    }

    assign(m_saving->loadedExistingData, true, Property::loadedExistingData);
    std::optional<WorklogSnapshot> keyedFrom;
    if (stored->laterKeysUnknown) {
        keyedFrom = stored->snapshot;
        keyedFrom->days.clear();
    }
    // The stored form, not the re-keyed one: a log saved in another zone (or without the newer
    // optional parts) differs from the store's snapshot and is therefore written again soon.
    rememberSaved(std::move(stored->snapshot));
    adoptWorklog(local);
    // Held once: the saved days that the store's now equal go.
    m_days.matchSaved();

    std::set<Date> live;
    for (const auto& [key, blocks] : m_days.held()) {
        for (const TimeBlock& block : blocks) {
            if (block.sourceCalendarIdentifier && block.sourceEventIdentifier) {
                live.insert(key);
                break;
            }
        }
    }
    assign(m_liveCalendarDates, std::move(live), Property::liveCalendarDates);
    noteSetAside();
    if (stored->readLater)
        startDeferredDays(std::move(*stored), std::move(localKeys), std::move(keyedFrom), firstKey, endKey);
}

namespace {

// What the banner says of the rows and settings set aside: how many of each, that they stay as
// they are, and in which file. The first sentence names the file; the others follow it.
QString setAsideText(const SetAsideEntries& aside)
{
    const QString file = aside.previousFile
                             ? l10n(u"der bisherigen Datei (jetzt %@)", {QDir::toNativeSeparators(aside.file)})
                             : QDir::toNativeSeparators(aside.file);
    QStringList sentences;
    if (aside.count > 0)
        sentences << l10nCount(u"%@ Einträge liegen an einem Tag, den die App nicht einordnen kann. Sie bleiben "
                               u"unverändert in %@ und werden nicht angezeigt.",
                               aside.count, {QString::number(aside.count), file});
    if (aside.dayRecords > 0)
        sentences << (sentences.isEmpty()
                          ? l10nCount(u"%@ Tagesangaben (entfernte Kalendertermine, eigene Arbeitszeiten eines Tages) "
                                      u"liegen an einem Tag, den die App nicht einordnen kann. Sie bleiben unverändert "
                                      u"in %@ und werden nicht angewandt.",
                                      aside.dayRecords, {QString::number(aside.dayRecords), file})
                          : l10nCount(u"Ebenso %@ Tagesangaben (entfernte Kalendertermine, eigene Arbeitszeiten eines "
                                      u"Tages), die dort unverändert bleiben und nicht angewandt werden.",
                                      aside.dayRecords, {QString::number(aside.dayRecords)}));
    if (aside.settings > 0)
        sentences << (sentences.isEmpty()
                          ? l10nCount(u"%@ Einstellungen (Arbeitszeitpläne, gespeicherte Statistikansichten) nennen "
                                      u"einen Tag, den die App nicht einordnen kann. Sie bleiben unverändert in %@ und "
                                      u"werden nicht angewandt.",
                                      aside.settings, {QString::number(aside.settings), file})
                          : l10nCount(u"Ebenso %@ Einstellungen (Arbeitszeitpläne, gespeicherte Statistikansichten), "
                                      u"die dort unverändert bleiben und nicht angewandt werden.",
                                      aside.settings, {QString::number(aside.settings)}));
    return sentences.join(u' ');
}

} // namespace

const std::optional<QString>& WorklogStorePrivate::setAsideNotice() const
{
    return m_saving->setAsideNotice;
}

void WorklogStorePrivate::dismissSetAsideNotice()
{
    m_saving->setAsideDismissed = m_saving->setAsideShown;
    assign(m_saving->setAsideNotice, std::nullopt, Property::setAsideNotice);
}

void WorklogStorePrivate::noteSetAside()
{
    std::optional<SetAsideEntries> aside = m_saving->persistence->setAsideEntries();
    if (aside != m_saving->setAsideShown)
        m_saving->setAsideDismissed.reset();
    m_saving->setAsideShown = aside;
    assign(m_saving->setAsideNotice,
           aside && aside != m_saving->setAsideDismissed ? std::optional(setAsideText(*aside)) : std::nullopt,
           Property::setAsideNotice);
}

void WorklogStorePrivate::failLoad(const std::exception& error, Date day)
{
    assign(m_saving->persistenceWritable, false, Property::persistenceWritable);
    assign(m_saving->initialLoadFailed, true, Property::initialLoadFailed);
    m_banners->showPersistenceError(persistenceFailureMessage(error), retryCanHelp(error));
    seedInitialContent(day);
    assign(m_saving->failedLoadBaseline, snapshot(), Property::failedLoadBaseline);
}

void WorklogStorePrivate::seedInitialContent(Date day)
{
    setWorkingWeekdays({2, 3, 4, 5, 6});
    setWorkSchedules({});
    setDayWorkOverrides({});
    WorklogDays days;
    if (m_demo->initialContent() == WorklogInitialContent::sample)
        days.emplace(day, sampleBlocks());
    setDays(std::move(days));
    setQuickTemplates(defaultTemplates());
    setCoreStartMinute(480);
    setCoreEndMinute(1020);
    setCalendarSuppressions({});
    setReferenceStyles({});
    setStatisticsConfiguration({});
}

void WorklogStorePrivate::adoptWorklog(const WorklogSnapshot& local)
{
    m_reminders->setReminderSettings(local.reminders);
    setCompanionJournal(recoveredJournal(local));
    setDays(local.days);
    setQuickTemplates(local.quickTemplates);
    setCoreStartMinute(local.coreStartMinute);
    setCoreEndMinute(local.coreEndMinute);
    setWorkingWeekdays(local.workingWeekdays.value_or(std::set<std::int64_t>{2, 3, 4, 5, 6}));
    setWorkSchedules(local.workSchedules.value_or(std::vector<EffectiveWorkSchedule>{}));
    setDayWorkOverrides(local.dayWorkOverrides.value_or(std::map<Date, DayWorkOverride>{}));
    setReferenceStyles(local.referenceStyles.value_or(std::map<QString, ReferenceStyle>{}));
    setStatisticsConfiguration(local.statisticsConfiguration.value_or(StatisticsConfiguration{}));
    setAIPromptTemplates(local.aiPromptTemplates.value_or(std::vector<AIPromptTemplate>{}));
    setCalendarSuppressions(local.calendarSuppressions);
}

CompanionJournal WorklogStorePrivate::recoveredJournal(const WorklogSnapshot& local)
{
    // Running or paused sessions come back closed and marked for review.
    return local.companionJournal ? local.companionJournal->recovered() : CompanionJournal{}.recovered();
}

std::set<Date> WorklogStorePrivate::allDayKeys() const
{
    std::set<Date> keys;
    awaitDeferredDays();
    for (const auto& entry : m_days.held())
        keys.insert(entry.first);
    return keys;
}

} // namespace kavel
