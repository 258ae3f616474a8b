#include "persistence/SqliteFailureCause.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/SystemErrorText.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <cerrno>

namespace kavel {

std::optional<QString> sqliteFailureCause(int resultCode, int systemError)
{
    switch (resultCode & 0xff) {
    case SQLITE_FULL:
        return systemErrorText(ENOSPC);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return l10n(u"Die Datenbank wird gerade verwendet. Bitte erneut versuchen.");
    case SQLITE_READONLY:
        // SQLite opens a file it may not write read only and refuses the write later; only a
        // read-only file system tells itself apart.
        return systemErrorText(systemError == EROFS ? EROFS : EACCES);
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        if (systemError != 0)
            return systemErrorText(systemError);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<QString> sqliteFailureCause(sqlite3* db, int resultCode)
{
    return sqliteFailureCause(resultCode, db ? sqlite3_system_errno(db) : 0);
}

std::optional<QString> sqliteFailureCause(const SQLite::Exception& error)
{
    // One made without a connection carries its primary code alone.
    const int extended = error.getExtendedErrorCode();
    return sqliteFailureCause(extended > 0 ? extended : error.getErrorCode());
}

} // namespace kavel
