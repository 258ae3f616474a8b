#include "persistence/WriteAheadLogFirstPage.h"

#include <QFile>

#include <cstdint>
#include <cstring>

namespace kavel::WriteAheadLogFirstPage {

namespace {

constexpr qsizetype logHeaderSize = 32;
constexpr qsizetype frameHeaderSize = 24;
constexpr std::uint32_t littleEndianSums = 0x377f0682;
constexpr std::uint32_t bigEndianSums = 0x377f0683;
// Where the first page's header keeps the user version.
constexpr qsizetype userVersionOffset = 60;

std::uint32_t bigEndian(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | std::uint32_t(b[3]);
}

std::uint32_t littleEndian(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(b[3]) << 24 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[1]) << 8 | std::uint32_t(b[0]);
}

// The log's running checksum over `size` bytes (a multiple of eight), in the word order its magic
// number names.
struct Checksum {
    bool bigEndianWords = true;
    std::uint32_t s0 = 0;
    std::uint32_t s1 = 0;

    void add(const char* data, qsizetype size)
    {
        for (qsizetype i = 0; i < size; i += 8) {
            const std::uint32_t x0 = bigEndianWords ? bigEndian(data + i) : littleEndian(data + i);
            const std::uint32_t x1 = bigEndianWords ? bigEndian(data + i + 4) : littleEndian(data + i + 4);
            s0 += x0 + s1;
            s1 += x1 + s0;
        }
    }

    bool matches(const char* stored) const { return bigEndian(stored) == s0 && bigEndian(stored + 4) == s1; }
};

} // namespace

// SQLite takes the frames from the log's start for as long as their salts are the header's and
// their checksums carry on; of those, what follows the last commit frame is not committed.
std::optional<QByteArray> read(const QString& logPath)
{
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray log = file.readAll();
    if (file.error() != QFileDevice::NoError || log.size() < logHeaderSize)
        return std::nullopt;
    const char* header = log.constData();
    const std::uint32_t magic = bigEndian(header);
    const std::uint32_t pageSize = bigEndian(header + 8);
    if ((magic != littleEndianSums && magic != bigEndianSums) || bigEndian(header + 4) != 3007000 || pageSize < 512 ||
        pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return std::nullopt;
    Checksum sum{magic == bigEndianSums};
    sum.add(header, 24);
    if (!sum.matches(header + 24))
        return std::nullopt;

    std::optional<QByteArray> committed;
    qsizetype pendingFirstPage = -1;
    for (qsizetype at = logHeaderSize; at + frameHeaderSize + qsizetype(pageSize) <= log.size();
         at += frameHeaderSize + qsizetype(pageSize)) {
        const char* frame = log.constData() + at;
        if (std::memcmp(frame + 8, header + 16, 8) != 0)
            break;
        sum.add(frame, 8);
        sum.add(frame + frameHeaderSize, qsizetype(pageSize));
        if (!sum.matches(frame + 16))
            break;
        if (bigEndian(frame) == 1)
            pendingFirstPage = at + frameHeaderSize;
        // A commit frame names the database's size in pages after it.
        if (bigEndian(frame + 4) != 0 && pendingFirstPage >= 0) {
            committed = log.mid(pendingFirstPage, qsizetype(pageSize));
            pendingFirstPage = -1;
        }
    }
    return committed;
}

int userVersion(const QByteArray& firstPage)
{
    if (firstPage.size() < userVersionOffset + 4)
        return 0;
    return int(bigEndian(firstPage.constData() + userVersionOffset));
}

} // namespace kavel::WriteAheadLogFirstPage
