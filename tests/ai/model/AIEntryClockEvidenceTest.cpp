#include "ai/model/AIEntryClockEvidence.h"
#include "ai/model/AIEntryDurationEvidence.h"

#include "foundation/core/Json.h"
#include "foundation/l10n/AppLocalization.h"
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
        // Seconds written with colons belong to the clock and are dropped.
        {u"08:05:30", 485}, {u"at 08:05:30", 485}, {u"um 17:45:00 Uhr", 1065}, {u"9:30:60", std::nullopt},
        {u"45 to 12 pm", 1395},
        // A dotted day half after number words as after digits.
        {u"at eight fifteen p.m.", 1215}, {u"five p.m.", 1020}, {u"half past seven P.M.", 1170},
        {u"eleven A.M.", 660}, {u"twelve a.m.", 0}, {u"nine thirty pm", 1290},
        // A dash between two sides with their own unit or day half is a range, never one clock.
        {u"9am - 2pm", std::nullopt}, {u"9am-2pm", std::nullopt}, {u"9 am – 2 pm", std::nullopt},
        {u"nine a.m. - two p.m.", std::nullopt}, {u"9 Uhr-12 Uhr", std::nullopt}, {u"9 Uhr – 12 Uhr", std::nullopt},
        {u"9h-11h", std::nullopt}, {u"9-Uhr", 540},
        // French and Polish day halves.
        {u"7 heures du soir", 1140}, {u"sept heures du soir", 1140}, {u"à 5 heures du matin", 300},
        {u"3 heures de l'après-midi", 900}, {u"piąta po południu", 1020},
        {u"o ósmej wieczorem", 1200}, {u"o ósmej rano", 480},
        // Polish hours 21 to 24 in two words; an ordinal names the hour, never the minutes.
        {u"dwudziesta pierwsza", 1260}, {u"dwudziesta druga", 1320}, {u"godzina dwudziesta trzecia", 1380},
        {u"dwudziesta czwarta", 1440}, {u"dwudziesta", 1200}, {u"dziewiąta pierwsza", std::nullopt},
        {u"dziesiąta druga", std::nullopt},
        // An article alone names no hour, nor does a French number word alone after a bound word.
        {u"à un", std::nullopt}, {u"a un", std::nullopt}, {u"um ein", std::nullopt}, {u"un", std::nullopt},
        {u"à trois", std::nullopt}, {u"jusqu'à onze", std::nullopt}, {u"à trois heures", 180}, {u"à 3", 180},
        {u"um drei", 180}, {u"at three", 180}, {u"trois", 180},
        // French minutes from 21 to 59 in words, with hyphen, space or "et"; French hours stay 0 to 24.
        {u"treize heures quarante-cinq", 825}, {u"dix heures trente-cinq", 635}, {u"à onze heures vingt-sept", 687},
        {u"sept heures quarante et un", 461}, {u"dix-huit heures vingt deux", 1102},
        {u"vingt-trois heures cinquante-neuf", 1439}, {u"neuf heures trente-et-un", 571},
        {u"vingt-cinq heures", std::nullopt}, {u"trente-deux", std::nullopt},
        // An English day half in words, as German "morgens" and French "du matin".
        {u"7 in the morning", 420}, {u"from 7 in the morning", 420}, {u"3 in the afternoon", 900},
        {u"eight in the evening", 1200},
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
         {phrase(u"from 9", "09:00", "start"), phrase(u"5", "17:00", "end")}},
        {u"von 9 bis 5 am Release", {phrase(u"von 9", "09:00", "start"), phrase(u"bis 5", "17:00", "end")}},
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
        {u"9 am to 5 pm at the office", {phrase(u"9 am", "09:00", "start"), phrase(u"5 pm", "17:00", "end")}},
        {u"8 am to 10 am", {phrase(u"8 am", "08:00", "start"), phrase(u"10 am", "10:00", "end")}},
        {u"from quarter past 2 to 4pm",
         {phrase(u"from quarter past 2", "14:15", "start"), phrase(u"4pm", "16:00", "end")}},
        {u"de 9h à 10h30", {phrase(u"de 9h", "09:00", "start"), phrase(u"à 10h30", "10:30", "end")}},
        {u"od ósmej do dwunastej spotkania",
         {phrase(u"od ósmej", "08:00", "start"), phrase(u"do dwunastej", "12:00", "end")}},
        // The minutes and seconds of a written clock start no clock of their own.
        {u"Review 10:45 to 12 pm", {phrase(u"10:45", "10:45", "start"), phrase(u"12 pm", "12:00", "end")}},
        {u"Review 10.45 to 12 pm", {phrase(u"12 pm", "12:00", "end")}},
        {u"Deploy at 08:05:30", {phrase(u"at 08:05:30", "08:05", "start")}},
        {u"Standup um 9:15:00 Uhr", {phrase(u"um 9:15:00 Uhr", "09:15", "start")}},
        {u"Release 2.5 nach 10 Uhr", {phrase(u"10 Uhr", "10:00")}},
        // A dotted day half after number words.
        {u"call at eight fifteen p.m. with Tom", {phrase(u"at eight fifteen p.m", "20:15", "start")}},
        {u"Call eight p.m. with Tom", {phrase(u"eight p.m", "20:00")}},
        {u"from 2:30 to five p.m.", {phrase(u"from 2:30", "14:30", "start"), phrase(u"five p.m", "17:00", "end")}},
        // Two clocks with their own unit or day half around a dash are a range; a bare numeric
        // range is not.
        {u"Support 9am - 2pm", {phrase(u"9am", "09:00", "start"), phrase(u"2pm", "14:00", "end")}},
        {u"Support 9 am – 2 pm", {phrase(u"9 am", "09:00", "start"), phrase(u"2 pm", "14:00", "end")}},
        {u"Support 9 a.m. - 2 p.m.", {phrase(u"9 a.m", "09:00", "start"), phrase(u"2 p.m", "14:00", "end")}},
        {u"Schulung 9 Uhr – 12 Uhr", {phrase(u"9 Uhr", "09:00", "start"), phrase(u"12 Uhr", "12:00", "end")}},
        {u"Schulung 9 Uhr-12 Uhr", {phrase(u"9 Uhr", "09:00", "start"), phrase(u"12 Uhr", "12:00", "end")}},
        {u"Atelier 9h-11h", {phrase(u"9h", "09:00", "start"), phrase(u"11h", "11:00", "end")}},
        {u"Workshop 9-12 Uhr", {phrase(u"9", "09:00", "start"), phrase(u"12 Uhr", "12:00", "end")}},
        // French hours after a bound word or before a day half are a clock.
        {u"Appel vers 14 heures", {phrase(u"14 heures", "14:00")}},
        {u"réveil à 5 heures du matin", {phrase(u"à 5 heures du matin", "05:00", "end")}},
        {u"dîner vers 7 heures du soir", {phrase(u"7 heures du soir", "19:00")}},
        {u"Mails avant 9 heures", {phrase(u"9 heures", "09:00")}},
        {u"Appel jusqu'à environ 17 heures", {phrase(u"17 heures", "17:00")}},
        {u"Appel vers 10h", {phrase(u"10h", "10:00")}},
        // French "a" is the verb, and a number word or article alone after a bound word no clock.
        {u"Léa a trois tickets ouverts", {}},
        {u"Léa a un ticket", {}},
        {u"Léa a 2 tickets", {}},
        {u"Léa a 2 heures de retard", {}},
        {u"Léa à trois tickets", {}},
        {u"rendez-vous à trois heures", {phrase(u"à trois heures", "03:00", "end")}},
        {u"a quarter to ten standup", {phrase(u"a quarter to ten", "09:45")}},
        // A range's start without a day half takes the end's where that puts it before the end
        // and less than twelve hours before it.
        {u"from 2 to 4pm", {phrase(u"from 2", "14:00", "start"), phrase(u"4pm", "16:00", "end")}},
        {u"from quarter past 1 to 3pm", {phrase(u"from quarter past 1", "13:15", "start"), phrase(u"3pm", "15:00", "end")}},
        {u"from 9 to 5pm", {phrase(u"from 9", "09:00", "start"), phrase(u"5pm", "17:00", "end")}},
        {u"from 11 to 1pm", {phrase(u"from 11", "11:00", "start"), phrase(u"1pm", "13:00", "end")}},
        {u"from 10 to 11 pm", {phrase(u"from 10", "22:00", "start"), phrase(u"11 pm", "23:00", "end")}},
        {u"from 1 am to 3pm", {phrase(u"from 1 am", "01:00", "start"), phrase(u"3pm", "15:00", "end")}},
        {u"between 2 and 4 pm", {phrase(u"between 2", "14:00", "start"), phrase(u"4 pm", "16:00", "end")}},
        {u"von 2 bis 4 Uhr nachmittags",
         {phrase(u"von 2", "14:00", "start"), phrase(u"bis 4 Uhr nachmittags", "16:00", "end")}},
        {u"von 8 bis 10 Uhr abends", {phrase(u"von 8", "20:00", "start"), phrase(u"bis 10 Uhr abends", "22:00", "end")}},
        {u"de 2 heures à 4 heures de l'après-midi",
         {phrase(u"de 2 heures", "14:00", "start"), phrase(u"à 4 heures de l'après-midi", "16:00", "end")}},
        {u"od 2 do 4 po południu", {phrase(u"od 2", "14:00", "start"), phrase(u"do 4 po południu", "16:00", "end")}},
        // No-break spaces, as pasted from a document, separate words as any space does.
        // Every unit marks a clock without a range word, "o'clock" and "godzina" too.
        {u"Call 9 o'clock with Tom", {phrase(u"9 o'clock", "09:00")}},
        {u"Spotkanie godzina dziewiąta", {phrase(u"godzina dziewiąta", "09:00")}},
        // Phrases that overlap without one covering the other are both kept.
        {u"Standup à onze heures vingt-sept", {phrase(u"à onze heures vingt-sept", "11:27", "end")}},
        {u"Termin halb zehn Uhr vierzig", {phrase(u"halb zehn Uhr", "09:30"), phrase(u"zehn Uhr vierzig", "10:40")}},
        {u"Termin halb zehn Uhr vierzig - 11 Uhr",
         {phrase(u"halb zehn Uhr", "09:30"), phrase(u"zehn Uhr vierzig", "10:40", "start"), phrase(u"11 Uhr", "11:00", "end")}},
        // French minutes above twenty are one clock with their hour, and no part of them another.
        {u"reprise à treize heures quarante-cinq", {phrase(u"à treize heures quarante-cinq", "13:45", "end")}},
        {u"dix heures trente-cinq réunion", {phrase(u"dix heures trente-cinq", "10:35")}},
        {u"de neuf heures vingt et un à dix heures cinquante-deux",
         {phrase(u"de neuf heures vingt et un", "09:21", "start"), phrase(u"à dix heures cinquante-deux", "10:52", "end")}},
        // A clock, an end word or dash and a clock with a day half are a range, whatever comes before.
        {u"Code review 3:30 to 5 pm", {phrase(u"3:30", "15:30", "start"), phrase(u"5 pm", "17:00", "end")}},
        {u"Deploy between 2:15-3:45pm", {phrase(u"between 2:15", "14:15", "start"), phrase(u"3:45pm", "15:45", "end")}},
        {u"Pairing half past 2 to 4 pm", {phrase(u"half past 2", "14:30", "start"), phrase(u"4 pm", "16:00", "end")}},
        {u"Support 9:30 to 5 pm", {phrase(u"9:30", "09:30", "start"), phrase(u"5 pm", "17:00", "end")}},
        {u"Review 1:30 bis 3 Uhr nachmittags",
         {phrase(u"1:30", "13:30", "start"), phrase(u"bis 3 Uhr nachmittags", "15:00", "end")}},
        {u"Réunion 2h30 à 4 heures de l'après-midi",
         {phrase(u"2h30", "14:30", "start"), phrase(u"à 4 heures de l'après-midi", "16:00", "end")}},
        {u"Spotkanie 2:30 do 4 po południu", {phrase(u"2:30", "14:30", "start"), phrase(u"do 4 po południu", "16:00", "end")}},
        {u"Review 10:45 and 12 pm", {phrase(u"10:45", "10:45"), phrase(u"12 pm", "12:00")}},
        // A start that names its own morning keeps it.
        {u"from 7 in the morning until 9pm",
         {phrase(u"from 7 in the morning", "07:00", "start"), phrase(u"until 9pm", "21:00", "end")}},
        {u"um 7 Uhr morgens bis 9 Uhr abends",
         {phrase(u"um 7 Uhr morgens", "07:00", "start"), phrase(u"bis 9 Uhr abends", "21:00", "end")}},
        // An end without a day half that would lie before a start in the afternoon takes the
        // afternoon where that puts it less than twelve hours after the start.
        {u"Demo from 2 pm to 4:15", {phrase(u"from 2 pm", "14:00", "start"), phrase(u"4:15", "16:15", "end")}},
        {u"Pairing von 14 Uhr bis 4", {phrase(u"von 14 Uhr", "14:00", "start"), phrase(u"bis 4", "16:00", "end")}},
        {u"Atelier de 15h à 6h", {phrase(u"de 15h", "15:00", "start"), phrase(u"à 6h", "18:00", "end")}},
        {u"dyżur od 13 do 5", {phrase(u"od 13", "13:00", "start"), phrase(u"do 5", "17:00", "end")}},
        {u"Pairing von 9 bis 5", {phrase(u"von 9", "09:00", "start"), phrase(u"bis 5", "17:00", "end")}},
        {u"Release from 9 pm to 1", {phrase(u"from 9 pm", "21:00", "start"), phrase(u"1", "01:00", "end")}},
        // Polish "a" closes a between-range; the French verb rule is French.
        {u"Konsultacje między 14 a 15", {phrase(u"między 14", "14:00", "start"), phrase(u"a 15", "15:00", "end")}},
        {u"Spotkanie między 8:15 a 9:45", {phrase(u"między 8:15", "08:15", "start"), phrase(u"a 9:45", "09:45", "end")}},
        {u"Dyżur miedzy 9 a 11:30 w biurze", {phrase(u"miedzy 9", "09:00", "start"), phrase(u"a 11:30", "11:30", "end")}},
        // A day of the month is no clock, nor is the start of a range that ends on one.
        {u"Sprint from 12 to 19 May", {}},
        {u"urlop od 12 do 16 czerwca", {}},
        {u"Urlaub vom 12. bis 19. Mai", {}},
        {u"Deadline bis 12 Mai, Abgabe bis 12 Uhr", {phrase(u"bis 12 Uhr", "12:00", "end")}},
        {u"congés jusqu'à 3 mars", {}},
        {u"Release on 12th May at 9", {phrase(u"at 9", "09:00", "start")}},
        {u"until 14 Feb at 3pm", {phrase(u"at 3pm", "15:00", "start")}},
        {u"between 3 and 5 Sept", {}},
        // A clock written right after a date is the clock; the date is none.
        {u"Export done 2025-03-14T09:45", {phrase(u"09:45", "09:45")}},
        {u"Meeting on 03/14/2025:09:45", {phrase(u"09:45", "09:45")}},
        {u"Backup 14.03.2025 09:45", {phrase(u"09:45", "09:45")}},
        {u"Backup 2025-03-14.09:45", {phrase(u"09:45", "09:45")}},
        {u"Log 2025-03-14 09:45:30", {phrase(u"09:45:30", "09:45")}},
        {u"Abgabe bis 14.03.2025", {}},
        // French hours: a dash range of hours is two clocks, after "pendant", "pour" or "durant"
        // a length in words as in digits.
        {u"Atelier 14-16 heures", {phrase(u"14", "14:00", "start"), phrase(u"16 heures", "16:00", "end")}},
        {u"Travail 8-12 heures au bureau", {phrase(u"8", "08:00", "start"), phrase(u"12 heures", "12:00", "end")}},
        {u"Atelier 14-16h", {phrase(u"14", "14:00", "start"), phrase(u"16h", "16:00", "end")}},
        {u"2-3 heures de travail", {}},
        {u"pendant trois heures", {}},
        {u"pour quatre heures de code", {}},
        {u"durant vingt-quatre heures", {}},
        {u"pendant 2-3 heures", {}},
        {u"pendant 2 heures 30", {}},
        {u"Review um 9\u00A0Uhr\u00A030, Abgabe bis halb\u202Ffünf",
         {phrase(u"um 9\u00A0Uhr\u00A030", "09:30", "start"), phrase(u"bis halb\u202Ffünf", "04:30", "end")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(AIEntryClockEvidence::phrases(QString::fromUtf16(c.text)), c.phrases);
    }
    EXPECT_TRUE(AIEntryClockEvidence::phrases(QString(QString(29996, u' ') + u"um 9")).size() == 1);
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


struct PhraseCase {
    const char16_t* text;
    std::vector<Phrase> phrases;
};

void expectPhrases(std::initializer_list<PhraseCase> cases)
{
    for (const PhraseCase& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(AIEntryClockEvidence::phrases(QString::fromUtf16(c.text)), c.phrases);
    }
}

struct ParseCase {
    const char16_t* phrase;
    std::optional<int> minute;
};

void expectMinutes(std::initializer_list<ParseCase> cases)
{
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.phrase).toStdString());
        EXPECT_EQ(AIEntryClockEvidence::parse(QString::fromUtf16(c.phrase)), c.minute);
    }
}

