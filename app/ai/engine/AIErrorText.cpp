#include "ai/engine/AIErrorText.h"

#include "ai/engine/OpenAIServiceError.h"
#include "ai/model/AIValidationError.h"
#include "foundation/l10n/AppLocalization.h"
#include "text-ai/TextAIError.h"

namespace kavel {

QString aiErrorText(const std::exception_ptr& error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const OpenAIServiceError& e) {
        return e.description();
    } catch (const TextAIError& e) {
        // The network's own text is English: it is only the detail of the failure.
        if (e.kind() == TextAIError::Kind::network)
            return l10n(u"Das KI-Modell konnte nicht heruntergeladen werden: %@", {e.text()});
        return e.description();
    } catch (const AIValidationError& e) {
        return e.description();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return {};
}

QString aiDownloadErrorText(const std::exception_ptr& error)
{
    if (!error)
        return {};
    QString detail;
    try {
        std::rethrow_exception(error);
    } catch (const TextAIError& e) {
        detail = e.description();
    } catch (...) {
        detail = aiErrorText(error);
    }
    return l10n(u"Das KI-Modell konnte nicht heruntergeladen werden: %@", {detail});
}

bool isCancellation(const std::exception_ptr& error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const TextAICancelled&) {
        return true;
    } catch (...) {
    }
    return false;
}

} // namespace kavel
