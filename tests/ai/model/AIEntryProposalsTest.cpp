#include "ai/model/AIEntryAnswer.h"
#include "ai/model/AIEntryBoundary.h"

#include "ai/model/AIEntryClockEvidence.h"
#include "ai/model/AIEntryClockReading.h"
#include "ai/model/AIValidationError.h"
#include "foundation/core/Json.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;
using Edge = AIEntryTimeReferenceEdge;

const QString wrongPhrase =
    u"Phrase must be an exact clock quote, a short event boundary including its relation, or null when unknown."_s;
const QString oppositeClock =
    u"Phrase has the opposite boundary's clock phrase. Select the correct start/end phrase from text."_s;
const QString wrongSide =
    u"An after-event boundary belongs in startPhrase; an until/before-event boundary belongs in endPhrase."_s;
const QString badDuration = u"durationPhrase must quote an explicit duration with its unit from text, or be null."_s;
const QString midnight = u"The duration crosses midnight. Split the activity by date or request clarification."_s;
const QString contradiction =
    u"The quoted duration contradicts the quoted clocks. Use the final explicit correction, or request clarification."_s;

AIEntryAnswer answer(const QByteArray& json)
{
    return AIEntryAnswer::fromJson(json::parse(json));
}

QString failure(const AIEntryAnswer& a, const std::optional<QString>& source)
{
    try {
        a.proposals(source);
    } catch (const AIValidationError& error) {
        return error.text();
    }
    return QString();
}

TEST(AIEntryProposals, BoundariesGiveClocksOrEventReferences)
{
    const struct {
        const char16_t* phrase;
        const char16_t* field;
        QString time;
        std::optional<QString> quote;
        std::optional<QString> event;
        Edge edge;
    } cases[] = {
        {u"halb neun", u"start", u"08:30"_s, u"halb neun"_s, {}, Edge::start},
        {u"bis 17 Uhr", u"end", u"17:00"_s, u"bis 17 Uhr"_s, {}, Edge::start},
        {u"nach 9 Uhr", u"start", u"09:00"_s, u"9 Uhr"_s, {}, Edge::start},
        {u"nach dem Daily", u"start", QString(), {}, u"Daily"_s, Edge::end},
        {u"bis zum Meeting", u"end", QString(), {}, u"Meeting"_s, Edge::start},
        {u"bis zum Meeting mit dem Team", u"end", QString(), {}, u"mit dem Team"_s, Edge::start},
        {u"jusqu’à la réunion", u"end", QString(), {}, u"réunion"_s, Edge::start},
        {u"après la réunion", u"start", QString(), {}, u"réunion"_s, Edge::end},
        {u"po spotkaniu Zespół", u"start", QString(), {}, u"Zespół"_s, Edge::end},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.phrase).toStdString());
        const AIEntryBoundary b = AIEntryBoundary::make(QString::fromUtf16(c.phrase), QStringView(c.field), u"Daily Standup"_s);
        EXPECT_EQ(b.time, c.time);
        EXPECT_EQ(b.clockQuote, c.quote);
        ASSERT_EQ(b.reference.has_value(), c.event.has_value());
        if (b.reference) {
            EXPECT_EQ(b.reference->event, *c.event);
            EXPECT_EQ(b.reference->edge, c.edge);
            EXPECT_EQ(b.reference->sourcePhrase, QString::fromUtf16(c.phrase));
            EXPECT_EQ(b.reference->matchedEvent, u"Daily Standup"_s);
            EXPECT_EQ(b.reference->chosenID, std::nullopt);
        }
    }
}

