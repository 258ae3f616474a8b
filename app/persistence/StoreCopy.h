#pragma once

#include <QString>

#include <functional>

namespace kavel {

// A copy of the store file itself, page for page: what a backup keeps of a log whose backup file
// would pass the size limit of a backup file.
struct StoreCopy {
    // About the bytes the copy takes on the disk.
    qint64 size = 0;
    // Writes the copy into the empty file at the path it is given; throws.
    std::function<void(const QString& path)> write;
};

// The free space a save of a store file of `storeSize` bytes needs: the file written again into
// its journal, with a quarter more and a mebibyte for growth and the file system's own blocks.
inline qint64 spaceForStoreSave(qint64 storeSize)
{
    return storeSize + storeSize / 4 + (qint64(1) << 20);
}

} // namespace kavel
