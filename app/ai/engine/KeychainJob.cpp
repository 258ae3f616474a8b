#include "ai/engine/KeychainJob.h"

#include "foundation/core/ProgramModule.h"

namespace kavel::KeychainJob {

bool start(Kind kind, const QString& service, const QString& account, const QString& text, QObject* context, Done done)
{
    void* entry = ProgramModule::entry(QString::fromLatin1(moduleName), entryName);
    if (!entry)
        return false;
    reinterpret_cast<Entry>(entry)(kind, service, account, text, context, std::move(done));
    return true;
}

} // namespace kavel::KeychainJob
