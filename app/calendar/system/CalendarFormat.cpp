/*
 * Looks up the module's entry function and calls it for the format object; without an entry the
 * result is null.
 */
#include "calendar/system/CalendarFormat.h"

#include "foundation/core/ProgramModule.h"

namespace kavel {

const CalendarFormat* CalendarFormat::program(const QString& module, QString* error)
{
    using Entry = const CalendarFormat* (*)();
    auto* entry = reinterpret_cast<Entry>(
        ProgramModule::entry(module.isEmpty() ? QString::fromLatin1(moduleName) : module, entryName, error));
    return entry ? entry() : nullptr;
}

} // namespace kavel
