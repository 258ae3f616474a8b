#pragma once

#include <QString>

namespace kavel {

// A library of the program's own that it opens on first use instead of linking it, so that a start
// maps none of what the library brings along. A module once opened stays open for the life of the
// process.
namespace ProgramModule {

// The one folder the program opens its own libraries and helper programs from: lib/kavelworklog
// beside the program's folder (<program>/../lib/kavelworklog, which the build tree lays out as the
// installation does), or the folder $KAVELWORKLOG_MODULE_DIR names. Nothing is looked for anywhere
// else: a missing file is an error, never a reason to try another folder.
QString folder();
// The file of the module named `name` ("kavelworklog-audio") in that folder, there or not.
QString path(const QString& name);

// The function `symbol` of the module, opening it at the first call; null when the module is
// missing, does not open or has no such function, with the reason in `error` when given.
// Thread-safe.
void* entry(const QString& name, const char* symbol, QString* error = nullptr);

} // namespace ProgramModule

} // namespace kavel
