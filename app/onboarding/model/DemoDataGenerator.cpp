#include "onboarding/model/DemoDataGenerator.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Calendar.h"
#include "foundation/core/UuidText.h"
#include "onboarding/model/DemoRandom.h"

#include <QDate>

#include <array>

namespace kavel {

namespace {

// What an entry becomes once its time has passed; before that every entry is a calendar copy.
enum class Outcome { own, ownPause, calendarCopy, detachedLogged };

struct FocusRow {
    const char* title;
    const char* note;
};

constexpr std::array<FocusRow, 5> focusRows{{
    {"API implementation", "Refactored the service layer and added regression tests."},
    {"Infrastructure cleanup", "Reviewed the deployment plan and documented rollback steps."},
    {"Dashboard improvements", "Improved the empty states and checked keyboard navigation."},
    {"Automated test coverage", "Covered the main edge cases and reviewed the test results."},
    {"Performance investigation", "Compared response times and prepared a small optimization."},
}};

std::uint64_t upper32(std::uint64_t value) { return value >> 32; }

// Saturday and Sunday: the weekend of the Gregorian calendars the app runs with.
bool isWeekend(QDate day)
{
    const int weekday = Calendar::weekday(day);
    return weekday == 1 || weekday == 7;
}

class DayBuilder {
public:
    DayBuilder(bool past, bool today, std::int64_t currentMinute)
        : m_past(past), m_today(today), m_currentMinute(currentMinute)
    {
    }

    void add(const QUuid& id, const QString& title, std::int64_t start, std::int64_t end, Outcome outcome,
             const QString& endedNote)
    {
        TimeBlock block;
        block.id = id;
        block.title = title;
        block.startMinute = start;
        block.endMinute = end;
        const bool ended = m_past || (m_today && m_currentMinute >= end);
        if (!ended) {
            makeCalendarCopy(block, CalendarLinkState::linked);
            block.note = QStringLiteral("Planned: ") + title + QStringLiteral(". Add outcomes after the session.");
        } else {
            block.note = endedNote;
            switch (outcome) {
            case Outcome::own: block.kind = BlockKind::logged; break;
            case Outcome::ownPause: block.kind = BlockKind::pause; break;
            case Outcome::calendarCopy: makeCalendarCopy(block, CalendarLinkState::linked); break;
            case Outcome::detachedLogged:
                makeCalendarCopy(block, CalendarLinkState::detached);
                block.kind = BlockKind::logged;
                break;
            }
        }
        m_blocks.push_back(std::move(block));
    }

    std::vector<TimeBlock> take()
    {
        sortInBlockOrder(m_blocks);
        return std::move(m_blocks);
    }

private:
    static void makeCalendarCopy(TimeBlock& block, CalendarLinkState state)
    {
        block.kind = BlockKind::calendar;
        block.calendarLinkState = state;
        block.sourceCalendarIdentifier = DemoDataGenerator::calendarIdentifier;
        block.sourceEventIdentifier = QStringLiteral("demo-") + uuidText(block.id);
    }

    bool m_past;
    bool m_today;
    std::int64_t m_currentMinute;
    std::vector<TimeBlock> m_blocks;
};

// The draws happen in a fixed order, whether or not a block has ended, so that one seed always
// gives the same ids.
std::vector<TimeBlock> generateDay(DemoRandom& random, std::int64_t i, DayBuilder builder)
{
    const std::uint64_t r1 = random.next();
    const std::uint64_t r2 = random.next();
    const FocusRow& focus = focusRows[upper32(r1) % focusRows.size()];

    const QUuid planningId = random.id();
    const QUuid standUpId = random.id();
    builder.add(planningId, QStringLiteral("Daily planning"), 480 + 5 * std::int64_t(upper32(r2) % 3), 525,
                Outcome::own,
                QStringLiteral("Reviewed #[Website Relaunch] priorities with @[Maren Holt]. Selected the most "
                               "important task for today.\n\nNext: finish the layout review and share the updated "
                               "checklist."));
    builder.add(standUpId, QStringLiteral("Team stand-up"), 540, 555,
                i % 3 == 0 ? Outcome::detachedLogged : Outcome::calendarCopy,
                QStringLiteral("Shared progress, blockers, and the plan for today."));

    const std::uint64_t r3 = random.next();
    builder.add(random.id(), QString::fromLatin1(focus.title), 570, 645 + 15 * std::int64_t(upper32(r3) % 4),
                Outcome::own, QString::fromLatin1(focus.note));

    if (i % 4 != 0)
        builder.add(random.id(), QStringLiteral("Customer check-in"), 690, 720, Outcome::calendarCopy,
                    QStringLiteral("Review open questions and agree on the next steps."));

    const std::uint64_t r4 = random.next();
    builder.add(random.id(), QStringLiteral("Lunch break"), 750, (r4 >> 32) & 1 ? 795 : 780, Outcome::ownPause,
                QStringLiteral("Away from the desk."));

    if (i % 3 != 1)
        builder.add(random.id(), QStringLiteral("Code review"), 810, 855, Outcome::own,
                    QStringLiteral("Reviewed two changes and left actionable feedback."));
    builder.add(random.id(), QStringLiteral("Support triage"), 870, 900, Outcome::own,
                QStringLiteral("Investigated a configuration issue and documented the solution."));
    builder.add(random.id(), i % 2 == 0 ? QStringLiteral("Project sync") : QStringLiteral("Design review"), 915, 945,
                Outcome::calendarCopy,
                QStringLiteral("Review the current milestone and confirm ownership of follow-up tasks."));
    if (i % 5 == 0)
        builder.add(random.id(), QStringLiteral("Release readiness review"), 840, 930, Outcome::calendarCopy,
                    QStringLiteral("Check rollout risks, monitoring, and the release checklist."));
    if (i % 2 == 0)
        builder.add(random.id(), QStringLiteral("Documentation"), 975, 1005, Outcome::own,
                    QStringLiteral("Updated the setup guide and captured today's decisions."));
    return builder.take();
}

} // namespace

DemoDataset DemoDataGenerator::generate(Date around, const Calendar& calendar, std::uint64_t seed)
{
    const QDate aroundDay = calendar.localDate(around);
    const QDate monthStart(aroundDay.year(), aroundDay.month(), 1);
    const QDate firstDay = monthStart.addMonths(-1);
    const QDate endDay = monthStart.addMonths(2);
    const std::int64_t currentMinute = TimelineLogic::minuteOfDay(around, calendar);

    DemoRandom random{seed};
    DemoDataset dataset;
    dataset.period = DateInterval{calendar.startOfDay(firstDay), calendar.startOfDay(endDay)};

    std::int64_t i = 0;
    for (QDate day = firstDay; day < endDay; day = day.addDays(1), ++i) {
        std::vector<TimeBlock>& blocks = dataset.days[calendar.startOfDay(day)];
        const bool isToday = day == aroundDay;
        if (isWeekend(day) || (i % 17 == 8 && !isToday))
            continue;
        blocks = generateDay(random, i, DayBuilder(day < aroundDay, isToday, currentMinute));
    }

    dataset.templates = {
        QuickTemplate{QUuid::createUuid(), QStringLiteral("Support"), 30},
        QuickTemplate{QUuid::createUuid(), QStringLiteral("Quick meeting"), 15},
        QuickTemplate{QUuid::createUuid(), QStringLiteral("Team assistance"), 15},
    };
    return dataset;
}

} // namespace kavel
