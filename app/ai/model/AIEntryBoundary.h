#pragma once

#include "ai/model/AIEntryTimeReference.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace kavel {

class AIEntryClockReading;

// One start or end phrase of an entry answer, checked: a clock the user quoted, or the boundary of
// an event the user named ("bis zum Daily", "nach dem Review"), which is resolved later.
struct AIEntryBoundary {
    // "HH:MM" when the phrase gives a clock, else empty.
    QString time;
    // The words that gave the clock: the whole phrase, or the part after the relation word.
    std::optional<QString> clockQuote;
    std::optional<AIEntryTimeReference> reference;

    // `field` is "start" or "end". A phrase is a clock where the reading of the user's text has one
    // for it ("9 to 5 pm" gives the start 09:00), else where it reads as one alone; without a
    // reading only the latter. Throws AIValidationError for a phrase that is neither a clock nor a
    // short event boundary, or that belongs to the other side.
    static AIEntryBoundary make(const QString& phrase, QStringView field, const std::optional<QString>& matchedEvent,
                                const AIEntryClockReading* reading = nullptr);

    friend bool operator==(const AIEntryBoundary&, const AIEntryBoundary&) = default;
};

} // namespace kavel
