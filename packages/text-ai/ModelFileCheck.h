#pragma once

#include "foundation/core/CancellationToken.h"
#include "text-ai/ModelFile.h"

#include <QString>

namespace kavel::ModelFileCheck {

// Whether `path` is a regular file of exactly the file's size.
bool hasExpectedSize(const QString& path, const ModelFile& file);
// Checks size and checksum (SHA-256 when given, else the git blob id, else the size alone),
// reading 1 MiB at a time. Throws TextAIError "Incomplete file: …" or "Checksum mismatch: …",
// the file's own error when it cannot be read, or TextAICancelled.
void verify(const QString& path, const ModelFile& file, const CancellationToken& cancellation);

} // namespace kavel::ModelFileCheck