TEST(AIEntryProposals, EveryRowFailureNamesItsCause)
{
    const QString source = u"von 9 bis 10 Uhr Review, 30 Minuten Mails, 1,5 Stunden Workshop"_s;
    const QString relation201 = u"nach "_s + QString(196, u'x');
    const struct {
        QByteArray row;
        QString message;
    } cases[] = {
        {R"(["2026-03-04","A","","",null,null])", u"start"_s + wrongPhrase},
        {R"(["2026-03-04","A","",null,"gleich danach",null])", u"end"_s + wrongPhrase},
        {R"(["2026-03-04","A","",")" + relation201.toUtf8() + R"(",null,null])", u"start"_s + wrongPhrase},
        {R"(["2026-03-04","A","","bis 10 Uhr",null,null])", u"start"_s + oppositeClock},
        {R"(["2026-03-04","A","",null,"von 9",null])", u"end"_s + oppositeClock},
        {R"(["2026-03-04","A","",null,"nach dem Daily",null])", wrongSide},
        {R"(["2026-03-04","A","","bis zum Daily",null,null])", wrongSide},
        {R"(["2026-03-04","A","","von 9",null,"45 Minuten"])", badDuration},
        {R"(["2026-03-04","A","","von 9",null,"5 Stunden"])", badDuration},
        {R"(["2026-03-04","A","","von 9",null,"Review"])", badDuration},
        {R"(["2026-03-04","A","","von 9","bis 10 Uhr","30 Minuten"])", contradiction},
        {R"(["2026-03-04","A","","bis 10 Uhr","von 9","30 Minuten"])", u"start"_s + oppositeClock},
        {R"({"date":"2026-03-04","title":"A","note":"","start":"10:00","end":"09:00","durationPhrase":"30 Minuten"})",
         contradiction},
        {R"({"date":"2026-03-04","title":"A","note":"","start":"23:45","durationPhrase":"30 Minuten"})", midnight},
        {R"({"date":"2026-03-04","title":"A","note":"","end":"00:20","durationPhrase":"30 Minuten"})", midnight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        EXPECT_EQ(failure(answer(QByteArray("[" + c.row + "]")), source), c.message);
    }
    EXPECT_EQ(failure(answer(R"([["2026-03-04","A","","von 9",null,"30 Minuten"]])"), std::nullopt), badDuration);
}

TEST(AIEntryProposals, TheRowCountIsBounded)
{
    test::ScopedLanguage language(AppLanguage::de);
    const QByteArray row = R"(["2026-03-04","A","",null,null,null])";
    EXPECT_EQ(failure(answer("[]"), {}), u"Keine gültigen Buchungsvorschläge gefunden."_s);
    QByteArray rows = row;
    for (int i = 1; i < 100; ++i)
        rows += "," + row;
    EXPECT_EQ(answer(QByteArray("[" + rows + "]")).proposals({}).size(), 100u);
    EXPECT_EQ(failure(answer(QByteArray("[" + rows + "," + row + "]")), {}),
              u"Keine gültigen Buchungsvorschläge gefunden."_s);
    test::ScopedLanguage english(AppLanguage::en);
    EXPECT_EQ(failure(answer("[]"), {}), u"No valid entry proposals found."_s);
}

TEST(AIEntryProposals, ClocksAndDurationsBecomeTheProposalsTimes)
{
    const QString source = u"ab 23:30 30 Minuten Deploy, bis 0:30 30 Minuten, 9 bis 10 60 Minuten, 45 Minuten"_s;
    const AIEntryAnswer a = answer(
        R"({"entries":[)"
        R"(["2026-03-04","#[Kunde] Deploy"," Notiz ","ab 23:30",null,"30 Minuten"],)"
        R"(["2026-03-05","Nacht","",null,"bis 0:30","30 Minuten"],)"
        R"(["2026-03-05","Review","","9","bis 10","60 Minuten"],)"
        R"(["2026-03-05","Doku","","9",null,null],)"
        R"(["2026-03-05","Call","","9","bis zum Daily","45 Minuten"],)"
        R"({"date":"2026-03-05","title":"Direkt","note":"","start":"09:00","startText":"9","end":"10:00",)"
        R"("startReference":{"event":"Daily","edge":"end"},"startPhrase":"nach dem Review"}],)"
        R"("projectReferences":["#[Kunde]"]})");
    const std::vector<AIEntryProposal> p = a.proposals(source);
    ASSERT_EQ(p.size(), 6u);

    EXPECT_EQ(p[0].title, u"#[Kunde] Deploy"_s);
    EXPECT_EQ(p[0].note, u" Notiz "_s);
    EXPECT_TRUE(p[0].selected);
    EXPECT_EQ(std::pair(p[0].start, p[0].end), std::pair(u"23:30"_s, u"24:00"_s));
    EXPECT_EQ(p[0].startText, u"ab 23:30"_s);
    EXPECT_EQ(p[0].endText, std::nullopt);
    EXPECT_EQ(p[0].durationText, u"30 Minuten"_s);
    EXPECT_EQ(p[0].durationBoundary, u"end"_s);

    EXPECT_EQ(std::pair(p[1].start, p[1].end), std::pair(u"00:00"_s, u"00:30"_s));
    EXPECT_EQ(p[1].durationBoundary, u"start"_s);

    EXPECT_EQ(std::pair(p[2].start, p[2].end), std::pair(u"09:00"_s, u"10:00"_s));
    EXPECT_EQ(p[2].durationText, u"60 Minuten"_s);
    EXPECT_EQ(p[2].durationBoundary, std::nullopt);

    EXPECT_EQ(std::pair(p[3].start, p[3].end), std::pair(u"09:00"_s, QString()));

    // The end waits for the event: nothing is computed from the duration.
    EXPECT_EQ(std::pair(p[4].start, p[4].end), std::pair(u"09:00"_s, QString()));
    ASSERT_TRUE(p[4].endReference);
    EXPECT_EQ(p[4].endReference->event, u"Daily"_s);
    EXPECT_EQ(p[4].durationBoundary, std::nullopt);

    // A phrase replaces the row's own start, quote and reference.
    EXPECT_EQ(p[5].start, QString());
    EXPECT_EQ(p[5].startText, std::nullopt);
    ASSERT_TRUE(p[5].startReference);
    EXPECT_EQ(p[5].startReference->event, u"Review"_s);
    EXPECT_EQ(p[5].end, u"10:00"_s);

    EXPECT_NE(p[0].id, p[1].id);
}

TEST(AIEntryProposals, ARangesSideTakesTheDayHalfOnlyTheOtherNames)
{
    const struct {
        const char* start;
        const char* end;
        std::pair<QString, QString> times;
    } cases[] = {
        {"from 2", "4pm", {u"14:00"_s, u"16:00"_s}},
        {"from quarter past 1", "3pm", {u"13:15"_s, u"15:00"_s}},
        {"from 9", "5pm", {u"09:00"_s, u"17:00"_s}},
        {"from 11", "1pm", {u"11:00"_s, u"13:00"_s}},
        {"from 1 am", "3pm", {u"01:00"_s, u"15:00"_s}},
        {"from 12", "2 am", {u"00:00"_s, u"02:00"_s}},
        {"from 2", "4", {u"02:00"_s, u"04:00"_s}},
        {"von 2", "bis 4 Uhr nachmittags", {u"14:00"_s, u"16:00"_s}},
        {"from 2", "bis zum Daily", {u"02:00"_s, QString()}},
        {"from 2 pm", "4:15", {u"14:00"_s, u"16:15"_s}},
        {"von 14 Uhr", "bis 4", {u"14:00"_s, u"16:00"_s}},
        {"von 9", "bis 5", {u"09:00"_s, u"17:00"_s}},
        {"from 11", "until 1", {u"11:00"_s, u"13:00"_s}},
        {"von 22", "bis 6", {u"22:00"_s, u"06:00"_s}},
        {"from 9 pm", "1", {u"21:00"_s, u"01:00"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.end);
        const QByteArray row = QByteArray(R"({"entries":[["2026-03-05","Support","",")") + c.start + R"(",")" + c.end +
            R"(",null]],"projectReferences":[]})";
        const std::vector<AIEntryProposal> p = answer(row).proposals(std::nullopt);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(std::pair(p[0].start, p[0].end), c.times);
    }
}

