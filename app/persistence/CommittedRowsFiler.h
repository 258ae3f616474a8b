#pragma once

#include "persistence/StoredModels.h"

#include <QHash>
#include <QThread>
#include <QUuid>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace kavel {

// Files the committed rows of a long read into their table by id on a thread of its own while the
// read goes on: the inserts land all over the table's memory and would cost the read a tenth of its
// time. A short read files them itself. The rows are filed in the order they are added.
class CommittedRowsFiler {
public:
    explicit CommittedRowsFiler(std::size_t expected);
    ~CommittedRowsFiler();
    CommittedRowsFiler(const CommittedRowsFiler&) = delete;
    CommittedRowsFiler& operator=(const CommittedRowsFiler&) = delete;

    void add(const QUuid& id, const CommittedBlock& row);
    // Every row added, by id; the filer is done with.
    QHash<QUuid, CommittedBlock> take();

private:
    using Chunk = std::vector<std::pair<QUuid, CommittedBlock>>;

    void handOver();
    void finish();
    void file();
    void fileChunk(const Chunk& chunk);

    QHash<QUuid, CommittedBlock> m_rows;
    Chunk m_filling;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Chunk> m_chunks;
    bool m_done = false;
    std::unique_ptr<QThread> m_thread;
};

} // namespace kavel
