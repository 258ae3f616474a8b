// Arbitrary bytes as typed time-field text: the clock and duration parsers return a value in
// their ranges or none, and the duration text agrees with what the clock parser reads.
#include "domain/features/TimeInput.h"
#include "FuzzCheck.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using kavel::fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const std::optional<std::int64_t> clock = kavel::TimeInput::parse(text);
    check(!clock || (*clock >= 0 && *clock <= 1440));

    const std::optional<std::int64_t> duration = kavel::TimeInput::parseDuration(text);
    check(!duration || (*duration >= 1 && *duration <= 1440));

    // Split at the first "|" into a start and an end field.
    const qsizetype bar = text.indexOf(u'|');
    const QString start = bar < 0 ? text : text.first(bar);
    const QString end = bar < 0 ? QString() : text.sliced(bar + 1);
    const std::optional<std::int64_t> from = kavel::TimeInput::parse(start);
    const std::optional<std::int64_t> to = kavel::TimeInput::parse(end);
    const QString between = kavel::TimeInput::durationText(start, end);
    check(between.isEmpty() == !(from && to && *to > *from));
    // What the duration text says reads back as the same number of minutes.
    if (!between.isEmpty())
        check(kavel::TimeInput::parseDuration(between) == *to - *from);
    return 0;
}
