/*
 * Narrows a report to chosen references and lists the references a report offers for choosing.
 * filter() splits the chosen ids into groups and then treats each day alone: it tests the entries,
 * collects logged and pause minutes in two bitsets and turns their overlap into new pauses.
 * groups() reads entries through the same scannedText(), so both see a note only when the report
 * includes notes. Neither alters the report it is given.
 */
#include "ai/model/AIReportFiltering.h"

#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"

#include <QSet>

#include <algorithm>
#include <bitset>

namespace kavel::AIReportFiltering {

namespace {

constexpr std::int64_t minutesPerDay = 1440;
using DayMinutes = std::bitset<minutesPerDay>;

QString scannedText(const TimeBlock& block, bool includeNotes)
{
    return includeNotes ? block.title + u' ' + block.note : block.title;
}

// Ids within a group are alternatives, while the groups must all be met; an empty group asks for
// nothing. With projects #a and #b and person @c chosen, an entry naming #b and @c is admitted,
// one naming only #a is not.
struct Selection {
    std::set<QString> projects;
    std::set<QString> tags;
    std::set<QString> people;

    bool admits(const std::vector<ReferenceCodec::IdentifiedReference>& mentioned) const
    {
        const auto meets = [&](const std::set<QString>& group) {
            return group.empty() || std::any_of(mentioned.begin(), mentioned.end(), [&](const auto& r) {
                       return group.contains(r.id);
                   });
        };
        return meets(projects) && meets(tags) && meets(people);
    }
};

// Stored minutes are not range-checked; only the minutes of the day take part.
void cover(DayMinutes& minutes, const TimeBlock& block)
{
    // The end is exclusive: a block from -30 to 45 sets minutes 0 to 44, and one that ends at or
    // before its start sets none.
    const std::int64_t from = std::max<std::int64_t>(block.startMinute, 0);
    const std::int64_t to = std::min(block.endMinute, minutesPerDay);
    for (std::int64_t m = from; m < to; ++m)
        minutes.set(std::size_t(m));
}

// Gets a new id on every call, so filtering the same report twice gives pauses with different ids.
TimeBlock rebuiltPause(std::int64_t start, std::int64_t end, const QString& title)
{
    TimeBlock pause;
    pause.id = QUuid::createUuid();
    pause.title = title;
    pause.startMinute = start;
    pause.endMinute = end;
    pause.kind = BlockKind::pause;
    return pause;
}

// How many minutes of the day count in the summary: none for a future day, those up to now for
// today, the full 1440 for a past day. Days are compared as local dates of the given calendar.
std::int64_t horizon(Date day, Date now, const Calendar& calendar)
{
    const QDate date = calendar.localDate(day);
    const QDate today = calendar.localDate(now);
    if (date > today)
        return 0;
    if (date == today)
        return TimelineLogic::minuteOfDay(now, calendar);
    return minutesPerDay;
}

} // namespace

WorklogReport filter(const WorklogReport& report, const std::set<QString>& references, Date now,
                     const Calendar& calendar, const std::set<QString>& projectIDs)
{
    if (references.empty())
        return report;
    Selection selection;
    for (const QString& id : references) {
        if (projectIDs.contains(id))
            selection.projects.insert(id);
        else if (id.startsWith(u'#'))
            selection.tags.insert(id);
        if (id.startsWith(u'@'))
            selection.people.insert(id);
    }

    WorklogReport filtered;
    filtered.includeNotes = report.includeNotes;
    filtered.calendar = report.calendar;
    filtered.titleOverride = report.title();
    filtered.days.reserve(report.days.size());
    const QString pauseTitle = l10n(u"Pause");
    for (const ReportDay& day : report.days) {
        ReportDay kept{day.date, {}, {}};
        DayMinutes logged;
        DayMinutes paused;
        for (const TimeBlock& block : day.blocks) {
            if (block.kind == BlockKind::pause) {
                // Only the pause's minutes are remembered; the block itself is not copied into the
                // result.
                cover(paused, block);
                continue;
            }
            if (!selection.admits(ReferenceCodec::identifiedReferences(scannedText(block, report.includeNotes))))
                continue;
            kept.blocks.push_back(block);
            // Entries of other kinds stay in the day but add no minutes a pause could share.
            if (block.kind == BlockKind::logged)
                cover(logged, block);
        }
        // Intersected only after all blocks are read, since a pause may be listed before the
        // logged work it overlaps.
        const DayMinutes shared = logged & paused;
        // Each pass skips one unshared minute or consumes a whole run. A pause from 720 to 780
        // with kept work at 700 to 740 and 760 to 800 gives two pauses, 720 to 740 and 760 to 780.
        for (std::int64_t m = 0; m < minutesPerDay;) {
            if (!shared.test(std::size_t(m))) {
                ++m;
                continue;
            }
            const std::int64_t start = m;
            while (m < minutesPerDay && shared.test(std::size_t(m)))
                ++m;
            kept.blocks.push_back(rebuiltPause(start, m, pauseTitle));
        }
        // The rebuilt pauses were appended after the entries, so the day needs sorting again.
        std::stable_sort(kept.blocks.begin(), kept.blocks.end(), blockOrderLess);
        kept.summary = TimeSummary::calculate(kept.blocks, 0, 0, horizon(day.date, now, calendar));
        filtered.days.push_back(std::move(kept));
    }
    return filtered;
}

Groups groups(const WorklogReport& report, const std::set<QString>& projectIDs)
{
    struct Offered {
        WorklogReference reference;
        QString id;
        QString sortKey;
    };
    std::vector<Offered> offered;
    QSet<QString> seen;
    for (const ReportDay& day : report.days) {
        for (const TimeBlock& block : day.blocks) {
            for (auto& r : ReferenceCodec::identifiedReferences(scannedText(block, report.includeNotes))) {
                if (seen.contains(r.id))
                    continue;
                // The first mention in report order decides the spelling that is offered for an
                // id.
                seen.insert(r.id);
                // Has to be built before the next line moves the reference away. Normalizing
                // affects only the sort key; the offered name keeps its composition.
                QString sortKey = unicode::nfc(QString(toText(r.reference.kind) + r.reference.name));
                offered.push_back({std::move(r.reference), std::move(r.id), std::move(sortKey)});
            }
        }
    }
    // One sort suffices for all three groups, because the loop below appends in this order.
    std::sort(offered.begin(), offered.end(),
              [](const Offered& a, const Offered& b) { return unicode::codePointLess(a.sortKey, b.sortKey); });
    Groups out;
    for (Offered& o : offered) {
        if (o.reference.kind == ReferenceKind::person)
            out.people.push_back(std::move(o.reference));
        else if (projectIDs.contains(o.id))
            out.projects.push_back(std::move(o.reference));
        else
            out.tags.push_back(std::move(o.reference));
    }
    return out;
}

} // namespace kavel::AIReportFiltering