TEST(AIEntryClockEvidence, ReadsABareHourAnEndWordAndAClockWithADayHalfAsARange)
{
    expectPhrases({
        {u"Support 9 to 5 pm", {phrase(u"9", "09:00", "start"), phrase(u"5 pm", "17:00", "end")}},
        {u"Review 11 to 1 pm", {phrase(u"11", "11:00", "start"), phrase(u"1 pm", "13:00", "end")}},
        {u"Lunch 12 to 1 pm", {phrase(u"12", "12:00", "start"), phrase(u"1 pm", "13:00", "end")}},
        {u"Standup 8 to 9 am", {phrase(u"8", "08:00", "start"), phrase(u"9 am", "09:00", "end")}},
        {u"Support 9 to 5pm", {phrase(u"9", "09:00", "start"), phrase(u"5pm", "17:00", "end")}},
        {u"Support 9 until 5 p.m. daily", {phrase(u"9", "09:00", "start"), phrase(u"until 5 p.m", "17:00", "end")}},
        {u"Workshop 2-4 pm", {phrase(u"2", "14:00", "start"), phrase(u"4 pm", "16:00", "end")}},
        {u"Support 9-5 pm", {phrase(u"9", "09:00", "start"), phrase(u"5 pm", "17:00", "end")}},
        {u"Support 9 – 5 pm", {phrase(u"9", "09:00", "start"), phrase(u"5 pm", "17:00", "end")}},
        {u"Call at 5 to 9 p.m.", {phrase(u"at 5", "17:00", "start"), phrase(u"9 p.m", "21:00", "end")}},
        {u"Meeting 10 to 12 pm", {phrase(u"10", "10:00", "start"), phrase(u"12 pm", "12:00", "end")}},
        {u"Workshop 9–11 am", {phrase(u"9", "09:00", "start"), phrase(u"11 am", "11:00", "end")}},
        {u"Workshop 2 bis 4 Uhr nachmittags",
         {phrase(u"2", "14:00", "start"), phrase(u"bis 4 Uhr nachmittags", "16:00", "end")}},
        {u"Schulung 8 bis 10 Uhr abends", {phrase(u"8", "20:00", "start"), phrase(u"bis 10 Uhr abends", "22:00", "end")}},
        {u"Atelier 2 à 4 heures de l'après-midi",
         {phrase(u"2", "14:00", "start"), phrase(u"à 4 heures de l'après-midi", "16:00", "end")}},
        {u"Réunion 9 à 11 heures du matin", {phrase(u"9", "09:00", "start"), phrase(u"à 11 heures du matin", "11:00", "end")}},
        {u"Spotkanie 2 do 4 po południu", {phrase(u"2", "14:00", "start"), phrase(u"do 4 po południu", "16:00", "end")}},
        {u"Dyżur 8 do 10 rano", {phrase(u"8", "08:00", "start"), phrase(u"do 10 rano", "10:00", "end")}},
        // The minute form stays for minutes in words, for minutes that are no hour of a day half,
        // and where the end names no day half.
        {u"Call at ten to five pm", {phrase(u"at ten to five pm", "16:50", "start")}},
        {u"Call at twenty to three", {phrase(u"at twenty to three", "02:40", "start")}},
        {u"Call at 20 to 3 pm", {phrase(u"at 20 to 3 pm", "14:40", "start")}},
        {u"Call at 5 to 9", {phrase(u"at 5 to 9", "08:55", "start")}},
        {u"Daily um viertel vor 10", {phrase(u"um viertel vor 10", "09:45", "start")}},
        {u"Anruf um 20 nach 3", {phrase(u"um 20 nach 3", "03:20", "start")}},
        {u"Workshop 9-12 Uhr", {phrase(u"9", "09:00", "start"), phrase(u"12 Uhr", "12:00", "end")}},
        {u"2 Tickets bis 5 pm", {phrase(u"bis 5 pm", "17:00", "end")}},
    });
    expectMinutes({
        {u"9 to 5 pm", std::nullopt}, {u"11 to 1 pm", std::nullopt}, {u"8 to 9 am", std::nullopt},
        {u"ten to five pm", 1010}, {u"20 to 3 pm", 880}, {u"at 5 to 9", 535}, {u"45 to 12 pm", 1395},
    });
}

