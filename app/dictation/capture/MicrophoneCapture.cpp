/*
 * Runs one recording at a time by handing each call to the session in m_capture. A start replaces
 * the current session; a failed start, a finished stop or a cancel drops it. Without a session,
 * snapshot gives a default value and stop a failed future.
 */
#include "dictation/capture/MicrophoneCapture.h"

#include "dictation/capture/MicrophoneCaptureSession.h"
#include "foundation/core/FutureFollowUps.h"
#include "foundation/l10n/AppLocalization.h"
#include "speech/SpeechError.h"

namespace kavel {

namespace {

QString noAudio()
{
    return l10n(u"Vom Mikrofon kommen keine Audiodaten. Prüfe die Eingabequelle und starte erneut.");
}

} // namespace

MicrophoneCapture::MicrophoneCapture(QObject* parent) : QObject(parent) {}

MicrophoneCapture::~MicrophoneCapture()
{
    cancel();
}

void MicrophoneCapture::forget(const std::shared_ptr<MicrophoneCaptureSession>& session)
{
    // A start or stop can finish after a newer start has replaced its session; the comparison
    // keeps that late result from dropping the newer one.
    if (m_capture == session)
        m_capture.reset();
}

QFuture<void> MicrophoneCapture::start(const QString& path, const MicrophoneSource& device, double maximumSeconds)
{
    cancel();
    auto session = std::make_shared<MicrophoneCaptureSession>(path, maximumSeconds);
    m_capture = session;
    return followUp(session->start(device.id), this, [this, session](QFuture<void> started) {
        try {
            started.waitForFinished();
        } catch (...) {
            forget(session);
            throw;
        }
    });
}

MicrophoneSnapshot MicrophoneCapture::snapshot() const
{
    return m_capture ? m_capture->snapshot() : MicrophoneSnapshot{};
}

QFuture<void> MicrophoneCapture::stop()
{
    if (!m_capture)
        return QtFuture::makeExceptionalFuture(std::make_exception_ptr(SpeechError::message(noAudio())));
    const std::shared_ptr<MicrophoneCaptureSession> session = m_capture;
    return followUp(session->close(), this, [this, session](QFuture<MicrophoneSnapshot> closed) {
        // Comes before result(), which rethrows a failed close, so the session is dropped in that
        // case too.
        forget(session);
        const MicrophoneSnapshot snapshot = closed.result();
        // Checked before the frame count, so a recording that failed with 0 frames reports its own
        // cause, not noAudio().
        if (snapshot.failure)
            throw SpeechError::message(*snapshot.failure);
        if (snapshot.frames <= 0)
            throw SpeechError::message(noAudio());
    });
}

void MicrophoneCapture::cancel()
{
    if (!m_capture)
        return;
    m_capture->cancel();
    m_capture.reset();
}

} // namespace kavel
