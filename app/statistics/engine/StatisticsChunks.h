#pragma once

#include <cstddef>
#include <functional>

class QThreadPool;

namespace kavel {

// Runs `work` over [0, count) in consecutive chunks, on the pool's threads and the calling one
// (which also keeps a full pool from stalling it), or on the calling thread alone without a
// pool. Returns once every chunk is done. The chunks must not touch each other's data.
void forEachChunk(QThreadPool* pool, std::size_t count, const std::function<void(std::size_t begin, std::size_t end)>& work);

} // namespace kavel
