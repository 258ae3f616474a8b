/*
 * Keeps at most one test recording, dropping its file and results together when a different path
 * replaces it.
 */
#include "dictation/engine/SpeechModelTrial.h"

#include <QFile>

namespace kavel {

void SpeechModelTrial::keepRecording(const QString& path)
{
    if (audioURL == path)
        return;
    clear();
    audioURL = path;
}

void SpeechModelTrial::clear()
{
    if (audioURL)
        QFile::remove(*audioURL);
    audioURL.reset();
    results.clear();
}

} // namespace kavel
