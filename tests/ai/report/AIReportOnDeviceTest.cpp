// Packing with the on-device engine's real token count, on a one-layer model the test writes.
#include "ai/report/AIReportSession.h"

#include "ai/engine/StoreModelFiles.h"
#include "ai/support/AIFakes.h"
#include "support/TestSupport.h"
#include "text-ai/TextEngine.h"
#include "text-ai/TextModelFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;

AIContextSnapshot oneSource(int words)
{
    AIContextSnapshot snapshot;
    QStringList title;
    for (int i = 0; i < words; ++i)
        title << u"Hello"_s;
    snapshot.sources.push_back({u"s1"_s, u"2026-03-02"_s, u"09:00"_s, u"10:00"_s, u"logged"_s, title.join(u' '),
                                std::nullopt, {}});
    return snapshot;
}

TEST(AIReportOnDevice, MeasuresEachRequestWithTheModelsTokenizer)
{
    test::ScopedLanguage language(AppLanguage::de);
    const QString model = test::writeTextModel(u"greeting"_s, {{{"ĠHello", 2.0f}, {"Ġworld", 1.8f}, {"<|im_end|>", 1.0f}}});
    ASSERT_FALSE(model.isEmpty());
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    test::ControllerRig rig;
    rig.model = test::installTextModel(root.path(), model);
    LocalAIController::Parts parts = rig.parts(rig.defaults, rig.gate, TextAIProvider::local);
    auto engine = std::make_shared<TextEngine>(0.0f, 0.8f, 20, 1.5f, u"greeting.gguf"_s, 1);
    parts.engine = engine;
    parts.requiresModel = true;
    parts.models = std::make_shared<StoreModelFiles>(ModelStore(root.path()));
    LocalAIController controller(std::move(parts));
    ASSERT_TRUE(test::settled(controller.refresh()));
    ASSERT_TRUE(controller.ready());

    // The model's own count of each request decides, not its length in bytes.
    for (const int words : {20, 7000}) {
        SCOPED_TRACE(words);
        const AIContextSnapshot snapshot = oneSource(words);
        const QFuture<int> counted = controller.withEngine<int>([&snapshot](LocalTextAIService& e, const CancellationToken&) {
            return e.tokenCount(u"Bericht"_s, AIReportSession::input(snapshot.sources, snapshot));
        });
        ASSERT_EQ(test::failed(counted), nullptr);
        const bool fits = counted.result() <= AIReportSession::contextBudget;
        EXPECT_EQ(fits, words == 20) << counted.result();

        AIReportSession session;
        session.generate(snapshot, u"Bericht"_s, controller);
        ASSERT_TRUE(test::LoopbackHttpServer::waitFor([&session] { return !session.busy(); }));
        if (fits) {
            // The greeting model writes no JSON: the one chunk went out and its answer is refused.
            EXPECT_EQ(session.requests().size(), 1u);
            EXPECT_EQ(session.error(),
                      u"Die Antwort hatte ein ungültiges Format. Es wurde nichts geändert. Bitte erneut versuchen."_s);
        } else {
            EXPECT_TRUE(session.requests().empty());
            EXPECT_EQ(session.error(), TextAIError::contextTooLong().description());
        }
        EXPECT_FALSE(controller.busy());
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