TEST(AIEntryClockEvidence, ReadsFrenchMinutesInTheFeminine)
{
    expectMinutes({
        {u"quatorze heures vingt et une", 861}, {u"dix heures trente et une", 631},
        {u"sept heures quarante et une", 461}, {u"onze heures cinquante et une", 711},
        {u"neuf heures trente-et-une", 571}, {u"14 heures vingt et une", 861},
        // The masculine as before; the feminine names the minutes, never the hour.
        {u"sept heures quarante et un", 461}, {u"vingt et un", 1260}, {u"vingt et une heures", std::nullopt},
        {u"trente et une", std::nullopt}, {u"à une heure", 60},
        // The same minutes in the other languages.
        {u"vierzehn Uhr einundzwanzig", 861}, {u"two twenty-one pm", 861}, {u"14:21", 861},
    });
    expectPhrases({
        {u"Appel à quatorze heures vingt et une", {phrase(u"à quatorze heures vingt et une", "14:21", "end")}},
        {u"de dix heures trente et une à onze heures",
         {phrase(u"de dix heures trente et une", "10:31", "start"), phrase(u"à onze heures", "11:00", "end")}},
    });
}

TEST(AIEntryClockEvidence, ReadsNoClockFromDecimalsVersionsPricesPercentagesAndMeasures)
{
    expectPhrases({
        {u"Updated the SDK from 3.8.1 to 3.9.0", {}},
        {u"Angebot von 19,99 bis 24,99 Euro", {}},
        {u"Umsatz um 12,5 % gestiegen", {}},
        {u"Taux de 2,5 à 3 %", {}},
        {u"Rabat od 7,50 zł", {}},
        {u"wersja 2.4 do 3.1", {}},
        {u"weighed at 3.5 kg", {}},
        {u"Preis von 19 bis 24 Euro", {}},
        {u"Umsatz um 12 % gestiegen", {}},
        {u"price went up to 12%", {}},
        {u"Lunch from $12 to $15", {}},
        {u"Tarif à 15 €", {}},
        {u"Cena do 20 zł", {}},
        {u"Upload bis 2,5 GB", {}},
        {u"Rechnung um 19.99 Euro gekürzt", {}},
        {u"weighed at 5 kg", {}},
        {u"from 3.9 to 3.10", {}},
        {u"Version 2.10 bis 2.12", {}},
        {u"at 1.000 people", {}},
        {u"Release 2.5 nach 10 Uhr", {phrase(u"10 Uhr", "10:00")}},
        // A clock with a dot stays one, with its unit or before a sentence's end as well.
        {u"Daily um 9.30", {phrase(u"um 9.30", "09:30", "start")}},
        {u"call at 10.15", {phrase(u"at 10.15", "10:15", "start")}},
        {u"Review um 9.30 Uhr, Abgabe 5 %", {phrase(u"um 9.30 Uhr", "09:30", "start")}},
        {u"Réunion à 9.30", {phrase(u"à 9.30", "09:30", "end")}},
        {u"Spotkanie od 9.15 do 10.45", {phrase(u"od 9.15", "09:15", "start"), phrase(u"do 10.45", "10:45", "end")}},
        {u"Call at 3 pm about the 5 % discount", {phrase(u"at 3 pm", "15:00", "start")}},
        // Letters right after the digits of a decimal leave it a decimal: a speed, a length, a unit.
        {u"Video at 1.5x", {}},
        {u"Zoom um 1,5x", {}},
        {u"Call at 2.5h", {}},
        {u"Vidéo à 1.5x", {}},
        {u"Wideo do 1,5x", {}},
        {u"Replay at 1.25x speed", {}},
        {u"Termin um 9.30Uhr", {}},
        // A dotted clock with its day half attached stays a clock.
        {u"call at 10.15am", {phrase(u"at 10.15am", "10:15", "start")}},
        {u"call at 10.15pm today", {phrase(u"at 10.15pm", "22:15", "start")}},
        {u"call at 10.15a.m. sharp", {phrase(u"at 10.15a.m", "10:15", "start")}},
    });
}

TEST(AIEntryClockEvidence, ReadsNoClockFromAnId)
{
    expectPhrases({
        {u"Moved cards @5 to @8", {}},
        {u"Ticket #12 to #15 done", {}},
        {u"Karten @5 bis @8 verschoben", {}},
        {u"tickets #12 à #15", {}},
        {u"zadania #12 do #15", {}},
        {u"Ticket #12 to 15 done", {}},
        {u"PR #42 at 3pm", {phrase(u"at 3pm", "15:00", "start")}},
        {u"Ticket #3 bis 17 Uhr", {phrase(u"bis 17 Uhr", "17:00", "end")}},
    });
}

