/*
 * Builds each round's snapshot from the round number and one generated base log, which is made on
 * the first call and copied from then on.
 */
#include "CrashRounds.h"

#include "WorklogGenerator.h"

namespace kavel::crash {

WorklogSnapshot snapshotForRound(int round)
{
    static const WorklogSnapshot base = [] {
        datagen::WorklogShape shape;
        shape.years = 1;
        return datagen::generateWorklog(shape);
    }();
    WorklogSnapshot s = base;
    TimeBlock& edited = s.days.begin()->second.front();
    edited.note = QStringLiteral("Runde %1").arg(round);
    // The block lasts 5 to 104 minutes: round 7 gives 12, and so does round 107.
    edited.endMinute = edited.startMinute + 5 + round % 100;
    std::vector<TimeBlock> day = s.days.rbegin()->second;
    for (std::size_t i = 0; i < day.size(); ++i)
        day[i].id = QUuid(uint(round), ushort(i), 0x4000, 0x80, 0, 0, 0, 0, 0, 0, 1);
    s.days[s.days.rbegin()->first.addingSeconds(86400.0 * 7)] = {};
    // The last day is now the empty one added above, so round 0 lands eight days after the base's
    // last day.
    s.days[Date{s.days.rbegin()->first.seconds + 86400.0 * double(round + 1)}] = day;
    s.quickTemplates.resize(std::size_t(round % 6));
    return s.normalized();
}

} // namespace kavel::crash
