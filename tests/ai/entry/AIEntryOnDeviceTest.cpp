// A run through the real on-device engine, on a one-layer model the test writes whose answer
// under the entry grammar is always the same well-formed but worthless row.
#include "ai/entry/AIEntrySession.h"

#include "ai/engine/StoreModelFiles.h"
#include "ai/entry/AIEntryTestSupport.h"
#include "text-ai/TextEngine.h"
#include "text-ai/TextModelFixture.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

TEST(AIEntryOnDevice, AnAnswerThatFailsTheCheckTwiceEndsTheRunAndKeepsTheEarlierOne)
{
    const QString model = writeTextModel(QStringLiteral("ranked"), rankedModel());
    ASSERT_FALSE(model.isEmpty());
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());

    // An earlier run over a scripted engine left a proposal and the log it was made against.
    EntryRig rig(TextAIProvider::local);
    const QString account = QStringLiteral("Von 9:45 bis 11:00 Support");
    rig.ai.engine->script = {entryAnswer({{QStringLiteral("2026-03-04"), QStringLiteral("Support"), QStringLiteral(""),
                                           QStringLiteral("9:45"), QStringLiteral("11:00"), QString()}})};
    rig.generate(account);
    ASSERT_TRUE(rig.finished());
    ASSERT_EQ(rig.session.error(), std::nullopt);
    ASSERT_EQ(rig.session.proposals().size(), 1u);
    const std::vector<AIEntryProposal> proposals = rig.session.proposals();
    const WorklogDays baseline = rig.session.baseline();
    ASSERT_EQ(baseline, rig.store->allDays());
    // The log changes after it, so that a baseline taken again would differ.
    TimeBlock later = block(2, 900, 960);
    later.title = QStringLiteral("Planung");
    rig.store->setDays({{dayKey(today), {rig.daily, later}}});
    ASSERT_NE(rig.store->allDays(), baseline);

    rig.ai.model = installTextModel(root.path(), model);
    LocalAIController::Parts parts = rig.ai.parts(rig.ai.defaults, rig.ai.gate, TextAIProvider::local);
    parts.engine = std::make_shared<TextEngine>(0.0f, 0.8f, 20, 1.5f, QFileInfo(model).fileName(), 1);
    parts.requiresModel = true;
    parts.models = std::make_shared<StoreModelFiles>(ModelStore(root.path()));
    LocalAIController onDevice(std::move(parts));
    ASSERT_TRUE(settled(onDevice.refresh()));
    ASSERT_TRUE(onDevice.ready());

    const QString text = QStringLiteral("Um 14:00 30 Minuten Mails");
    rig.session.setInput(text);
    rig.session.generate(*rig.store, QStringLiteral("Buche genau."), at(today, 12), std::nullopt, onDevice);
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !rig.session.busy() && !onDevice.busy(); }));

    EXPECT_EQ(rig.session.error(),
              QStringLiteral("Die KI konnte keine zuverlässigen Buchungsvorschläge erzeugen. Es wurde nichts gespeichert. "
                             "Versuche es erneut oder bearbeite die Eingabe. Details stehen bei den verwendeten Prompts."));
    // The grammar lets the ranking write only this: a row of empty texts on no real day, with the
    // one duration the account holds. The retry, told what was wrong, gets the same.
    const QString forced = QStringLiteral(R"({"entries":[["0000-00-00","","","","","30 Minuten"]]})");
    const std::vector<AIRequestRecord>& requests = rig.session.requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const AIRequestRecord& request : requests) {
        EXPECT_EQ(request.response, forced);
        EXPECT_TRUE(request.validation && !request.validation->isEmpty());
    }
    EXPECT_FALSE(rig.sent(0).contains(u"validationFeedback"));
    EXPECT_EQ(rig.sent(1).value(u"validationFeedback").toString(), requests[0].validation.value_or(QString()));
    EXPECT_EQ(rig.sent(1).value(u"previousResponse").toString(), forced);

    EXPECT_EQ(rig.session.proposals(), proposals);
    EXPECT_EQ(rig.session.baseline(), baseline);
    EXPECT_EQ(rig.session.sourceInput(), account);
    EXPECT_EQ(rig.session.input(), text);
    // Nothing was booked, and the engine and the gate are free again.
    EXPECT_EQ(rig.store->allDays().at(dayKey(today)).size(), 2u);
    EXPECT_EQ(rig.ai.gate.owner(), std::nullopt);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
