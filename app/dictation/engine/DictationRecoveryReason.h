#pragma once

#include <QString>

namespace kavel {

// What kind of failure ended a local dictation; the recovery card shows the advice beside the
// error text. `missingPart`: a module of the program (its audio) is missing or does not open,
// which no microphone changes.
enum class DictationRecoveryReason {
    permission,
    unavailable,
    recording,
    noAudio,
    noSpeech,
    model,
    processing,
    changedField,
    missingPart
};

// The advice for the reason, in the current interface language; none where the error text
// already says what helps.
QString hint(DictationRecoveryReason reason);

} // namespace kavel
