#include "domain/models/WorklogBounds.h"

#include <QHash>

namespace kavel::WorklogBounds {

QString cutToLength(const QString& text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.first(length);
}

namespace {

// One text of an entered block: whole when it is what was stored, cut to `length` otherwise.
bool fit(QString& text, const QString* stored, qsizetype length)
{
    if (text.size() <= length || (stored && *stored == text))
        return false;
    text = cutToLength(text, length);
    return !stored || *stored != text;
}

} // namespace

bool fitEnteredTexts(const std::vector<TimeBlock>& before, std::vector<TimeBlock>& after)
{
    QHash<QUuid, const TimeBlock*> previous;
    for (const TimeBlock& b : before)
        previous.insert(b.id, &b);
    bool cut = false;
    for (TimeBlock& b : after) {
        if (b.title.size() <= titleLength && b.note.size() <= noteLength)
            continue;
        const TimeBlock* old = previous.value(b.id, nullptr);
        cut |= fit(b.title, old ? &old->title : nullptr, titleLength);
        cut |= fit(b.note, old ? &old->note : nullptr, noteLength);
    }
    return cut;
}

} // namespace kavel::WorklogBounds
