#include "ui/controls/ButtonText.h"

namespace kavel {

QString buttonText(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}

} // namespace kavel
