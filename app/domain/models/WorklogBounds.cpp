/*
 * Shortens overlong titles and notes of entered blocks while sparing long texts the log already
 * held. One pass over the earlier blocks gathers those texts and an index by id, and a second pass
 * cuts what is new.
 */
#include "domain/models/WorklogBounds.h"

#include <QHash>
#include <QSet>

namespace kavel::WorklogBounds {

QString cutToLength(const QString& text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    // If a pair occupies units 999 and 1000 and the length is 1000, the cut moves back to 999
    // units.
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.first(length);
}

namespace {

// One text of an entered block: whole when the log holds it so, cut to `length` otherwise.
bool fit(QString& text, const QSet<QString>& held, const QString* stored, qsizetype length)
{
    if (text.size() <= length || held.contains(text))
        return false;
    text = cutToLength(text, length);
    return !stored || *stored != text;
}

} // namespace

bool fitEnteredTexts(const std::vector<TimeBlock>& before, std::vector<TimeBlock>& after)
{
    QHash<QUuid, const TimeBlock*> previous;
    QSet<QString> titles;
    QSet<QString> notes;
    for (const TimeBlock& b : before) {
        previous.insert(b.id, &b);
        // Shorter texts need no entry, since fit returns before using the set for them.
        if (b.title.size() > titleLength)
            titles.insert(b.title);
        if (b.note.size() > noteLength)
            notes.insert(b.note);
    }
    bool cut = false;
    for (TimeBlock& b : after) {
        if (!exceeds(b))
            continue;
        const TimeBlock* old = previous.value(b.id, nullptr);
        // The |= runs both calls even after a cut; a short-circuiting || could leave the note
        // uncut.
        cut |= fit(b.title, titles, old ? &old->title : nullptr, titleLength);
        cut |= fit(b.note, notes, old ? &old->note : nullptr, noteLength);
    }
    return cut;
}

} // namespace kavel::WorklogBounds
