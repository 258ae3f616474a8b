#include "foundation/l10n/LocalizedMessage.h"

namespace kavel {

LocalizedMessage::Builder& LocalizedMessage::Builder::literal(QStringView piece)
{
    m_key += piece;
    return *this;
}

LocalizedMessage::Builder& LocalizedMessage::Builder::value(const QString& text)
{
    m_key += QStringLiteral("%@");
    m_values.append(text);
    return *this;
}

LocalizedMessage::Builder& LocalizedMessage::Builder::value(std::int64_t number)
{
    return value(QString::number(qlonglong(number)));
}

} // namespace kavel
