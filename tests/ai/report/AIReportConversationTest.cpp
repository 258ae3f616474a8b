/*
 * Drives the conversation about a finished report against a scripted engine: questions, edits,
 * hand edits during a call, cancelling and undo. Each test starts from a generated report whose
 * text was replaced by three known paragraphs, so the section ids p1 to p3 and the references in
 * them are predictable. converse() sets the reply, sends the request and waits until the session
 * is idle; the test then checks the session's state and the JSON the engine recorded. With hold
 * set, the engine leaves its promise open, so a test can act in the middle of a call and finish it
 * by hand.
 */
#include "ai/report/AIReportSession.h"

#include "ai/support/AIFakes.h"
#include "foundation/core/Json.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;

// Answers every request with the text the test sets; counts and holds like the other engines.
class ReplyEngine final : public CloudTextAIService {
public:
    QString nextReply;
    QStringList inputs;
    bool hold = false;
    // Null until a held request has arrived, which is what the tests wait for. It has to be reset
    // before a second held call, or that wait would see the old promise and end at once.
    std::shared_ptr<QPromise<QString>> held;

    QFuture<void> load(const QUrl&, const CancellationToken&) override { return finishedFuture(); }
    QFuture<QString> generate(const QString&, const QString& input, int, const CancellationToken&) override
    {
        // Recorded before the hold check, so a held request shows up in inputs too.
        inputs << input;
        if (hold) {
            held = std::make_shared<QPromise<QString>>();
            // The future is now running but unfinished; the session stays busy until the test adds
            // a result and calls finish().
            held->start();
            return held->future();
        }
        return finishedFuture(nextReply);
    }
    QFuture<int> tokenCount(const QString&, const QString&) override { return finishedFuture(10); }
    QFuture<void> unload() override { return finishedFuture(); }
    void setModel(OpenAITextModel) override {}
};

// Three sources; s1 names the client and Mira, s2 the client, s3 nothing.
AIContextSnapshot threeSources(double captured)
{
    AIContextSnapshot snapshot;
    // The capture time differs between the two reports of the undo test, and it is how that test
    // tells which snapshot is current.
    snapshot.captured = Date{captured};
    const auto source = [](const char* id, const QString& title, std::vector<QString> refs) {
        return AISource{QString::fromLatin1(id), u"2026-03-02"_s, u"09:00"_s, u"10:00"_s, u"logged"_s, title,
                        std::nullopt, std::move(refs)};
    };
    snapshot.sources = {source("s1", u"Review #[Kunde A] mit @[Mira]"_s, {u"#kunde a"_s, u"@mira"_s}),
                        source("s2", u"Umsetzung #[Kunde A]"_s, {u"#kunde a"_s}), source("s3", u"Intern"_s, {})};
    return snapshot;
}

// p1 names the client and Mira, p2 the client, p3 nobody. The references follow those of s1, s2
// and s3, so narrowing by reference can be checked on paragraphs and sources alike.
const QString threeParagraphs = u"Montag: Review für #[Kunde A] mit @[Mira].\n\nDienstag: Umsetzung für #[Kunde A].\n\nMittwoch: intern."_s;

