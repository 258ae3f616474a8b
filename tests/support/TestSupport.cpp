#include "support/TestSupport.h"

#include "foundation/l10n/AppLocalization.h"

#include <ctime>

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

bool skipsFail()
{
    return qEnvironmentVariable("KAVEL_SKIPS_FAIL") == u"1";
}

ScopedLanguage::ScopedLanguage(AppLanguage language)
{
    AppLocalization::shared().setLanguage(language);
}

ScopedLanguage::~ScopedLanguage()
{
    AppLocalization::shared().setLanguage(AppLanguage::en);
}

Date utcInstant(const char* iso)
{
    const QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    if (!t.isValid() || t.timeSpec() != Qt::UTC)
        qFatal("not a UTC instant: %s", iso);
    return Date::fromDateTime(t);
}

ScopedSystemZone::ScopedSystemZone(const char* id) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
{
    qputenv("TZ", id);
    ::tzset();
}

ScopedSystemZone::~ScopedSystemZone()
{
    if (m_had)
        qputenv("TZ", m_old);
    else
        qunsetenv("TZ");
    ::tzset();
}

} // namespace kavel::test
