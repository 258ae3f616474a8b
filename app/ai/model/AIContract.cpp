#include "ai/model/AIContract.h"

#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"

namespace kavel {

namespace {

constexpr qsizetype largestAnswer = 200000;

// The UTF-8 length without converting: the limit is checked before any copy.
qsizetype utf8Length(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

QString withoutFence(const QString& text)
{
    const QString fence = QStringLiteral("```");
    const QString openings[] = {fence + u"json\n", fence + u"\n", fence + u"json\r\n", fence + u"\r\n"};
    const QString closing = u'\n' + fence;
    for (const QString& opening : openings) {
        if (!text.startsWith(opening) || !text.endsWith(closing))
            continue;
        QString body = text.sliced(opening.size());
        if (body.size() < closing.size())
            return QString();
        body.chop(closing.size());
        if (body.endsWith(u'\r'))
            body.chop(1);
        return body;
    }
    return text;
}

} // namespace

QString AIContract::json(const QJsonValue& value, bool compact)
{
    return QString::fromUtf8(compact ? json::compact(value) : json::pretty(value));
}

AIValidationError AIContract::formatError()
{
    return AIValidationError::message(
        l10n(u"Die Antwort hatte ein ungültiges Format. Es wurde nichts geändert. Bitte erneut versuchen."));
}

QJsonValue AIContract::answerValue(QStringView answer)
{
    if (utf8Length(answer) > largestAnswer)
        throw formatError();
    const QString body = withoutFence(unicode::trimmed(answer));
    try {
        return json::parse(body.toUtf8());
    } catch (const json::JsonFormatError&) {
        throw formatError();
    }
}

} // namespace kavel
