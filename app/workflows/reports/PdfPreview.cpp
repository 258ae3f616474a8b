/*
 * Opens the PDF module through its entry function and hands out the one preview object it returns.
 */
#include "workflows/reports/PdfPreview.h"

#include "foundation/core/ProgramModule.h"

#include <mutex>

namespace kavel {

PdfPreview* PdfPreview::shared(QString* failure)
{
    static std::once_flag once;
    static PdfPreview* preview = nullptr;
    // Kept beside the pointer because the load runs once: later callers get the same reason
    // without another attempt.
    static QString reason;
    std::call_once(once, [] {
        using Entry = PdfPreview* (*)();
        if (void* entry = ProgramModule::entry(QString::fromLatin1(moduleName), entryName, &reason))
            preview = reinterpret_cast<Entry>(entry)();
    });
    if (!preview && failure)
        *failure = reason;
    return preview;
}

} // namespace kavel
