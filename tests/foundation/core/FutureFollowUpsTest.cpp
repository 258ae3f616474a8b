#include "foundation/core/FutureFollowUps.h"

#include "support/TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// How a follow-up's future ended: its value, the error it threw, or "cancelled".
QString ending(QFuture<int> future)
{
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 20000))
        return QStringLiteral("pending");
    try {
        future.waitForFinished();
    } catch (const std::runtime_error& error) {
        return QString::fromUtf8(error.what());
    }
    if (future.isCanceled())
        return QStringLiteral("cancelled");
    return QString::number(future.result());
}

// The follow-up sees a value and an error as they are, is skipped for a future cancelled without
// an error, and ends cancelled rather than never when its context went first, also where the
// first future finishes on another thread.
TEST(FollowUp, EndsAsTheFirstFutureAndItsContextSay)
{
    enum class First { value, error, cancelled };
    const struct {
        First first;
        bool contextGone;
        const char* ending;
        bool called;
    } rows[] = {
        {First::value, false, "42", true},
        {First::error, false, "refused", true},
        {First::cancelled, false, "cancelled", false},
        {First::value, true, "cancelled", false},
        {First::error, true, "cancelled", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(int(row.first) * 2 + int(row.contextGone));
        QPromise<int> promise;
        promise.start();
        auto context = std::make_unique<QObject>();
        bool called = false;
        QFuture<int> after = followUp(promise.future(), context.get(), [&](QFuture<int> done) {
            called = true;
            return done.result() + 1;
        });
        if (row.contextGone)
            context.reset();
        std::thread finisher([&] {
            if (row.first == First::value)
                promise.addResult(41);
            else if (row.first == First::error)
                promise.setException(std::make_exception_ptr(std::runtime_error("refused")));
            else
                promise.future().cancel();
            promise.finish();
        });
        finisher.join();
        EXPECT_EQ(ending(after), QString::fromUtf8(row.ending));
        EXPECT_EQ(called, row.called);
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
