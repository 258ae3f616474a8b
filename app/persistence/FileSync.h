#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QFileDevice;

// Flushing to the disk what a later start depends on: a file's content, and a folder's entries
// after a file was created or renamed in it. Both throw FileSystemError.
namespace kavel::FileSync {

void syncFile(const QString& path);
// An open file, such as a QSaveFile before its commit: written out of Qt's buffer, then flushed.
void syncFile(QFileDevice& file);
void syncFolder(const QString& path);
// Writes all of `data` to an open file past Qt's buffer. Qt reports a write that stops short (a
// full disk, a size limit) as done and keeps no cause; this throws with the system's own.
void writeAll(QFileDevice& file, const QByteArray& data);
// Writes `data` into a new file of `folder` named `stem` + `suffix`, or `stem`-2 + `suffix` and
// so on: the first name no file (nor link) takes, and returns its path. The file is written whole
// and flushed under a temporary name first and then linked to its name, which fails where the
// name is taken, so that two writers at the same instant never share a name and no reader finds
// it half written. The file is its owner's alone (0600).
QString writeNewFile(const QString& folder, const QString& stem, const QString& suffix, const QByteArray& data);
// The same for content that `write` puts into the temporary file, open and empty, that it is given.
QString makeNewFile(const QString& folder, const QString& stem, const QString& suffix,
                    const std::function<void(QFileDevice& part)>& write);
// Whether `name` is that of writeNewFile's temporary file, which a process killed in the middle of
// the write leaves behind.
bool isPartName(const QString& name);

} // namespace kavel::FileSync
