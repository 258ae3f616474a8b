#pragma once

#include <QByteArray>
#include <QString>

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

} // namespace kavel::FileSync
