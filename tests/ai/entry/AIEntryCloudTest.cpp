/*
 * Drives one entry generation through OpenAITextService and OpenAIURLTransport against a loopback
 * HTTP server, then books the result in the store. The server wraps a prepared answer in the
 * Responses API's envelope, the controller passes the request to the service, and the session
 * turns the answer's rows into proposals. Those proposals are checked and applied together with
 * the session's baseline, the log they were made against. The controller has to be refreshed and
 * ready before the generation begins.
 */
#include "ai/entry/AIEntrySession.h"

#include "ai/engine/OpenAITextService.h"
#include "ai/engine/OpenAIHTTPTransport.h"
#include "ai/entry/AIEntryTestSupport.h"
#include "foundation/core/Json.h"
#include "store/WorklogStoreAIProposals.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// The Responses API's answer around one output text.
HttpReply responseWith(const QString& text)
{
    const QJsonObject part{{QStringLiteral("type"), QStringLiteral("output_text")}, {QStringLiteral("text"), text}};
    return HttpReply{
        200, json::compact(QJsonObject{
                 {QStringLiteral("status"), QStringLiteral("completed")},
                 {QStringLiteral("model"), QStringLiteral("gpt-6-luna")},
                 {QStringLiteral("output"), QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("message")},
                                                                   {QStringLiteral("content"), QJsonArray{part}}}}}})};
}

TEST(AIEntryCloud, TheRealCloudEngineGivesProposalsThatTheStoreBooks)
{
    EntryRig rig;
    const QString text = QStringLiteral("Von 9:45 bis 11:00 Support für #[Website], um 14:00 30 Minuten Mails");
    // The first row gives both clock times. The second gives a start and a quoted duration but no
    // end, so the session has to work that end out itself.
    const QString answer = entryAnswer({{QStringLiteral("2026-03-04"), QStringLiteral("Support für #[Website]"),
                                         QStringLiteral(""), QStringLiteral("9:45"), QStringLiteral("11:00"), QString()},
                                        {QStringLiteral("2026-03-04"), QStringLiteral("Mails"), QStringLiteral(""),
                                         QStringLiteral("14:00"), QString(), QStringLiteral("30 Minuten")}},
                                       {QStringLiteral("#[Website]")});
    std::vector<QJsonObject> bodies;
    LoopbackHttpServer server([&](const HttpRequest& request) {
        bodies.push_back(json::asObject(json::parse(request.body)));
        return responseWith(answer);
    });
    auto transport = std::make_shared<OpenAIURLTransport>();
    LocalAIController::Parts parts = rig.ai.parts(rig.ai.defaults, rig.ai.gate, TextAIProvider::openai);
    // The service has to be in place before the parts are moved into the controller. Its requests
    // go to the loopback server's address instead of the public API.
    parts.cloudEngine =
        std::make_shared<OpenAITextService>(rig.ai.credentials, OpenAITextModel::luna6, transport, server.url(QString()));
    LocalAIController controller(std::move(parts));
    settled(controller.refresh());
    ASSERT_TRUE(controller.ready());

    rig.session.setInput(text);
    rig.session.generate(*rig.store, QStringLiteral("Buche genau."), at(today, 12), std::nullopt, controller);
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !rig.session.busy() && !controller.busy(); }));
    ASSERT_EQ(rig.session.error(), std::nullopt)
        << rig.session.requests().back().validation.value_or(QString()).toStdString();
    // A single request means that the first answer passed validation, since a rejected one is
    // asked again.
    ASSERT_EQ(bodies.size(), 1u);
    ASSERT_EQ(rig.session.proposals().size(), 2u);
    EXPECT_EQ(rig.session.proposals()[1].start, QStringLiteral("14:00"));
    EXPECT_EQ(rig.session.proposals()[1].end, QStringLiteral("14:30"));
    // Generating leaves the log alone: the day still holds just the block the rig put there.
    EXPECT_EQ(rig.store->allDays().at(dayKey(today)).size(), 1u);

    EXPECT_TRUE(storeAIProposals(*rig.store).aiProposalIssues(rig.session.proposals(), rig.session.baseline()).empty());
    ASSERT_TRUE(storeAIProposals(*rig.store).applyAIProposals(rig.session.proposals(), rig.session.baseline()));
    const std::vector<TimeBlock> booked = rig.store->allDays().at(dayKey(today));
    ASSERT_EQ(booked.size(), 3u);
    std::vector<std::pair<std::int64_t, std::int64_t>> times;
    for (const TimeBlock& b : booked)
        times.emplace_back(b.startMinute, b.endMinute);
    // Minutes since midnight: 540 to 570 is the block from before, 585 is 9:45 and 660 is 11:00,
    // and 14:00 is 840, which with 30 minutes gives 870.
    EXPECT_EQ(times, (std::vector<std::pair<std::int64_t, std::int64_t>>{{540, 570}, {585, 660}, {840, 870}}));
    ASSERT_FALSE(rig.f.persistence->saved.empty());
    EXPECT_EQ(rig.f.persistence->saved.back().days.at(dayKey(today)).size(), 3u);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
