#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kavel::WriteAheadLogFirstPage {

// The database's first page as an SQLite write-ahead log holds it after its last commit, read
// from the log file alone: opening no connection, it writes nothing, neither the log nor its
// index. None when the log commits no frame of that page, or is not one this reader follows.
std::optional<QByteArray> read(const QString& logPath);

// The version a first page's header records (PRAGMA user_version).
int userVersion(const QByteArray& firstPage);

} // namespace kavel::WriteAheadLogFirstPage
