/*
 * Looks up the figure module's factory function by name and calls it for a new drawing; asking
 * whether the module opens resolves the same function without calling it.
 */
#include "companion/figure/KavelyFigureDrawing.h"

#include "foundation/core/ProgramModule.h"

namespace kavel {

namespace {

using Entry = KavelyFigureDrawing* (*)();

Entry entry(QString* error)
{
    return reinterpret_cast<Entry>(
        ProgramModule::entry(QString::fromLatin1(KavelyFigureDrawing::moduleName), KavelyFigureDrawing::entryName, error));
}

} // namespace

std::unique_ptr<KavelyFigureDrawing> KavelyFigureDrawing::make(QString* error)
{
    const Entry make = entry(error);
    // A failed lookup gives null and calls nothing.
    return std::unique_ptr<KavelyFigureDrawing>(make ? make() : nullptr);
}

bool KavelyFigureDrawing::moduleOpens()
{
    return entry(nullptr) != nullptr;
}

} // namespace kavel