TEST(AIEntryClockEvidence, ReadsGermanAmAfterAClockAsOn)
{
    expectPhrases({
        {u"Arzt um 12 Uhr am Montag", {phrase(u"um 12 Uhr", "12:00", "start")}},
        {u"Anruf um 12:15 Uhr am Mittwoch", {phrase(u"um 12:15 Uhr", "12:15", "start")}},
        {u"Arzt um 12 am Montag", {phrase(u"um 12", "12:00", "start")}},
        {u"Abgabe bis 12 am 3. Mai", {phrase(u"bis 12", "12:00", "end")}},
        {u"Von 10 bis 12 am Projekt gearbeitet", {phrase(u"Von 10", "10:00", "start"), phrase(u"bis 12", "12:00", "end")}},
        {u"Treffen um 9 Uhr am Bahnhof", {phrase(u"um 9 Uhr", "09:00", "start")}},
        {u"von 9 bis 12 am Freitag", {phrase(u"von 9", "09:00", "start"), phrase(u"bis 12", "12:00", "end")}},
        {u"Ich arbeite bis 12 am Nachmittag", {phrase(u"bis 12", "12:00", "end")}},
        // English "am" after a clock is the morning, before a weekday too.
        {u"Call at 12 am Friday", {phrase(u"at 12 am", "00:00", "start")}},
        {u"Deploy at 12 am on Monday", {phrase(u"at 12 am", "00:00", "start")}},
        {u"Backup 12 am Monday", {phrase(u"12 am", "00:00")}},
        {u"Call at 12 am London time", {phrase(u"at 12 am", "00:00", "start")}},
        {u"from 9 am to 5 pm", {phrase(u"from 9 am", "09:00", "start"), phrase(u"5 pm", "17:00", "end")}},
        // A number after German "am" is the day of the month, and after a day half no minutes.
        {u"Termin um 9 am 3.", {phrase(u"um 9", "09:00", "start")}},
        {u"Abgabe bis 10 am 12.", {phrase(u"bis 10", "10:00", "end")}},
        {u"Treffen um 12 am 5.", {phrase(u"um 12", "12:00", "start")}},
        {u"Call at 12 am 5", {phrase(u"at 12 am", "00:00", "start")}},
        {u"Call at 9 a.m. 3 people joined", {phrase(u"at 9 a.m", "09:00", "start")}},
        {u"Deploy at 3 pm 15 servers", {phrase(u"at 3 pm", "15:00", "start")}},
        {u"Call at nine am five people", {phrase(u"at nine am", "09:00", "start")}},
    });
    expectMinutes({
        {u"12 Uhr am", std::nullopt}, {u"um 12 Uhr", 720}, {u"12 am", 0},
        {u"9 am 3", std::nullopt}, {u"12 am 5", std::nullopt}, {u"12 a.m. 5", std::nullopt},
        {u"3 pm 15", std::nullopt}, {u"nine am five", std::nullopt}, {u"3pm 15", std::nullopt},
    });
}

TEST(AIEntryClockEvidence, ReadsNoClockFromADayWithoutAYear)
{
    expectPhrases({
        {u"Messe vom 3.6. bis 7.6.", {}},
        {u"Abgabe bis 1.4. erledigen", {}},
        {u"Urlaub vom 03.06. bis 07.06.", {}},
        {u"Abgabe bis 10.12. fertig machen", {}},
        {u"Salon du 3.6. au 7.6.", {}},
        {u"urlop od 3.6. do 7.6.", {}},
        // A clock with a dot at the end of a sentence stays a clock.
        {u"Daily um 9.15. Danach Mails", {phrase(u"um 9.15", "09:15", "start")}},
        {u"Standup um 9.05. Dann Mails", {phrase(u"um 9.05", "09:05", "start")}},
        {u"Abgabe bis 14.03.2025", {}},
    });
}

TEST(AIEntryClockEvidence, ReadsNoClockFromAColonClockWhoseMinutesDoNotParse)
{
    expectPhrases({
        {u"Call at 3:75 pm", {}},
        {u"Meeting at 10:90", {}},
        {u"Treffen um 9:60 Uhr", {}},
        {u"Réunion à 10:75", {}},
        {u"Spotkanie od 8:99", {}},
        {u"Treffen um 10.90 Uhr", {}},
        {u"Call at 3:45 pm", {phrase(u"at 3:45 pm", "15:45", "start")}},
        {u"Treffen um 9:59 Uhr", {phrase(u"um 9:59 Uhr", "09:59", "start")}},
    });
}

TEST(AIEntryClockEvidence, ListsOneClockOnce)
{
    expectPhrases({
        {u"Bus at a quarter past 7 in the morning", {phrase(u"at a quarter past 7 in the morning", "07:15", "start")}},
        {u"Train from a quarter past 7 in the evening",
         {phrase(u"from a quarter past 7 in the evening", "19:15", "start")}},
        {u"Bus à dix-sept heures vingt-cinq du soir", {phrase(u"à dix-sept heures vingt-cinq du soir", "17:25", "end")}},
        // Two clocks that overlap stay two.
        {u"Termin halb zehn Uhr vierzig", {phrase(u"halb zehn Uhr", "09:30"), phrase(u"zehn Uhr vierzig", "10:40")}},
    });
    expectMinutes({{u"at a quarter past 7 in the morning", 435}});
}

TEST(AIEntryClockEvidence, ReadsNoClockFromAQuantity)
{
    expectPhrases({
        // A unit sign, a unit symbol of any prefix, a unit, currency or multiplier word.
        {u"Heated to 20°C", {}},
        {u"Heated to 20 °C", {}},
        {u"Tested up to 5 kHz", {}},
        {u"Painted up to 3 m²", {}},
        {u"Capped at 12 GB", {}},
        {u"Set to 10 mA", {}},
        {u"Budget up to 2 million dollars", {}},
        {u"Raised to 5 bn", {}},
        {u"Rates at 12 percent", {}},
        {u"Rates at 9 per cent", {}},
        {u"from 10 to 20 dollars", {}},
        {u"between 3 and 5 kilometers", {}},
        {u"bis 20 °C erhitzt", {}},
        {u"Test bis 5 kHz", {}},
        {u"Streichen bis 3 m²", {}},
        {u"Budget bis 2 Mio. Euro", {}},
        {u"Budget bis 5 Milliarden", {}},
        {u"bis drei Millionen", {}},
        {u"bis 20 Grad", {}},
        {u"um 2 Mrd. gekürzt", {}},
        {u"zwischen 3 und 5 Kilometern", {}},
        {u"von 3km bis 5km", {}},
        {u"Chauffé jusqu'à 20 °C", {}},
        {u"Testé à 5 kHz", {}},
        {u"Peindre jusqu'à 3 m²", {}},
        {u"Budget jusqu'à 5 millions", {}},
        {u"jusqu'à cinq millions", {}},
        {u"jusqu'à 2 milliards d'euros", {}},
        {u"entre 10 et 20 euros", {}},
        {u"à 12 degrés", {}},
        {u"Ogrzać do 20°C", {}},
        {u"Test do 5 kHz", {}},
        {u"Malowanie do 3 m²", {}},
        {u"Budżet do 2 mln zł", {}},
        {u"do 5 milionów", {}},
        {u"do 10 tys. zł", {}},
        {u"do 20 stopni", {}},
        {u"od 3 do 5 km", {}},
        // A fraction or a mixed number.
        {u"Add 3 1/2 cups at 9", {phrase(u"at 9", "09:00", "start")}},
        {u"Cut to 2 1/2 inches", {}},
        {u"Walk at 5 ½ miles", {}},
        {u"Kabel bis 2 1/2 Meter", {}},
        {u"à 2 1/2 litres", {}},
        {u"do 2 1/2 metra", {}},
        // What follows a clock and is no unit leaves it a clock.
        {u"Budget bis 2 Mio. Euro, Call um 14 Uhr", {phrase(u"um 14 Uhr", "14:00", "start")}},
        {u"Sync um 9 QA-Runde", {phrase(u"um 9", "09:00", "start")}},
        {u"Deploy at 9 UTC", {phrase(u"at 9", "09:00", "start")}},
        {u"Call at 3 PM", {phrase(u"at 3 PM", "15:00", "start")}},
        {u"Réunion à 9 h avec Léa", {phrase(u"à 9 h", "09:00", "end")}},
        {u"Spotkanie o godz. 9 w biurze", {phrase(u"o godz. 9", "09:00")}},
    });
}

