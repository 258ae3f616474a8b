// Every test binary starts here: a headless application, a throw-away data and config folder,
// and in-memory defaults, so that no test touches the real home directory.
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    qputenv("KAVELWORKLOG_DATA_DIR", (home.path() + QStringLiteral("/appdata")).toUtf8());
    if (qEnvironmentVariableIsEmpty("KAVELWORKLOG_MODULE_DIR"))
        qputenv("KAVELWORKLOG_MODULE_DIR", KAVEL_TEST_MODULE_DIR);

    testing::InitGoogleTest(&argc, argv);
    kavel::test::ApplicationHolder app(argc, argv);
    kavel::Defaults::installStandard(std::make_unique<kavel::MemoryDefaults>());
    kavel::AppLocalization::installShared(
        std::make_unique<kavel::AppLocalization>(nullptr, QStringList{}, true));
    const int rc = RUN_ALL_TESTS();
    kavel::AppLocalization::installShared(nullptr);
    return rc;
}
