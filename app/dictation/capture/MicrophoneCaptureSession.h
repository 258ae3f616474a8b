#pragma once

#include "dictation/microphone/MicrophoneQueueOperation.h"
#include "dictation/microphone/MicrophoneSnapshot.h"

#include <QFuture>
#include <QString>

#include <memory>

class QThread;

namespace kavel {

// One recording of one input: Qt's audio source reads the sound server's capture source named by
// its id, as floats at the source's own rate, on a capture thread of the session's own; each block
// goes to the file sink, whose snapshot becomes the session's. A source that disappears from the
// sound server while recording (Qt would quietly record another one) fails the recording.
class MicrophoneCaptureSession {
public:
    MicrophoneCaptureSession(QString path, double maximumSeconds);
    ~MicrophoneCaptureSession();
    MicrophoneCaptureSession(const MicrophoneCaptureSession&) = delete;
    MicrophoneCaptureSession& operator=(const MicrophoneCaptureSession&) = delete;

    // Finishes when capture runs; fails with SpeechError (or SpeechCancelled) and cancels itself.
    QFuture<void> start(const QString& deviceID);
    // Stops capture, closes the file and gives the final snapshot; on a time-out it cancels itself.
    QFuture<MicrophoneSnapshot> close();
    // At once from any thread: nothing more is recorded, and the file is deleted once the capture
    // thread is free.
    void cancel();
    MicrophoneSnapshot snapshot() const;

    struct Core;

private:
    std::shared_ptr<Core> m_core;
};

} // namespace kavel