TEST(AIEntryClockEvidence, ReadsTheStartOfARangeWithoutADayHalf)
{
    expectPhrases({
        {u"Support 10 to 12 o'clock", {phrase(u"10", "10:00", "start"), phrase(u"12 o'clock", "12:00", "end")}},
        {u"Call 3 to 4 o'clock", {phrase(u"3", "03:00", "start"), phrase(u"4 o'clock", "04:00", "end")}},
        {u"Call 14 to 16", {phrase(u"14", "14:00", "start"), phrase(u"16", "16:00", "end")}},
        {u"Review 9.30-10.30am", {phrase(u"9.30", "09:30", "start"), phrase(u"10.30am", "10:30", "end")}},
        {u"Workshop 10 bis 12 Uhr", {phrase(u"10", "10:00", "start"), phrase(u"bis 12 Uhr", "12:00", "end")}},
        {u"Workshop 14-16 Uhr", {phrase(u"14", "14:00", "start"), phrase(u"16 Uhr", "16:00", "end")}},
        {u"Schulung 9.30-10.30 Uhr", {phrase(u"9.30", "09:30", "start"), phrase(u"10.30 Uhr", "10:30", "end")}},
        {u"Atelier 10 à 12 heures", {phrase(u"10", "10:00", "start"), phrase(u"à 12 heures", "12:00", "end")}},
        {u"Atelier 14-16 h", {phrase(u"14", "14:00", "start"), phrase(u"16 h", "16:00", "end")}},
        {u"Atelier 9h30-10h30", {phrase(u"9h30", "09:30", "start"), phrase(u"10h30", "10:30", "end")}},
        {u"Dyżur 10 do 12", {phrase(u"10", "10:00", "start"), phrase(u"do 12", "12:00", "end")}},
        {u"Spotkanie 9.30-10.30 rano", {phrase(u"9.30", "09:30", "start"), phrase(u"10.30 rano", "10:30", "end")}},
        // An end before a start at noon or later is read on the afternoon's clock, where that
        // puts it less than twelve hours after the start.
        {u"Lunch 12 to 1", {phrase(u"12", "12:00", "start"), phrase(u"1", "13:00", "end")}},
        {u"Pairing 12 until 1", {phrase(u"12", "12:00", "start"), phrase(u"until 1", "13:00", "end")}},
        {u"Mittag 12 bis 1", {phrase(u"12", "12:00", "start"), phrase(u"bis 1", "13:00", "end")}},
        {u"Déjeuner 12 à 1 heure", {phrase(u"12", "12:00", "start"), phrase(u"à 1 heure", "13:00", "end")}},
        {u"Obiad od 12 do 1", {phrase(u"od 12", "12:00", "start"), phrase(u"do 1", "13:00", "end")}},
        // Minutes counted to an hour stay one clock, and a bare numeric range none.
        {u"Call at 5 to 9", {phrase(u"at 5 to 9", "08:55", "start")}},
        {u"Call at 20 to 3 o'clock", {phrase(u"at 20 to 3 o'clock", "02:40", "start")}},
        {u"Tickets 9-10 erledigt", {}},
    });
    expectMinutes({{u"10 to 12 o'clock", std::nullopt}, {u"3 to 4 o'clock", std::nullopt}, {u"ten to twelve o'clock", 710}});
}

TEST(AIEntryClockEvidence, ReadsTheNumberAfterAMonthOrAFrenchWeekdayAsADay)
{
    expectPhrases({
        {u"Review on March 7 3 pm", {phrase(u"3 pm", "15:00")}},
        {u"Kickoff Oct 2 10 am", {phrase(u"10 am", "10:00")}},
        {u"Deploy Sep 25 10:36:28", {phrase(u"10:36:28", "10:36")}},
        {u"until March 15 at 3pm", {phrase(u"at 3pm", "15:00", "start")}},
        {u"Offsite Aug 8 - 12", {}},
        {u"Abnahme Februar 15 um 9 Uhr", {phrase(u"um 9 Uhr", "09:00", "start")}},
        {u"Release Aug 8 14 Uhr", {phrase(u"14 Uhr", "14:00")}},
        {u"Review Mai 12 Uhr", {phrase(u"12 Uhr", "12:00")}},
        {u"vendredi 15 à 16h", {phrase(u"à 16h", "16:00", "end")}},
        {u"jeudi 15 à 8h", {phrase(u"à 8h", "08:00", "end")}},
        {u"le 16 à 18h", {phrase(u"à 18h", "18:00", "end")}},
        {u"du 13 au 18 à 9h", {phrase(u"à 9h", "09:00", "end")}},
        {u"le 15 à 8 heures du matin", {phrase(u"à 8 heures du matin", "08:00", "end")}},
        {u"jeudi 15 à 7 heures du soir", {phrase(u"à 7 heures du soir", "19:00", "end")}},
        {u"13h30 samedi 21 septembre", {phrase(u"13h30", "13:30")}},
        {u"Pia, Lip 18, 2014 19:00", {phrase(u"19:00", "19:00")}},
        {u"marzec 3 15:00", {phrase(u"15:00", "15:00")}},
        {u"Luty 15 do 17:00", {phrase(u"do 17:00", "17:00", "end")}},
        {u"Sierpień 8 o 10:30", {phrase(u"o 10:30", "10:30")}},
        {u"Sierpień 8 9 rano", {phrase(u"9 rano", "09:00")}},
        {u"Luty 15 8 wieczorem", {phrase(u"8 wieczorem", "20:00")}},
    });
}

TEST(AIEntryClockEvidence, ReadsTheMinutesAfterASpacedOrGluedMark)
{
    expectPhrases({
        {u"Réunion à 9 h 05", {phrase(u"à 9 h 05", "09:05", "end")}},
        {u"Réunion 11 h 30", {phrase(u"11 h 30", "11:30")}},
        {u"Réunion de 9 h 15 à 10 h 45", {phrase(u"de 9 h 15", "09:15", "start"), phrase(u"à 10 h 45", "10:45", "end")}},
        {u"Appel vers 14 h 30", {phrase(u"14 h 30", "14:30")}},
        {u"Standup 10 h 36", {phrase(u"10 h 36", "10:36")}},
        {u"Meet at 10h pm", {phrase(u"at 10h pm", "22:00", "start")}},
        {u"Sync 10h am", {phrase(u"10h am", "10:00")}},
        {u"Termin ab 14Uhr", {phrase(u"ab 14Uhr", "14:00", "start")}},
        {u"Spotkanie o godz. 9.30", {phrase(u"o godz. 9.30", "09:30")}},
        {u"Spotkanie do godz. 17", {phrase(u"do godz. 17", "17:00", "end")}},
        // Hours with "h" are a length unless something says they are a clock.
        {u"Call 2 h", {}},
        {u"Réunion de 2 h", {}},
        // Minutes that do not read leave no clock, spaced or glued to the day half.
        {u"Sync at 11:75am", {}},
        {u"Sync at 10:90pm", {}},
        {u"Call at 3:60PM", {}},
        {u"Termin um 9:75Uhr", {}},
        {u"Réunion à 9h75", {}},
        {u"Spotkanie o 8:99 rano", {}},
    });
    expectMinutes({{u"9 h 05", 545}, {u"à 11 h 30", 690}, {u"11:75am", std::nullopt}, {u"godz. 9.30", 570}});
}

TEST(AIEntryClockEvidence, KeepsCommaClocksAndFractionalSeconds)
{
    expectPhrases({
        {u"Termin ab 14,15 Uhr", {phrase(u"ab 14,15 Uhr", "14:15", "start")}},
        {u"Abgabe bis 9,30 Uhr", {phrase(u"bis 9,30 Uhr", "09:30", "end")}},
        {u"Crash um 14:02:33.517", {phrase(u"um 14:02:33.517", "14:02", "start")}},
        {u"Crash at 14:02:33.517", {phrase(u"at 14:02:33.517", "14:02", "start")}},
        {u"Logged 2003-09-25 10:49:41,502", {phrase(u"10:49:41,502", "10:49")}},
        {u"Export Jan 1 1999 11:23:34.578", {phrase(u"11:23:34.578", "11:23")}},
        {u"Panne à 14:02:33.517", {phrase(u"à 14:02:33.517", "14:02", "end")}},
        {u"Awaria o 14:02:33.517", {phrase(u"o 14:02:33.517", "14:02")}},
        // A comma before one digit or without a clock word stays a decimal.
        {u"Termin um 9,5 Uhr", {}},
        {u"Umsatz um 14,15 gestiegen", {}},
        // Forms left out on purpose stay out.
        {u"Spotkanie o 11", {}},
        {u"Lunch at noon", {}},
        {u"Déjeuner à midi", {}},
        {u"Mittagessen am Mittag", {}},
        {u"Spotkanie w południe", {}},
        // The French example of the entry window reads.
        {u"support avec @Mira jusqu'à douze heures", {phrase(u"jusqu'à douze heures", "12:00")}},
    });
}

