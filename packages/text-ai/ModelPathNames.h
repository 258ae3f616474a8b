#pragma once

#include "text-ai/ModelFile.h"

#include <QString>

#include <vector>

namespace kavel {

// Whether `name` can stand as one piece of a path: not empty, not "." or "..", at most 255 bytes
// in UTF-8 (a file name's limit), and without "/", "\" or a control character.
bool isPlainPathName(const QString& name);

// The values of a model catalogue that a model store turns into folders and files below its root:
// the hub repository ("owner/name"), the revision and each file's path. The revision must be one
// plain name, the repository and the paths plain names joined by single "/". Throws
// json::JsonFormatError naming the first value that is not, so that a catalogue which would point
// a model folder (which a failed download may delete) outside the root is refused as a whole.
void checkModelPathNames(const QString& repository, const QString& revision, const std::vector<ModelFile>& files);

} // namespace kavel
