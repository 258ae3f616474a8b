// The statistics PDF report: A4 pages with a running cursor from the top; a paragraph or block
// that does not fit above the bottom margin moves to a new page. Geometry in PDF points with the
// origin at the bottom left, as the page states it; drawn through toTop(), since the painter
// counts from the top.
#include "statistics/export/StatisticsExporter.h"

#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/SkeletonDateFormat.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/CountText.h"
#include "foundation/l10n/PercentText.h"
#include "ui/export/ReportPdfLayout.h"
#include "ui/export/ReportRenderingError.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace kavel {

namespace {

// With left 42 and width 511 the text column ends at 553, the same span as the accent bar. The
// cursor runs from 782, below the bar, down to 55, above the footer at 24, so a fresh page offers
// 727 points. Changing one of these values shifts the limits that text() and drawChart() rely on.
constexpr double pageHeight = 842;
constexpr double left = 42;
constexpr double width = 511;
constexpr double top = 782;
constexpr double bottom = 55;
const QRectF accentBar(42, 798, 511, 4);
const QPointF footerOrigin(42, 24);
const QString separator = QStringLiteral(" \u00B7 ");

double toTop(double y) { return pageHeight - y; }

QString duration(std::int64_t minutes) { return TimelineLogic::durationLabel(minutes); }

QString locale() { return toText(AppLocalization::shared().language()); }

// Day keys print in the zone that made them: in another zone a midnight is the day before.
QString dayText(Date day, const Calendar& calendar)
{
    return SkeletonDateFormat::mediumDate(day, locale(), calendar.timeZone());
}

QString rangeText(const StatisticsDateRange& range, const Calendar& calendar)
{
    return dayText(range.lower, calendar) + u" \u2013 " + dayText(range.upper, calendar);
}

QString referenceText(const WorklogReference& reference) { return toText(reference.kind) + reference.name; }

// Whole percent, halves up; a dash without scheduled time.
QString coverage(std::int64_t covered, std::int64_t expected)
{
    // The check comes first because the quotient below would divide by zero. Otherwise 1 covered
    // minute of 8 expected gives 12.5, which llround raises to 13; the result is not capped, so
    // 500 of 480 gives 104.
    if (expected == 0)
        return QStringLiteral("\u2014");
    return percentText(double(std::llround(double(covered) / double(expected) * 100)), 0,
                       AppLocalization::shared().language());
}

// Holds the painter, the cursor and the page number for one document. The writer is held by
// reference and must outlive this object. Drawing starts in the constructor, and finish() must be
// the last call, because it completes the last page and ends the painter.
class Flow {
public:
    explicit Flow(QPdfWriter& writer) : m_writer(writer), m_painter(&writer)
    {
        // The painter's constructor reports no error when it cannot start on the writer, so the
        // state is asked for before the first page is drawn.
        if (!m_painter.isActive())
            throw ReportRenderingError();
        beginPage();
    }

    double cursor() const { return m_cursor; }
    void setCursor(double y) { m_cursor = y; }
    void down(double by) { m_cursor -= by; }