// Neighbouring forms from public time parser corpora (the test corpora of Duckling in German,
// French, Polish and English, and of dateutil's parser), with the times these rules give them.
TEST(AIEntryClockEvidence, ReadsTheFormsOfPublicTimeParserCorpora)
{
    expectPhrases({
        {u"gegen 15 Uhr", {phrase(u"15 Uhr", "15:00")}},
        {u"um ca 15h", {phrase(u"15h", "15:00")}},
        {u"nach 14h", {phrase(u"14h", "14:00")}},
        {u"bis 11h vormittags", {phrase(u"bis 11h vormittags", "11:00", "end")}},
        {u"um 10.10", {phrase(u"um 10.10", "10:10", "start")}},
        {u"17h10", {phrase(u"17h10", "17:10")}},
        {u"18:30h - 19:00h", {phrase(u"18:30h", "18:30", "start"), phrase(u"19:00h", "19:00", "end")}},
        {u"16 Uhr CET", {phrase(u"16 Uhr", "16:00")}},
        {u"donnerstag 8:00 GMT", {phrase(u"8:00", "08:00")}},
        {u"9:30 - 11:00", {phrase(u"9:30", "09:30", "start"), phrase(u"11:00", "11:00", "end")}},
        {u"11:30-13:30", {phrase(u"11:30", "11:30", "start"), phrase(u"13:30", "13:30", "end")}},
        {u"zwischen 9:30 und 11:00", {phrase(u"zwischen 9:30", "09:30", "start"), phrase(u"11:00", "11:00", "end")}},
        {u"à environ 15 heures", {phrase(u"15 heures", "15:00")}},
        {u"15H00", {phrase(u"15H00", "15:00")}},
        {u"à quinze heures trente", {phrase(u"à quinze heures trente", "15:30", "end")}},
        {u"demain à 11H", {phrase(u"à 11H", "11:00", "end")}},
        {u"de 9 heures 30 à 11h", {phrase(u"de 9 heures 30", "09:30", "start"), phrase(u"à 11h", "11:00", "end")}},
        {u"entre 9h30 et 11h", {phrase(u"entre 9h30", "09:30", "start"), phrase(u"11h", "11:00", "end")}},
        {u"9h30 - 11h00", {phrase(u"9h30", "09:30", "start"), phrase(u"11h00", "11:00", "end")}},
        {u"avant 16h", {phrase(u"16h", "16:00")}},
        {u"le 20 à partir de 10h", {phrase(u"à partir de 10h", "10:00", "start")}},
        {u"8h du soir", {phrase(u"8h du soir", "20:00")}},
        {u"à seize heures CET", {phrase(u"à seize heures", "16:00", "end")}},
        {u"o 3 rano", {phrase(u"o 3 rano", "03:00")}},
        {u"3:18 rano", {phrase(u"3:18 rano", "03:18")}},
        {u"o 3 po południu", {phrase(u"o 3 po południu", "15:00")}},
        {u"9 wieczorem", {phrase(u"9 wieczorem", "21:00")}},
        {u"15:23:24", {phrase(u"15:23:24", "15:23")}},
        {u"21 lipca, 18:00", {phrase(u"18:00", "18:00")}},
        {u"do godz. 17:30", {phrase(u"do godz. 17:30", "17:30", "end")}},
        {u"10:00a.m", {phrase(u"10:00a.m", "10:00")}},
        {u"10:00p.m.", {phrase(u"10:00p.m", "22:00")}},
        {u"12:08 PM", {phrase(u"12:08 PM", "12:08")}},
        {u"0:01:02 on July 4", {phrase(u"0:01:02", "00:01")}},
        {u"July 4, 1976 12:01:02 am", {phrase(u"12:01:02 am", "00:01")}},
        {u"Tue Apr 4 00:22:12 PDT 1995", {phrase(u"00:22:12", "00:22")}},
        {u"November 5, 1994, 8:15:30 am EST", {phrase(u"8:15:30 am", "08:15")}},
        {u"2014 January 19 09:00 UTC", {phrase(u"09:00", "09:00")}},
        {u"1996.07.10 AD at 15:08:56 PDT", {phrase(u"at 15:08:56", "15:08", "start")}},
    });
}

// A number of days, weeks, months, years, hours or minutes counts them, though a range word stands
// before it; the durations the text states stay durations.
TEST(AIEntryClockEvidence, ReadsNoClockFromASpanOfTime)
{
    expectPhrases({
        {u"Support contract up to 3 days of work", {}},
        {u"Estimate from 2 to 3 weeks for the port", {}},
        {u"Retention from 1 to 2 years in the archive", {}},
        {u"Break up to 3 hrs", {}},
        {u"Kids from 3 to 5 years old", {}},
        {u"Lieferung bis 5 Tage nach Bestellung", {}},
        {u"Aufbewahrung bis 2 Jahre vereinbart", {}},
        {u"Laufzeit von 6 bis 12 Monate verlängert", {}},
        {u"Pause bis 5 Std.", {}},
        {u"Livraison de 3 à 5 jours ouvrés", {}},
        {u"Enfants de 3 à 5 ans", {}},
        {u"Contrat de 6 à 12 mois signé", {}},
        {u"Délai jusqu'à 3 sem.", {}},
        {u"Dostawa do 5 dni roboczych", {}},
        {u"Umowa od 6 do 12 miesięcy", {}},
        {u"Gwarancja do 2 lat", {}},
        // "godz." after a number counts hours; before it, it names the clock.
        {u"Przerwa do 3 godz.", {}},
        {u"Przerwa do godz. 13", {phrase(u"do godz. 13", "13:00", "end")}},
        {u"Call for 30 minutes at 9 am", {phrase(u"at 9 am", "09:00", "start")}},
        {u"Review 1,5h bis 17 Uhr", {phrase(u"bis 17 Uhr", "17:00", "end")}},
    });
    EXPECT_EQ(AIEntryDurationEvidence::phrases(u"Call for 30 minutes at 9 am"),
              std::vector<AIEntryDurationEvidence::Phrase>({{QStringLiteral("30 minutes"), 30}}));
}

// The unit may be written onto the digits of one side; a day half, "h" and "Uhr" so written stay
// a clock's.
TEST(AIEntryClockEvidence, ReadsARangeWithAUnitGluedToASideAsAQuantity)
{
    expectPhrases({
        {u"Weight from 2 to 3kg", {}},
        {u"Disk from 2 to 3GB", {}},
        {u"Speedup from 2 to 3x after caching", {}},
        {u"Gewicht von 2 bis 3kg", {}},
        {u"Upload von 5 bis 10MB", {}},
        {u"Poids de 2 à 3kg", {}},
        {u"Trajet de 5 à 10km", {}},
        {u"Waga od 2 do 3kg", {}},
        {u"Przerwa od 5 do 10min", {}},
        {u"Demo from 2 to 3pm", {phrase(u"from 2", "14:00", "start"), phrase(u"3pm", "15:00", "end")}},
        {u"Termin von 9 bis 14Uhr", {phrase(u"von 9", "09:00", "start"), phrase(u"bis 14Uhr", "14:00", "end")}},
        {u"Réunion de 9h à 14h30", {phrase(u"de 9h", "09:00", "start"), phrase(u"à 14h30", "14:30", "end")}},
    });
}

// Any currency's ISO code before the number makes it a price, and the range it opens prices too.
TEST(AIEntryClockEvidence, ReadsNoClockAfterACurrencyCode)
{
    expectPhrases({
        {u"Price USD 10 to 12 per seat", {}},
        {u"Fee SEK 5 to 7", {}},
        {u"Preis CHF 5 bis 10", {}},
        {u"Budget EUR 10 bis 12", {}},
        {u"Kosten CZK 5 bis 10", {}},
        {u"Prix EUR 10 à 12", {}},
        {u"Prix JPY 10 à 12", {}},
        {u"Cena PLN 5 do 10", {}},
        {u"Koszt NOK 5 do 10", {}},
        // A word in capitals that is no currency leaves the clocks.
        {u"Call SAP 5 to 7 pm", {phrase(u"5", "17:00", "start"), phrase(u"7 pm", "19:00", "end")}},
    });
}

