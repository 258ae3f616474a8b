#pragma once

#include <functional>
#include <memory>

namespace kavel {

// Tells when the sound server's capture sources or its default input change: `changed` is called
// on a thread of the watch's own, with nothing to say what changed. Without a server there is no
// watch and no call; the watch does not reconnect.
class MicrophoneSourceWatch {
public:
    explicit MicrophoneSourceWatch(std::function<void()> changed);
    ~MicrophoneSourceWatch();
    MicrophoneSourceWatch(const MicrophoneSourceWatch&) = delete;
    MicrophoneSourceWatch& operator=(const MicrophoneSourceWatch&) = delete;

    bool isWatching() const;

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};

} // namespace kavel
