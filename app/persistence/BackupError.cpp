#include "persistence/BackupError.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {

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
        return l10n(u"Diese Sicherung stammt aus Build %@. Installiere mindestens diesen Build; aktuell ist Build %@ "
                    u"installiert. Deine vorhandenen Daten bleiben unverändert.",
                    {m_backupBuild, m_currentBuild});
    case Case::database:
        return l10n(u"Die vorhandenen Daten konnten nicht sicher übernommen werden. ") + m_message;
    case Case::invalid:
        return l10n(u"Diese Datei ist keine gültige KavelWorklog-Sicherung oder verwendet eine neuere Version.");
    case Case::tooLarge:
        return l10n(u"Die Sicherung überschreitet die unterstützte Größe von 32 MiB. Sie kann nicht exportiert oder "
                    u"wiederhergestellt werden. Die vorhandenen Daten bleiben unverändert.");
    }
    return {};
}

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

QString describe(const std::exception& error)
{
    if (const auto* b = dynamic_cast<const BackupError*>(&error))
        return b->description();
    if (const auto* p = dynamic_cast<const PersistenceFailure*>(&error))
        return p->description();
    if (const auto* f = dynamic_cast<const FileSystemError*>(&error))
        return f->description();
    return QString::fromUtf8(error.what());
}

} // namespace kavel