// A start written with a dotted day half, a dotted end after a dash, and a dotted or comma start
// before an end word whose clock has minutes too.
TEST(AIEntryClockEvidence, ReadsTheSidesOfRangesWrittenWithDotsOrCommas)
{
    expectPhrases({
        {u"Set up meeting 1p.m. to 4 with sales", {phrase(u"1p.m", "13:00", "start"), phrase(u"4", "16:00", "end")}},
        {u"Set up meeting 1:30p.m. to 4!", {phrase(u"1:30p.m", "13:30", "start"), phrase(u"4", "16:00", "end")}},
        {u"Meeting 2 p.m. to 4:15 with legal", {phrase(u"2 p.m", "14:00", "start"), phrase(u"4:15", "16:15", "end")}},
        {u"Shift 11 a.m. to 1 at the desk", {phrase(u"11 a.m", "11:00", "start"), phrase(u"1", "13:00", "end")}},
        {u"Meeting 9 a.m. until 11", {phrase(u"9 a.m", "09:00", "start"), phrase(u"until 11", "11:00", "end")}},
        {u"Work 9.00-17.00 in the office", {phrase(u"9.00", "09:00", "start"), phrase(u"17.00", "17:00", "end")}},
        {u"Schicht 18:10 - 22.32 in der Halle", {phrase(u"18:10", "18:10", "start"), phrase(u"22.32", "22:32", "end")}},
        {u"Garde 8:10 - 12.32 aux urgences", {phrase(u"8:10", "08:10", "start"), phrase(u"12.32", "12:32", "end")}},
        {u"Dyżur 8.00-16.00 w szpitalu", {phrase(u"8.00", "08:00", "start"), phrase(u"16.00", "16:00", "end")}},
        {u"Call 9.30 to 10.30am with ops", {phrase(u"9.30", "09:30", "start"), phrase(u"10.30am", "10:30", "end")}},
        {u"Pause 12.30 bis 13.00 Uhr", {phrase(u"12.30", "12:30", "start"), phrase(u"bis 13.00 Uhr", "13:00", "end")}},
        {u"Pause von 9,30 bis 10,15 Uhr",
         {phrase(u"von 9,30", "09:30", "start"), phrase(u"bis 10,15 Uhr", "10:15", "end")}},
        {u"Pause 12.30 à 13.00", {phrase(u"12.30", "12:30", "start"), phrase(u"à 13.00", "13:00", "end")}},
        {u"Przerwa 12.30 do 13.00", {phrase(u"12.30", "12:30", "start"), phrase(u"do 13.00", "13:00", "end")}},
        // A decimal before an end without minutes stays out, and a comma decimal stays one.
        {u"Call 10.45 to 12 pm", {phrase(u"12 pm", "12:00", "end")}},
        {u"Umsatz von 9,30 bis 10,15 gestiegen", {}},
    });
}

// The minutes after a glued "h" and a space belong to its clock, which they must let read; "h"
// after a spaced hour or the minutes of a dotted or comma clock ends a clock of a range or alone.
TEST(AIEntryClockEvidence, ReadsMinutesAndRangesOfClocksWithH)
{
    expectPhrases({
        {u"Réunion 9h 05 avec Paul", {phrase(u"9h 05", "09:05")}},
        {u"Réunion 14h 15 avec Paul", {phrase(u"14h 15", "14:15")}},
        {u"Termin 14h 15 im Büro", {phrase(u"14h 15", "14:15")}},
        {u"Appel à 11 h 75", {}},
        {u"Appel à 11h 75", {}},
        {u"Appel 9 h - 17 h", {phrase(u"9 h", "09:00", "start"), phrase(u"17 h", "17:00", "end")}},
        {u"Appel 9 h – 17 h", {phrase(u"9 h", "09:00", "start"), phrase(u"17 h", "17:00", "end")}},
        {u"Schicht 9 h - 17 h", {phrase(u"9 h", "09:00", "start"), phrase(u"17 h", "17:00", "end")}},
        {u"Pause um 8,45 h", {phrase(u"um 8,45 h", "08:45", "start")}},
        {u"Pause ab 8.15 h", {phrase(u"ab 8.15 h", "08:15", "start")}},
        {u"Pause à 8.15 h", {phrase(u"à 8.15 h", "08:15", "end")}},
    });
}

// A time stamp's zone, "Z" or an offset, is no clock and no part of one.
TEST(AIEntryClockEvidence, ReadsTheClockOfATimeStampWithoutItsZone)
{
    expectPhrases({
        {u"Export done 2025-03-14T09:45:00Z", {phrase(u"09:45:00Z", "09:45")}},
        {u"Export done at 09:45Z", {phrase(u"at 09:45Z", "09:45", "start")}},
        {u"Server log 14:02:33.517Z", {phrase(u"14:02:33.517Z", "14:02")}},
        {u"Export 2025-03-14T09:45:00-05:00", {phrase(u"09:45:00", "09:45")}},
        {u"Call at 15:00 (UTC+02:00)", {phrase(u"at 15:00", "15:00", "start")}},
        {u"Export um 09:45Z", {phrase(u"um 09:45Z", "09:45", "start")}},
        {u"Export 2025-03-14 09:45:00+01:00", {phrase(u"09:45:00", "09:45")}},
        {u"Export à 2025-03-14T09:45+01:00", {phrase(u"09:45", "09:45")}},
        {u"Eksport o 09:45Z", {phrase(u"o 09:45Z", "09:45")}},
        {u"Eksport 2025-03-14T09:45-05:00", {phrase(u"09:45", "09:45")}},
        // A dash after a clock without seconds still opens a range.
        {u"Review 9:30-10:30", {phrase(u"9:30", "09:30", "start"), phrase(u"10:30", "10:30", "end")}},
    });
}

// Polish names the clock before its number: the hour range after "godz." is read as "14-16 Uhr".
TEST(AIEntryClockEvidence, ReadsAnHourRangeAfterAClockWordBeforeIt)
{
    expectPhrases({
        {u"Dyżur godz. 8-16", {phrase(u"godz. 8", "08:00", "start"), phrase(u"16", "16:00", "end")}},
        {u"Spotkanie w godz. 14-16", {phrase(u"godz. 14", "14:00", "start"), phrase(u"16", "16:00", "end")}},
        {u"Praca od godz. 8–16", {phrase(u"od godz. 8", "08:00", "start"), phrase(u"16", "16:00", "end")}},
        {u"Dyżur godz. 8:00-16:00", {phrase(u"godz. 8:00", "08:00", "start"), phrase(u"16:00", "16:00", "end")}},
        {u"Zadania 8-16 zrobione", {}},
    });
}

// The entry window's example shows forms the reading reads: its clocks, in every language.
TEST(AIEntryClockEvidence, TheEntryWindowsExampleReadsInEveryLanguage)
{
    for (const AppLanguage language : {AppLanguage::de, AppLanguage::en, AppLanguage::fr, AppLanguage::pl}) {
        test::ScopedLanguage scoped(language);
        const QString example = l10n(u"Zum Beispiel: Von acht bis zum Teamcheck an #Website gearbeitet. Nach dem Teamcheck "
                                     u"bis zwölf Support mit @Mira erledigt.");
        SCOPED_TRACE(example.toStdString());
        QStringList times;
        for (const Phrase& p : AIEntryClockEvidence::phrases(example))
            times.append(p.time);
        EXPECT_EQ(times, QStringList({QStringLiteral("08:00"), QStringLiteral("12:00")}));
    }
}

