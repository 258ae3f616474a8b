#pragma once

#include "foundation/core/Json.h"
#include "text-ai/TextAIError.h"

#include <QFuture>
#include <QString>

#include <exception>

namespace kavel::test {

// How a future ended, as one text: "ok", the engine's error description, "cancelled", or the
// name of another error. Waits for it (the engines finish their futures on their own threads).
template <typename T>
QString outcome(QFuture<T> future)
{
    try {
        future.waitForFinished();
        if constexpr (!std::is_void_v<T>)
            (void)future.result();
        return QStringLiteral("ok");
    } catch (const TextAIError& error) {
        return error.description();
    } catch (const TextAICancelled&) {
        return QStringLiteral("cancelled");
    } catch (const json::JsonFormatError&) {
        return QStringLiteral("json");
    } catch (const std::exception& error) {
        return QStringLiteral("other: ") + QString::fromUtf8(error.what());
    }
}

} // namespace kavel::test
