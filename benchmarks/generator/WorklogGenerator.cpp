/*
 * Generates a work log from a shape by walking its days and filling each working day with blocks,
 * then adds templates, schedules, styles and statistics settings. One random generator, seeded
 * from the shape, is passed by reference through all the helpers, so the log depends on the order
 * of draws: an added or moved draw changes everything drawn after it. Two further functions work
 * on a finished log, one stretching its notes past the backup limit and the other counting its
 * blocks, which the first needs to work out the note length.
 */
#include "WorklogGenerator.h"

#include "foundation/core/Calendar.h"

#include <random>

namespace kavel::datagen {

namespace {

const char* const projects[] = {"Projekt Alpha", "Kundenportal", "Migration 2.0", "Onboarding", "Ops",
                                "Forschung", "Marketing Q3", "Zentrale IT"};
const char* const people[] = {"Anna Berg", "Jonas Weber", "Léa Martin", "Piotr Nowak", "Mia Schulz", "Tom Fischer"};
const char* const activities[] = {"Review", "Planung", "Umsetzung", "Abstimmung", "Dokumentation", "Tests",
                                  "Support", "Analyse", "Workshop", "Recherche"};
// Repeating an entry raises its odds: three of the eight are empty, so about 3 blocks in 8 have no
// note.
const char* const notes[] = {"", "", "", "Offene Punkte notiert", "Mit Rückfragen an das Team",
                             "Ergebnis im Wiki abgelegt", "Nächster Schritt: Freigabe", "Dauerte länger als geplant"};

template <typename T, std::size_t N>
QString pick(std::mt19937& rng, const T (&items)[N])
{
    return QString::fromUtf8(items[rng() % N]);
}

// Takes its bytes from the shared generator, since QUuid::createUuid would give other ids on each
// run.
QUuid randomId(std::mt19937& rng)
{
    QByteArray raw(16, Qt::Uninitialized);
    for (char& c : raw)
        c = char(rng() & 0xff);
    raw[6] = char((raw[6] & 0x0f) | 0x40); // version 4
    raw[8] = char((raw[8] & 0x3f) | 0x80); // RFC 4122 variant
    return QUuid::fromRfc4122(raw);
}

QString title(std::mt19937& rng)
{
    QString t = pick(rng, activities) + QStringLiteral(" #[") + pick(rng, projects) + u']';
    if (rng() % 3 == 0)
        t += QStringLiteral(" mit @[") + pick(rng, people) + u']';
    return t;
}

std::vector<TimeBlock> day(std::mt19937& rng, int dayIndex)
{
    std::vector<TimeBlock> blocks;
    const int count = 8 + int(rng() % 8);
    // Starts between 7:30 and 8:30 in steps of ten minutes. The count is an upper bound, as no
    // block starts at 23:30 or later.
    std::int64_t minute = 450 + std::int64_t(rng() % 7) * 10;
    for (int i = 0; i < count && minute < 1410; ++i) {
        TimeBlock b;
        b.id = randomId(rng);
        const int roll = int(rng() % 100);
        // 15 to 105 minutes, cut off at midnight: a block from 1400 that draws 105 gets 40. Starts
        // stay below 1410, so more than 30 minutes remain and no block falls under 15.
        const std::int64_t length = std::min<std::int64_t>(15 + std::int64_t(rng() % 10) * 10, 1440 - minute);
        b.startMinute = minute;
        b.endMinute = minute + length;
        // Out of 100 rolls, 8 are pauses, 6 linked calendar blocks, 6 logged blocks detached from
        // their event, 4 planned and 76 plain logged work.
        if (roll < 8) {
            b.kind = BlockKind::pause;
            b.title = QStringLiteral("Mittagspause");
        } else if (roll < 20) {
            b.kind = roll < 14 ? BlockKind::calendar : BlockKind::logged;
            b.title = QStringLiteral("Termin: ") + title(rng);
            b.sourceCalendarIdentifier = QStringLiteral("work-calendar");
            b.sourceEventIdentifier = QStringLiteral("event-%1-%2").arg(dayIndex).arg(i);
            b.calendarLinkState = roll < 14 ? CalendarLinkState::linked : CalendarLinkState::detached;
        } else if (roll < 24) {
            b.kind = BlockKind::planned;
            b.title = title(rng);
        } else {
            b.kind = BlockKind::logged;
            b.title = title(rng);
        }
        b.note = pick(rng, notes);
        blocks.push_back(std::move(b));
        // Mostly back to back, sometimes a gap, sometimes an overlap with a meeting.
        const int step = int(rng() % 10);
        minute = blocks.back().endMinute + (step < 6 ? 0 : (step < 9 ? 15 : -10));
        // Keeps the starts rising. The shortest block less the overlap, 15 - 10, just meets this
        // bound, so it takes effect only if lengths shrink or the overlap grows.
        minute = std::max<std::int64_t>(minute, blocks.back().startMinute + 5);
    }
    sortInBlockOrder(blocks);
    return blocks;
}

} // namespace

WorklogSnapshot generateWorklog(const WorklogShape& shape)
{
    std::mt19937 rng(shape.seed);
    const Calendar calendar(shape.zone);
    WorklogSnapshot s;
    // The extra day makes the range whole years with both ends included: five years up to
    // 2026-12-11 begin on 2021-12-12.
    const QDate first = shape.lastDay.addYears(-shape.years).addDays(1);
    int index = 0;
    for (QDate d = first; d <= shape.lastDay; d = d.addDays(1), ++index) {
        const int weekday = Calendar::weekday(d);
        if (weekday == 1 || weekday == 7 || rng() % 100 < 4) // weekends and some days off
            continue;
        // Suppressions and overrides use this same key, the day's start in the shape's zone, which
        // is also the zone recorded in the snapshot below.
        const Date key = calendar.startOfDay(d);
        s.days[key] = day(rng, index);
        if (rng() % 20 == 0)
            s.calendarSuppressions[key].insert({QStringLiteral("work-calendar"),
                                                QStringLiteral("removed-%1").arg(index)});
        // About one worked day in 60 gets an override, half of them empty and half from 9:00 to
        // 15:00. The map stays unset if none is drawn.
        if (rng() % 60 == 0) {
            if (!s.dayWorkOverrides)
                s.dayWorkOverrides.emplace();
            (*s.dayWorkOverrides)[key] = rng() % 2 ? DayWorkOverride{} : DayWorkOverride{WorkWindow{540, 900}};
        }
    }
    for (int i = 0; i < 6; ++i)
        s.quickTemplates.push_back({randomId(rng), pick(rng, activities), 15 + 15 * (i % 4)});
    EffectiveWorkSchedule always{Date::distantPast(), {}};
    // Takes over two years after the first day, so a log of one or two years ends before it
    // applies.
    EffectiveWorkSchedule later{calendar.startOfDay(first.addYears(2)), {}};
    for (std::int64_t w = 2; w <= 6; ++w) {
        always.windowsByWeekday[w] = {480, 1020};
        // Day 6 is Friday: 8:00 to 13:00, against 7:30 to 16:30 on the other days.
        later.windowsByWeekday[w] = {w == 6 ? 480 : 450, w == 6 ? 780 : 990};
    }
    s.workSchedules = std::vector{always, later};
    s.dayTimeZoneIdentifier = QString::fromUtf8(shape.zone.id());
    s.workingWeekdays = std::set<std::int64_t>{2, 3, 4, 5, 6};
    // The keys are names from `projects` in lower case after a "#", as are the statistics tags, so
    // renaming a project means changing them too.
    s.referenceStyles = std::map<QString, ReferenceStyle>{
        {QStringLiteral("#projekt alpha"), ReferenceStyle{ReferenceColorToken::ochre}},
        {QStringLiteral("#kundenportal"), ReferenceStyle{ReferenceColorToken::blue}},
        {QStringLiteral("#ops"), ReferenceStyle{ReferenceColorToken::moss}}};
    StatisticsConfiguration statistics;
    statistics.projectTagIDs = {QStringLiteral("#projekt alpha"), QStringLiteral("#kundenportal"),
                                QStringLiteral("#migration 2.0")};
    statistics.meetingTagIDs = {QStringLiteral("#ops")};
    s.statisticsConfiguration = statistics;
    return s;
}

WorklogSnapshot withNotesPastTheBackupLimit(WorklogSnapshot log)
{
    // At least 1, so that a log without blocks doesn't divide by zero; such a log comes back
    // unchanged.
    const qsizetype blocks = std::max<qsizetype>(1, qsizetype(blockCount(log)));
    // Spreads 36 MiB of characters over the blocks, leaving a margin above the limit: 10,000
    // blocks get 3,774 each. From 14,519 blocks on, the minimum of 2,600 applies.
    const qsizetype length = std::max<qsizetype>(2600, qsizetype(36) * 1024 * 1024 / blocks);
    const QString sentence = QStringLiteral("Mit dem Team abgestimmt, offene Punkte im Wiki notiert. ");
    // One repeat more than the division gives, then cut: 2,600 / 56 is 46, so 47 repeats make
    // 2,632 characters, trimmed to 2,600.
    const QString note = sentence.repeated(length / sentence.size() + 1).left(length);
    for (auto& [day, list] : log.days) {
        for (TimeBlock& b : list)
            b.note = note;
    }
    return log;
}

std::size_t blockCount(const WorklogSnapshot& snapshot)
{
    std::size_t n = 0;
    for (const auto& [key, blocks] : snapshot.days)
        n += blocks.size();
    return n;
}

} // namespace kavel::datagen