    void newPage()
    {
        // The footer goes onto the page being left and prints m_page, so this must run before the
        // number is raised and before the writer moves on.
        endPage();
        ++m_page;
        m_writer.newPage();
        beginPage();
    }
    void finish()
    {
        // The last page is not followed by newPage(), so its footer is drawn here. Ending the
        // painter then completes the document in the writer's device.
        endPage();
        m_painter.end();
    }
    // A new page when less than `height` is left above the bottom margin.
    void room(double height)
    {
        // Landing exactly on the margin still fits: with the cursor at 100, a height of 45 stays
        // and 46 starts a new page.
        if (m_cursor - height < bottom)
            newPage();
    }
    // One paragraph at the cursor: whole on the next page when it fits a page and not the rest
    // of this one, else across pages from the cursor on.
    void text(const QString& text, double size, bool bold)
    {
        using Paragraph = ReportPdfParagraph;
        const Paragraph paragraph({{text.isEmpty() ? QStringLiteral(" ") : text, size,
                                    bold ? QFont::DemiBold : QFont::Normal}},
                                  width, Paragraph::Dashes::kept, &m_writer);
        // A paragraph 24 points high gives 20 here and asks for 26. Under the limit of 700 the
        // request is at most 706, which a fresh page with its 727 points can hold, so the
        // paragraph is not split. A taller one skips this and starts at the cursor.
        const double suggested = paragraph.height() - 4;
        if (suggested < 700)
            room(std::ceil(suggested) + 6);
        qsizetype first = 0;
        while (first < paragraph.lineCount()) {
            // Starts a piece of the paragraph with at least its font size plus 12 points left, 22
            // for size 10, rather than in a narrow strip above the margin.
            if (m_cursor - (size + 12) < bottom)
                newPage();
            // The frame is the space left on the page or the height of the remaining lines,
            // whichever is smaller, so the last piece takes no more than it needs.
            const double frame = std::min(m_cursor - bottom, paragraph.heightFrom(first));
            const qsizetype fitting = paragraph.linesFitting(first, frame);
            // With no line fitting, `first` would stay where it is and the loop would add pages
            // without end, so the export fails instead.
            if (fitting == 0) {
                m_painter.end();
                throw ReportRenderingError();
            }
            paragraph.draw(m_painter, QPointF(left, toTop(m_cursor)), first, fitting);
            // The cursor drops by the frame, not by the height of the drawn lines, plus a gap of 6
            // points. When lines remain, the new page resets it anyway.
            m_cursor -= frame + 6;
            first += fitting;
            if (first < paragraph.lineCount())
                newPage();
        }
    }
    // A rectangle given by its lower left corner.
    void fill(double x, double y, double w, double h, const QColor& color)
    {
        // The painter wants the upper left corner, hence y + h. The accent bar at 798 with height
        // 4 becomes a rectangle starting 40 points from the top of the page.
        m_painter.fillRect(QRectF(x, toTop(y + h), w, h), color);
    }
    void horizontalLine(double x1, double x2, double y, double lineWidth, const QColor& color)
    {
        m_painter.setPen(QPen(color, lineWidth));
        m_painter.drawLine(QPointF(x1, toTop(y)), QPointF(x2, toTop(y)));
    }

private:
    void beginPage()
    {
        m_cursor = top;
        fill(accentBar.x(), accentBar.y(), accentBar.width(), accentBar.height(), QColor::fromRgbF(0.70f, 0.85f, 0.36f));
    }
    void endPage()
    {
        // The footer is the product's name, never translated; its position is its baseline.
        m_painter.setFont(ReportPdfParagraph::font(9, QFont::Normal));
        // Font and pen are set for every footer, because the painter keeps whatever the page's
        // content last set.
        m_painter.setPen(QColor::fromRgbF(0.5f, 0.5f, 0.5f));
        m_painter.drawText(QPointF(footerOrigin.x(), toTop(footerOrigin.y())),
                           QStringLiteral("KavelWorklog \u00B7 ") + QString::number(m_page));
    }

    QPdfWriter& m_writer;
    QPainter m_painter;
    double m_cursor = top;
    int m_page = 1;
};

// One bar per day, or from 63 days on one per week (weeks from Monday, in the result's calendar).
std::vector<StatisticsDay> chartSeries(const StatisticsResult& result)
{
    // The same limit of 63 picks the unit in drawChart()'s caption; the two must change together.
    // For 63 consecutive days the weekly form gives 9 or 10 bars, depending on the weekday of the
    // first.
    if (result.days.size() < 63)
        return result.days;
    std::map<Date, std::int64_t> weeks;
    for (const StatisticsDay& day : result.days) {
        const QDate date = result.calendar.localDate(day.date);
        // Days of one week share the start of its Monday as key and are summed, so a Wednesday and
        // a Friday end up in one bar. A day without a valid local date keeps its own key, and its
        // minutes still count.
        const Date key = date.isValid() ? result.calendar.startOfDay(Calendar::startOfIsoWeek(date)) : day.date;
        weeks[key] += day.minutes;
    }
    // The map is ordered by date, so the bars come out in time order. The first key can lie before
    // the first day of the result when that day is not a Monday.
    std::vector<StatisticsDay> out;
    for (const auto& [key, minutes] : weeks)
        out.push_back({key, minutes, {}});
    return out;
}

// Draws the axis, the bars and a caption below the cursor. The baseline lies 125 points down and
// the tallest bar is 108 high, which leaves 17 points free above it. The check covers the whole
// drawing because the shapes, unlike text, do not break pages themselves.
void drawChart(Flow& flow, const StatisticsResult& result)
{
    if (flow.cursor() - 155 < bottom)
        flow.newPage();
    const double baseline = flow.cursor() - 125;
    flow.horizontalLine(left, left + width, baseline, 0.5, QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3));
    const std::vector<StatisticsDay> series = chartSeries(result);
    // Starting at 1 keeps the division below defined when there are no days or no minutes; the
    // bars then have no height.
    std::int64_t scale = 1;
    for (const StatisticsDay& day : series)
        scale = std::max(scale, day.minutes);
    if (scale < 2)
        scale = 1;
    // The maximum with 1 avoids dividing by zero for an empty series. Seven bars get slots of 73
    // points and are 71 wide, with one point free on either side.
    const double slot = width / double(std::max<std::size_t>(series.size(), 1));
    // The floor of 0.5 keeps bars visible in a long series; it takes effect from 205 bars on,
    // where a slot is under 2.5 points.
    const double barWidth = std::max(0.5, slot - 2);
    for (std::size_t i = 0; i < series.size(); ++i) {
        // Heights are relative to the largest bar: 240 minutes against a maximum of 480 give 54
        // points.
        flow.fill(slot * double(i) + left + 1, baseline, barWidth, double(series[i].minutes) * 108 / double(scale),
                  QColor::fromRgbF(0.43f, 0.60f, 0.30f));
    }
    // Shapes do not move the cursor, so it is placed by hand under the baseline before the caption
    // is written.
    flow.setCursor(baseline - 12);
    const auto bars = std::int64_t(series.size());
    const QString count = result.days.size() < 63 ? l10nCount(u"%@ Tage", bars) : l10nCount(u"%@ Wochen", bars);
    flow.text(count + l10n(u" · Maximum ") + duration(scale), 9, false);
}

