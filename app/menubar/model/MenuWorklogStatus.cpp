/*
 * Builds the short texts about the running activity, the day so far and the next meeting.
 * Everything is computed from the blocks or agenda and the `now` passed in, and only the language
 * comes from shared state. The activity title rests on the list of running blocks, whose first
 * entry is the one named; the daily facts rest on a summary of blocks cut off at now. Names pass
 * through one shortening rule, and hidden titles are replaced by general wording.
 */
#include "menubar/model/MenuWorklogStatus.h"

#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Calendar.h"
#include "foundation/core/GraphemePrefix.h"
#include "foundation/core/Unicode.h"
#include "foundation/core/UuidText.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/PercentText.h"

#include <algorithm>
#include <cmath>

namespace kavel::MenuWorklogStatus {

namespace {

const QString separator = QStringLiteral(" \u00B7 ");

// Every run of white space as one blank, none at the ends: the event title's rule; a blank
// text gives nothing here.
QString oneLine(const QString& text)
{
    // Returning empty here lets the caller tell a blank title apart and put its own wording in
    // place.
    if (unicode::isBlank(text))
        return {};
    CalendarEventSnapshot asTitle;
    asTitle.title = text;
    return asTitle.menuTitle();
}

} // namespace

QString shortened(const QString& name)
{
    if (unicode::graphemeCount(name) <= longestName)
        return name;
    // One place is kept for the ellipsis, so the result has at most longestName visible
    // characters. Counting graphemes keeps an emoji or an accented letter from being cut in half.
    return name.left(unicode::graphemePrefixLength(name, longestName - 1)) + QChar(0x2026);
}

std::vector<TimeBlock> current(const std::vector<TimeBlock>& blocks, Date now, const Calendar& calendar)
{
    const std::int64_t minute = calendar.minuteOfDay(now);
    std::vector<TimeBlock> result;
    for (const TimeBlock& block : blocks) {
        // The end is exclusive: a block from 540 to 600 runs at minute 599 but no longer at 600,
        // so back-to-back blocks do not overlap.
        if (block.kind == BlockKind::logged && !block.isLinkedCalendarCopy() && block.startMinute <= minute
            && minute < block.endMinute)
            result.push_back(block);
    }
    // The latest start leads, then the earliest end, then the id. At minute 610 a block from 600
    // to 660 comes before one from 540 to 720.
    std::sort(result.begin(), result.end(), [](const TimeBlock& a, const TimeBlock& b) {
        if (a.startMinute != b.startMinute)
            return a.startMinute > b.startMinute;
        if (a.endMinute != b.endMinute)
            return a.endMinute < b.endMinute;
        return uuidTextLess(a.id, b.id);
    });
    return result;
}

QString title(const std::vector<TimeBlock>& blocks, Date now, bool showsTitles, const QString& fallback,
              const Calendar& calendar)
{
    const std::vector<TimeBlock> running = current(blocks, now, calendar);
    if (running.empty())
        return fallback;
    const TimeBlock& first = running.front();
    QString name = shortened(l10n(u"Aktuelle Tätigkeit"));
    if (showsTitles) {
        // The title is the user's or an invitation's: it ends with itself, before the minutes.
        const QString own = oneLine(ReferenceCodec::plainText(first.title));
        // Shortening comes first, so the length is counted on the title alone and the cut cannot
        // fall into what the isolation adds.
        name = own.isEmpty() ? shortened(l10n(u"Neue Tätigkeit")) : unicode::isolated(shortened(own));
    }
    // At least 1, since current() only returns blocks that end after this minute. An end at 660
    // seen at minute 610 gives "50 min".
    const std::int64_t remaining = first.endMinute - calendar.minuteOfDay(now);
    QString text = name + separator + QString::number(remaining) + QStringLiteral(" min");
    // Counts the other running blocks: three at once show the first one's name and "+2".
    if (running.size() > 1)
        text += QStringLiteral(" +") + QString::number(running.size() - 1);
    return text;
}

TimeSummary elapsedSummary(const std::vector<TimeBlock>& blocks, Date now, bool workingDay, MinuteRange core,
                           const Calendar& calendar)
{
    const std::int64_t minute = TimelineLogic::minuteOfDay(now, calendar);
    std::vector<TimeBlock> elapsed;
    for (const TimeBlock& block : blocks) {
        // Only logged time and pauses count. Skipping blocks that start at or after this minute
        // also keeps the clipping below from putting an end before its start.
        if ((block.kind != BlockKind::logged && block.kind != BlockKind::pause) || block.isLinkedCalendarCopy()
            || block.startMinute >= minute)
            continue;
        TimeBlock clipped = block;
        // A block still running counts up to now: 540 to 660 seen at minute 600 gives 60 minutes.
        clipped.endMinute = std::min(clipped.endMinute, minute);
        elapsed.push_back(std::move(clipped));
    }
    // A day off passes core.lower as both bounds, which makes the core time empty.
    return TimeSummary::calculate(elapsed, core.lower, workingDay ? core.upper : core.lower, minute);
}

QStringList dailyFacts(const std::vector<TimeBlock>& blocks, Date now, bool workingDay, MinuteRange core,
                       const Calendar& calendar)
{
    const TimeSummary summary = elapsedSummary(blocks, now, workingDay, core, calendar);
    QStringList facts;
    if (summary.worked < 1)
        facts << l10n(u"Heute noch nichts protokolliert");
    else
        facts << l10n(u"Heute bereits %@ protokolliert", {TimelineLogic::durationLabel(summary.worked)});
    if (summary.missing >= 1)
        facts << l10n(u"Noch %@ vom Tag nicht getrackt", {TimelineLogic::durationLabel(summary.missing)});
    // The check for an empty range also guards the division by its length below.
    if (workingDay && !core.isEmpty()) {
        const std::int64_t elapsed = std::max<std::int64_t>(0, TimelineLogic::minuteOfDay(now, calendar) - core.lower);
        const auto length = static_cast<double>(core.upper - core.lower);
        // Held between 0 and 100: with a core from 540 to 1020, minute 780 gives 240 / 480 = 50 %,
        // earlier than 540 gives 0 and later than 1020 gives 100.
        const auto percent =
            static_cast<std::int64_t>(std::round(std::min(static_cast<double>(elapsed), length) / length * 100));
        facts << l10n(u"%@ des Arbeitstags geschafft",
                      {percentText(double(percent), 0, AppLocalization::shared().language())});
    }
    return facts;
}

std::optional<QString> meetingTitle(const CalendarAgenda& agenda, Date now, bool showsTitles, bool isStale)
{
    // An upcoming meeting takes precedence; a running one is named only when nothing more is to
    // come.
    const CalendarEventSnapshot* shown = !agenda.upcoming.empty() ? &agenda.upcoming.front()
                                         : !agenda.running.empty() ? &agenda.running.front()
                                                                   : nullptr;
    if (!shown)
        return std::nullopt;
    // Decided by the start time and not by the list the event came from, so an upcoming entry
    // whose start has been reached already reads as now.
    const bool started = shown->startDate <= now;
    QString lead = l10n(u"Jetzt");
    if (!started) {
        // Rounded up, so 90 seconds read as 2 minutes and the last seconds before the start as 1,
        // never 0.
        const auto minutes = std::max<double>(1, std::ceil((shown->startDate.seconds - now.seconds) / 60));
        lead = l10n(u"In %@ Min.", {QString::number(static_cast<std::int64_t>(minutes))});
    }
    QString name;
    if (showsTitles)
        name = unicode::isolated(shortened(shown->menuTitle()));
    else
        name = started ? l10n(u"Aktueller Termin") : l10n(u"Nächster Termin");
    QString text = lead + separator + name;
    // The extra count belongs to running meetings, so it stays away while the text announces one
    // still to come.
    if (started && agenda.running.size() >= 2)
        text += QStringLiteral(" +") + QString::number(agenda.running.size() - 1);
    // U+FE0E asks for the warning sign as plain text instead of a coloured emoji.
    if (isStale)
        text.prepend(QStringLiteral("\u26A0\uFE0E "));
    return text;
}

} // namespace kavel::MenuWorklogStatus
