#pragma once

// The engine's tests run the real runtime on small models written from its Qwen2 vocabulary.
#include "TextModelWriter.h"

#include <QString>

namespace kavel::test {

using datagen::TextModelShape;

// The vocabulary-only model and its tokenisation pairs, as scripts/setup fetched them.
QString vocabularyModel();
QString vocabularyPairs(const char* extension);

// The model of this shape, written once per test binary and name into a temporary folder; its
// path, or empty after a test failure.
QString writeTextModel(const QString& name, const TextModelShape& shape);

} // namespace kavel::test
