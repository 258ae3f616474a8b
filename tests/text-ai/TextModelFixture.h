#pragma once

// The engine's tests run the real runtime on small models written from its Qwen2 vocabulary.
#include "TextModelWriter.h"
#include "text-ai/ModelDescriptor.h"

#include <QString>

namespace kavel::test {

using datagen::TextModelShape;

// The vocabulary-only model and its tokenisation pairs, as scripts/setup fetched them.
QString vocabularyModel();
QString vocabularyPairs(const char* extension);

// A model that always ranks `"` `[` `]` `}` `,` in that order above every other token: under the
// entry grammar it answers one row of empty strings with the date "0000-00-00".
TextModelShape rankedModel();

// The model of this shape, written once per test binary and name into a temporary folder; its
// path, or empty after a test failure.
QString writeTextModel(const QString& name, const TextModelShape& shape);

// Copies the model into a folder under `root` that a model store takes as complete (the file and
// the marker with the revision) and returns the descriptor that lists it under its file name.
ModelDescriptor installTextModel(const QString& root, const QString& model);

} // namespace kavel::test
