/*
 * Checks which cause a user is shown for a failed SQLite operation. A table pairs SQLite result
 * codes and system error numbers with an expected localised text, or with none, and a loop passes
 * each pair to sqliteFailureCause. Three failures are then wrapped as exceptions and passed to
 * describe, which also has to produce a text where no cause is known.
 */
#include "persistence/SqliteFailureCause.h"

#include "persistence/BackupError.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/SystemErrorText.h"

#include "support/TestSupport.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// What SQLite's result codes, with the system's error it kept, tell the user; and a failure
// thrown as SQLiteCpp's exception says the same.
TEST(SqliteFailureCause, NamesTheCausesAUserCanActOn)
{
    const QString full = l10n(u"Auf dem Datenträger ist kein Platz mehr frei.");
    const QString inUse = l10n(u"Die Datenbank wird gerade verwendet. Bitte erneut versuchen.");
    const struct {
        const char* name;
        int code;
        // Zero means that no system error was kept. The number can refine the code:
        // SQLITE_READONLY gives the read-only file system text with EROFS, but the permission text
        // with 0.
        int systemError;
        // An empty optional means there is no cause to name, as opposed to an empty text.
        std::optional<QString> cause;
    } cases[] = {
        {"a full disk", SQLITE_FULL, 0, full},
        {"a write that found no room", SQLITE_IOERR_WRITE, ENOSPC, full},
        {"a write past the size a file may have", SQLITE_IOERR_WRITE, EFBIG, systemErrorText(EFBIG)},
        {"a read-only file system", SQLITE_READONLY, EROFS, l10n(u"Das Dateisystem ist schreibgeschützt.")},
        {"a file that may not be written", SQLITE_READONLY, 0, l10n(u"Keine Berechtigung.")},
        {"a folder that may not be written", SQLITE_CANTOPEN, EACCES, l10n(u"Keine Berechtigung.")},
        {"a database another connection writes", SQLITE_BUSY, 0, inUse},
        {"a table another connection of this process holds", SQLITE_LOCKED_SHAREDCACHE, 0, inUse},
        {"an input error without the system's", SQLITE_IOERR_READ, 0, std::nullopt},
        {"a damaged database", SQLITE_CORRUPT, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sqliteFailureCause(c.code, c.systemError), c.cause);
    }
    EXPECT_EQ(describe(SQLite::Exception("database or disk is full", SQLITE_FULL)), full);
    EXPECT_EQ(describe(SQLite::Exception("database is locked", SQLITE_BUSY)), inUse);
    // SQLITE_CORRUPT has no cause in the table, so the exception's own message is shown behind
    // "Details:".
    EXPECT_EQ(describe(SQLite::Exception("database disk image is malformed", SQLITE_CORRUPT)),
              l10n(u"Details: %@", {QStringLiteral("database disk image is malformed")}));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
