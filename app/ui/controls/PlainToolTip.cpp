#include "ui/controls/PlainToolTip.h"

#include <QTextDocument>

namespace kavel {

QString plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}

} // namespace kavel
