#include "ai/model/AIEntryClockEvidence.h"

#include "foundation/core/Json.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using Phrase = AIEntryClockEvidence::Phrase;

} // namespace KAVEL_TEST_SCOPE

namespace AIEntryClockEvidence {
void PrintTo(const Phrase& p, std::ostream* os)
{
    *os << '"' << p.text.toStdString() << "\" " << p.time.toStdString() << ' ' << p.boundary.value_or(QStringLiteral("-")).toStdString();
}
} // namespace AIEntryClockEvidence

namespace KAVEL_TEST_SCOPE {

Phrase phrase(const char16_t* text, const char* time, std::optional<const char*> boundary = std::nullopt)
{
    return {QString::fromUtf16(text), QString::fromLatin1(time),
            boundary ? std::optional<QString>(QString::fromLatin1(*boundary)) : std::nullopt};
}

TEST(AIEntryClockEvidence, ParsesSpokenAndWrittenClocksInFourLanguages)
{
    const struct {
        const char16_t* phrase;
        std::optional<int> minute;
    } cases[] = {
        // Half and quarter forms, number words.
        {u"halb 9", 510}, {u"halb eins", 30}, {u"halb 0", std::nullopt}, {u"Viertel nach neun", 555},
        {u"Viertel vor Zehn", 585}, {u"zehn vor zwölf", 710}, {u"a quarter to ten", 585},
        {u"half past nine", 570}, {u"twenty-five past nine", 565}, {u"neun Uhr dreißig", 570},
        {u"vingt et une heures", std::nullopt}, {u"vingt et un", 1260}, {u"dix-sept heures", 1020},
        // Digits in their written forms.
        {u"9.30", 570}, {u"9:30", 570}, {u"9 Uhr 30", 570}, {u"14 : 05", 845}, {u"930", std::nullopt},
        {u"24", 1440}, {u"24:00", 1440}, {u"24:30", std::nullopt}, {u"viertel vor 0", std::nullopt},
        // Day halves, spaced, attached and dotted.
        {u"3 pm", 900}, {u"12 pm", 720}, {u"12 am", 0}, {u"12:30 am", 30}, {u"halb 9 abends", 1230},
        {u"8 Uhr morgens", 480}, {u"quarter to 12 pm", 1425}, {u"4pm", 960}, {u"5:30pm", 1050},
        {u"4 p.m.", 960}, {u"11 a.m.", 660},
        // Range words in front.
        {u"um 9", 540}, {u"ab 9", 540}, {u"bis um 9", 540}, {u"from 9", 540}, {u"à partir de 9 heures", 540},
        {u"o ósmej", 480}, {u"à 15 heures 30", 930}, {u"o dwunastej", 720}, {u"9h30", 570},
        // Not one clock.
        {u"9-10 Uhr", std::nullopt}, {u"9 – 10", std::nullopt}, {u"2 hours", std::nullopt},
        {u"2 Stunden", std::nullopt}, {u"from 9 to 5", std::nullopt}, {u"9 ein", std::nullopt},
        {u"um 9 ein", std::nullopt}, {u"à 10 un", std::nullopt},
        {u"um ein Uhr", 60}, {u"à une heure", 60}, {u"twenty to three", 160},
        // Only an English "from" opens a range whose "to" separates the sides; "vor" counts minutes.
        {u"um zehn vor zwölf", 710}, {u"ab 10 vor 9", 530}, {u"at ten to twelve", 710},
        {u"from ten to twelve", std::nullopt},
        // A unit or day half ends a clock: what follows it is no minute of the hour after.
        {u"9 am to 5 pm", std::nullopt}, {u"8 am to 10 am", std::nullopt}, {u"9 Uhr vor 10", std::nullopt},
        {u"9h", 540}, {u"à 10h", 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.phrase).toStdString());
        EXPECT_EQ(AIEntryClockEvidence::parse(QString::fromUtf16(c.phrase)), c.minute);
    }
    EXPECT_EQ(AIEntryClockEvidence::parse(QString(QString(97, u' ') + u"9:30")), std::nullopt);
    EXPECT_EQ(AIEntryClockEvidence::parse(QString(QString(96, u' ') + u"9:30")), 570);
}

