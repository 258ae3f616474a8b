#pragma once

#include <functional>
#include <memory>

namespace kavel {

// Tells when the sound server's capture sources or its default input change: `changed` is called
// on a thread of the watch's own, with nothing to say what changed. Creating the watch waits for
// nothing: it connects in the background, and a server that goes away (or never answers and is
// dropped) is connected to again, at growing intervals; every connection made and every one lost
// counts as a change, since the server's sources may differ afterwards.
class MicrophoneSourceWatch {
public:
    explicit MicrophoneSourceWatch(std::function<void()> changed);
    ~MicrophoneSourceWatch();
    MicrophoneSourceWatch(const MicrophoneSourceWatch&) = delete;
    MicrophoneSourceWatch& operator=(const MicrophoneSourceWatch&) = delete;

    // Connected to the server and hearing of its changes.
    bool isWatching() const;
    // Blocks until the first connection is made or has failed; for callers off the GUI thread that
    // must not act before the server has answered once.
    void waitForFirstAnswer();

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};

} // namespace kavel
