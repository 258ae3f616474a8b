/*
 * Turns persistence failures into text: German sentences for the user, looked up when asked for,
 * and short plain strings for what(). The error types hold only a case and its values, so the
 * sentence is chosen when description() runs, not when the error is thrown. describe() is the
 * common entry: it finds the concrete type behind a std::exception and hands over to that type's
 * description(), and retryCanHelp() dispatches the same way.
 */
#include "persistence/BackupError.h"

#include "foundation/l10n/AppLocalization.h"
#include "persistence/SqliteFailureCause.h"

#include <QDir>

#include <SQLiteCpp/Exception.h>

namespace kavel {

// Only this case fills the two build fields; in the others they stay empty, and operator==
// compares them all the same.
BackupError BackupError::newerBuild(QString backup, QString current)
{
    BackupError e(Case::newerBuild);
    e.m_backupBuild = std::move(backup);
    e.m_currentBuild = std::move(current);
    return e;
}

BackupError BackupError::database(QString message)
{
    BackupError e(Case::database);
    e.m_message = std::move(message);
    return e;
}

QString BackupError::description() const
{
    switch (m_case) {
    case Case::newerBuild:
        // The values fill the %@ marks in order, the backup's build first: with "120" and "100"
        // the text asks for build 120 and names 100 as installed.
        return l10n(u"Diese Sicherung stammt aus Build %@. Installiere mindestens diesen Build; aktuell ist Build %@ "
                    u"installiert. Deine vorhandenen Daten bleiben unverändert.",
                    {m_backupBuild, m_currentBuild});
    case Case::database:
        // The message is joined on after the lookup, so the looked-up sentence stays constant and
        // a "%@" inside the message is not taken for a placeholder.
        return l10n(u"Die vorhandenen Daten konnten nicht sicher übernommen werden. ") + m_message;
    case Case::invalid:
        return l10n(u"Diese Datei ist keine gültige KavelWorklog-Sicherung oder verwendet eine neuere Version.");
    case Case::tooLarge:
        return l10n(u"Die Sicherung überschreitet die unterstützte Größe von 32 MiB. Sie kann nicht exportiert oder "
                    u"wiederhergestellt werden. Die vorhandenen Daten bleiben unverändert.");
    }
    return {};
}

// Returns string literals, so nothing is allocated under noexcept and the pointer outlives the
// error. m_message does not appear here.
const char* BackupError::what() const noexcept
{
    switch (m_case) {
    case Case::newerBuild: return "backup from a newer build";
    case Case::database: return "database copy failed";
    case Case::invalid: return "invalid backup";
    case Case::tooLarge: return "backup too large";
    }
    return "backup error";
}

StoreFileError::StoreFileError(Case c, QString path, QString detail, QString keptAt)
    : m_case(c), m_path(std::move(path)), m_detail(std::move(detail)), m_keptAt(std::move(keptAt))
{
    // Reads the members, because the parameters have been moved from by now. The text is stored
    // since what() hands out a pointer into it, valid as long as this object is.
    m_utf8 = QString(m_path + QStringLiteral(": ") + m_detail).toStdString();
}

QString StoreFileError::description() const
{
    const QString file = QDir::toNativeSeparators(m_path);
    QString text;
    switch (m_case) {
    case Case::notADatabase:
        text = l10n(u"Die Datei %@ ist keine Datenbank.", {file});
        break;
    case Case::damaged:
        text = l10n(u"Die Datei %@ ist beschädigt.", {file});
        break;
    case Case::foreignDatabase:
        text = l10n(u"Die Datei %@ ist die Datenbank eines anderen Programms und bleibt unverändert.", {file});
        break;
    case Case::newerSchema:
        text = l10n(u"Die Datei %@ stammt von einer neueren Version von KavelWorklog und bleibt unverändert.", {file});
        break;
    case Case::notRegularFile:
    case Case::pointerNotRegularFile:
        text = l10n(u"%@ ist keine gewöhnliche Datei.", {file});
        break;
    case Case::movedAway:
        text = l10n(u"Die Datei %@ wurde entfernt oder verschoben, und an ihrer Stelle ließ sich keine neue anlegen.",
                    {file});
        break;
    case Case::otherFileAtPath:
        text = l10n(u"An der Stelle von %@ liegt jetzt eine andere Datei; sie bleibt unverändert.", {file});
        break;
    }
    // The first switch said what is wrong; this one adds what to do, or where the journal lies
    // now.
    switch (m_case) {
    case Case::movedAway:
    case Case::otherFileAtPath:
        if (!m_keptAt.isEmpty())
            text += u' ' + l10n(u"Das Arbeitsjournal bis zur letzten Speicherung liegt jetzt in %@.",
                                {QDir::toNativeSeparators(m_keptAt)});
        break;
    // Unlike the default advice, this one does not announce a new journal after the restart.
    case Case::pointerNotRegularFile:
        text += u' ' + l10n(u"Verschiebe sie an einen anderen Ort und starte KavelWorklog neu.");
        break;
    default:
        text += u' ' + l10n(u"Verschiebe sie an einen anderen Ort und starte KavelWorklog neu; es beginnt dann ein "
                            u"neues Arbeitsjournal.");
        break;
    }
    if (!m_detail.isEmpty())
        text += u' ' + l10n(u"Details: %@", {m_detail});
    return text;
}

// The pointer form of dynamic_cast gives null on a mismatch, so the tests simply fall through to
// the next type.
QString describe(const std::exception& error)
{
    if (const auto* s = dynamic_cast<const StoreFileError*>(&error))
        return s->description();
    if (const auto* b = dynamic_cast<const BackupError*>(&error))
        return b->description();
    if (const auto* p = dynamic_cast<const PersistenceFailure*>(&error))
        return p->description();
    if (const auto* f = dynamic_cast<const FileSystemError*>(&error))
        return f->description();
    // A full disk, a read-only file or a database in use, in the program's words.
    if (const auto* q = dynamic_cast<const SQLite::Exception*>(&error)) {
        // Without a known cause, control drops to the generic text below.
        if (const std::optional<QString> cause = sqliteFailureCause(*q))
            return *cause;
    }
    // Another library's own words (SQLite's "database or disk is full"), in English: marked as
    // the detail they are.
    return l10n(u"Details: %@", {QString::fromUtf8(error.what())});
}

bool retryCanHelp(const std::exception& error)
{
    if (const auto* s = dynamic_cast<const StoreFileError*>(&error))
        return s->retryCanHelp();
    if (const auto* p = dynamic_cast<const PersistenceFailure*>(&error))
        return p->retryCanHelp();
    // Types without an answer of their own, BackupError and FileSystemError among them, count as
    // worth another try.
    return true;
}

} // namespace kavel
