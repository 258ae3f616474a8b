#include "foundation/core/ProgramModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>

#include <dlfcn.h>

#include <map>
#include <memory>

namespace kavel::ProgramModule {

namespace {

QString fileName(const QString& name)
{
    return QStringLiteral("lib") + name + QStringLiteral(".so");
}

} // namespace

QString folder()
{
    const QString named = qEnvironmentVariable("KAVELWORKLOG_MODULE_DIR");
    if (!named.isEmpty())
        return QDir(named).absolutePath();
    return QDir(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/kavelworklog")))
        .absolutePath();
}

QString path(const QString& name)
{
    return QDir(folder()).filePath(fileName(name));
}

void* entry(const QString& name, const char* symbol, QString* error)
{
    static QMutex lock;
    // Never unloaded: objects the modules made may live until the process ends.
    static std::map<QString, std::unique_ptr<QLibrary>> opened;
    QMutexLocker locker(&lock);
    std::unique_ptr<QLibrary>& library = opened[name];
    if (!library) {
        library = std::make_unique<QLibrary>(path(name));
        // Everything the module needs is resolved now, so that a missing piece fails the opening
        // instead of a later call.
        library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    }
    if (!library->isLoaded() && !library->load()) {
        // For a missing file the library reports its last guess at another name ("liblib…",
        // a CPU-specific folder), not the file the program looked for.
        if (error) {
            *error = QFileInfo::exists(library->fileName())
                         ? library->errorString()
                         : QStringLiteral("Cannot load library %1: no such file").arg(library->fileName());
        }
        return nullptr;
    }
    void* function = reinterpret_cast<void*>(library->resolve(symbol));
    if (!function && error) {
        // The library keeps no words of its own for a missing symbol: the dynamic loader's are
        // the reason, taken while the lock holds off any other look-up.
        const char* reason = dlerror();
        *error = reason ? QString::fromLocal8Bit(reason)
                        : library->fileName() + QStringLiteral(": no symbol ") + QString::fromLatin1(symbol);
    }
    return function;
}

} // namespace kavel::ProgramModule
