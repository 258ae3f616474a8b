// The session through the real cloud engine and its HTTP transport, against a server of the
// test's own on 127.0.0.1 that answers each chunk and each change request.
#include "ai/report/AIReportSession.h"

#include "ai/engine/OpenAIHTTPTransport.h"
#include "ai/engine/OpenAITextService.h"
#include "ai/support/AIFakes.h"
#include "foundation/core/Json.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;
using test::HttpReply;
using test::HttpRequest;
using test::LoopbackHttpServer;

// The user message of a request the engine sent.
QJsonObject userInput(const HttpRequest& request)
{
    // The last message in "input" is the user's. Its content is a string that itself holds JSON,
    // hence the second parse.
    const QJsonArray messages = json::parse(request.body).toObject().value(u"input"_s).toArray();
    return json::parse(messages.last().toObject().value(u"content"_s).toString().toUtf8()).toObject();
}

// Wraps a reply in the nesting the engine reads: output holds a message, the message holds an
// output_text part, and the part's text is the reply as JSON. The reply is therefore encoded
// twice, once as text and once with the envelope.
QByteArray responsesAnswer(const QJsonObject& reply)
{
    const QJsonObject part{{u"type"_s, u"output_text"_s}, {u"text"_s, QString::fromUtf8(json::compact(reply))}};
    const QJsonObject item{{u"type"_s, u"message"_s}, {u"content"_s, QJsonArray{part}}};
    return json::compact(QJsonObject{{u"status"_s, u"completed"_s}, {u"model"_s, u"gpt-6-luna"_s},
                                     {u"output"_s, QJsonArray{item}}});
}

// A report chunk is answered with one line naming its sources; a change request replaces
// "Umsetzung" by "Pflege" in the first paragraph.
HttpReply serve(const HttpRequest& request)
{
    const QJsonObject input = userInput(request);
    // Only a change request carries editableSections, so this key alone decides which kind of
    // answer is given.
    if (input.contains(u"editableSections"_s)) {
        const QJsonObject edit{{u"section"_s, u"p1"_s}, {u"old"_s, u"Umsetzung"_s}, {u"new"_s, u"Pflege"_s}};
        return {200, responsesAnswer({{u"answer"_s, u"Geändert."_s}, {u"edits"_s, QJsonArray{edit}},
                                      {u"sourceIDs"_s, QJsonArray{u"s2"_s}}})};
    }
    // The ids the chunk requires are sent back unchanged as its sourceIDs, so each chunk's answer
    // covers just the sources it was given.
    const QJsonArray ids = input.value(u"requiredSourceIDs"_s).toArray();
    QStringList names;
    for (const QJsonValue& id : ids)
        names << id.toString();
    // Only the chunk with s1 names the client. That leaves one paragraph for a later request about
    // #[Kunde A] to reach.
    const QString text = names.contains(u"s1"_s) ? u"Umsetzung für #[Kunde A]: "_s + names.join(u", "_s)
                                                 : u"Weiter: "_s + names.join(u", "_s);
    return {200, responsesAnswer({{u"text"_s, text}, {u"sourceIDs"_s, ids}})};
}

// Sources whose titles take about `titleLength` bytes each.
AIContextSnapshot snapshotOf(int count, int titleLength)
{
    AIContextSnapshot snapshot;
    for (int i = 1; i <= count; ++i) {
        // The fixed part is 21 ASCII characters, so titleLength 1800 gives a title of 1821 bytes.
        const QString title = u"Umsetzung #[Kunde A] "_s + QString(titleLength, u'x');
        snapshot.sources.push_back({u"s"_s + QString::number(i), u"2026-03-02"_s, u"09:00"_s, u"10:00"_s, u"logged"_s,
                                    title, std::nullopt, {u"#kunde a"_s}});
    }
    snapshot.references = {{u"#kunde a"_s, u"#[Kunde A]"_s, u"project"_s}};
    return snapshot;
}

