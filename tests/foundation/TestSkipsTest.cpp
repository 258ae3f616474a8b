// The test binaries' own rule for a test that cannot run where it runs (support/TestSupport.h).
#include "support/TestSupport.h"

#include <QByteArray>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

void cannotRun()
{
    KAVEL_SKIP("no such device");
}

// Skipped on a developer's machine; a failure where every suite must run, so that CI never passes
// a suite that did not run.
TEST(TestSkips, ATestThatCannotRunSkipsUnlessEveryTestMustRun)
{
    const std::optional<QByteArray> before =
        qEnvironmentVariableIsSet("KAVEL_SKIPS_FAIL") ? std::optional(qgetenv("KAVEL_SKIPS_FAIL")) : std::nullopt;
    for (const char* setting : {"", "0", "1"}) {
        SCOPED_TRACE(setting);
        qputenv("KAVEL_SKIPS_FAIL", setting);
        ::testing::TestPartResultArray results;
        {
            const ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            cannotRun();
        }
        ASSERT_EQ(results.size(), 1);
        const ::testing::TestPartResult& result = results.GetTestPartResult(0);
        EXPECT_EQ(result.type(), setting == std::string_view("1") ? ::testing::TestPartResult::kFatalFailure
                                                                   : ::testing::TestPartResult::kSkip);
        EXPECT_NE(std::string_view(result.message()).find("no such device"), std::string_view::npos);
    }
    if (before)
        qputenv("KAVEL_SKIPS_FAIL", *before);
    else
        qunsetenv("KAVEL_SKIPS_FAIL");
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
