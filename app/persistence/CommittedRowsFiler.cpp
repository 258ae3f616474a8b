#include "persistence/CommittedRowsFiler.h"

namespace kavel {

namespace {

// Below this many rows a thread costs more than it saves.
constexpr std::size_t filedApartFrom = 32768;
constexpr std::size_t chunkSize = 4096;

} // namespace

CommittedRowsFiler::CommittedRowsFiler(std::size_t expected)
{
    m_rows.reserve(qsizetype(expected));
    if (expected < filedApartFrom)
        return;
    m_filling.reserve(chunkSize);
    m_thread.reset(QThread::create([this] { file(); }));
    m_thread->start();
}

CommittedRowsFiler::~CommittedRowsFiler()
{
    // A read that failed part way still waits for the thread before the table goes.
    finish();
}

void CommittedRowsFiler::add(const QUuid& id, const CommittedBlock& row)
{
    if (!m_thread) {
        m_rows.emplace(id, row);
        return;
    }
    m_filling.emplace_back(id, row);
    if (m_filling.size() == chunkSize)
        handOver();
}

QHash<QUuid, CommittedBlock> CommittedRowsFiler::take()
{
    finish();
    return std::move(m_rows);
}

void CommittedRowsFiler::handOver()
{
    {
        const std::lock_guard lock(m_mutex);
        m_chunks.push_back(std::move(m_filling));
    }
    m_ready.notify_one();
    m_filling = Chunk();
    m_filling.reserve(chunkSize);
}

void CommittedRowsFiler::finish()
{
    if (!m_thread)
        return;
    if (!m_filling.empty())
        handOver();
    {
        const std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_ready.notify_one();
    m_thread->wait();
    m_thread.reset();
    // A thread that never ran (none could be started) left its rows here.
    for (const Chunk& chunk : m_chunks)
        fileChunk(chunk);
    m_chunks.clear();
}

void CommittedRowsFiler::file()
{
    for (;;) {
        Chunk chunk;
        {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [this] { return m_done || !m_chunks.empty(); });
            if (m_chunks.empty())
                return;
            chunk = std::move(m_chunks.front());
            m_chunks.pop_front();
        }
        fileChunk(chunk);
    }
}

void CommittedRowsFiler::fileChunk(const Chunk& chunk)
{
    for (const auto& [id, row] : chunk)
        m_rows.emplace(id, row);
}

} // namespace kavel