class AIReportConversation : public ::testing::Test, public test::ControllerRig {
protected:
    void SetUp() override
    {
        credentials->key = u"sk-test"_s;
        LocalAIController::Parts p = parts(defaults, gate, TextAIProvider::openai);
        p.cloudEngine = replies;
        controller = std::make_unique<LocalAIController>(std::move(p));
        ASSERT_TRUE(test::settled(controller->refresh()));
        writeReport(threeSources(1000));
    }
    // A generated report, then the three paragraphs typed over it.
    void writeReport(const AIContextSnapshot& snapshot)
    {
        // The draft has to name all three sources, as they are sent together in one chunk.
        replies->nextReply = uR"({"text":"Entwurf","sourceIDs":["s1","s2","s3"]})"_s;
        session.generate(snapshot, u"Bericht"_s, *controller);
        ASSERT_TRUE(test::LoopbackHttpServer::waitFor([this] { return !session.busy(); }));
        ASSERT_EQ(session.error(), std::nullopt);
        // The hand edit is an undo step of its own, so each report written here takes two undos to
        // remove: first the typed text, then the generation.
        session.manualEdit(threeParagraphs);
    }
    void converse(const QString& request, const QString& reply, bool wholeDocument = false)
    {
        // Set before the request is sent, because the engine hands out whatever nextReply holds at
        // the moment it is called.
        replies->nextReply = reply;
        session.converse(request, u"Überarbeite"_s, wholeDocument, *controller);
        ASSERT_TRUE(test::LoopbackHttpServer::waitFor([this] { return !session.busy(); }));
    }
    // The report written in SetUp has already sent one request, so inputs is not empty here.
    QJsonObject lastInput() const { return json::parse(replies->inputs.back().toUtf8()).toObject(); }

    std::shared_ptr<ReplyEngine> replies = std::make_shared<ReplyEngine>();
    std::unique_ptr<LocalAIController> controller;
    AIReportSession session;
};

// Without a key the items are read as plain strings, as in allowedSourceIDs; with one, that member
// is read from each object, as in editableSections.
QStringList ids(const QJsonValue& list, const char* key = nullptr)
{
    QStringList out;
    for (const QJsonValue& v : list.toArray())
        out << (key ? v.toObject().value(QLatin1StringView(key)).toString() : v.toString());
    return out;
}

TEST_F(AIReportConversation, AQuestionAddsATurnAndLeavesTheReport)
{
    const std::int64_t revision = session.revision();
    converse(u"Wie viele Tage?"_s, uR"({"answer":"Drei Tage.","edits":[],"sourceIDs":["s2","s1","s2"]})"_s);
    ASSERT_EQ(session.error(), std::nullopt);
    ASSERT_EQ(session.turns().size(), 1u);
    // The reply cites s2, s1, s2. The turn drops the repeat and keeps the order of the sources.
    EXPECT_EQ(session.turns()[0].sourceIDs, (std::vector<QString>{u"s1"_s, u"s2"_s}));
    EXPECT_EQ(session.turns()[0].changes, 0);
    EXPECT_EQ(session.turns()[0].answer, u"Drei Tage."_s);
    EXPECT_EQ(session.text(), threeParagraphs);
    // A question changes no text, so the revision stays as it was.
    EXPECT_EQ(session.revision(), revision);
    // The log keeps the reply as it came, repeated id included.
    EXPECT_EQ(session.requests().back().response, uR"({"answer":"Drei Tage.","edits":[],"sourceIDs":["s2","s1","s2"]})"_s);

    // A request without references offers every paragraph, and the sources those paragraphs'
    // references name.
    const QJsonObject input = lastInput();
    // QJsonObject returns its keys sorted, so this list is alphabetical and says nothing about the
    // order of sending.
    EXPECT_EQ(input.keys(), (QStringList{u"allowedSourceIDs"_s, u"conversation"_s, u"editableSections"_s,
                                         u"request"_s, u"responseFormat"_s, u"sourceData"_s}));
    EXPECT_EQ(ids(input.value(u"editableSections"_s), "id"), (QStringList{u"p1"_s, u"p2"_s, u"p3"_s}));
    // p3 is offered for editing but names no reference, so it brings in no source: s3 is neither
    // allowed nor sent.
    EXPECT_EQ(ids(input.value(u"allowedSourceIDs"_s)), (QStringList{u"s1"_s, u"s2"_s}));
    EXPECT_EQ(ids(input.value(u"sourceData"_s), "id"), (QStringList{u"s1"_s, u"s2"_s}));
    // Pins the size of the format instructions in UTF-8 bytes, so a change in their wording shows
    // up here.
    EXPECT_EQ(input.value(u"responseFormat"_s).toString().toUtf8().size(), 1204);

    // The next request carries the turn.
    // The next request carries the turn; with no reference anywhere every source goes.
    session.manualEdit(u"Eine Woche ohne Verweise."_s);
    // s3 may be cited this time: neither the request nor the new text names a reference, so no
    // source is left out.
    converse(u"Und wer war dabei?"_s, uR"({"answer":"Mira.","edits":[],"sourceIDs":["s3"]})"_s);
    EXPECT_EQ(ids(lastInput().value(u"conversation"_s), "request"), QStringList{u"Wie viele Tage?"_s});
    EXPECT_EQ(ids(lastInput().value(u"allowedSourceIDs"_s)), (QStringList{u"s1"_s, u"s2"_s, u"s3"_s}));
    // The first turn outlives the hand edit, since the report still rests on the same snapshot.
    EXPECT_EQ(session.turns().size(), 2u);
}

