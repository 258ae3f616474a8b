#pragma once

#include "persistence/WorklogSnapshot.h"

#include <optional>

namespace kavel {

// The one seam between a work-log store and the place its work log lives. Both calls throw.
class WorklogPersistence {
public:
    virtual ~WorklogPersistence() = default;
    // The stored snapshot, or none when nothing has been stored yet. Day keys come back as saved.
    virtual std::optional<WorklogSnapshot> load() = 0;
    // Stores the whole snapshot; afterwards load() returns it.
    virtual void save(const WorklogSnapshot& snapshot) = 0;
};

// Keeps the snapshot in memory: demo and practice stores.
class MemoryWorklogPersistence final : public WorklogPersistence {
public:
    explicit MemoryWorklogPersistence(std::optional<WorklogSnapshot> snapshot = std::nullopt)
        : m_snapshot(std::move(snapshot))
    {
    }
    std::optional<WorklogSnapshot> load() override { return m_snapshot; }
    void save(const WorklogSnapshot& snapshot) override { m_snapshot = snapshot; }
    const std::optional<WorklogSnapshot>& snapshot() const { return m_snapshot; }

private:
    std::optional<WorklogSnapshot> m_snapshot;
};

// Stands in for a database that could not be opened: every call fails with that error's text.
class UnavailableWorklogPersistence final : public WorklogPersistence {
public:
    explicit UnavailableWorklogPersistence(QString reason) : m_reason(std::move(reason)) {}
    std::optional<WorklogSnapshot> load() override;
    void save(const WorklogSnapshot& snapshot) override;
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};

} // namespace kavel
