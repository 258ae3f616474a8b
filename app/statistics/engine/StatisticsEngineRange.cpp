// The counting of one range of days: per day the summary, the counted segments with their
// allocation and references, the coverage of the work window, the calendar time and the entries;
// days are counted side by side and added up in day order.
#include "statistics/engine/StatisticsEngine.h"

#include "domain/timeline/MinuteArithmetic.h"
#include "domain/timeline/TimelineLogic.h"
#include "statistics/engine/StatisticsChunks.h"
#include "statistics/engine/StatisticsPreparedLog.h"

#include <algorithm>

namespace kavel::StatisticsEngine {

namespace {

// The time of one reference on one day.
struct ReferenceTime {
    const WorklogReference* reference = nullptr;
    QString id;
    // Counted minutes under a matching entry that carries it.
    std::int64_t minutes = 0;
    std::int64_t entries = 0;
    std::set<QString> projectIDs;
};

// Everything one day adds to the range's totals.
struct DayOutcome {
    bool counted = false;
    TimeSummary summary;
    std::int64_t minutes = 0;
    std::int64_t meetingMinutes = 0;
    std::int64_t expectedMinutes = 0;
    std::int64_t coveredMinutes = 0;
    std::int64_t calendarMinutes = 0;
    StatisticsDay day;
    std::map<QString, std::int64_t> allocation;
    // In the order first met: segments in time order, then the entries.
    std::vector<ReferenceTime> references;
    std::vector<StatisticsEntry> entries;

