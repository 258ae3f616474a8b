#include "calendar/system/CalendarFormat.h"

#include "foundation/core/ProgramModule.h"

#include <QMutex>

namespace kavel {

namespace {

QMutex failureLock;
std::optional<QString> lastFailure;

} // namespace

const CalendarFormat* CalendarFormat::program(QString* error)
{
    using Entry = const CalendarFormat* (*)();
    QString reason;
    auto* entry = reinterpret_cast<Entry>(ProgramModule::entry(QString::fromLatin1(moduleName), entryName, &reason));
    {
        QMutexLocker locker(&failureLock);
        lastFailure = entry ? std::nullopt : std::optional<QString>(reason);
    }
    if (!entry && error)
        *error = reason;
    return entry ? entry() : nullptr;
}

std::optional<QString> CalendarFormat::programFailure()
{
    QMutexLocker locker(&failureLock);
    return lastFailure;
}

} // namespace kavel
