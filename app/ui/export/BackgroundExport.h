#pragma once

#include <exception>
#include <functional>

class QObject;

namespace kavel {

// Runs the slow part of an export (rendering a document, writing its file) on the thread pool, so
// that the window goes on painting and answering meanwhile, and hands what the work threw (null
// when it went through) to `finished` on the thread of `context`. Nothing is handed back once
// `context` is gone: the work takes its own copies of what it reads, since the window may close
// before it ends. Documents are painted on a QPdfWriter there, never on a widget.
void runExportWork(QObject& context, std::function<void()> work, std::function<void(std::exception_ptr)> finished);

} // namespace kavel
