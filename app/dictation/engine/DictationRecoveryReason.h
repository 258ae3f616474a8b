#pragma once

#include <QString>

namespace kavel {

// What kind of failure ended a local dictation; the recovery card shows the advice beside the
// error text.
enum class DictationRecoveryReason { permission, unavailable, recording, noAudio, noSpeech, model, processing, changedField };

// The advice for the reason, in the current interface language.
QString hint(DictationRecoveryReason reason);

} // namespace kavel
