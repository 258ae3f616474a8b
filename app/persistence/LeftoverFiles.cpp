#include "persistence/LeftoverFiles.h"

#include "persistence/ProcessFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdint>
#include <ctime>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace kavel::LeftoverFiles {

namespace {

// When this process started, in nanoseconds since the epoch, read once; none when the system does
// not say. The start after boot (in clock ticks, on the boot clock) is set back from the boot
// clock's now onto the wall clock's now: to the tick, where the boot time in /proc/stat has
// whole seconds.
std::optional<std::int64_t> processStart()
{
    static const std::optional<std::int64_t> start = []() -> std::optional<std::int64_t> {
        // The start is the 22nd field; the name before it may hold spaces.
        QFile self(QStringLiteral("/proc/self/stat"));
        if (!self.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray line = self.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
        bool read = false;
        const qint64 ticks = fields.size() > 19 ? fields[19].toLongLong(&read) : 0;
        timespec boot {};
        timespec wall {};
        if (!read || ticksPerSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &boot) != 0 ||
            ::clock_gettime(CLOCK_REALTIME, &wall) != 0)
            return std::nullopt;
        const auto nanoseconds = [](const timespec& t) { return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
        const std::int64_t sinceStart = nanoseconds(boot) - ticks * (1'000'000'000 / ticksPerSecond);
        return nanoseconds(wall) - sinceStart;
    }();
    return start;
}

} // namespace

void removeIfStale(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    const std::optional<std::int64_t> start = processStart();
    if (!start || ::lstat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    const std::int64_t modified = std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    if (modified < *start && ProcessFiles::descriptorOn(info.st_dev, info.st_ino) < 0)
        (void)::unlink(name.constData());
}

QString storeBuildTemplate(const QString& storePath)
{
    const QFileInfo store(storePath);
    return QDir(store.absolutePath()).filePath(u'.' + store.fileName() + QStringLiteral("-XXXXXX.part"));
}

bool isStoreBuildName(const QString& name, const QString& storeFileName)
{
    const QRegularExpression build(u"^\\." + QRegularExpression::escape(storeFileName) +
                                   QStringLiteral("-[A-Za-z0-9]{6}\\.part(-wal|-shm|-journal)?$"));
    return build.match(name).hasMatch();
}

void sweepStoreBuilds(const QString& storePath)
{
    const QFileInfo store(storePath);
    const QDir folder(store.absolutePath());
    // Hidden names with the store's own in them: a glob narrows the listing, the pattern decides.
    const QStringList names = folder.entryList({u'.' + store.fileName() + QStringLiteral("-*.part*")},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (isStoreBuildName(name, store.fileName()))
            removeIfStale(folder.filePath(name));
    }
}

} // namespace kavel::LeftoverFiles
