/*
 * Turns the stored days into a short list of earlier entries to offer again. The walk goes
 * backwards through the day map from today, orders one day's blocks at a time, filters them and
 * skips a title key it has already met. Because it runs from best to worst, the first block with a
 * key supplies the id, note and duration, and the walk can stop once the limit is reached.
 */
#include "domain/models/RecentActivity.h"

#include "foundation/core/Unicode.h"
#include "foundation/core/UuidText.h"
#include "domain/references/ReferenceCodec.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace kavel {

namespace {

// endMinute - startMinute without overflow on stored values no day holds.
std::int64_t lengthOf(const TimeBlock& block)
{
    std::int64_t length = 0;
    // Subtraction overflows only when the operands differ in sign, so comparing them tells the
    // side. A reversed block gets the minimum and is then dropped by the length < 1 filter.
    if (__builtin_sub_overflow(block.endMinute, block.startMinute, &length))
        return block.endMinute < block.startMinute ? std::numeric_limits<std::int64_t>::min()
                                                   : std::numeric_limits<std::int64_t>::max();
    return length;
}

// References count by identity, plain text by its letters folded; plain text keeps its spacing.
QStringList titleKey(QStringView trimmedTitle)
{
    // One tagged entry per part: a reference and plain text spelled alike stay different keys.
    QStringList key;
    for (const ReferenceCodec::Part& part : ReferenceCodec::parts(trimmedTitle)) {
        if (part.reference)
            key.append(QStringLiteral("reference:") + part.reference->id());
        else
            key.append(QStringLiteral("text:") + unicode::foldCase(part.text));
    }
    return key;
}

} // namespace

std::vector<RecentActivity> RecentActivity::suggestions(const WorklogDays& days, Date now, const Calendar& calendar,
                                                        std::int64_t limit)
{
    std::vector<RecentActivity> out;
    if (limit < 1)
        return out;
    const Date today = calendar.startOfDay(now);
    const std::int64_t currentMinute = calendar.minuteOfDay(now);

    QSet<QStringList> seen;
    for (auto day = days.rbegin(); day != days.rend(); ++day) {
        if (day->first > today)
            continue;
        const bool isToday = !(day->first < today);
        std::vector<const TimeBlock*> blocks;
        blocks.reserve(day->second.size());
        for (const TimeBlock& block : day->second)
            blocks.push_back(&block);
        // Sorting pointers leaves the const map untouched and copies no block. With equal ends at
        // 600, a start at 540 comes before one at 510.
        std::stable_sort(blocks.begin(), blocks.end(), [](const TimeBlock* a, const TimeBlock* b) {
            if (a->endMinute != b->endMinute)
                return a->endMinute > b->endMinute;
            if (a->startMinute != b->startMinute)
                return a->startMinute > b->startMinute;
            return uuidTextLess(a->id, b->id);
        });
        for (const TimeBlock* block : blocks) {
            const std::int64_t length = lengthOf(*block);
            if (block->kind != BlockKind::logged || block->isLinkedCalendarCopy() || length < 1)
                continue;
            // At minute 600 a block 600–660 is still left out; at 601 it is offered with its full
            // 60 minutes.
            if (isToday && block->startMinute >= currentMinute)
                continue;
            const QString title = unicode::trimmed(block->title);
            if (title.isEmpty())
                continue;
            QStringList key = titleKey(title);
            if (seen.contains(key))
                continue;
            // Reached only after the filters, so a rejected block never claims a title.
            seen.insert(std::move(key));
            out.push_back({block->id, title, block->note, length});
            if (std::int64_t(out.size()) >= limit)
                return out;
        }
    }
    return out;
}

} // namespace kavel
