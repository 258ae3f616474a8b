/*
 * Composes the wording of slot and block cards from minutes of the day, titles and statuses. The
 * functions keep no state; the range text is built in one place, so the visible, tooltip and
 * accessible forms agree on how times look.
 */
#include "timeline/week/WeekCardTexts.h"

#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"

namespace kavel::WeekCardTexts {

QString range(std::int64_t start, std::int64_t end)
{
    // The character 0x2013 is an en dash, set without spaces around it.
    return TimelineLogic::format(start) + QChar(0x2013) + TimelineLogic::format(end);
}

QString slotFirstLine(const OpenSlot& slot, double width)
{
    const QString length = TimelineLogic::durationLabel(slot.endMinute - slot.startMinute);
    // The limit is exclusive: at a width of exactly 150 the range is shown as well. A slot from
    // minute 540 to 630 is labelled with the length of 90 minutes.
    if (width < 150)
        return length;
    return range(slot.startMinute, slot.endMinute) + QStringLiteral(" · ") + length;
}

QString slotHelp(const OpenSlot& slot)
{
    return l10n(u"Tätigkeit fehlt") + QStringLiteral(" · ") + range(slot.startMinute, slot.endMinute) +
           QStringLiteral(" · ") + TimelineLogic::durationLabel(slot.endMinute - slot.startMinute);
}

QString slotAccessibleName(const OpenSlot& slot)
{
    return l10n(u"Tätigkeit fehlt") + u' ' + range(slot.startMinute, slot.endMinute);
}

QString slotAccessibleDescription(const OpenSlot& slot)
{
    return TimelineLogic::durationLabel(slot.endMinute - slot.startMinute);
}

QString blockTime(const TimeBlock& block, double width)
{
    // A narrow card keeps the start alone; from 120 on the end is added.
    if (width < 120)
        return TimelineLogic::format(block.startMinute);
    return range(block.startMinute, block.endMinute);
}

QString blockHelp(const TimeBlock& block)
{
    QString help =
        ReferenceCodec::plainText(block.title) + QStringLiteral(" · ") + range(block.startMinute, block.endMinute);
    // An empty status is left out together with its separator, so the text never ends in a
    // dangling dot.
    if (const QString status = block.renderedStatus(); !status.isEmpty())
        help += QStringLiteral(" · ") + status;
    return help;
}

QString blockAccessibleName(const TimeBlock& block)
{
    return ReferenceCodec::plainText(block.title) + u' ' + range(block.startMinute, block.endMinute);
}

QString blockAccessibleDescription(const TimeBlock& block)
{
    return block.renderedStatus();
}

} // namespace kavel::WeekCardTexts
