// The companion's view of dictation over the real router and engine, in a window of plain fields
// named as the companion's.
#include "companion/dictation/ControllerCompanionDictation.h"

#include "RealDictation.h"
#include "foundation/l10n/AppLocalization.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;
using Phase = CompanionDictation::Phase;

// Fixture that puts the companion's view beside two plain fields, found by their object names.
// SetUp runs before each test on a fresh instance, so recordings, failures and the phase list
// start empty every time.
struct ControllerCompanionDictationTest : ::testing::Test {
    void SetUp() override
    {
        // An ASSERT inside install() only leaves install(). This wrapper ends SetUp too; otherwise
        // the lines below would go on to dereference a companion that was never made.
        ASSERT_NO_FATAL_FAILURE(real.install());
        auto* column = new QVBoxLayout(&window);
        title = new QLineEdit(&window);
        title->setObjectName(QStringLiteral("companionTitle"));
        column->addWidget(title);
        note = new QTextEdit(&window);
        note->setObjectName(QStringLiteral("companionNote"));
        column->addWidget(note);
        window.show();
        window.activateWindow();
        // The window system answers an activation later, so SetUp waits for it before a test
        // dictates into a field.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Every phase the companion hears of, in order, each once.
        seen.push_back(companion().phase());
        // The companion is also the context object, so the connection ends with it. The list was
        // seeded above, which is what makes back() valid on the first signal.
        QObject::connect(real.companion.get(), &CompanionDictation::changed, real.companion.get(), [this] {
            // Counted even when the phase stays the same, so a test can see that a new input level
            // was announced.
            ++changes;
            const Phase phase = companion().phase();
            if (seen.back() != phase)
                seen.push_back(phase);
        });
    }
    CompanionDictation& companion() const { return *real.companion; }
    bool phaseIs(Phase phase) const
    {
        // The condition is tested first and then again while events run, so a phase already
        // reached returns at once. Wait for a phase that differs from the current one, or the wait
        // proves nothing.
        return QTest::qWaitFor([&] { return companion().phase() == phase; }, 20000);
    }

    // Declared before the window, so it is destroyed after the window and its fields. The two
    // field pointers own nothing; the window deletes them as its children.
    RealDictation real;
    QWidget window;
    QLineEdit* title = nullptr;
    QTextEdit* note = nullptr;
    int changes = 0;
    std::vector<Phase> seen;
};

TEST_F(ControllerCompanionDictationTest, ItFollowsTheRoutersDictationAndHandsItsCommandsOn)
{
    ScopedLanguage german(AppLanguage::de);
    EXPECT_EQ(companion().phase(), Phase::idle);
    EXPECT_EQ(companion().phaseLabel(), l10n(u"Bereit"));
    EXPECT_EQ(companion().activeTarget(), std::nullopt);
    EXPECT_TRUE(companion().enabled());
    EXPECT_TRUE(companion().modelReady());
    EXPECT_EQ(companion().error(), std::nullopt);

    // A field the window does not show: nothing starts.
    companion().toggle(QStringLiteral("companionReferences"));
    // Lets queued work run first, so that a start merely deferred would show up in the checks
    // below.
    QCoreApplication::processEvents();
    EXPECT_EQ(real.speech().phase(), LocalDictation::Phase::idle);
    // Only the seeded entry is left, so not even a brief phase change was announced.
    EXPECT_EQ(seen, std::vector{Phase::idle});

    companion().toggle(QStringLiteral("companionNote"));
    ASSERT_TRUE(phaseIs(Phase::recording));
    EXPECT_EQ(seen, (std::vector{Phase::idle, Phase::busy, Phase::recording}));
    EXPECT_EQ(companion().activeTarget(), std::optional(QStringLiteral("companionNote")));
    EXPECT_EQ(companion().phaseLabel(), l10n(u"Hört zu"));
    EXPECT_EQ(companion().recordingSource(), u"Test Mic");
    // Setting the level announces nothing by itself; the recording's watch picks it up on its next
    // tick. Advancing by 0.25 s gives exactly one tick.
    real.recorder->current.level = 0.3;
    const int before = changes;
    real.advance(0.25);
    EXPECT_EQ(companion().inputLevel(), 0.3);
    EXPECT_GT(changes, before);

    // Finished: transcribed into the field, then at rest with no target.
    companion().finish();
    ASSERT_TRUE(phaseIs(Phase::idle));
    EXPECT_EQ(seen, (std::vector{Phase::idle, Phase::busy, Phase::recording, Phase::busy, Phase::idle}));
    EXPECT_EQ(note->toPlainText(), u"ja ja ja");
    // Awaited separately, because the target need not be gone at the moment the phase turns idle.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !companion().activeTarget(); }, 5000));
    EXPECT_EQ(companion().inputLevel(), 0);

    // Toggled twice into the title: the second call ends what the first began.
    companion().toggle(QStringLiteral("companionTitle"));
    ASSERT_TRUE(phaseIs(Phase::recording));
    EXPECT_EQ(companion().activeTarget(), std::optional(QStringLiteral("companionTitle")));
    companion().toggle(QStringLiteral("companionTitle"));
    ASSERT_TRUE(phaseIs(Phase::idle));
    EXPECT_EQ(title->text(), u"ja ja ja");

    // Cancelled: the recording goes and nothing is written.
    title->clear();
    companion().toggle(QStringLiteral("companionTitle"));
    ASSERT_TRUE(phaseIs(Phase::recording));
    companion().cancel();
    ASSERT_TRUE(phaseIs(Phase::idle));
    // One recorder serves all three recordings, so a count of one also shows that the two finished
    // ones were not cancelled.
    EXPECT_EQ(real.recorder->cancels, 1);
    EXPECT_TRUE(title->text().isEmpty());
    EXPECT_EQ(companion().error(), std::nullopt);

    real.speech().setEnabled(false);
    EXPECT_FALSE(companion().enabled());
}

TEST_F(ControllerCompanionDictationTest, FailuresKeptTextsAndTheModelReachTheCompanion)
{
    // A transcript whose field changed meanwhile.
    real.recognizer->hold = true;
    companion().toggle(QStringLiteral("companionNote"));
    ASSERT_TRUE(phaseIs(Phase::recording));
    companion().finish();
    // Asks the engine, since the companion's busy also covers the time before recording. The held
    // recognizer keeps the engine here until release(), which leaves room to change the field.
    ASSERT_TRUE(QTest::qWaitFor([&] { return real.speech().phase() == LocalDictation::Phase::transcribing; }, 20000));
    EXPECT_EQ(companion().phase(), Phase::busy);
    note->setPlainText(QStringLiteral("anders"));
    real.recognizer->release();
    ASSERT_TRUE(phaseIs(Phase::idle));
    // The transcript is not lost: the companion offers it as recovered text together with the
    // engine's error, and the router presents the failure once.
    EXPECT_EQ(companion().recoveredText(), std::optional(QStringLiteral("ja ja ja")));
    ASSERT_TRUE(companion().error().has_value());
    EXPECT_EQ(companion().error(), real.speech().error());
    EXPECT_EQ(real.failures.size(), 1u);

    // Removing the model is work too; afterwards there is none to dictate with.
    seen = {companion().phase()};
    real.speech().deleteModel();
    // Waits for the model to go before waiting for idle. The phase is idle when deletion is
    // requested, so waiting for idle alone could succeed before the work began.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !companion().modelReady(); }, 20000));
    ASSERT_TRUE(phaseIs(Phase::idle));
    EXPECT_EQ(seen, (std::vector{Phase::idle, Phase::busy, Phase::idle}));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
