#pragma once

#include "speech/SpeechModelVariant.h"

#include <QString>

#include <map>
#include <optional>

namespace kavel {

// One variant's reading of the kept test recording and how long the recognition took (model
// checking and loading not counted).
struct SpeechModelTrialResult {
    QString text;
    double seconds = 0;

    friend bool operator==(const SpeechModelTrialResult&, const SpeechModelTrialResult&) = default;
};

// The model test: one kept recording and, per variant, its latest result.
struct SpeechModelTrial {
    std::optional<QString> audioURL{};
    std::map<SpeechModelVariant, SpeechModelTrialResult> results{};

    // Keeps a finished test recording; a different one kept before is cleared first.
    void keepRecording(const QString& path);
    // Deletes the kept file (a failure is ignored) and forgets it and every result.
    void clear();

    friend bool operator==(const SpeechModelTrial&, const SpeechModelTrial&) = default;
};

} // namespace kavel
