/*
 * Words an error for display according to its kind: carried text is returned as it is, while the
 * two limits are looked up in the catalogue at each call.
 */
#include "text-ai/TextAIError.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {

TextAIError::TextAIError(Kind kind, QString text) : m_kind(kind), m_text(std::move(text))
{
    // Stored so that what() can return a lasting pointer without allocating.
    m_utf8 = description().toStdString();
}

QString TextAIError::description() const
{
    switch (m_kind) {
    case Kind::message:
    case Kind::network:
        return m_text;
    case Kind::contextTooLong:
        return l10n(u"The selected text and prompt exceed the local context limit. Select a smaller section.");
    case Kind::outputLimit:
        return l10n(u"The answer reached the output limit. Use a shorter request; no changes were applied.");
    }
    return m_text;
}

} // namespace kavel
