#pragma once

#include "dictation/microphone/MicrophoneRecording.h"

#include <QObject>

#include <memory>

namespace kavel {

class MicrophoneCaptureSession;

// The recorder: one capture session at a time, replaced by every start. Used on the GUI thread.
class MicrophoneCapture final : public QObject, public MicrophoneRecording {
    Q_OBJECT
public:
    explicit MicrophoneCapture(QObject* parent = nullptr);
    ~MicrophoneCapture() override;

    QFuture<void> start(const QString& path, const MicrophoneSource& device, double maximumSeconds) override;
    MicrophoneSnapshot snapshot() const override;
    QFuture<void> stop() override;
    void cancel() override;

private:
    void forget(const std::shared_ptr<MicrophoneCaptureSession>& session);

    std::shared_ptr<MicrophoneCaptureSession> m_capture;
};

} // namespace kavel
