// The activity report of a period, optionally narrowed to one project.
#include "store/WorklogStoreReports.h"

#include "domain/models/ReportPreferences.h"
#include "store/WorklogStorePrivate.h"

#include "domain/references/ReferenceCodec.h"
#include "domain/references/ReferenceIndex.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"

#include <algorithm>

namespace kavel {

namespace {

// Joins title and note so that one parse covers both; the line break keeps the title's last word
// apart from the note's first. The match is on the whole reference, kind included.
bool mentions(const TimeBlock& block, const WorklogReference& project)
{
    const std::vector<WorklogReference> references =
        ReferenceCodec::references(QString(block.title + u'\n' + block.note));
    return std::find(references.begin(), references.end(), project) != references.end();
}

// The pauses taken during the project's logged work, merged where they meet or overlap, so that
// a project report subtracts exactly the breaks inside its own time.
std::vector<TimeBlock> pausesWithin(const std::vector<TimeBlock>& dayBlocks,
                                    const std::vector<TimeBlock>& projectBlocks)
{
    std::vector<MinuteRange> pieces;
    // Each pause is cut against each logged block, so a pause that spans two of them yields two
    // pieces, and overlapping work yields the same minutes twice. The merge below counts those
    // once.
    for (const TimeBlock& pause : dayBlocks) {
        if (pause.kind != BlockKind::pause)
            continue;
        for (const TimeBlock& work : projectBlocks) {
            if (work.kind != BlockKind::logged)
                continue;
            // The overlap of the two: a pause of 720–780 against work of 540–750 gives 720–750. A
            // pause that merely touches the work gets equal bounds and is dropped.
            const MinuteRange piece{std::max(pause.startMinute, work.startMinute),
                                    std::min(pause.endMinute, work.endMinute)};
            if (!piece.isEmpty())
                pieces.push_back(piece);
        }
    }
    // The merge looks back only at the last range, which is enough only while the pieces come in
    // order of their start.
    std::sort(pieces.begin(), pieces.end(),
              [](const MinuteRange& a, const MinuteRange& b) { return a.lower < b.lower; });
    std::vector<MinuteRange> merged;
    for (const MinuteRange& piece : pieces) {
        // Pieces that touch are joined too: 720–750 and 750–780 become 720–780. Taking the larger
        // end keeps a nested piece from shortening the range: 600–660 followed by 610–620 stays
        // 600–660.
        if (!merged.empty() && piece.lower <= merged.back().upper)
            merged.back().upper = std::max(merged.back().upper, piece.upper);
        else
            merged.push_back(piece);
    }
    std::vector<TimeBlock> pauses;
    for (const MinuteRange& piece : merged) {
        TimeBlock pause;
        // These blocks exist only in the report. Their IDs are new on each call and match no block
        // of the store.
        pause.id = QUuid::createUuid();
        pause.title = l10n(u"Pause");
        pause.startMinute = piece.lower;
        pause.endMinute = piece.upper;
        pause.kind = BlockKind::pause;
        pauses.push_back(pause);
    }
    return pauses;
}

} // namespace

// Turns the preferences into a first and last day and a project, then leaves the work to the other
// overload. The custom dates count only for the custom range.
WorklogReport WorklogStoreReports::report(const ReportPreferences& preferences, Date relativeTo, Date customStart,
                                          Date customEnd, Date now) const
{
    const WorklogStorePrivate& s = d;
    // Weeks run Monday to Sunday here, whatever the user's first weekday.
    Date first = relativeTo;
    Date last = relativeTo;
    const QDate day = s.m_calendar.localDate(relativeTo);
    switch (preferences.range) {
    case ReportRange::day:
        break;
    case ReportRange::week:
        // Without a valid date both ends stay at `relativeTo`, and the other overload then returns
        // a report without days.
        if (day.isValid()) {
            const QDate monday = Calendar::startOfIsoWeek(day);
            first = s.m_calendar.startOfDay(monday);
            last = s.m_calendar.startOfDay(monday.addDays(6));
        }
        break;
    case ReportRange::month:
        if (day.isValid()) {
            const QDate start(day.year(), day.month(), 1);
            first = s.m_calendar.startOfDay(start);
            // Stepping back from the first of the next month finds the last day whatever the
            // month's length: for February 2024, 1 March less one day is the 29th.
            last = s.m_calendar.startOfDay(start.addMonths(1).addDays(-1));
        }
        break;
    case ReportRange::custom:
        first = customStart;
        last = customEnd;
        break;
    }

    std::optional<WorklogReference> project;
    // The preferences hold only an ID, while the filter compares whole references, so the index
    // supplies the reference. An ID found on no project leaves `project` unset, and the report
    // then covers all entries.
    if (!preferences.projectID.isEmpty()) {
        const auto index = s.referenceIndex();
        for (const WorklogReference& reference : index->references) {
            if (reference.kind == ReferenceKind::project && reference.id() == preferences.projectID) {
                project = reference;
                break;
            }
        }
    }
    return report(first, last, project, preferences.includeNotes, now);
}

// Both ends are inclusive, and a `from` later than `through` gives no days. Days without entries
// still get their `ReportDay`.
WorklogReport WorklogStoreReports::report(Date from, Date through, const std::optional<WorklogReference>& project,
                                          bool includeNotes, Date now) const
{
    const WorklogStorePrivate& s = d;
    WorklogReport result;
    result.includeNotes = includeNotes;
    if (project)
        result.projectLabel = toText(project->kind) + project->name;
    result.titleOverride = l10n(u"Tätigkeitsnachweis");
    result.calendar = s.m_calendar;

    const QDate firstDay = s.m_calendar.localDate(from);
    const QDate lastDay = s.m_calendar.localDate(through);
    // Title, project label and calendar are set by now, so even a report without days carries
    // them.
    if (!firstDay.isValid() || !lastDay.isValid())
        return result;
    const Date today = s.m_calendar.startOfDay(now);
    // Steps by calendar date and asks for each day's start anew, since a day with a clock change
    // does not last 24 hours.
    for (QDate day = firstDay; day <= lastDay; day = day.addDays(1)) {
        const Date key = s.m_calendar.startOfDay(day);
        std::vector<TimeBlock> blocks = s.blocks(key);
        if (project) {
            std::vector<TimeBlock> projectBlocks;
            for (const TimeBlock& block : blocks) {
                // Pauses are left out even if their own text names the project: `pausesWithin`
                // supplies the breaks, and taking them here as well would list them twice.
                if (block.kind != BlockKind::pause && mentions(block, *project))
                    projectBlocks.push_back(block);
            }
            // Needs the day's unfiltered blocks, as the filtered ones no longer hold any pause;
            // `blocks` may be replaced only afterwards.
            std::vector<TimeBlock> withPauses = pausesWithin(blocks, projectBlocks);
            withPauses.insert(withPauses.end(), projectBlocks.begin(), projectBlocks.end());
            blocks = std::move(withPauses);
        }
        // The project branch puts all pauses ahead of the work, so the order has to be restored.
        sortInBlockOrder(blocks);

        // Both are the starts of their days: equal keys are the same day, without a zone lookup per day.
        const std::int64_t horizon = key > today    ? 0
                                     : key == today ? TimelineLogic::minuteOfDay(now, s.m_calendar)
                                                    : 1440;
        // A project has no working hours of its own, so a project report counts no missing time.
        WorkWindow window{0, 0};
        // A day without a work window gets one of zero length at the core start, so that its start
        // and end are equal.
        if (!project)
            window = s.workWindow(key).value_or(WorkWindow{s.m_coreStartMinute, s.m_coreStartMinute});
        const TimeSummary summary = TimeSummary::calculate(blocks, window.startMinute, window.endMinute, horizon);
        // The blocks are moved away here, so the summary has to be calculated before this line.
        result.days.push_back(ReportDay{key, std::move(blocks), summary});
    }
    return result;
}

// --- The facet

const ReportPreferences& WorklogStoreReports::reportPreferences() const
{
    return d.reportPreferences();
}

void WorklogStoreReports::setReportPreferences(ReportPreferences preferences)
{
    d.setReportPreferences(std::move(preferences));
}

Defaults* WorklogStoreReports::reportDefaults() const
{
    return d.reportDefaults();
}

WorklogStoreReports storeReports(WorklogStore& store)
{
    return WorklogStoreReports(storeData(store));
}

// The cast is needed because the facet holds a mutable reference. The const return type limits
// direct use to the const methods; a caller that copies the result into a non-const variable loses
// that limit.
const WorklogStoreReports storeReports(const WorklogStore& store)
{
    return WorklogStoreReports(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
