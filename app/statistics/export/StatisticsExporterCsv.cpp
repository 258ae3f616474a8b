// The statistics CSV file: period, query, headline figures, time details, coverage, the
// comparison, the day series, the allocation, the linked times and, on request, the entries.
#include "statistics/export/StatisticsExporter.h"

#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Json.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/CountText.h"
#include "ui/export/CsvText.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>

namespace kavel {

namespace {

// Must equal the last number of Column: row() writes to column - 1 unchecked, so a thirteenth
// column without a larger value here would write past the array.
constexpr std::size_t columns = 12;

// Cell numbers as the column table counts them, from 1.
enum Column { type = 1, date, from, through, minutesColumn, net, activity, notes, projectsColumn, tagsColumn,
              peopleColumn, status };

using Row = std::array<QString, columns>;

// Places each text by its column number, so the order of the pairs does not matter: minutesColumn
// is 5 and fills out[4]. Columns not named stay empty, and one named twice keeps the later text.
Row row(const QString& rowType, std::initializer_list<std::pair<Column, QString>> cells)
{
    Row out;
    out[0] = rowType;
    for (const auto& [column, text] : cells)
        out[std::size_t(column) - 1] = text;
    return out;
}

// Plain digits without group separators in any interface language: 1234 stays "1234".
QString integer(std::int64_t n) { return QString::number(n); }

// Machine-readable: "yyyy-MM-dd" of the day in the zone that made the keys.
QString dayText(QDate date)
{
    // Written by hand where four digits hold the year: the formatter's general path costs more than
    // the rest of an entry's row.
    if (date.year() < 1000 || date.year() > 9999)
        return date.toString(u"yyyy-MM-dd");
    // Takes the last decimal digit of n, so the divisions below need no remainder of their own:
    // for 2024 the arguments 2, 20, 202 and 2024 give 2, 0, 2, 4. A month 3 gives 0 and 3, which
    // is the leading zero.
    const auto digit = [](int n) { return char16_t(u'0' + n % 10); };
    const int y = date.year();
    const char16_t text[10] = {digit(y / 1000), digit(y / 100), digit(y / 10), digit(y), u'-',
                               digit(date.month() / 10), digit(date.month()), u'-',
                               digit(date.day() / 10), digit(date.day())};
    // The array has no terminating null, so the length must be given. The constructor copies the
    // characters, so the local array may go.
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

// The calendar must be the one whose zone made the day keys; with another zone a key could fall on
// a neighbouring date.
QString dayCell(Date day, const Calendar& calendar) { return dayText(calendar.localDate(day)); }

// The day cells of a run of rows: the entries of one day follow each other, and finding the local
// day of a key is the dear part.
class DayCells {
public:
    // Only a reference is kept, so the calendar must outlive this object; csv passes the calendar
    // of its result.
    explicit DayCells(const Calendar& calendar) : m_calendar(calendar) {}

    // The returned text is overwritten by the next call with a different day, so a caller that
    // keeps it must copy it.
    const QString& operator()(Date day)
    {
        // Only the last day is remembered. Days in mixed order would still give the right text,
        // just without the saving.
        if (!m_day || *m_day != day) {
            m_day = day;
            m_text = dayCell(day, m_calendar);
        }
        return m_text;
    }

private:
    const Calendar& m_calendar;
    std::optional<Date> m_day;
    QString m_text;
};

// Plain texts by their source: a log repeats its titles (and often its notes) many times over.
class PlainTexts {
public:
    // The returned reference holds only until the next call, since an insertion may move the
    // table's contents. csv copies the text into its cell before it asks for the next one.
    const QString& operator()(const QString& source)
    {
        auto found = m_texts.constFind(source);
        if (found == m_texts.cend())
            found = m_texts.insert(source, ReferenceCodec::plainText(source));
        return *found;
    }

private:
    QHash<QString, QString> m_texts;
};

// Both ends are days within the range, so a range of one day shows the same day twice.
QString dayRange(const StatisticsDateRange& range, const Calendar& calendar)
{
    return dayCell(range.lower, calendar) + u" \u2013 " + dayCell(range.upper, calendar);
}

QString referenceText(const WorklogReference& reference) { return toText(reference.kind) + reference.name; }

// No texts give an empty cell, and "a" and "b" give "a | b". The separator differs from the ";"
// between cells.
QString joined(const QStringList& texts) { return texts.join(u" | "); }

} // namespace

// Writes the fixed rows first, then one row per day, allocation and linked reference, and the
// entries last. Rows of different types restate the same minutes in different ways, so the minutes
// column as a whole has no meaningful sum; the row type tells which rows belong together.
QByteArray StatisticsExporter::csv(const StatisticsResult& result, bool includeNotes, bool includeEntries)
{
    const Calendar& calendar = result.calendar;
    const QString mode = title(result.query.mode);
    // Rows go straight into the file's text: with entries a file may hold many thousand. Room for
    // more than most rows take, so that a long file is not copied as it grows; what is not written
    // is never touched.
    const std::size_t rows = 32 + result.days.size() + result.allocations.size() + result.projects.size() +
                             result.tags.size() + result.people.size();
    // At most 19 rows come before the day rows, so 32 leaves some slack. With 30 days, 2
    // allocations and no references that makes 64 rows and room for 8192; each entry adds 320
    // because titles and notes are longer.
    CsvText file(qsizetype(rows * 128 + (includeEntries ? result.entries.size() * 320 : 0)));
    // Writes the empty cells as well, so that each row has the full twelve and the columns line
    // up.
    const auto add = [&file](const Row& r) {
        for (const QString& cell : r)
            file.cell(cell);
        file.endRow();
    };
    // The titles fill the array directly, not through row(), so their order must follow Column. A
    // title left out would shift the later ones and leave the last cell empty without a compile
    // error.
    add({l10n(u"Row type"), l10n(u"Date"), l10n(u"From"), l10n(u"Through"), l10n(u"Minutes"),
                    l10n(u"Net minutes"), l10n(u"Activity / metric"), l10n(u"Notes"), l10n(u"Projects"),
                    l10n(u"Tags"), l10n(u"People"), l10n(u"Status")});
    add(row(l10n(u"Period"), {{date, dayCell(result.range.lower, calendar)},
                                         {through, dayCell(result.range.upper, calendar)},
                                         {activity, mode}}));
    // The moment is written in UTC, unlike the day cells, which follow the calendar's zone.
    add(row(l10n(u"Generated"),
                       {{date, result.generatedAt.toDateTime().toUTC().toString(Qt::ISODate)},
                        {activity, l10n(u"Fixed local calculation")}}));
    // JSON has no form for a date that is not a finite number, so such a query has no row.
    if (result.query.customStart.isFinite() && result.query.customEnd.isFinite()) {
        add(row(l10n(u"Filters"), {{activity, l10n(u"Query")},
                                              {notes, QString::fromUtf8(json::compact(result.query.toJson()))}}));
    }
    add(row(l10n(u"Overall total"), {{minutesColumn, integer(result.minutes)},
                                                {activity, mode},
                                                {notes, l10n(u"Union of confirmed minutes after breaks")}}));
    // Without meeting tags the minutes are 0 as well; the note is what tells "not configured" from
    // "no meetings".
    add(row(l10n(u"Metric"),
                       {{minutesColumn, integer(result.meetingMinutes)},
                        {activity, l10n(u"Meeting time")},
                        {notes, result.meetingTagsConfigured ? l10n(u"Explicit meeting tags only")
                                                             : l10n(u"Choose meeting tags; value is not configured")}}));
    // Written without active days too, as average() then gives 0. The number of days is passed
    // twice: as a number for the choice of the wording and as the text to insert.
    add(row(l10n(u"Metric"), {{minutesColumn, integer(result.average())},
                                         {activity, l10n(u"Average per active day")},
                                         {notes, l10nCount(u"%@ active days", result.activeDays, {integer(result.activeDays)})}}));
    const TimeSummary& s = result.summary;
    const QString detail = l10n(u"Time detail");
    add(row(detail, {{minutesColumn, integer(s.worked)}, {activity, l10n(u"Worked so far")}}));
    add(row(detail, {{minutesColumn, integer(s.recorded)}, {activity, l10n(u"Full recorded duration")}}));
    add(row(detail, {{minutesColumn, integer(s.paused)}, {activity, l10n(u"Breaks · ") + mode}}));
    add(row(detail, {{minutesColumn, integer(s.planned)}, {activity, l10n(u"Planned duration")}}));
    // Calendar time comes from the result itself, not from the summary like the rows around it.
    add(row(detail, {{minutesColumn, integer(result.calendarMinutes)},
                                {activity, l10n(u"Unreviewed calendar time")}}));
    add(row(detail, {{minutesColumn, integer(s.parallel)}, {activity, l10n(u"Parallel minutes")}}));
    add(row(detail, {{minutesColumn, integer(s.pauseConflict)}, {activity, l10n(u"Work / break conflicts")}}));
    const QString coverage = l10n(u"Whole-period coverage");
    add(row(coverage, {{minutesColumn, integer(result.expectedMinutes)},
                                  {activity, l10n(u"Elapsed scheduled minutes")}}));
    add(row(coverage, {{minutesColumn, integer(result.coveredMinutes)},
                                  {activity, l10n(u"Covered scheduled minutes")}}));
    // Scheduled minutes not covered, never below 0: 480 elapsed and 450 covered leave 30.
    add(row(coverage, {{minutesColumn, integer(std::max<std::int64_t>(0, result.expectedMinutes -
                                                                                         result.coveredMinutes))},
                                  {activity, l10n(u"Open scheduled minutes")}}));
    // The compared stretch of the current period can be shorter than the whole range, so it has
    // its own total beside the headline figure. If that total is absent, the headline minutes
    // stand in. A horizon means the last day counts only up to that minute.
    if (result.comparisonMinutes && result.comparisonRange && result.comparisonCurrentRange) {
        add(row(l10n(u"Compared current total"),
                           {{minutesColumn, integer(result.comparisonCurrentMinutes.value_or(result.minutes))},
                            {activity, dayRange(*result.comparisonCurrentRange, calendar)},
                            {notes, result.comparisonHorizon
                                        ? l10n(u"Through ") + TimelineLogic::format(*result.comparisonHorizon)
                                        : l10n(u"Whole days")}}));
    }
    // Asks for less than the condition above: without a current range the comparison total is
    // still written, then on its own.
    if (result.comparisonMinutes && result.comparisonRange) {
        add(row(l10n(u"Comparison total"), {{minutesColumn, integer(*result.comparisonMinutes)},
                                                       {activity, dayRange(*result.comparisonRange, calendar)}}));
    }
    const QString dayTotal = l10n(u"Day total");
    const QString eachMinuteOnce = l10n(u"Each minute once");
    for (const StatisticsDay& day : result.days) {
        add(row(dayTotal, {{date, dayCell(day.date, calendar)},
                                      {minutesColumn, integer(day.minutes)},
                                      {activity, mode},
                                      {notes, eachMinuteOnce}}));
    }
    for (const StatisticsAllocation& allocation : result.allocations) {
        add(row(l10n(u"Project allocation"), {{minutesColumn, integer(allocation.minutes)},
                                                         {activity, allocationLabel(allocation.id, result.referenceNames)},
                                                         {notes, l10n(u"Additive allocation")}}));
    }
    // Shared by the three kinds of linked time. These rows must not be added up: a 60-minute entry
    // with two tags gives 60 minutes in each tag's row, 120 in sum for one hour of work.
    const auto linked = [&](const QString& rowType, const std::vector<StatisticsReferenceTotal>& totals,
                            const QString& note) {
        for (const StatisticsReferenceTotal& total : totals) {
            add(row(rowType, {{minutesColumn, integer(total.minutes)},
                                         {activity, referenceText(total.reference)},
                                         {notes, note}}));
        }
    };
    linked(l10n(u"Project linked time"), result.projects, l10n(u"May overlap other references"));
    linked(l10n(u"Tag linked time"), result.tags, l10n(u"May overlap other references"));
    linked(l10n(u"Person linked time"), result.people, l10n(u"Your entries mentioning this person; may overlap"));

    if (includeEntries) {
        const QString entryType = l10n(u"Entry");
        DayCells days(calendar);
        PlainTexts plain;
        // Declared outside the loop because the reference loop below may run over it. It can still
        // hold an earlier entry's references, but it is read only when the entry has none of its
        // own, and then it has just been filled anew.
        std::vector<ReferenceCodec::IdentifiedReference> readHere;
        for (const StatisticsEntry& entry : result.entries) {
            const TimeBlock& b = entry.block;
            std::vector<QString> projectIDs(entry.projectIDs.begin(), entry.projectIDs.end());
            // The set is ordered by UTF-16 units, which differs from code point order above
            // U+FFFF: U+1F600 starts with the unit D83D and so comes before U+FF01 there, but
            // after it by code point.
            std::sort(projectIDs.begin(), projectIDs.end(),
                      [](const QString& x, const QString& y) { return unicode::codePointLess(x, y); });
            QStringList projects;
            for (const QString& id : projectIDs) {
                const auto name = result.referenceNames.find(id);
                // An id without a known name is written as it is, so the project does not vanish
                // from the row.
                projects << (name != result.referenceNames.end() ? name->second : id);
            }
            // The references of the note count even when the note itself is left out. The
            // calculation read them already; an entry made without one is read here.
            if (!entry.references)
                readHere = ReferenceCodec::identifiedReferences(QString(b.title + u'\n' + b.note));
            QStringList tags;
            QStringList people;
            // The kind decides the column: project references go to the tags, all others to the
            // people. Configured project tags are not left out here, so such a tag stands in the
            // projects column by name and again among the tags.
            for (const ReferenceCodec::IdentifiedReference& r : entry.references ? *entry.references : readHere)
                (r.reference.kind == ReferenceKind::project ? tags : people) << referenceText(r.reference);
            // The minutes are the block's own length, the net minutes only its counted part. A
            // planned block of 60 minutes gives 60 and 0, since only logged entries have net
            // minutes. The cells are filled in the order written, which lets the two calls of
            // `plain` share one table.
            add(row(entryType, {{date, days(entry.day)},
                                           {from, TimelineLogic::format(b.startMinute)},
                                           {through, TimelineLogic::format(b.endMinute)},
                                           {minutesColumn, integer(b.lengthMinutes())},
                                           {net, integer(entry.netMinutes)},
                                           {activity, plain(b.title)},
                                           {notes, includeNotes ? plain(b.note) : QString()},
                                           {projectsColumn, joined(projects)},
                                           {tagsColumn, joined(tags)},
                                           {peopleColumn, joined(people)},
                                           {status, toText(b.kind)}}));
        }
    }
    return file.bytes();
}

} // namespace kavel