TEST(AIEntryProposals, AQuotedClockMeansWhatTheTextSaysWhereTheQuoteStands)
{
    const struct {
        const char16_t* text;
        const char* start;
        const char* end;
        std::pair<QString, QString> times;
    } cases[] = {
        {u"Anruf um 12 am Montag", "um 12", nullptr, {u"12:00"_s, QString()}},
        {u"Lunch 12 to 1", "12", "1", {u"12:00"_s, u"13:00"_s}},
        {u"Mittag 12 bis 1", "12", "bis 1", {u"12:00"_s, u"13:00"_s}},
        {u"Support 10 to 12 o'clock", "10", "12 o'clock", {u"10:00"_s, u"12:00"_s}},
        {u"Obiad od 12 do 1", "od 12", "do 1", {u"12:00"_s, u"13:00"_s}},
        {u"Déjeuner 12 à 1 heure", "12", "à 1 heure", {u"12:00"_s, u"13:00"_s}},
        {u"Support from 2 to 4pm", "from 2", "4pm", {u"14:00"_s, u"16:00"_s}},
        // A quote the text does not say as a clock keeps what it reads alone; the check tells
        // the model.
        {u"Anruf um 12 am Montag", "12 am", nullptr, {u"00:00"_s, QString()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        const auto column = [](const char* phrase) { return phrase ? QByteArray("\"") + phrase + "\"" : QByteArray("null"); };
        const QByteArray row = R"([["2026-03-05","Support","",)" + column(c.start) + "," + column(c.end) + ",null]]";
        const std::vector<AIEntryProposal> p = answer(row).proposals(QString::fromUtf16(c.text));
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(std::pair(p[0].start, p[0].end), c.times);
    }
}

// A long pasted account is checked whole: its clocks and durations are quoted from anywhere in it.
TEST(AIEntryProposals, TheQuotesOfALongTextAreTaken)
{
    QString source = u"Review ab 9 Uhr. "_s;
    while (source.size() < 100'000)
        source += u"Notizen zum Relaunch, 2 Tickets, Version 3.8.1 geprüft. "_s;
    source += u"Es dauerte 45 Minuten."_s;
    const AIEntryAnswer a = answer(R"([["2026-03-05","Review","","ab 9 Uhr",null,"45 Minuten"]])");
    EXPECT_EQ(failure(a, source), QString());
    const AIEntryAnswer stray = answer(R"([["2026-03-05","Review","","ab 9 Uhr",null,"50 Minuten"]])");
    EXPECT_EQ(failure(stray, source), badDuration);
}

// The answer reads a phrase as the reading of the text does: a range quoted whole for each side
// gives that side's clock, where the phrase alone reads as no clock or as minutes to an hour.
TEST(AIEntryProposals, ARangeQuotedWholeGivesEachSideItsClockFromTheText)
{
    const struct {
        const char16_t* text;
        const char* range;
        std::pair<QString, QString> times;
    } cases[] = {
        {u"Support 9 to 5 pm", "9 to 5 pm", {u"09:00"_s, u"17:00"_s}},
        {u"Support 10 to 12 o'clock", "10 to 12 o'clock", {u"10:00"_s, u"12:00"_s}},
        {u"Lunch 12 to 1", "12 to 1", {u"12:00"_s, u"13:00"_s}},
        {u"Workshop 2 bis 4 Uhr nachmittags", "2 bis 4 Uhr nachmittags", {u"14:00"_s, u"16:00"_s}},
        {u"Atelier 10 à 12 heures", "10 à 12 heures", {u"10:00"_s, u"12:00"_s}},
        {u"Dyżur 10 do 12", "10 do 12", {u"10:00"_s, u"12:00"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        const QString text = QString::fromUtf16(c.text);
        const QByteArray row =
            QByteArray(R"([["2026-03-05","Support","",")") + c.range + R"(",")" + c.range + R"(",null]])";
        const AIEntryClockReading reading(text);
        std::vector<AIEntryProposal> p;
        try {
            p = answer(row).proposalsAgainst(reading);
        } catch (const AIValidationError& error) {
            ADD_FAILURE() << error.text().toStdString();
            continue;
        }
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(std::pair(p[0].start, p[0].end), c.times);
        EXPECT_EQ(AIEntryClockEvidence::feedback(p, reading), std::nullopt);
    }
    // Without the text the phrase reads alone.
    EXPECT_EQ(failure(answer(R"([["2026-03-05","Support","","9 to 5 pm",null,null]])"), std::nullopt),
              u"start"_s + wrongPhrase);
}

// A part of an hour quoted as the duration gives the other boundary; its denominator is no
// duration the text states.
TEST(AIEntryProposals, AFractionOfAnHourGivesTheOtherBoundary)
{
    const struct {
        const char16_t* text;
        const char* row;
        std::pair<QString, QString> times;
    } cases[] = {
        {u"Telefonat ab 9 Uhr 1/2 Stunde", R"(["2026-03-05","Telefonat","","ab 9 Uhr",null,"1/2 Stunde"])",
         {u"09:00"_s, u"09:30"_s}},
        {u"a 3/4 hour break from 12:00", R"(["2026-03-05","Break","","from 12:00",null,"3/4 hour"])",
         {u"12:00"_s, u"12:45"_s}},
        {u"review until 5 pm, 2 and a 1/2 hours", R"(["2026-03-05","Review","",null,"until 5 pm","2 and a 1/2 hours"])",
         {u"14:30"_s, u"17:00"_s}},
        {u"przerwa od 10:00, 1/2 godziny", R"(["2026-03-05","Przerwa","","od 10:00",null,"1/2 godziny"])",
         {u"10:00"_s, u"10:30"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        const std::vector<AIEntryProposal> p = answer(QByteArray("[") + c.row + "]").proposals(QString::fromUtf16(c.text));
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(std::pair(p[0].start, p[0].end), c.times);
    }
    const AIEntryAnswer denominator = answer(R"([["2026-03-05","Telefonat","","ab 9 Uhr",null,"2 Stunde"]])");
    EXPECT_EQ(failure(denominator, u"Telefonat ab 9 Uhr 1/2 Stunde"_s), badDuration);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