// The sides of a range as written: an end below a start without a day half is on the afternoon's
// clock for every start hour, a bare hour dashed to a clock with minutes starts the range, clocks
// with seconds keep both sides, and a word that names the start or end gives the clock that side.
TEST(AIEntryClockEvidence, ReadsBothSidesOfEveryWrittenRange)
{
    expectPhrases({
        {u"Lunch 11 to 1", {phrase(u"11", "11:00", "start"), phrase(u"1", "13:00", "end")}},
        {u"Review 10 until 2", {phrase(u"10", "10:00", "start"), phrase(u"until 2", "14:00", "end")}},
        {u"Support 9 to 5 on the release", {phrase(u"9", "09:00", "start"), phrase(u"5", "17:00", "end")}},
        {u"Mittag 11 bis 1", {phrase(u"11", "11:00", "start"), phrase(u"bis 1", "13:00", "end")}},
        {u"Pause von 11 bis 1 Uhr", {phrase(u"von 11", "11:00", "start"), phrase(u"bis 1 Uhr", "13:00", "end")}},
        {u"Déjeuner 11 à 1 heure", {phrase(u"11", "11:00", "start"), phrase(u"à 1 heure", "13:00", "end")}},
        {u"Atelier de 10 à 2", {phrase(u"de 10", "10:00", "start"), phrase(u"à 2", "14:00", "end")}},
        {u"Obiad od 11 do 1", {phrase(u"od 11", "11:00", "start"), phrase(u"do 1", "13:00", "end")}},
        {u"Szkolenie 10 do 2", {phrase(u"10", "10:00", "start"), phrase(u"do 2", "14:00", "end")}},
        // Twelve hours on would pass the start, or the start names its day half: as written.
        {u"Nachtschicht von 22 bis 6", {phrase(u"von 22", "22:00", "start"), phrase(u"bis 6", "06:00", "end")}},
        {u"Night shift 22 to 6", {phrase(u"22", "22:00", "start"), phrase(u"6", "06:00", "end")}},
        // Two clocks of two activities are no range.
        {u"Call um 9, Abgabe bis 5", {phrase(u"um 9", "09:00", "start"), phrase(u"bis 5", "05:00", "end")}},

        {u"Call 8-9:30 Uhr", {phrase(u"8", "08:00", "start"), phrase(u"9:30 Uhr", "09:30", "end")}},
        {u"Meeting 13-14:30", {phrase(u"13", "13:00", "start"), phrase(u"14:30", "14:30", "end")}},
        {u"Sync 9-10:15", {phrase(u"9", "09:00", "start"), phrase(u"10:15", "10:15", "end")}},
        {u"Call 8 – 9:30 am", {phrase(u"8", "08:00", "start"), phrase(u"9:30 am", "09:30", "end")}},
        {u"Call 8-9.30 Uhr", {phrase(u"8", "08:00", "start"), phrase(u"9.30 Uhr", "09:30", "end")}},
        {u"Réunion 8-9:30", {phrase(u"8", "08:00", "start"), phrase(u"9:30", "09:30", "end")}},
        {u"Appel 9-10h30", {phrase(u"9", "09:00", "start"), phrase(u"10h30", "10:30", "end")}},
        {u"Sesja 13–14:45", {phrase(u"13", "13:00", "start"), phrase(u"14:45", "14:45", "end")}},
        {u"Tickets 9-10 erledigt", {}},
        {u"Version 1-2:30", {}},

        {u"Fenster 08:15:00-09:45:30", {phrase(u"08:15:00", "08:15", "start"), phrase(u"09:45:30", "09:45", "end")}},
        {u"Backup 22:00:00-23:30:15", {phrase(u"22:00:00", "22:00", "start"), phrase(u"23:30:15", "23:30", "end")}},
        {u"Fenêtre 08:15:00-09:45:30", {phrase(u"08:15:00", "08:15", "start"), phrase(u"09:45:30", "09:45", "end")}},
        {u"Okno 08:15:00 - 09:45:30", {phrase(u"08:15:00", "08:15", "start"), phrase(u"09:45:30", "09:45", "end")}},
        {u"Export 2025-03-14T09:45:00-05:00", {phrase(u"09:45:00", "09:45")}},

        {u"Started at 10 in the morning", {phrase(u"Started at 10 in the morning", "10:00", "start")}},
        {u"Began at 10 in the morning", {phrase(u"at 10 in the morning", "10:00", "start")}},
        {u"Finished at 5 in the afternoon", {phrase(u"Finished at 5 in the afternoon", "17:00", "end")}},
        {u"Beginn um 9 Uhr morgens", {phrase(u"Beginn um 9 Uhr morgens", "09:00", "start")}},
        {u"Ende um 17 Uhr", {phrase(u"Ende um 17 Uhr", "17:00", "end")}},
        {u"Début à 9 heures du matin", {phrase(u"Début à 9 heures du matin", "09:00", "start")}},
        {u"Fin à 17 heures", {phrase(u"Fin à 17 heures", "17:00", "end")}},
        {u"Początek o 9 rano", {phrase(u"Początek o 9 rano", "09:00", "start")}},
        {u"Koniec o 17", {phrase(u"Koniec o 17", "17:00", "end")}},
    });
}

// Beside a clock's number stand only a closed set of words; any other word after a bare number,
// even one never seen, is what it counts, a noun before it numbers it, and a unit joined by a
// hyphen makes an adjective of it. The other side of its range is a quantity too.
TEST(AIEntryClockEvidence, ReadsANumberBesideAnyOtherWordAsAQuantity)
{
    expectPhrases({
        // Words no table holds.
        {u"bis 5 Schnurzelbrumps", {}},
        {u"until 5 glorbnaks", {}},
        {u"jusqu'à 5 zorglubs", {}},
        {u"do 5 brzdąkaczy", {}},
        // Counted nouns after a range word, with the range's other side.
        {u"Wir waren bis 14 Leute im Raum", {}},
        {u"Es kamen von 3 bis 7 Gäste", {}},
        {u"up to 8 participants joined", {}},
        {u"de 3 à 5 personnes", {}},
        {u"od 3 do 5 osób", {}},
        {u"do 10 uczestników", {}},
        // A noun before the number numbers it.
        {u"Kapitel 3 bis 5 gelesen", {}},
        {u"KW 12 bis 14 geplant", {}},
        {u"chapter 2 to 4 reviewed", {}},
        {u"chapitre 2 à 4", {}},
        {u"rozdział 2 do 4", {}},
        // A unit joined by a hyphen.
        {u"von 2- bis 3-stündigen Blöcken", {}},
        {u"a 30-minute call", {}},
        // Signs stay quantity marks.
        {u"Temperatur bis 40 °C", {}},
        {u"bis 30 % Rabatt", {}},
        // The closed sets: clock words, day halves, small words, weekdays, capitals and verbs.
        {u"von 9 bis 17 gearbeitet", {phrase(u"von 9", "09:00", "start"), phrase(u"bis 17", "17:00", "end")}},
        {u"ab 8 im Büro", {phrase(u"ab 8", "08:00", "start")}},
        {u"Daily um 9 mit dem Team", {phrase(u"um 9", "09:00", "start")}},
        {u"bis 17 Uhr Support", {phrase(u"bis 17 Uhr", "17:00", "end")}},
        {u"Review 9 Uhr 30 Kunde", {phrase(u"9 Uhr 30", "09:30")}},
        {u"Viertel nach 9 Daily", {phrase(u"Viertel nach 9", "09:15")}},
        {u"from 9 to 5 working on the release", {phrase(u"from 9", "09:00", "start"), phrase(u"5", "17:00", "end")}},
        {u"worked from 10 to 12 with Anna", {phrase(u"from 10", "10:00", "start"), phrase(u"12", "12:00", "end")}},
        {u"until 6 then home", {phrase(u"until 6", "06:00", "end")}},
        {u"quarter to 9 standup", {phrase(u"quarter to 9", "08:45")}},
        {u"Deploy at 9 UTC", {phrase(u"at 9", "09:00", "start")}},
        {u"de 9 à 12 avec Léa", {phrase(u"de 9", "09:00", "start"), phrase(u"à 12", "12:00", "end")}},
        {u"j'ai travaillé de 9 à 17 heures", {phrase(u"de 9", "09:00", "start"), phrase(u"à 17 heures", "17:00", "end")}},
        {u"od 9 do 17 pracowałem", {phrase(u"od 9", "09:00", "start"), phrase(u"do 17", "17:00", "end")}},
        {u"od 9 do 12 w biurze", {phrase(u"od 9", "09:00", "start"), phrase(u"do 12", "12:00", "end")}},
    });
}

// A number with an hour unit after it is a length, not a clock; the unit before it or a clock
// preposition keeps a clock.
TEST(AIEntryClockEvidence, ReadsHoursAfterANumberAsALength)
{
    expectPhrases({
        {u"Czas: 1 godzina 20 minut", {}},
        {u"une pause de trois heures", {}},
        {u"Réunion trois heures", {}},
        {u"Telefonat 1/2 Stunde", {}},
        {u"a 3/4 h break", {}},
        {u"o godzinie 9", {phrase(u"o godzinie 9", "09:00")}},
        {u"à trois heures", {phrase(u"à trois heures", "03:00", "end")}},
        {u"Réunion de trois heures à cinq heures",
         {phrase(u"de trois heures", "03:00", "start"), phrase(u"à cinq heures", "05:00", "end")}},
        {u"rendez-vous à quinze heures trente", {phrase(u"à quinze heures trente", "15:30", "end")}},
    });
}

// French "à" closes a range, and a range to noon keeps its start; alone before a clock whose
// activity's length the sentence states, it gives no end.
TEST(AIEntryClockEvidence, ReadsFrenchAAsAnEndOnlyWhereItCloses)
{
    expectPhrases({
        {u"Réunion à 8 h 45 pendant 30 minutes", {phrase(u"à 8 h 45", "08:45")}},
        {u"Appel à 14 heures, 20 minutes", {phrase(u"à 14 heures", "14:00")}},
        {u"Réunion à 9 h avec Léa", {phrase(u"à 9 h", "09:00", "end")}},
        {u"Atelier de 9 h à 11 h, 30 minutes de pause",
         {phrase(u"de 9 h", "09:00", "start"), phrase(u"à 11 h", "11:00", "end")}},
        {u"Support de 8 h à midi", {phrase(u"de 8 h", "08:00", "start")}},
        {u"Support de 8 heures à midi", {phrase(u"de 8 heures", "08:00", "start")}},
        {u"Astreinte de 20 h à minuit", {phrase(u"de 20 h", "20:00", "start")}},
    });
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