TEST(AIEntryClockEvidence, FindsThePhrasesOfDictatedAccounts)
{
    const struct {
        const char16_t* text;
        std::vector<Phrase> phrases;
    } cases[] = {
        {u"Ich war von 9 bis 17 Uhr im Büro",
         {phrase(u"von 9", "09:00", "start"), phrase(u"bis 17 Uhr", "17:00", "end")}},
        {u"zwischen 9 und 10 Uhr Kundencall",
         {phrase(u"zwischen 9", "09:00", "start"), phrase(u"10 Uhr", "10:00", "end")}},
        {u"von halb neun bis zum Daily an der Website gearbeitet", {phrase(u"von halb neun", "08:30", "start")}},
        {u"2 Tickets geschlossen", {}},
        {u"um 9", {phrase(u"um 9", "09:00", "start")}},
        {u"Meeting 9:30, danach Mails", {phrase(u"9:30", "09:30")}},
        {u"9:30 Standup und 9:30 Retro", {phrase(u"9:30", "09:30"), phrase(u"9:30", "09:30")}},
        {u"worked from 9 to 5 on the release",
         {phrase(u"from 9", "09:00", "start"), phrase(u"5", "05:00", "end")}},
        {u"von 9 bis 5 am Release", {phrase(u"von 9", "09:00", "start"), phrase(u"bis 5 am", "05:00", "end")}},
        {u"call at 4pm, review until 5:30pm",
         {phrase(u"at 4pm", "16:00", "start"), phrase(u"until 5:30pm", "17:30", "end")}},
        {u"lunch 12 p.m. with the team", {phrase(u"12 p.m", "12:00")}},
        {u"um 9 ein Meeting mit dem Team", {phrase(u"um 9", "09:00", "start")}},
        {u"à 10 un rendez-vous", {phrase(u"à 10", "10:00", "end")}},
        {u"réunion à partir de 9h30", {phrase(u"à partir de 9h30", "09:30", "start")}},
        {u"de 9 heures à 11 heures atelier",
         {phrase(u"de 9 heures", "09:00", "start"), phrase(u"à 11 heures", "11:00", "end")}},
        {u"2 hours of reviews, then 2 Stunden Mails", {}},
        // A number that gives a length is no clock as well.
        {u"une réunion de 2 heures", {}},
        {u"atelier de 3 heures avec le client", {}},
        {u"réunion 2 heures", {}},
        {u"pendant 2 heures", {}},
        {u"une réunion de 2h", {}},
        {u"ein Workshop von 2 Stunden", {}},
        {u"réunion à partir de 9 heures", {phrase(u"à partir de 9 heures", "09:00", "start")}},
        {u"Um zehn vor zwölf noch schnell Mails", {phrase(u"Um zehn vor zwölf", "11:50", "start")}},
        {u"von zehn vor neun bis halb zehn",
         {phrase(u"von zehn vor neun", "08:50", "start"), phrase(u"bis halb zehn", "09:30", "end")}},
        {u"ab 10 vor 9 Daily", {phrase(u"ab 10 vor 9", "08:50", "start")}},
        {u"call at ten to twelve", {phrase(u"at ten to twelve", "11:50", "start")}},
        {u"9 am to 5 pm at the office", {phrase(u"9 am", "09:00"), phrase(u"5 pm", "17:00", "end")}},
        {u"8 am to 10 am", {phrase(u"8 am", "08:00"), phrase(u"10 am", "10:00", "end")}},
        {u"from quarter past 2 to 4pm",
         {phrase(u"from quarter past 2", "02:15", "start"), phrase(u"4pm", "16:00", "end")}},
        {u"de 9h à 10h30", {phrase(u"de 9h", "09:00", "start"), phrase(u"à 10h30", "10:30", "end")}},
        {u"od ósmej do dwunastej spotkania",
         {phrase(u"od ósmej", "08:00", "start"), phrase(u"do dwunastej", "12:00", "end")}},
        // No-break spaces, as pasted from a document, separate words as any space does.
        {u"Review um 9\u00A0Uhr\u00A030, Abgabe bis halb\u202Ffünf",
         {phrase(u"um 9\u00A0Uhr\u00A030", "09:30", "start"), phrase(u"bis halb\u202Ffünf", "04:30", "end")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(AIEntryClockEvidence::phrases(QString::fromUtf16(c.text)), c.phrases);
    }
    EXPECT_TRUE(AIEntryClockEvidence::phrases(QString(QString(29996, u' ') + u"um 9")).size() == 1);
    EXPECT_TRUE(AIEntryClockEvidence::phrases(QString(QString(29997, u' ') + u"um 9")).empty());
}

TEST(AIEntryClockEvidence, PhraseJsonLeavesAnOpenBoundaryOut)
{
    EXPECT_EQ(json::compact(phrase(u"bis 17 Uhr", "17:00", "end").toJson()),
              QByteArray(R"({"boundary":"end","text":"bis 17 Uhr","time":"17:00"})"));
    EXPECT_EQ(json::compact(phrase(u"9:30", "09:30").toJson()), QByteArray(R"({"text":"9:30","time":"09:30"})"));
}

TEST(AIEntryClockEvidence, ChecksQuotesAgainstTheUsersText)
{
    const QString text = QStringLiteral("von 9 bis 17 Uhr");
    const struct {
        const char16_t* phrase;
        const char16_t* boundary;
        std::optional<QString> quote;
    } cases[] = {
        {u"von 9 bis 17 Uhr", u"start", QStringLiteral("9")},
        {u"von 9 bis 17 Uhr", u"end", QStringLiteral("17 Uhr")},
        {u"bis 17 Uhr", u"end", QStringLiteral("17 Uhr")},
        {u"17 Uhr", u"end", QStringLiteral("17 Uhr")},
        {u"ab 17 Uhr", u"start", QStringLiteral("17 Uhr")},
        {u"bis 18 Uhr", u"end", std::nullopt},
        {u"Feierabend", u"end", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.phrase).toStdString());
        EXPECT_EQ(AIEntryClockEvidence::clockPhrase(QString::fromUtf16(c.phrase), QString::fromUtf16(c.boundary), text),
                  c.quote);
    }
    EXPECT_EQ(AIEntryClockEvidence::clockPhrase(u"zwischen 9 und 10 Uhr", u"end", u"zwischen 9 und 10 Uhr Call"),
              QStringLiteral("10 Uhr"));
}

TEST(AIEntryClockEvidence, ExpandsAQuoteTheTextLeavesIncomplete)
{
    const struct {
        const char16_t* quote;
        const char16_t* text;
        std::optional<QString> expansion;
    } cases[] = {
        {u"9", u"Ich habe um halb 9 angefangen", QStringLiteral("halb 9")},
        {u"9", u"ab 9.30 Uhr Tickets", QStringLiteral("9.30")},
        {u"9", u"Viertel nach 9 Daily", QStringLiteral("Viertel nach 9")},
        {u"9", u"um halb 9 Mails und um 9 Uhr Daily", std::nullopt},
        {u"10", u"um halb 9 Mails", std::nullopt},
        {u"Daily", u"halb 9 Daily", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(AIEntryClockEvidence::expandedClockPhrase(QString::fromUtf16(c.quote), QString::fromUtf16(c.text)),
                  c.expansion);
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
