#pragma once

#include "foundation/core/CancellationToken.h"
#include "text-ai/ModelFile.h"

#include <QString>

namespace kavel::ModelFileCheck {

// What is checked: a file just fetched, which a failed check discards, or one of a model folder,
// which stays until the model is deleted. The two say different things about what to do.
enum class Checked { fetched, kept };

// Whether `path` is a regular file of exactly the file's size.
bool hasExpectedSize(const QString& path, const ModelFile& file);
// Checks size and checksum (SHA-256 when given, else the git blob id, else the size alone),
// reading 1 MiB at a time. Throws TextAIError "Incomplete file: …" or, in the interface
// language, the checksum's failure, the file's own error when it cannot be read, or
// TextAICancelled.
void verify(const QString& path, const ModelFile& file, const CancellationToken& cancellation,
            Checked checked = Checked::kept);

} // namespace kavel::ModelFileCheck
