#pragma once

#include "speech/SpeechModelVariant.h"

#include <QString>

namespace kavel {

// A variant's name ("Standardmodell") and what sets it apart, in the interface language.
QString speechModelTitle(SpeechModelVariant variant);
QString speechModelDetail(SpeechModelVariant variant);

} // namespace kavel
