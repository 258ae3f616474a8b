#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace kavel {

class WorklogStore;

// What the quick-capture panel asks of the AI controller before it offers the AI entry
// assistant. Empty members answer "cannot open", "not busy" and no hint.
struct QuickCaptureAI {
    std::function<bool()> canOpenFeatures;
    std::function<bool()> busy;
    std::function<QString()> availabilityHint;
    // Builds the AI entry window for the store into the panel's sheet; empty: the sheet stays
    // empty.
    std::function<QWidget*(WorklogStore& store, QWidget* parent)> entryView;
};

} // namespace kavel
