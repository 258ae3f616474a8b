#include "WriteWorklogArguments.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace KAVEL_TEST_SCOPE {
using kavel::datagen::WriteWorklogArguments;

TEST(WriteWorklogArguments, AFolderAndYearsAreTakenAndAnythingElseIsRefused)
{
    const struct {
        QStringList arguments;
        bool usable;
        QString folder;
        int years;
    } rows[] = {
        {{QStringLiteral("log")}, true, QStringLiteral("log"), 5},
        {{QStringLiteral("log"), QStringLiteral("--years"), QStringLiteral("50")}, true, QStringLiteral("log"), 50},
        {{QStringLiteral("--years"), QStringLiteral("1"), QStringLiteral("log")}, true, QStringLiteral("log"), 1},
        // After "--" a folder may start with "-".
        {{QStringLiteral("--"), QStringLiteral("--help")}, true, QStringLiteral("--help"), 5},
        {{QStringLiteral("--verbose"), QStringLiteral("log")}, false, {}, 0},
        {{QStringLiteral("-y"), QStringLiteral("log")}, false, {}, 0},
        {{}, false, {}, 0},
        {{QStringLiteral("log"), QStringLiteral("other")}, false, {}, 0},
        {{QStringLiteral("log"), QStringLiteral("--years")}, false, {}, 0},
        {{QStringLiteral("log"), QStringLiteral("--years"), QStringLiteral("0")}, false, {}, 0},
        {{QStringLiteral("log"), QStringLiteral("--years"), QStringLiteral("201")}, false, {}, 0},
        {{QStringLiteral("log"), QStringLiteral("--years"), QStringLiteral("five")}, false, {}, 0},
    };
    for (const auto& row : rows) {
        const auto parsed = WriteWorklogArguments::parse(row.arguments);
        const std::string shown = row.arguments.join(u' ').toStdString();
        ASSERT_EQ(parsed.has_value(), row.usable) << shown;
        if (!parsed)
            continue;
        EXPECT_FALSE(parsed->showHelp) << shown;
        EXPECT_EQ(parsed->folder, row.folder) << shown;
        EXPECT_EQ(parsed->years, row.years) << shown;
    }
}

TEST(WriteWorklogArguments, HelpIsAskedWhereverItStandsBeforeTheOptionsEnd)
{
    for (const QStringList& arguments : {QStringList{QStringLiteral("--help")}, QStringList{QStringLiteral("-h")},
                                         QStringList{QStringLiteral("log"), QStringLiteral("--help")}}) {
        const auto parsed = WriteWorklogArguments::parse(arguments);
        ASSERT_TRUE(parsed.has_value()) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(parsed->showHelp);
    }
    EXPECT_TRUE(WriteWorklogArguments::usage(QStringLiteral("kavel_write_worklog"))
                    .startsWith(QStringLiteral("Usage: kavel_write_worklog [--years N] [--] <data folder>\n")));
}

} // namespace KAVEL_TEST_SCOPE
