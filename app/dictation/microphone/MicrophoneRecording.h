#pragma once

#include "dictation/microphone/MicrophoneInventory.h"
#include "dictation/microphone/MicrophoneSnapshot.h"

#include <QFuture>
#include <QString>

namespace kavel {

// What the dictation engine sees of a recorder: start one recording of a source into a file,
// watch its snapshot, and stop (the file is then complete) or cancel (the file is gone).
class MicrophoneRecording {
public:
    virtual ~MicrophoneRecording() = default;
    // Cancels any recording under way first. Finishes once capture runs.
    virtual QFuture<void> start(const QString& path, const MicrophoneSource& device, double maximumSeconds) = 0;
    virtual MicrophoneSnapshot snapshot() const = 0;
    // Succeeds only when audio was written and nothing failed.
    virtual QFuture<void> stop() = 0;
    virtual void cancel() = 0;
};

} // namespace kavel
