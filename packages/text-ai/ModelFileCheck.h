#pragma once

#include "foundation/core/CancellationToken.h"
#include "text-ai/ModelFile.h"

#include <QString>

namespace kavel::ModelFileCheck {

// What is checked: a file just fetched, which a failed check discards, or one of a model folder,
// which stays until the user removes the model. The two say different things about what to do.
enum class Checked { fetched, kept };

// Whether `path` is a regular file of exactly the file's size.
bool hasExpectedSize(const QString& path, const ModelFile& file);
// Checks size and checksum (SHA-256 when given, else the git blob id, else the size alone),
// reading 1 MiB at a time. Throws TextAIError, in the interface language, for a file of another
// size, a failed checksum or a file that cannot be read, or TextAICancelled. The failure of a kept file names the button that removes the model by its
// catalogue key `removeLabelKey`.
void verify(const QString& path, const ModelFile& file, const CancellationToken& cancellation, Checked checked,
            QStringView removeLabelKey);

} // namespace kavel::ModelFileCheck
