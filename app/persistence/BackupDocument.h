#pragma once

#include "persistence/WorklogSnapshot.h"

#include <QUuid>

#include <optional>

namespace kavel {

// One snapshot with when it was made and by which build: the content of every backup file.
struct BackupDocument {
    std::int64_t version = 1;
    Date created;
    WorklogSnapshot snapshot;
    std::optional<QString> calendarIdentifier;
    std::optional<QString> appVersion;
    std::optional<QString> buildNumber;

    // Version 1, with the running application's version and build.
    static BackupDocument make(WorklogSnapshot snapshot, std::optional<QString> calendarIdentifier, Date created);

    // The single gate for backup content: returns an unchanged copy or throws
    // BackupError::invalid / BackupError::newerBuild. `installedBuild` is the running build.
    BackupDocument validated(const std::optional<QString>& installedBuild) const;
    BackupDocument validated() const;
    // The same checks without the copy.
    void validate(const std::optional<QString>& installedBuild) const;
    void validate() const;

    QJsonObject toJson() const;
    // Every member of toJson() but "snapshot".
    QJsonObject headerJson() const;
    // Exactly the bytes of json::pretty(toJson()), streamed without building the snapshot's
    // QJsonObject: the file form of a backup.
    QByteArray prettyJson() const;
    // The number of bytes prettyJson() gives, found without making them; any number above
    // `limit` is limit + 1, and a document past the limit is only walked up to it.
    qsizetype prettyJsonSize(qsizetype limit) const;
    // Whether prettyJson() gives at most `limit` bytes: told by bounds of the texts' lengths alone
    // where those decide (for most logs), else by prettyJsonSize().
    bool prettyJsonFits(qsizetype limit) const;
    static BackupDocument fromJson(const QJsonValue& value); // throws json::JsonFormatError

    friend bool operator==(const BackupDocument&, const BackupDocument&) = default;
};

// Compares build texts with runs of digits taken by their value ("10" after "9"); -1, 0 or 1.
int compareBuildNumbers(QStringView a, QStringView b);

// What a summary of a log shows of its days: those that hold entries, the entries, and the first
// and last such day as dates for display in the interface language, in the zone the days are keyed
// in (the system's when none is named).
struct DaysSummary {
    std::int64_t dayCount = 0;
    std::int64_t entryCount = 0;
    QString period;

    // Reads the days only: nothing is copied or checked.
    static DaysSummary of(const WorklogDays& days, const std::optional<QString>& dayTimeZoneIdentifier);
    // "%@ Tage · %@ Einträge" and the singular forms, in the interface language.
    QString countLabel() const;
};

// A summary of a validated document for the restore view.
struct BackupPreview {
    QUuid id;
    BackupDocument document;
    std::int64_t dayCount = 0;
    std::int64_t entryCount = 0;
    std::int64_t templateCount = 0;
    QString period;

    // Validates (its errors pass through) and summarises.
    static BackupPreview make(const BackupDocument& document);
    static BackupPreview make(const BackupDocument& document, const std::optional<QString>& installedBuild);
    // "%@ Tage · %@ Einträge" and the singular forms, in the interface language.
    QString countLabel() const;
};

} // namespace kavel
