#pragma once

#include <QString>

#include <exception>
#include <string>

namespace kavel {

// The error of the whole backup and store-file area.
class BackupError : public std::exception {
public:
    enum class Case { newerBuild, database, invalid, tooLarge };

    static BackupError newerBuild(QString backup, QString current);
    // `message` is already rendered in the interface language.
    static BackupError database(QString message);
    static BackupError invalid() { return BackupError(Case::invalid); }
    static BackupError tooLarge() { return BackupError(Case::tooLarge); }

    Case kase() const { return m_case; }
    const QString& backupBuild() const { return m_backupBuild; }
    const QString& currentBuild() const { return m_currentBuild; }
    const QString& message() const { return m_message; }

    // The user-facing text, rendered in the current interface language when asked for.
    QString description() const;
    const char* what() const noexcept override;

    friend bool operator==(const BackupError& a, const BackupError& b)
    {
        return a.m_case == b.m_case && a.m_backupBuild == b.m_backupBuild && a.m_currentBuild == b.m_currentBuild &&
               a.m_message == b.m_message;
    }

private:
    explicit BackupError(Case c) : m_case(c) {}

    Case m_case;
    QString m_backupBuild;
    QString m_currentBuild;
    QString m_message;
};

// The one failure of a persistence that cannot work; its description is the carried text.
class PersistenceFailure : public std::exception {
public:
    static PersistenceFailure unavailable(QString text, bool retryCanHelp = true)
    {
        return PersistenceFailure(std::move(text), retryCanHelp);
    }

    const QString& text() const { return m_text; }
    bool retryCanHelp() const { return m_retryCanHelp; }
    QString description() const { return m_text; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

    friend bool operator==(const PersistenceFailure& a, const PersistenceFailure& b) { return a.m_text == b.m_text; }

private:
    PersistenceFailure(QString text, bool retryCanHelp)
        : m_text(std::move(text)), m_utf8(m_text.toStdString()), m_retryCanHelp(retryCanHelp)
    {
    }

    QString m_text;
    std::string m_utf8;
    bool m_retryCanHelp = true;
};

// A store file that is not opened or written as it is, or the pointer naming one: the text says
// which file and what the user can do, with what the database library said as its detail.
class StoreFileError : public std::exception {
public:
    enum class Case {
        notADatabase,
        damaged,
        foreignDatabase,
        newerSchema,
        notRegularFile,
        pointerNotRegularFile,
        // The file was removed or moved away while open, and no new one could take its place.
        movedAway,
        // The file was removed or moved away while open, and another file now stands at the path
        // (or at its folder's, or its write-ahead log's): it is left as it is.
        otherFileAtPath,
    };

    // `keptAt`: where the file that was open lies now, for the two cases of a file gone from the
    // path; empty when it is nowhere to be found.
    StoreFileError(Case c, QString path, QString detail = {}, QString keptAt = {});

    Case kase() const { return m_case; }
    const QString& path() const { return m_path; }
    const QString& detail() const { return m_detail; }
    const QString& keptAt() const { return m_keptAt; }
    // Another program's database and a newer version's store stay what they are: trying again
    // cannot open them.
    bool retryCanHelp() const { return m_case != Case::foreignDatabase && m_case != Case::newerSchema; }

    // Rendered in the current interface language when asked for.
    QString description() const;
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    Case m_case;
    QString m_path;
    QString m_detail;
    QString m_keptAt;
    std::string m_utf8;
};

// The user-facing text of any error the persistence layer throws.
QString describe(const std::exception& error);
// False for an error that trying the same again cannot mend.
bool retryCanHelp(const std::exception& error);

} // namespace kavel

namespace kavel {

// A file-system operation failed; carries the platform's own message.
class FileSystemError : public std::exception {
public:
    explicit FileSystemError(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}
    const QString& message() const { return m_message; }
    QString description() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

} // namespace kavel
