#include "statistics/engine/StatisticsChunks.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <vector>

namespace kavel {

void forEachChunk(QThreadPool* pool, std::size_t count, const std::function<void(std::size_t begin, std::size_t end)>& work)
{
    if (count == 0)
        return;
    const std::size_t threads = pool ? std::size_t(std::max(1, pool->maxThreadCount())) : 1;
    if (threads == 1) {
        work(0, count);
        return;
    }
    // A few chunks per thread even out days of very different weight.
    const std::size_t size = std::max<std::size_t>(1, (count + threads * 4 - 1) / (threads * 4));
    std::vector<std::size_t> starts;
    for (std::size_t begin = 0; begin < count; begin += size)
        starts.push_back(begin);
    QtConcurrent::blockingMap(pool, starts, [&](std::size_t begin) { work(begin, std::min(count, begin + size)); });
}

} // namespace kavel
