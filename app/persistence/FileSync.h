#pragma once

#include <QString>

class QFileDevice;

// Flushing to the disk what a later start depends on: a file's content, and a folder's entries
// after a file was created or renamed in it. Both throw FileSystemError.
namespace kavel::FileSync {

void syncFile(const QString& path);
// An open file, such as a QSaveFile before its commit: written out of Qt's buffer, then flushed.
void syncFile(QFileDevice& file);
void syncFolder(const QString& path);

} // namespace kavel::FileSync
