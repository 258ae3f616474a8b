#include "ai/gate/LocalInferenceGate.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

const QUuid a = QUuid::createUuid();
const QUuid b = QUuid::createUuid();

TEST(LocalInferenceGate, OnlyOneHolderAndNotTwiceTheSame)
{
    LocalInferenceGate gate;
    ASSERT_TRUE(gate.acquire(a));
    EXPECT_FALSE(gate.acquire(a));
    EXPECT_FALSE(gate.acquire(b));
    EXPECT_EQ(gate.owner(), a);
}

TEST(LocalInferenceGate, ReleaseByAnotherOrOnAFreeGateChangesNothing)
{
    LocalInferenceGate gate;
    gate.release(a);
    EXPECT_EQ(gate.owner(), std::nullopt);
    ASSERT_TRUE(gate.acquire(a));
    gate.release(b);
    EXPECT_EQ(gate.owner(), a);
    EXPECT_FALSE(gate.acquire(b));
    gate.release(a);
    EXPECT_EQ(gate.owner(), std::nullopt);
    EXPECT_TRUE(gate.acquire(b));
}

TEST(LocalInferenceGate, AfterShutDownNothingStartsButTheHolderStillLetsGo)
{
    LocalInferenceGate gate;
    ASSERT_TRUE(gate.acquire(a));
    gate.shutDown();
    EXPECT_TRUE(gate.shuttingDown());
    gate.release(a);
    EXPECT_EQ(gate.owner(), std::nullopt);
    EXPECT_FALSE(gate.acquire(a));
    EXPECT_FALSE(gate.acquire(b));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
