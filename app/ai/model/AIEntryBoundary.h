#pragma once

#include "ai/model/AIEntryTimeReference.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace kavel {

// One start or end phrase of an entry answer, checked: a clock the user quoted, or the boundary of
// an event the user named ("bis zum Daily", "nach dem Review"), which is resolved later.
struct AIEntryBoundary {
    // "HH:MM" when the phrase gives a clock, else empty.
    QString time;
    // The words that gave the clock: the whole phrase, or the part after the relation word.
    std::optional<QString> clockQuote;
    std::optional<AIEntryTimeReference> reference;

    // `field` is "start" or "end". Throws AIValidationError for a phrase that is neither a clock nor
    // a short event boundary, or that belongs to the other side.
    static AIEntryBoundary make(const QString& phrase, QStringView field, const std::optional<QString>& matchedEvent);

    friend bool operator==(const AIEntryBoundary&, const AIEntryBoundary&) = default;
};

} // namespace kavel
