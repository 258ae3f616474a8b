#pragma once

#include <QString>

#include <memory>

namespace kavel {

// An exclusive flock on the instance lock file. The lock belongs to the open file, so it dies
// with the descriptor: when this object goes, and when the process ends or crashes.
class InstanceFileLock {
public:
    // The lock when it was taken, null when another open file holds it. Throws std::system_error
    // with the errno of a failed open or of a lock failure other than "would block".
    static std::unique_ptr<InstanceFileLock> acquire(const QString& path);

    ~InstanceFileLock();
    InstanceFileLock(const InstanceFileLock&) = delete;
    InstanceFileLock& operator=(const InstanceFileLock&) = delete;

    int descriptor() const { return m_descriptor; }

private:
    explicit InstanceFileLock(int descriptor) : m_descriptor(descriptor) {}
    int m_descriptor;
};

} // namespace kavel
