#include "ai/gate/LocalAIHardware.h"

#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

TEST(LocalAIHardware, NeedsTheVectorExtensionsAndSixteenGibibytes)
{
    struct Row {
        const char* name;
        std::uint64_t memory;
        bool vector;
        bool supported;
    };
    const Row rows[] = {
        {"exactly 16 GiB", 17'179'869'184, true, true},
        {"one byte short", 17'179'869'183, true, false},
        {"64 GiB without AVX2 and FMA", 68'719'476'736, false, false},
        {"no memory read", 0, true, false},
    };
    for (const Row& r : rows) {
        const LocalAIHardware hardware{QStringLiteral("CPU"), r.memory, r.vector};
        EXPECT_EQ(hardware.supported(), r.supported) << r.name;
    }
}

TEST(LocalAIHardware, ChipIsTheFirstModelNameOfCpuinfo)
{
    const QByteArray cpuinfo = "processor\t: 0\nvendor_id\t: AuthenticAMD\nmodel\t\t: 1\n"
                               "model name\t: AMD EPYC 7B13 64-Core Processor\nflags\t: fpu\n\n"
                               "processor\t: 1\nmodel name\t: Other\n";
    EXPECT_EQ(LocalAIHardware::chipName(cpuinfo), QStringLiteral("AMD EPYC 7B13 64-Core Processor"));
    EXPECT_EQ(LocalAIHardware::chipName("processor\t: 0\nmodel\t: 1\n"), QString());
}

TEST(LocalAIHardware, CurrentReadsThisMachine)
{
    const LocalAIHardware hardware = LocalAIHardware::current();
    EXPECT_FALSE(hardware.chip.isEmpty());
    EXPECT_GT(hardware.memoryBytes, 0u);
    // The read stops after the first processor's lines; the name is the one the whole file gives.
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    ASSERT_TRUE(cpuinfo.open(QIODevice::ReadOnly));
    EXPECT_EQ(hardware.chip, LocalAIHardware::chipName(cpuinfo.readAll()));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