// Each case sends one reply and states either the error it must give or the text it must produce.
// A refused reply has to be refused whole: no text change, no turn, no history step.
TEST_F(AIReportConversation, EditsApplyOnlyWhereTheRequestPointsAndOnlyWithKnownReferences)
{
    test::ScopedLanguage language(AppLanguage::de);
    // Sent twice. Without a reference in the request, edits in two paragraphs count as ambiguous;
    // with a reference that both paragraphs name, both edits apply.
    const QString twoParagraphs =
        uR"({"answer":"Erledigt.","edits":[{"section":"p1","old":"Review","new":"Abnahme"},{"section":"p2","old":"Umsetzung","new":"Pflege"}],"sourceIDs":[]})"_s;
    // The rules behind the cases: references match regardless of case, so #[kunde a] reaches
    // #[Kunde A]; an edit may only touch a section that was offered; a new reference is accepted
    // only if the request names it. With wholeDocument the text is edited as one section called
    // "document".
    const struct {
        const char* name;
        QString request;
        bool wholeDocument;
        QString reply;
        std::optional<QString> error;
        QString text;
    } cases[] = {
        {"untargeted edits in two paragraphs", u"Formuliere um"_s, false, twoParagraphs,
         u"Die Textstelle ist mehrdeutig. Markiere bitte die gewünschte Stelle."_s, threeParagraphs},
        {"a reference both paragraphs name", u"Formuliere #[kunde a] um"_s, false, twoParagraphs, std::nullopt,
         u"Montag: Abnahme für #[Kunde A] mit @[Mira].\n\nDienstag: Pflege für #[Kunde A].\n\nMittwoch: intern."_s},
        {"a paragraph the reference does not reach", u"Formuliere #[Kunde A] um"_s, false,
         uR"({"answer":"Ok.","edits":[{"section":"p3","old":"intern","new":"extern"}],"sourceIDs":[]})"_s,
         u"Die Änderung verweist auf eine unbekannte Textstelle."_s, threeParagraphs},
        {"a person the request names", u"Ergänze @[Jonas]"_s, true,
         uR"({"answer":"Ok.","edits":[{"section":"document","old":"intern.","new":"intern mit @[Jonas]."}],"sourceIDs":[]})"_s,
         std::nullopt, u"Montag: Review für #[Kunde A] mit @[Mira].\n\nDienstag: Umsetzung für #[Kunde A].\n\nMittwoch: intern mit @[Jonas]."_s},
        {"a person nobody named", u"Ergänze jemanden"_s, true,
         uR"({"answer":"Ok.","edits":[{"section":"document","old":"intern.","new":"intern mit @[Jonas]."}],"sourceIDs":[]})"_s,
         u"Die Antwort enthält unbekannte Verweise. Bitte präzisiere den Auftrag."_s, threeParagraphs},
        {"a blank answer", u"Frage"_s, false, uR"({"answer":"  ","edits":[],"sourceIDs":[]})"_s,
         u"Die Antwort hatte ein ungültiges Format. Es wurde nichts geändert. Bitte erneut versuchen."_s, threeParagraphs},
        {"no edits member", u"Frage"_s, false, uR"({"answer":"Ja","sourceIDs":[]})"_s,
         u"Die Antwort hatte ein ungültiges Format. Es wurde nichts geändert. Bitte erneut versuchen."_s, threeParagraphs},
        {"a source of another client", u"Was war mit #[Kunde A]?"_s, false,
         uR"({"answer":"Review.","edits":[],"sourceIDs":["s3"]})"_s, u"Die Antwort enthält unbekannte Quellen."_s,
         threeParagraphs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session.manualEdit(threeParagraphs);
        // The starting values are read after the text is reset, so the reset's own effect on
        // revision and history is not counted.
        const std::int64_t revision = session.revision();
        const std::size_t turns = session.turns().size();
        const std::size_t steps = session.history().size();
        converse(c.request, c.reply, c.wholeDocument);
        EXPECT_EQ(session.error(), c.error);
        EXPECT_EQ(session.text(), c.text);
        EXPECT_EQ(session.turns().size(), turns + (c.error ? 0 : 1));
        // The revision moves only when the text does, so a refusal leaves it alone.
        EXPECT_EQ(session.revision(), revision + (c.error || c.text == threeParagraphs ? 0 : 1));
        EXPECT_EQ(session.history().size(), steps + (c.error ? 0 : 1));
        if (!c.error) {
            // There have to be as many highlights as the turn reports changes, and none when it
            // reports none.
            EXPECT_EQ(session.highlights().size(), session.turns().back().changes > 0
                                                       ? std::size_t(session.turns().back().changes) : 0u);
            EXPECT_EQ(session.selection(), TextRange{});
        }
    }
}

// Naming a reference that nothing uses narrows the offer to nothing. It does not fall back to
// everything, as a request without any reference does.
TEST_F(AIReportConversation, ARequestNamingAnUnusedReferenceOffersNothing)
{
    test::ScopedLanguage language(AppLanguage::de);
    converse(u"Was war mit @[Lena]?"_s, uR"({"answer":"Nichts.","edits":[],"sourceIDs":[]})"_s);
    EXPECT_EQ(session.error(), std::nullopt);
    EXPECT_TRUE(lastInput().value(u"editableSections"_s).toArray().isEmpty());
    EXPECT_TRUE(lastInput().value(u"sourceData"_s).toArray().isEmpty());
    // s1 is in the snapshot but was not offered with this request. Citing it is refused, because
    // sources are checked against the offer and not against the snapshot.
    converse(u"Was war mit @[Lena]?"_s, uR"({"answer":"s1.","edits":[],"sourceIDs":["s1"]})"_s);
    EXPECT_EQ(session.error(), u"Die Antwort enthält unbekannte Quellen."_s);
    // Only the paragraph naming Mira is offered; it names the client too, so both its sources go.
    converse(u"Was war mit @[Mira]?"_s, uR"({"answer":"Review.","edits":[],"sourceIDs":["s1"]})"_s);
    EXPECT_EQ(ids(lastInput().value(u"editableSections"_s), "id"), QStringList{u"p1"_s});
    // s2 does not name Mira; it comes in through the client, whom p1 names as well.
    EXPECT_EQ(ids(lastInput().value(u"allowedSourceIDs"_s)), (QStringList{u"s1"_s, u"s2"_s}));
}

TEST_F(AIReportConversation, AHandEditDuringTheCallRefusesItsEditsButKeepsAQuestion)
{
    test::ScopedLanguage language(AppLanguage::de);
    replies->hold = true;
    session.converse(u"Formuliere um"_s, u"Überarbeite"_s, false, *controller);
    // The hand edit must fall inside the call, so the test first waits until the engine has the
    // request.
    ASSERT_TRUE(test::LoopbackHttpServer::waitFor([this] { return replies->held != nullptr; }));
    // The word "intern" is still there once after this edit, so the reply's edit would still find
    // its place. It is refused because the text changed since the request, not because the passage
    // is gone.
    session.manualEdit(threeParagraphs + u" Ergänzt."_s);
    replies->held->addResult(uR"({"answer":"Ok.","edits":[{"section":"p3","old":"intern","new":"extern"}],"sourceIDs":[]})"_s);
    replies->held->finish();
    ASSERT_TRUE(test::LoopbackHttpServer::waitFor([this] { return !session.busy(); }));
    EXPECT_EQ(session.error(), u"Der Bericht wurde inzwischen geändert. Bitte sende den Änderungswunsch erneut."_s);
    EXPECT_EQ(session.text(), threeParagraphs + u" Ergänzt."_s);
    EXPECT_TRUE(session.turns().empty());

    replies->held.reset();
    session.converse(u"Wie lange?"_s, u"Überarbeite"_s, false, *controller);
    ASSERT_TRUE(test::LoopbackHttpServer::waitFor([this] { return replies->held != nullptr; }));
    // The text changes during this call too, but the reply carries no edits and so cannot clash
    // with it; the answer is kept as a turn.
    session.manualEdit(threeParagraphs);
    replies->held->addResult(uR"({"answer":"Drei Tage.","edits":[],"sourceIDs":[]})"_s);
    replies->held->finish();
    ASSERT_TRUE(test::LoopbackHttpServer::waitFor([this] { return !session.busy(); }));
    EXPECT_EQ(session.error(), std::nullopt);
    EXPECT_EQ(session.turns().size(), 1u);
}

TEST_F(AIReportConversation, ACancelledCallLeavesNoTrace)
{
    replies->hold = true;
    session.converse(u"Formuliere um"_s, u"Überarbeite"_s, false, *controller);
    ASSERT_TRUE(test::LoopbackHttpServer::waitFor([this] { return replies->held != nullptr; }));
    session.cancel();
    // The reply arrives after the cancel and must be dropped, although its edit would fit the
    // text.
    replies->held->addResult(uR"({"answer":"Ok.","edits":[{"section":"p3","old":"intern","new":"extern"}],"sourceIDs":[]})"_s);
    replies->held->finish();
    ASSERT_TRUE(test::LoopbackHttpServer::waitFor([this] { return !session.busy(); }));
    EXPECT_EQ(session.error(), std::nullopt);
    EXPECT_EQ(session.text(), threeParagraphs);
    EXPECT_TRUE(session.turns().empty());
    // The request stays in the log, with no response beside it.
    EXPECT_EQ(session.requests().back().response, std::nullopt);
}

TEST_F(AIReportConversation, UndoKeepsTheConversationOfTheSameBasisOnly)
{
    converse(u"Formuliere #[Kunde A] um"_s,
             uR"({"answer":"Ok.","edits":[{"section":"p2","old":"Umsetzung","new":"Pflege"}],"sourceIDs":[]})"_s);
    ASSERT_EQ(session.turns().size(), 1u);
    // Undo takes back the edit's text but not the turn that made it, since the snapshot stays the
    // same.
    session.undo();
    EXPECT_EQ(session.text(), threeParagraphs);
    EXPECT_EQ(session.turns().size(), 1u);

    // A second report from a later snapshot, a question on it, then back to the first report.
    writeReport(threeSources(2000));
    // A new generation starts with an empty conversation.
    EXPECT_TRUE(session.turns().empty());
    converse(u"Wie lange?"_s, uR"({"answer":"Lange.","edits":[],"sourceIDs":[]})"_s);
    ASSERT_EQ(session.turns().size(), 1u);
    // The question added no undo step. If it had, two undos would not get back to the first
    // snapshot.
    session.undo(); // the hand edit over the second report
    EXPECT_EQ(session.turns().size(), 1u);
    session.undo(); // the second generation: back to the first snapshot
    ASSERT_TRUE(session.context());
    EXPECT_EQ(session.context()->captured, Date{1000});
    // The turn belonged to the later snapshot, so it does not follow the report back to the
    // earlier one.
    EXPECT_TRUE(session.turns().empty());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
