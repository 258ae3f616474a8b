#include "ui/controls/ButtonText.h"

namespace kavel {

QString buttonText(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}

QString shownButtonText(const QString& text)
{
    if (!text.contains(u'&'))
        return text;
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

} // namespace kavel
