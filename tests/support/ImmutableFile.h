#pragma once

#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

namespace kavel::test {

// Sets the immutable flag of a file (needs the privilege and a file system that supports it) and
// clears it again at the end of the scope, so that the temporary folder can be removed.
class ImmutableFile {
public:
    explicit ImmutableFile(const QString& path) : m_path(path.toStdString()) { m_active = setFlag(true); }
    ~ImmutableFile()
    {
        if (m_active)
            setFlag(false);
    }
    bool active() const { return m_active; }

private:
    bool setFlag(bool on)
    {
        const int fd = ::open(m_path.c_str(), O_RDONLY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    std::string m_path;
    bool m_active = false;
};

} // namespace kavel::test
