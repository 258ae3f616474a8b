#include "foundation/l10n/FollowLanguage.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {

void followLanguage(QObject* owner, std::function<void()> apply)
{
    apply();
    QObject::connect(&AppLocalization::shared(), &AppLocalization::languageChanged, owner,
                     [apply = std::move(apply)] { apply(); });
}

} // namespace kavel
