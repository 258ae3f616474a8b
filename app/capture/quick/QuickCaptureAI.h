#pragma once

#include <QString>

#include <functional>

namespace kavel {

// What the quick-capture panel asks of the AI controller before it offers the AI entry
// assistant. Empty members answer "cannot open", "not busy" and no hint.
struct QuickCaptureAI {
    std::function<bool()> canOpenFeatures;
    std::function<bool()> busy;
    std::function<QString()> availabilityHint;
};

} // namespace kavel
