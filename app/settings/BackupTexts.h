#pragma once

#include "foundation/core/Date.h"

#include <QString>

#include <exception>

namespace kavel {

// The texts the data pane and the restore view show about backup files.
class BackupTexts {
public:
    BackupTexts() = delete;

    // What a failed reading or restoring shows. A file that is no backup at all (not a regular
    // file, not JSON, a member missing or of the wrong type) gets the invalid backup's text, never
    // a parser's message; every other error its own description.
    static QString failure(const std::exception& error);

    // The instant with its date abbreviated and its time short, in the interface language's form
    // (as every date the program shows) and the system's zone.
    static QString created(Date instant);
};

} // namespace kavel