    ReferenceTime& referenceTime(const ReferenceCodec::IdentifiedReference& r)
    {
        for (ReferenceTime& t : references) {
            if (t.id == r.id)
                return t;
        }
        ReferenceTime& added = references.emplace_back();
        added.reference = &r.reference;
        added.id = r.id;
        return added;
    }
};

struct RangeContext {
    const StatisticsPreparedLog& log;
    const StatisticsSnapshot& snapshot;
    const StatisticsQuery& query;
    QDate today;
    std::int64_t nowMinute = 0;
    QDate last;
    std::optional<std::int64_t> endHorizon;
};

std::int64_t overlap(MinuteRange a, MinuteRange b)
{
    return MinuteRange{std::max(a.lower, b.lower), std::min(a.upper, b.upper)}.length();
}

DayOutcome countDay(const RangeContext& c, QDate date, Date key)
{
    static const std::vector<TimeBlock> noBlocks;
    const auto found = c.snapshot.worklog.days.find(key);
    const std::vector<TimeBlock>& blocks = found != c.snapshot.worklog.days.end() ? found->second : noBlocks;
    const bool recorded = c.query.mode == StatisticsTimeMode::recorded;
    // Time after the horizon has not happened yet; the counting limit also knows the time mode
    // and the comparison's cut.
    const std::int64_t horizon = date > c.today ? 0 : date == c.today ? c.nowMinute : 1440;
    const std::int64_t limit = date == c.last && c.endHorizon ? *c.endHorizon : recorded ? 1440 : horizon;
    const std::vector<StatisticsDayItem> items = c.log.items(key, blocks);
    const std::optional<WorkWindow> window = c.snapshot.window(key);

    DayOutcome out;
    out.counted = true;
    out.day.date = key;

    std::vector<TimeBlock> summarised;
    for (const StatisticsDayItem& item : items) {
        if (item.matches && item.block->kind != BlockKind::pause)
            summarised.push_back(*item.block);
    }
    for (const StatisticsDayItem& item : items) {
        if (item.block->kind == BlockKind::pause)
            summarised.push_back(*item.block);
    }
    const TimeSummary first = TimeSummary::calculate(summarised, window ? window->startMinute : 0,
                                                     window ? window->endMinute : 0, horizon);
    const TimeSummary detail = recorded ? TimeSummary::calculate(summarised, 0, 0, 1440) : first;
    std::int64_t paused = detail.paused;
    if (c.query.hasFilters()) {
        // Filtered, a pause counts only where it meets matching work (or a matching pause).
        std::vector<MinuteRange> overlaps;
        for (const StatisticsDayItem& pause : items) {
            if (pause.block->kind != BlockKind::pause)
                continue;
            for (const StatisticsDayItem& item : items) {
                if (!item.matches || (item.block->kind != BlockKind::logged && item.block->kind != BlockKind::pause))
                    continue;
                const std::int64_t start = item.block->startMinute;
                const MinuteRange counted{start, std::max(start, std::min(item.block->endMinute, limit))};
                overlaps.push_back({std::max(pause.block->startMinute, counted.lower),
                                    std::min(pause.block->endMinute, counted.upper)});
            }
        }
        paused = unionMinutes(std::move(overlaps));
    }
    out.summary.planned = first.planned;
    out.summary.missing = first.missing;
    out.summary.unreviewed = first.unreviewed;
    out.summary.paused = paused;
    out.summary.parallel = detail.parallel;
    out.summary.pauseConflict = detail.pauseConflict;
    if (!c.query.allocationID) {
        out.summary.worked = first.worked;
        out.summary.recorded = first.recorded;
    } else {
        const std::vector<MinuteRange> selected = selectedSegments(items, c.query.allocationID);
        out.summary.worked = unionMinutes(endClipping(selected, horizon));
        out.summary.recorded = unionMinutes(selected);
    }

    std::vector<MinuteRange> calendarTime;
    for (const StatisticsDayItem& item : items) {
        if (!item.matches || item.block->kind != BlockKind::calendar)
            continue;
        const MinuteRange r{std::clamp<std::int64_t>(item.block->startMinute, 0, 1440),
                            std::min(item.block->endMinute, limit)};
        if (!r.isEmpty())
            calendarTime.push_back(r);
    }
    out.calendarMinutes = unionMinutes(std::move(calendarTime));

    if (window) {
        // The elapsed part of the window, whatever the filters and the time mode.
        const std::int64_t elapsedEnd = std::max(window->startMinute, std::min(window->endMinute, horizon));
        out.expectedMinutes = saturating::subtract(elapsedEnd, window->startMinute);
        std::vector<TimeBlock> work;
        for (const TimeBlock& block : blocks) {
            if (block.kind == BlockKind::logged || block.kind == BlockKind::pause)
                work.push_back(block);
        }
        out.coveredMinutes = unionMinutes(windowClipping(work, {window->startMinute, elapsedEnd}));
    }

    std::vector<MinuteRange> countedSegments;
    const std::vector<std::int64_t> points = segmentBoundaries(items, limit);
    for (std::size_t p = 0; p + 1 < points.size(); ++p) {
        const std::int64_t a = points[p];
        const std::int64_t b = points[p + 1];
        const StatisticsSegmentVerdict verdict = judgeSegment(items, a, c.query.allocationID);
        if (!verdict.counted)
            continue;
        const std::int64_t length = b - a;
        out.minutes += length;
        out.allocation[verdict.allocation] += length;
        countedSegments.push_back({a, b});
        // Each reference once per segment, however many covering entries carry it.
        std::vector<const ReferenceCodec::IdentifiedReference*> carried;
        for (const std::size_t i : verdict.matchingCovering) {
            for (const ReferenceCodec::IdentifiedReference& r : *items[i].references) {
                if (std::none_of(carried.begin(), carried.end(), [&](const auto* seen) { return seen->id == r.id; }))
                    carried.push_back(&r);
            }
        }
        bool meeting = false;
        for (const ReferenceCodec::IdentifiedReference* r : carried) {
            out.referenceTime(*r).minutes += length;
            meeting = meeting || c.log.meetingTags.contains(r->id);
        }
        if (meeting)
            out.meetingMinutes += length;
    }
    out.day.minutes = out.minutes;
    out.day.allocations = StatisticsAllocation::list(out.allocation, c.log.referenceNames);
    std::sort(out.day.allocations.begin(), out.day.allocations.end(), allocationComesBefore);

    for (const StatisticsDayItem& item : items) {
        if (!item.matches)
            continue;
        const TimeBlock& block = *item.block;
        std::int64_t net = 0;
        if (block.kind == BlockKind::logged) {
            // The counted segments never overlap, so their overlaps with the entry add up.
            for (const MinuteRange& segment : countedSegments)
                net += overlap(segment, {block.startMinute, block.endMinute});
        }
        const std::set<QString> projects(item.projects->begin(), item.projects->end());
        if (!c.query.allocationID || (block.kind == BlockKind::logged && net >= 1))
            out.entries.push_back({key, block, net, projects, *item.references});
        if (net >= 1) {
            for (const ReferenceCodec::IdentifiedReference& r : *item.references) {
                ReferenceTime& t = out.referenceTime(r);
                ++t.entries;
                t.projectIDs.insert(projects.begin(), projects.end());
            }
        }
    }
    // In the result's order already, so that the range only strings the days together.
    if (!std::is_sorted(out.entries.begin(), out.entries.end(), entryComesBefore))
        std::sort(out.entries.begin(), out.entries.end(), entryComesBefore);
    return out;
}

} // namespace

StatisticsResult calculateRange(const StatisticsPreparedLog& log, const StatisticsSnapshot& snapshot,
                                const StatisticsQuery& query, StatisticsDateRange range,
                                std::optional<std::int64_t> endHorizon, const Execution& execution)
{
    const Calendar& calendar = snapshot.calendar;
    StatisticsResult result;
    result.query = query;
    result.range = range;
    result.generatedAt = snapshot.now;
    result.calendar = calendar;
    result.meetingTagsConfigured = !log.meetingTags.empty();
    result.referenceNames = log.referenceNames;
    result.availableReferences = log.availableReferences;
    result.missingReferenceIDs = log.missingReferenceIDs;

    // Calendar days, not spans of 86,400 seconds: a day of a clock change lasts 23 or 25 hours.
    const QDate first = calendar.localDate(range.lower);
    const QDate last = calendar.localDate(range.upper);
    std::vector<std::pair<QDate, Date>> days;
    for (QDate d = first; d.isValid() && last.isValid() && d <= last; d = d.addDays(1)) {
        const Date key = calendar.startOfDay(d);
        // A day the zone skipped starts where the next one does; that day is counted once.
        if (days.empty() || key > days.back().second)
            days.emplace_back(d, key);
    }

    const RangeContext context{log, snapshot, query, calendar.localDate(snapshot.now),
                               TimelineLogic::minuteOfDay(snapshot.now, calendar), last, endHorizon};
    std::vector<DayOutcome> outcomes(days.size());
    forEachChunk(execution.pool, days.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if (execution.cancellation.isCancelled())
                return;
            outcomes[i] = countDay(context, days[i].first, days[i].second);
        }
    });

    std::map<QString, std::int64_t> allocation;
    std::map<QString, StatisticsReferenceTotal> totals;
    std::size_t entries = 0;
    result.days.reserve(outcomes.size());
    for (DayOutcome& day : outcomes) {
        // A cancelled calculation keeps the days counted before the first one it skipped.
        if (!day.counted)
            return result;
        entries += day.entries.size();
        result.summary += day.summary;
        result.minutes += day.minutes;
        result.meetingMinutes += day.meetingMinutes;
        result.activeDays += day.minutes >= 1 ? 1 : 0;
        result.expectedMinutes += day.expectedMinutes;
        result.coveredMinutes += day.coveredMinutes;
        result.calendarMinutes += day.calendarMinutes;
        for (const auto& [id, minutes] : day.allocation)
            allocation[id] += minutes;
        for (ReferenceTime& time : day.references) {
            auto [found, added] = totals.try_emplace(time.id);
            StatisticsReferenceTotal& total = found->second;
            if (added)
                total.reference = *time.reference;
            total.minutes += time.minutes;
            if (time.minutes > 0) {
                const auto share = day.allocation.find(time.id);
                total.allocatedMinutes += share != day.allocation.end() ? share->second : 0;
            }
            total.entries += time.entries;
            total.projectIDs.insert(time.projectIDs.begin(), time.projectIDs.end());
        }
        result.days.push_back(std::move(day.day));
    }
    // Each day's entries are in order and the days ascend: newest day first is the days reversed.
    result.entries.reserve(entries);
    for (auto day = outcomes.rbegin(); day != outcomes.rend(); ++day)
        std::move(day->entries.begin(), day->entries.end(), std::back_inserter(result.entries));

    result.allocations = StatisticsAllocation::list(allocation, log.referenceNames);
    std::sort(result.allocations.begin(), result.allocations.end(), allocationComesBefore);
    std::vector<StatisticsReferenceTotal> sorted;
    for (auto& [id, total] : totals) {
        if (total.minutes >= 1)
            sorted.push_back(std::move(total));
    }
    std::sort(sorted.begin(), sorted.end(), referenceTotalComesBefore);
    for (StatisticsReferenceTotal& total : sorted) {
        const QString id = total.reference.id();
        if (log.projectTags.contains(id))
            result.projects.push_back(std::move(total));
        else if (total.reference.kind == ReferenceKind::project)
            result.tags.push_back(std::move(total));
        else
            result.people.push_back(std::move(total));
    }
    return result;
}

StatisticsResult calculateRange(const StatisticsSnapshot& snapshot, const StatisticsQuery& query,
                                StatisticsDateRange range, std::optional<std::int64_t> endHorizon,
                                const Execution& execution)
{
    const StatisticsPreparedLog log = StatisticsPreparedLog::prepare(snapshot, query, execution);
    return calculateRange(log, snapshot, query, range, endHorizon, execution);
}

} // namespace kavel::StatisticsEngine