void drawTotals(Flow& flow, const QString& heading, const std::vector<StatisticsReferenceTotal>& totals)
{
    // Asks for more than the heading itself needs, so that the heading is not left at the foot of
    // a page with its rows on the next.
    flow.room(50);
    flow.text(heading, 14, true);
    if (totals.empty())
        flow.text(l10n(u"No matching references."), 10, false);
    for (const StatisticsReferenceTotal& total : totals) {
        flow.text(referenceText(total.reference) + separator + duration(total.minutes) + separator +
                      l10nCount(u"%@ entries", total.entries),
                  10, false);
    }
}

} // namespace

// Writes the report from top to bottom in one pass. The buffer, the device, the writer and the
// flow each use the one declared before, so this order also makes them go away in the right
// sequence when an exception leaves the function.
QByteArray StatisticsExporter::pdf(const StatisticsResult& result, bool includeNotes, bool includeEntries)
{
    QByteArray bytes;
    QBuffer sink(&bytes);
    if (!sink.open(QIODevice::WriteOnly))
        throw ReportRenderingError();
    QPdfWriter writer(&sink);
    // Must come before the Flow, whose constructor starts the painter and already draws on the
    // first page.
    setUpA4Points(writer);
    Flow flow(writer);

    const Calendar& calendar = result.calendar;
    const StatisticsQuery& query = result.query;
    const QString mode = title(query.mode);
    const TimeSummary& s = result.summary;

    flow.text(l10n(u"Statistics"), 25, true);
    flow.text(rangeText(result.range, calendar), 10, false);
    flow.text(l10n(u"Generated ") +
                  SkeletonDateFormat::format(result.generatedAt, u"yMMMdjm", locale(), QTimeZone::systemTimeZone()) +
                  separator + mode,
              10, false);
    std::vector<QString> ids;
    for (const std::set<QString>* set : {&query.projectIDs, &query.tagIDs, &query.personIDs})
        ids.insert(ids.end(), set->begin(), set->end());
    if (!ids.empty()) {
        // The three sets can share an id, for instance a tag that is chosen both as project and as
        // tag. std::unique removes neighbours only, so the sort is needed for each id to be listed
        // once.
        std::sort(ids.begin(), ids.end(), [](const QString& a, const QString& b) { return unicode::codePointLess(a, b); });
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        QStringList names;
        for (const QString& id : ids) {
            const auto name = result.referenceNames.find(id);
            // An id without a known display name is printed as it is, so the list still shows
            // every filter.
            names << (name != result.referenceNames.end() ? name->second : id);
        }
        flow.text(l10n(u"References: ") + names.join(QStringLiteral(", ")), 10, false);
    }
    if (!query.search.isEmpty())
        flow.text(l10n(u"Search: ") + query.search, 10, false);
    if (query.allocationID)
        flow.text(l10n(u"Allocation: ") + allocationLabel(*query.allocationID, result.referenceNames), 10, false);
    // The label's colon as the language writes it: French sets a space before it.
    flow.text(l10n(u"%@: %@", {mode, duration(result.minutes)}), 17, true);
    flow.text(l10n(u"Daily average: ") + duration(result.average()) +
                  l10nCount(u" · %@ active days\nMeeting time: ", result.activeDays) +
                  (result.meetingTagsConfigured ? duration(result.meetingMinutes) : l10n(u"Choose meeting tags")) +
                  l10nCount(u" · %@ active projects", std::int64_t(result.projects.size())),
              10, false);
    flow.text(l10n(u"Recording coverage: ") + coverage(result.coveredMinutes, result.expectedMinutes) + separator +
                  duration(std::max<std::int64_t>(0, result.expectedMinutes - result.coveredMinutes)) +
                  l10n(u" open (whole period)"),
              10, false);
    // Both optionals are dereferenced in the last line of this block, so both must be set. The
    // section and horizon lines are extras with their own checks.
    if (result.comparisonMinutes && result.comparisonRange) {
        if (result.comparisonCurrentRange) {
            flow.text(l10n(u"Compared current section: ") + rangeText(*result.comparisonCurrentRange, calendar) +
                          separator + duration(result.comparisonCurrentMinutes.value_or(result.minutes)),
                      10, false);
        }
        if (result.comparisonHorizon)
            flow.text(l10n(u"Comparison through ") + TimelineLogic::format(*result.comparisonHorizon), 10, false);
        flow.text(l10n(u"Comparison: ") + rangeText(*result.comparisonRange, calendar) + separator +
                      duration(*result.comparisonMinutes),
                  10, false);
    }

    flow.text(l10n(u"Time details"), 14, true);
    flow.text(l10n(u"Worked so far: ") + duration(s.worked) + l10n(u" · Full recorded duration: ") +
                  duration(s.recorded),
              10, false);
    flow.text(l10n(u"Breaks: ") + duration(s.paused) + l10n(u" · Planned: ") + duration(s.planned) +
                  l10n(u" · Unreviewed calendar copies: ") + duration(result.calendarMinutes),
              10, false);
    flow.text(l10n(u"Parallel: ") + duration(s.parallel) + l10n(u" · Work / break conflicts: ") +
                  duration(s.pauseConflict) + separator + mode,
              10, false);

    // Covers the heading and the 155 points drawChart() asks for, which keeps the two on one page.
    flow.room(185);
    flow.text(l10n(u"Work over time"), 14, true);
    drawChart(flow, result);

    flow.room(60);
    flow.text(l10n(u"Time by project · additive allocation"), 14, true);
    for (const StatisticsAllocation& allocation : result.allocations) {
        // The bar is drawn without a page check, 23 points below the cursor, so this reserves
        // space for it and its label together.
        flow.room(32);
        // A total of 0 would divide by zero and is replaced by 1. With 480 minutes in all, an
        // allocation of 120 gets a quarter of the width, 127.75 points.
        const double share = double(result.minutes < 2 ? 1 : result.minutes);
        flow.fill(left, flow.cursor() - 23, double(allocation.minutes) * width / share, 3,
                  QColor::fromRgbF(0.78f, 0.85f, 0.67f));
        flow.text(allocationLabel(allocation.id, result.referenceNames) + separator + duration(allocation.minutes), 10,
                  false);
        flow.down(5);
    }
    drawTotals(flow, l10n(u"Projects · linked time"), result.projects);
    drawTotals(flow, l10n(u"Tags · linked time"), result.tags);
    drawTotals(flow, l10n(u"People & mentions · linked time"), result.people);
    flow.text(l10n(u"Overall work counts each minute once and deducts breaks. Linked reference times can overlap. "
                   u"People describe mentions in your worklog. Coverage uses elapsed scheduled time for the whole "
                   u"period. Shared / ambiguous minutes retain their original assignment."),
              9, false);

    if (includeEntries) {
        flow.text(l10n(u"Entries · %@", {QString::number(result.entries.size())}), 14, true);
        for (const StatisticsEntry& entry : result.entries) {
            const TimeBlock& b = entry.block;
            // Keeps the line with day and times together with the start of the title below it.
            flow.room(45);
            flow.text(dayText(entry.day, calendar) + separator + TimelineLogic::format(b.startMinute) + u'\u2013' +
                          TimelineLogic::format(b.endMinute) + separator + duration(b.lengthMinutes()) + separator +
                          toText(b.kind),
                      9, true);
            flow.text(ReferenceCodec::plainText(b.title), 10, false);
            const QString note = ReferenceCodec::plainText(b.note);
            if (includeNotes && !note.isEmpty())
                flow.text(note, 9, false);
        }
        flow.text(l10n(u"Entry durations may overlap and are not additive work totals."), 9, false);
    }
    // The order matters: finish() ends the painter, which writes the rest of the document to the
    // sink, and the sink must still be open for that.
    flow.finish();
    sink.close();
    return bytes;
}

} // namespace kavel
