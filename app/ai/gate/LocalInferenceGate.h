#pragma once

#include <QUuid>

#include <mutex>
#include <optional>

namespace kavel {

// Lets one on-device inference run at a time: the local text engine (through the AI controller)
// and the local dictation take it around their model work, and the quitting application closes it
// for good and waits until the holder lets go. There is no queue: a refused caller is told at once
// and says itself what the user sees.
class LocalInferenceGate {
public:
    LocalInferenceGate() = default;
    LocalInferenceGate(const LocalInferenceGate&) = delete;
    LocalInferenceGate& operator=(const LocalInferenceGate&) = delete;

    // The process's one gate.
    static LocalInferenceGate& shared();

    // True when `holder` now holds the gate. Refused while anyone holds it, `holder` itself
    // included, and always once the gate is shut down.
    bool acquire(const QUuid& holder);
    // Frees the gate when `holder` holds it; anything else is ignored. Still works after shutDown.
    void release(const QUuid& holder);

    std::optional<QUuid> owner() const;
    bool shuttingDown() const;
    // The quit went ahead: no inference may start from now on. Never undone.
    void shutDown();

private:
    mutable std::mutex m_mutex;
    std::optional<QUuid> m_owner;
    bool m_shuttingDown = false;
};

} // namespace kavel
