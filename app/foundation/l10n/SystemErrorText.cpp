#include "foundation/l10n/SystemErrorText.h"

#include "foundation/l10n/AppLocalization.h"

#include <cerrno>
#include <cstring>

namespace kavel {

QString systemErrorText(int error)
{
    switch (error) {
    case EROFS:
        return l10n(u"Das Dateisystem ist schreibgeschützt.");
    case ENOSPC:
    case EDQUOT:
        return l10n(u"Auf dem Datenträger ist kein Platz mehr frei.");
    case EACCES:
    case EPERM:
        return l10n(u"Keine Berechtigung.");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

} // namespace kavel
