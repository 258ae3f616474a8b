#pragma once

#include <QString>

namespace kavel {

// A library of the program's own that it opens on first use instead of linking it, so that a start
// maps none of what the library brings along. Looked for beside the installed runtimes
// (<program>/../lib/kavelworklog), else in the build tree's module folder. A module once opened
// stays open for the life of the process.
namespace ProgramModule {

// The file of the module named `name` ("kavelworklog-audio"): the installed one when there is one.
QString path(const QString& name);

// The function `symbol` of the module, opening it at the first call; null when the module is
// missing, does not open or has no such function, with the reason in `error` when given.
// Thread-safe.
void* entry(const QString& name, const char* symbol, QString* error = nullptr);

} // namespace ProgramModule

} // namespace kavel