// Only the server's address and the credentials are replaced on the cloud path; the engine, its
// transport and the session are the real ones, so requests are built, sent and parsed as in the
// program.
class AIReportCloud : public ::testing::Test, public test::ControllerRig {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isListening());
        credentials->key = u"sk-test-0123456789abcdef"_s;
        LocalAIController::Parts p = parts(defaults, gate, TextAIProvider::openai);
        // The engine has to be put in before the parts are moved into the controller.
        p.cloudEngine = std::make_shared<OpenAITextService>(credentials, OpenAITextModel::luna6,
                                                            std::make_shared<OpenAIURLTransport>(), server.url(QString()));
        controller = std::make_unique<LocalAIController>(std::move(p));
        ASSERT_TRUE(test::settled(controller->refresh()));
    }
    // generate() and converse() return before the replies are in, so results may be read only
    // after this wait.
    void waitIdle() { ASSERT_TRUE(LoopbackHttpServer::waitFor([this] { return !session.busy(); })); }

    // Members are destroyed in reverse order: the session goes first, then the controller it was
    // handed, and the server last.
    LoopbackHttpServer server{serve};
    std::unique_ptr<LocalAIController> controller;
    AIReportSession session;
};

TEST_F(AIReportCloud, WritesThreeChunksThenAppliesAChangeRequest)
{
    test::ScopedLanguage language(AppLanguage::de);
    // About 2 KB a source: two share a request under 6144 bytes, a third does not.
    session.generate(snapshotOf(5, 1800), u"Schreibe einen Wochenbericht."_s, *controller);
    waitIdle();
    ASSERT_EQ(session.error(), std::nullopt);
    // Five sources go out as 2 + 2 + 1. Each answer becomes a paragraph of its own, joined by a
    // blank line.
    ASSERT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(session.text(), u"Umsetzung für #[Kunde A]: s1, s2\n\nWeiter: s3, s4\n\nWeiter: s5"_s);
    for (const HttpRequest& request : server.requests()) {
        const QString content = json::parse(request.body).toObject().value(u"input"_s).toArray().last().toObject()
                                    .value(u"content"_s).toString();
        // This is the sum the session has to keep within the limit: prompt bytes, input bytes and
        // a fixed 512. It is counted in UTF-8 bytes, not in characters.
        EXPECT_LE(u"Schreibe einen Wochenbericht."_s.toUtf8().size() + content.toUtf8().size() + 512, 6144);
    }

    // Naming the client offers the one paragraph that names it.
    session.converse(u"Formuliere den Absatz zu #[Kunde A] um"_s, u"Überarbeite."_s, false, *controller);
    waitIdle();
    ASSERT_EQ(session.error(), std::nullopt);
    ASSERT_EQ(server.requests().size(), 4u);
    const QJsonArray sections = userInput(server.requests().back()).value(u"editableSections"_s).toArray();
    // The other two paragraphs do not name the client, so they are not offered for editing.
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(sections[0].toObject().value(u"id"_s).toString(), u"p1"_s);
    EXPECT_EQ(session.text(), u"Pflege für #[Kunde A]: s1, s2\n\nWeiter: s3, s4\n\nWeiter: s5"_s);
    // The highlight covers the new word "Pflege", six characters at the start of the text, not the
    // nine of the word it replaced.
    EXPECT_EQ(session.highlights(), (std::vector<TextRange>{{0, 6}}));
    ASSERT_EQ(session.turns().size(), 1u);
    EXPECT_EQ(session.turns()[0].changes, 1);
    EXPECT_EQ(session.turns()[0].sourceIDs, std::vector<QString>{u"s2"_s});
    // One generation and one applied edit bring the revision to 2.
    EXPECT_EQ(session.revision(), 2);
}

TEST_F(AIReportCloud, TheBudgetIsTheEnginesByteCountToTheByte)
{
    const AIContextSnapshot one = snapshotOf(1, 100);
    // The input is built by the session's own function, so the test measures the same text that
    // will be sent. Each 'p' in the prompt is one byte, which lets the prompt's length fill the
    // rest of the budget exactly.
    const qsizetype inputBytes = AIReportSession::input(one.sources, one).toUtf8().size();
    // Prompt, input and the engine's 512 make exactly 6144, then one byte more.
    const QString fitting(6144 - 512 - inputBytes, u'p');
    session.generate(one, fitting, *controller);
    waitIdle();
    EXPECT_EQ(session.error(), std::nullopt);
    EXPECT_EQ(server.requests().size(), 1u);

    session.generate(one, fitting + u'p', *controller);
    waitIdle();
    EXPECT_EQ(session.error(), TextAIError::contextTooLong().description());
    // The count is still 1: the longer prompt is refused before anything reaches the server, and
    // the session logs no request for it.
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(session.requests().empty());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
