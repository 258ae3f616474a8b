#pragma once

#include <QString>

#include <sys/types.h>

// The files this process holds open, as its descriptors in /proc/self/fd show them.
namespace kavel::ProcessFiles {

// A descriptor of this process on the file of that device and inode; -1 when none is.
int descriptorOn(dev_t device, ino_t inode);
// Where the file a descriptor of this process is on lies now; empty when it has no name left.
QString pathOf(int descriptor);

// A file kept open by a descriptor of its own, so that it is found wherever it is moved. Closing
// that descriptor drops every lock of this process on the file, SQLite's too: it closes only
// while no SQLite connection of this process has the file open.
class HeldFile {
public:
    // The file that `descriptor` of this process is on; none is held when it cannot be opened.
    explicit HeldFile(int descriptor);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool holds() const { return m_descriptor >= 0; }
    // Where it lies now; empty when it has no name left or none is held.
    QString path() const;

private:
    int m_descriptor = -1;
};

} // namespace kavel::ProcessFiles
