#pragma once

#include <QString>

// What a write killed in its middle leaves behind under a temporary name, and its removal by a
// later process.
namespace kavel::LeftoverFiles {

// Removes the regular file at `path`, named as a write of this program names its temporary, when
// an earlier process left it: changed before this process started, and no descriptor of this
// process on it. Every write of this process keeps its temporary open until the file has its own
// name, so that none looks left over after the clock was set back, which dates new files before
// the start.
void removeIfStale(const QString& path);

// The temporary file template of a store file written anew beside `storePath` ("XXXXXX" for the
// letters the temporary file gets).
QString storeBuildTemplate(const QString& storePath);
// Whether `name` is that of such a temporary in the store's folder, or of a journal file SQLite
// made beside it.
bool isStoreBuildName(const QString& name, const QString& storeFileName);
// Removes what a store file's build that was killed left in the store's folder: the partial copy
// of the log and its journal files. The store and its own journal files are never touched.
void sweepStoreBuilds(const QString& storePath);

} // namespace kavel::LeftoverFiles
