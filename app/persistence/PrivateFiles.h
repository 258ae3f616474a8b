#pragma once

#include <QString>

#include <system_error>

class QFileDevice;

// The data folder holds the whole work log: it, the backup folder and every file the program keeps
// there are its user's alone (folders 0700, files 0600), whatever the umask. Files the user saves
// elsewhere (exports) keep the ordinary rights.
namespace kavel::PrivateFiles {

// Creates `folder` and any missing parents as makeOwnFolders does. The folder itself ends up open
// to its owner only: made so, or narrowed when it grants group or others anything. A folder of
// another owner, which cannot be narrowed, is left as it is. The system's error when the folder
// cannot be created.
std::error_code makeFolder(const QString& folder);
// Creates the file at `path` empty and 0600 when it does not exist yet, so that whatever opens it
// next (SQLite, say, whose journal files take the rights of their database) finds it private.
// The system's error when it could not be created.
std::error_code createFile(const QString& path);
// Takes every right of group and others from an open file (a QSaveFile before its commit) and
// keeps the owner's read and write. False when the system refuses.
bool restrict(QFileDevice& file);
// The same for the file at `path`; a missing file is no error.
bool restrict(const QString& path);

} // namespace kavel::PrivateFiles
