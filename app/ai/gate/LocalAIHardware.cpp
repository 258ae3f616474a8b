#include "ai/gate/LocalAIHardware.h"

#include <QFile>

#include <unistd.h>

namespace kavel {

QString LocalAIHardware::chipName(const QByteArray& cpuinfo)
{
    for (const QByteArray& line : cpuinfo.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed() != "model name")
            continue;
        return QString::fromUtf8(line.mid(colon + 1)).trimmed();
    }
    return {};
}

LocalAIHardware LocalAIHardware::current()
{
    LocalAIHardware hardware;
    // /proc files report a size of 0: read piece by piece. The first processor's lines hold the
    // name; the kernel writes each further processor's only when asked (on many cores that costs
    // more than the rest of the start-up's reads together), so the read stops at the name.
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    if (cpuinfo.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        QByteArray text;
        while (true) {
            const QByteArray piece = cpuinfo.read(4096);
            text += piece;
            const qsizetype name = text.indexOf("model name");
            if (piece.isEmpty() || (name >= 0 && text.indexOf('\n', name) >= 0))
                break;
        }
        hardware.chip = chipName(text);
    }
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && pageSize > 0)
        hardware.memoryBytes = std::uint64_t(pages) * std::uint64_t(pageSize);
#if defined(__x86_64__)
    __builtin_cpu_init();
    hardware.vectorExtensions = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#endif
    return hardware;
}

} // namespace kavel
