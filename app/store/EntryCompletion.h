#pragma once

#include <QString>
#include <QUuid>

namespace kavel {

// The badge after an entry was taken over: either the day's open items are now all done, or
// the entry was simply taken over.
struct EntryCompletion {
    // New for every completion, so that observers see each one even when the flag repeats.
    QUuid id;
    // The day had open items before the action and has none after it.
    bool allOpenItemsCompleted = false;

    // In the current interface language.
    QString label() const;

    friend bool operator==(const EntryCompletion&, const EntryCompletion&) = default;
};

} // namespace kavel
