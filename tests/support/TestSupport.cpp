#include "support/TestSupport.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel::test {

namespace KAVEL_TEST_SCOPE {

ApplicationHolder::Factory& factory()
{
    static ApplicationHolder::Factory f = nullptr;
    return f;
}

} // namespace

ApplicationHolder::ApplicationHolder(int& argc, char** argv)
    : m_app(factory() ? factory()(argc, argv) : new QCoreApplication(argc, argv))
{
}

ApplicationHolder::~ApplicationHolder() = default;

void ApplicationHolder::setFactory(Factory f)
{
    factory() = f;
}

ScopedLanguage::ScopedLanguage(AppLanguage language)
{
    AppLocalization::shared().setLanguage(language);
}

ScopedLanguage::~ScopedLanguage()
{
    AppLocalization::shared().setLanguage(AppLanguage::en);
}

} // namespace kavel::test
