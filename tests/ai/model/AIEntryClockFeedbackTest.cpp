/*
 * Checks the advice that AIEntryClockEvidence::feedback() gives on proposed entries, sentence by
 * sentence, against the text they were drawn from. Small builders make the proposals and event
 * references, and the line builders rebuild each advice sentence word for word, so a table row
 * pairs a proposal with the advice it should draw. The table loops pass one proposal at a time; no
 * finding comes back as nullopt, and several findings are joined by newlines. The last two tests
 * also call phrases(), which lists the clocks read from a text, and hold the check to that list.
 * The tests share only constants and pure builders, so they can run in any order.
 */
#include "ai/model/AIEntryClockEvidence.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;
using Phrase = AIEntryClockEvidence::Phrase;

// The rows of the first test depend on these exact words. "um halb 9" is 08:30, "bis 17 Uhr" is
// 17:00, "30 Minuten" backs the computed end and "bis 24 Uhr" gives 24:00. "Daily" has to occur
// and "Standup" and "Retro" have to be absent, or the event rows would draw other advice.
const QString account = u"Ich habe um halb 9 mit dem Daily angefangen und bis 17 Uhr gearbeitet, danach 30 Minuten "
                        u"Mails bis 24 Uhr"_s;

// A null QString stands for a clock left unset and nullopt for a quote not given, so a row can
// leave a side empty or give it a clock without a quote. The references and the duration fields
// keep their defaults, and a test that needs them sets them on the result.
AIEntryProposal proposal(const QString& start, std::optional<QString> startText, const QString& end,
                         std::optional<QString> endText)
{
    AIEntryProposal p;
    p.id = QUuid::createUuid();
    p.date = u"2026-03-04"_s;
    // The title counts where a text tells of several activities, because it picks the clock a
    // quote is read in. The test for that case replaces it through its own helper.
    p.title = u"Arbeit"_s;
    p.start = start;
    p.startText = std::move(startText);
    p.end = end;
    p.endText = std::move(endText);
    return p;
}

// With nullopt as the phrase only the event name can be at fault, which lets a row draw lineE
// without lineF.
AIEntryTimeReference reference(const QString& event, std::optional<QString> sourcePhrase)
{
    AIEntryTimeReference r;
    r.event = event;
    r.edge = AIEntryTimeReferenceEdge::end;
    r.sourcePhrase = std::move(sourcePhrase);
    return r;
}

// In all the line builders n is the entry's position counted from 1, and b is "start" or "end",
// which also forms field names such as startText and startReference. Here c is the quote and t its
// HH:mm time. The wording and the curly quotes must match the checked output exactly. It is
// expected when an event reference is given although the quote is an explicit clock of the text.
QString lineA(int n, const QString& b, const QString& c, const QString& t)
{
    return u"Entry "_s + QString::number(n) + u' ' + b + u": the user explicitly said ‘" + c + u"’. Set " + b + u" to " +
        t + u", keep " + b + u"Text as ‘" + c + u"’, and set " + b +
        u"Reference to null. Do not attach any calendar event to this clock.";
}
// It takes no quote or time because there is no clock to point to: the quote is missing, is not in
// the text, or stands on a number that is no clock, such as "bis 12" in "bis 12 Seiten".
QString lineB(int n, const QString& b)
{
    return u"Entry "_s + QString::number(n) + u' ' + b + u": provide " + b +
        u"Text as the COMPLETE exact clock phrase from text, and its correct HH:mm value. If no clock is spoken, "
        u"leave the clock and quote null. Never copy a clock from context.";
}
// c is the quote without its leading word, and x is the whole clock, also without it. A quote of
// "à 9" in "Réunion à 9 h 05" is therefore reported as "9" with "9 h 05" as the advice.
QString lineC(int n, const QString& b, const QString& c, const QString& x)
{
    return u"Entry "_s + QString::number(n) + u' ' + b + u": ‘" + c + u"’ omits part of the clock. Use the complete phrase ‘" +
        x + u"’ and its HH:mm value. Do not drop half/quarter/minute modifiers.";
}
// Expected when the quote names a whole clock but the proposed time differs, so t comes from the
// reading and not from the proposal. "halb 9" given as 09:00 draws 08:30.
QString lineD(int n, const QString& b, const QString& c, const QString& t)
{
    return u"Entry "_s + QString::number(n) + u' ' + b + u": ‘" + c + u"’ is " + t + u". Set " + b +
        u" to this exact value and keep " + b + u"Reference null. Context cannot override it.";
}
// Concerns the event name alone, so neither the name nor the quoted phrase is repeated in it.
QString lineE(int n, const QString& b)
{
    return u"Entry "_s + QString::number(n) + u' ' + b +
        u"Reference: this event name is absent from text. Remove the reference. Use the user's explicit clock with "
        u"its exact quote, or leave the boundary unknown (all three fields null).";
}
// Separate from lineE because the event may well be in the text while the quoted relation to it is
// not.
QString lineF(int n, const QString& b)
{
    return u"Entry "_s + QString::number(n) + u' ' + b +
        u"Phrase: the complete event-boundary quote must occur verbatim in text, including its before/after relation.";
}

TEST(AIEntryClockFeedback, WritesOneLinePerFindingInEntryAndBoundaryOrder)
{
    // Neither "Standup" nor "nach dem Standup" is in the account, yet only lineA is expected. The
    // explicit clock "halb 9" settles the boundary, so the faults of the reference are not listed
    // as well.
    AIEntryProposal withReference = proposal(QString(), u"halb 9"_s, QString(), std::nullopt);
    withReference.startReference = reference(u"Standup"_s, u"nach dem Standup"_s);
    // Serves both as a table row and as the third entry of the numbering check further down.
    AIEntryProposal absentEvent = proposal(QString(), std::nullopt, QString(), std::nullopt);
    absentEvent.startReference = reference(u"Standup"_s, std::nullopt);
    // The account says "mit dem Daily", so the event name is found but "vor dem Daily" is not,
    // which leaves lineF alone.
    AIEntryProposal paraphrased = proposal(QString(), std::nullopt, QString(), std::nullopt);
    paraphrased.endReference = reference(u"Daily"_s, u"vor dem Daily"_s);
    AIEntryProposal longEvent = proposal(QString(), std::nullopt, QString(), std::nullopt);
    longEvent.endReference = reference(QString(161, u'x'), std::nullopt);
    // Both the name and the phrase are absent here, and one boundary then draws two lines, lineE
    // before lineF.
    AIEntryProposal bothFaults = proposal(QString(), std::nullopt, QString(), std::nullopt);
    bothFaults.startReference = reference(u"Retro"_s, u"nach der Retro"_s);
    // The end has no quote of its own. It is accepted because 17:00 plus the quoted 30 minutes
    // gives 17:30 and durationBoundary names the end as the computed side.
    AIEntryProposal fromDuration = proposal(u"17:00"_s, u"bis 17 Uhr"_s, u"17:30"_s, std::nullopt);
    fromDuration.durationText = u"30 Minuten"_s;
    fromDuration.durationBoundary = u"end"_s;
    // Only the end changes: 18:00 is 60 minutes after the start, not 30. The duration no longer
    // explains it, so it counts as a clock without a quote and draws lineB.
    AIEntryProposal durationDisagrees = fromDuration;
    durationDisagrees.end = u"18:00"_s;

    // An empty list means no feedback at all; otherwise the lines stand in the order they must
    // appear. Two rows mark how far a quote may stray: "ab 17 Uhr" is accepted although the
    // account says "bis 17 Uhr", because the clock itself is the same, while "9" is refused
    // because it drops the "halb" of "halb 9". An empty quote beside an unset clock counts as
    // nothing to check.
    const struct {
        const char* name;
        AIEntryProposal proposal;
        std::vector<QString> lines;
    } cases[] = {
        {"quoted and parsed", proposal(u"08:30"_s, u"um halb 9"_s, u"17:00"_s, u"bis 17 Uhr"_s), {}},
        {"nothing to check", proposal(QString(), std::nullopt, QString(), u""_s), {}},
        {"a quote the text leaves out", proposal(QString(), u"halb 10"_s, QString(), std::nullopt), {lineB(1, u"start"_s)}},
        {"a clock without a quote", proposal(u"08:30"_s, u"halb 9"_s, u"17:00"_s, std::nullopt), {lineB(1, u"end"_s)}},
        {"an added range word", proposal(u"17:00"_s, u"ab 17 Uhr"_s, QString(), std::nullopt), {}},
        {"an incomplete quote", proposal(u"09:00"_s, u"9"_s, QString(), std::nullopt),
         {lineC(1, u"start"_s, u"9"_s, u"halb 9"_s)}},
        {"the wrong minute", proposal(u"09:00"_s, u"halb 9"_s, u"17:00"_s, u"17 Uhr"_s),
         {lineD(1, u"start"_s, u"halb 9"_s, u"08:30"_s)}},
        {"the end of the day", proposal(u"17:30"_s, std::nullopt, u"24:00"_s, u"24 Uhr"_s), {lineB(1, u"start"_s)}},
        {"an explicit clock beats the event", withReference, {lineA(1, u"start"_s, u"halb 9"_s, u"08:30"_s)}},
        {"an absent event", absentEvent, {lineE(1, u"start"_s)}},
        {"a paraphrased relation", paraphrased, {lineF(1, u"end"_s)}},
        {"an event of 161 characters", longEvent, {lineE(1, u"end"_s)}},
        {"both event faults", bothFaults, {lineE(1, u"start"_s), lineF(1, u"start"_s)}},
        {"an end computed from the duration", fromDuration, {}},
        {"a duration that does not fit", durationDisagrees, {lineB(1, u"end"_s)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> text = AIEntryClockEvidence::feedback({c.proposal}, account);
        // The two cases are compared separately because joining an empty list gives an empty
        // string, and an optional holding an empty string is not equal to nullopt.
        if (c.lines.empty()) {
            EXPECT_EQ(text, std::nullopt);
        } else {
            QStringList expected(c.lines.begin(), c.lines.end());
            EXPECT_EQ(text, expected.join(u'\n'));
        }
    }

    // No entries at all must look the same to the caller as entries without findings.
    EXPECT_EQ(AIEntryClockEvidence::feedback({}, account), std::nullopt);
    // The first entry is right and gets no line, but it still counts, so the findings carry the
    // numbers 2 and 3. The second entry has a finding on each side and shows that start comes
    // before end.
    const std::vector<AIEntryProposal> three{proposal(u"08:30"_s, u"halb 9"_s, u"17:00"_s, u"17 Uhr"_s),
                                             proposal(u"09:00"_s, u"9"_s, u"17:00"_s, std::nullopt), absentEvent};
    EXPECT_EQ(AIEntryClockEvidence::feedback(three, account),
              QStringList({lineC(2, u"start"_s, u"9"_s, u"halb 9"_s), lineB(2, u"end"_s), lineE(3, u"start"_s)})
                  .join(u'\n'));
}

TEST(AIEntryClockFeedback, ARangesSideReadsTheDayHalfOfTheOther)
{
    // Each range writes the day half on one side only. "from 2 to 4pm" carries it back to give
    // 14:00, and "from 2 pm to 4:15" carries it forward to give 16:15. In "from 9 to 5pm" it is
    // not carried, since 21:00 would lie after the end at 17:00, so the start stays 09:00.
    const QString text = u"Support from 2 to 4pm, then from 9 to 5pm, demo from 2 pm to 4:15"_s;
    // The quotes keep their "from", but the expected advice names the bare clock, for example "2"
    // for "from 2".
    const struct {
        const char* name;
        AIEntryProposal proposal;
        std::optional<QString> line;
    } cases[] = {
        {"the afternoon start", proposal(u"14:00"_s, u"from 2"_s, u"16:00"_s, u"4pm"_s), std::nullopt},
        {"a start in the night", proposal(u"02:00"_s, u"from 2"_s, u"16:00"_s, u"4pm"_s), lineD(1, u"start"_s, u"2"_s, u"14:00"_s)},
        {"a start that stays in the morning", proposal(u"09:00"_s, u"from 9"_s, u"17:00"_s, u"5pm"_s), std::nullopt},
        {"a start moved past its end", proposal(u"21:00"_s, u"from 9"_s, u"17:00"_s, u"5pm"_s), lineD(1, u"start"_s, u"9"_s, u"09:00"_s)},
        {"the afternoon end", proposal(u"14:00"_s, u"from 2 pm"_s, u"16:15"_s, u"4:15"_s), std::nullopt},
        {"an end in the night", proposal(u"14:00"_s, u"from 2 pm"_s, u"04:15"_s, u"4:15"_s), lineD(1, u"end"_s, u"4:15"_s, u"16:15"_s)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AIEntryClockEvidence::feedback({c.proposal}, text), c.line);
    }
}

TEST(AIEntryClockFeedback, ChecksAnswersAgainstRangesOfBareHoursAndGermanAm)
{
    // "9 to 5 pm" can be misread as nine minutes to five, 16:51, so the start must be sent back to
    // 09:00. The day half of "2 bis 4 Uhr nachmittags" reaches back to make the start 14:00. In
    // "12 Uhr am Montag" the "am" means "on", so the time is noon and not midnight.
    const QString text = u"Support 9 to 5 pm, Workshop 2 bis 4 Uhr nachmittags, Arzt um 12 Uhr am Montag"_s;
    // The first row quotes the whole range for both sides. Only the start draws advice, because
    // 17:00 is right for the end.
    const struct {
        const char* name;
        AIEntryProposal proposal;
        std::vector<QString> lines;
    } cases[] = {
        {"the range read as one clock", proposal(u"16:51"_s, u"9 to 5 pm"_s, u"17:00"_s, u"9 to 5 pm"_s),
         {lineD(1, u"start"_s, u"9"_s, u"09:00"_s)}},
        {"the range's two sides", proposal(u"09:00"_s, u"9"_s, u"17:00"_s, u"5 pm"_s), {}},
        {"a German start in the afternoon", proposal(u"14:00"_s, u"2"_s, u"16:00"_s, u"bis 4 Uhr nachmittags"_s), {}},
        {"a German start in the night", proposal(u"02:00"_s, u"2"_s, u"16:00"_s, u"bis 4 Uhr nachmittags"_s),
         {lineD(1, u"start"_s, u"2"_s, u"14:00"_s)}},
        {"German am read as a.m.", proposal(u"00:00"_s, u"um 12 Uhr am"_s, QString(), std::nullopt), {lineB(1, u"start"_s)}},
        {"German am read as on", proposal(u"12:00"_s, u"um 12 Uhr"_s, QString(), std::nullopt), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> feedback = AIEntryClockEvidence::feedback({c.proposal}, text);
        // The second branch is wrapped in an optional by hand because a conditional expression
        // needs a common type, and nullopt and a plain QString have none.
        EXPECT_EQ(feedback, c.lines.empty() ? std::nullopt : std::optional<QString>(QStringList(c.lines.begin(), c.lines.end()).join(u'\n')));
    }
}

// The check takes each side of a range as the reading does, in each language.
TEST(AIEntryClockFeedback, AcceptsBothSidesOfARangeAsWritten)
{
    // In "11 to 1" neither side has a day half, and an end at 01:00 would come before the start,
    // so it is read as 13:00. Seconds may stand in a quote although the clock has only hours and
    // minutes. Where a counted noun follows the range, as in "10 à 12 pages", neither number is a
    // clock and both sides draw lineB.
    const struct {
        const char16_t* text;
        AIEntryProposal proposal;
        std::optional<QString> line;
    } cases[] = {
        {u"Lunch 11 to 1", proposal(u"11:00"_s, u"11"_s, u"13:00"_s, u"1"_s), std::nullopt},
        {u"Lunch 11 to 1", proposal(u"11:00"_s, u"11"_s, u"01:00"_s, u"1"_s), lineD(1, u"end"_s, u"1"_s, u"13:00"_s)},
        {u"Mittag 11 bis 1", proposal(u"11:00"_s, u"11"_s, u"13:00"_s, u"bis 1"_s), std::nullopt},
        {u"Déjeuner 11 à 1 heure", proposal(u"11:00"_s, u"11"_s, u"13:00"_s, u"à 1 heure"_s), std::nullopt},
        {u"Obiad od 11 do 1", proposal(u"11:00"_s, u"od 11"_s, u"13:00"_s, u"do 1"_s), std::nullopt},
        {u"Call 8-9:30 Uhr", proposal(u"08:00"_s, u"8"_s, u"09:30"_s, u"9:30 Uhr"_s), std::nullopt},
        {u"Meeting 13-14:30", proposal(u"13:00"_s, u"13"_s, u"14:30"_s, u"14:30"_s), std::nullopt},
        {u"Réunion 8-9:30", proposal(u"08:00"_s, u"8"_s, u"09:30"_s, u"9:30"_s), std::nullopt},
        {u"Spotkanie 8-9:30", proposal(u"08:00"_s, u"8"_s, u"09:30"_s, u"9:30"_s), std::nullopt},
        {u"Fenster 08:15:00-09:45:30", proposal(u"08:15"_s, u"08:15:00"_s, u"09:45"_s, u"09:45:30"_s), std::nullopt},
        // A quoted quantity is no clock.
        {u"Sprint until 3 Sprints", proposal(QString(), std::nullopt, u"03:00"_s, u"until 3"_s), lineB(1, u"end"_s)},
        {u"Review bis 12 Seiten", proposal(QString(), std::nullopt, u"12:00"_s, u"bis 12"_s), lineB(1, u"end"_s)},
        {u"Cartes de 10 à 12 pages", proposal(u"10:00"_s, u"de 10"_s, u"12:00"_s, u"à 12"_s),
         lineB(1, u"start"_s) + u'\n' + lineB(1, u"end"_s)},
        {u"Pakowanie do 5 osób", proposal(QString(), std::nullopt, u"05:00"_s, u"do 5"_s), lineB(1, u"end"_s)},
    };
    for (const auto& c : cases) {
        // These rows have no name, so the text itself identifies the one that failed.
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(AIEntryClockEvidence::feedback({c.proposal}, QString::fromUtf16(c.text)), c.line);
    }
}

// In an account of several activities a quote is read in the clock by its own activity's words:
// complete in another activity's clock, it is still part of its own.
TEST(AIEntryClockFeedback, ReadsAPartialQuoteInItsOwnActivitysClock)
{
    // The hours 8, 9 and 10 each occur both as a whole clock and as part of a longer one: "at 8"
    // beside "half past 8", "ab 9 Uhr" beside "halb 9", "at 10" beside "10:30". The quote alone
    // cannot tell them apart, so the entry's title has to decide.
    const QString text = u"Standup at half past 8, design review 10:30 to 11, call at 8 with Mira, mails at 10. "
                         u"Daily um halb 9, Planung ab 9 Uhr. Réunion à 9 h 45, appel à 9 h."_s;
    // Takes the proposal by value, so a row can build one in place and change only the title.
    const auto titled = [](const QString& title, AIEntryProposal p) {
        p.title = title;
        return p;
    };
    // The same proposal, 08:00 quoted as "8", changes its result with the title: under "Standup"
    // it must be completed to "half past 8", under "Call with Mira" it is accepted as it stands.
    const struct {
        const char* name;
        AIEntryProposal proposal;
        std::optional<QString> line;
    } cases[] = {
        {"the standup's half past", titled(u"Standup"_s, proposal(u"08:00"_s, u"8"_s, QString(), std::nullopt)),
         lineC(1, u"start"_s, u"8"_s, u"half past 8"_s)},
        {"the review's minutes", titled(u"Design review"_s, proposal(u"10:00"_s, u"10"_s, u"11:00"_s, u"11"_s)),
         lineC(1, u"start"_s, u"10"_s, u"10:30"_s)},
        {"the call's own clock", titled(u"Call with Mira"_s, proposal(u"08:00"_s, u"8"_s, QString(), std::nullopt)),
         std::nullopt},
        {"the mails' own clock", titled(u"Mails"_s, proposal(u"10:00"_s, u"10"_s, QString(), std::nullopt)),
         std::nullopt},
        {"the daily's half", titled(u"Daily"_s, proposal(u"09:00"_s, u"9"_s, QString(), std::nullopt)),
         lineC(1, u"start"_s, u"9"_s, u"halb 9"_s)},
        {"the planning's own clock", titled(u"Planung"_s, proposal(u"09:00"_s, u"9"_s, QString(), std::nullopt)),
         std::nullopt},
        {"the meeting's minutes", titled(u"Réunion"_s, proposal(u"09:00"_s, u"9 h"_s, QString(), std::nullopt)),
         lineC(1, u"start"_s, u"9 h"_s, u"9 h 45"_s)},
        // Words the text does not have leave the quote to the clock that says it whole.
        {"no words of the activity", titled(u"Arbeit"_s, proposal(u"08:00"_s, u"8"_s, QString(), std::nullopt)),
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AIEntryClockEvidence::feedback({c.proposal}, text), c.line);
    }
}

TEST(AIEntryClockFeedback, TakesNoMinutesAfterADayHalfAndNoClockFromADecimal)
{
    // The event is in the text and no phrase is quoted, so the reference is in order. The "1" of
    // "1.5x" is no clock, so it must not trigger lineA and override that reference; no advice is
    // expected.
    AIEntryProposal beforeEvent = proposal(QString(), u"at 1"_s, QString(), std::nullopt);
    beforeEvent.startReference = reference(u"Video call"_s, std::nullopt);
    // A number after a day half is not taken as minutes: "um 9 am 3." stays 09:00 and does not
    // become 09:03. A decimal such as "1.5x" or "12,5 %" gives no clock, while "10.15am" does, and
    // "12 to 19 May" is a span of days. In the last row the "1" of "1.5x" does not spoil the
    // quote, because "call at 1" says the hour as a clock later on.
    const struct {
        const char* name;
        QString text;
        AIEntryProposal proposal;
        std::optional<QString> line;
    } cases[] = {
        {"German am before a day", u"Termin um 9 am 3."_s, proposal(u"09:00"_s, u"um 9"_s, QString(), std::nullopt), std::nullopt},
        {"German am before a day, the end", u"Abgabe bis 10 am 12."_s, proposal(QString(), std::nullopt, u"10:00"_s, u"bis 10"_s),
         std::nullopt},
        {"a number after a.m.", u"Call at 12 am 5"_s, proposal(u"00:00"_s, u"at 12 am"_s, QString(), std::nullopt), std::nullopt},
        {"a speed", u"Video call at 1.5x speed"_s, proposal(u"01:00"_s, u"at 1"_s, QString(), std::nullopt), lineB(1, u"start"_s)},
        {"a speed with a comma", u"Zoom um 1,5x Tempo"_s, proposal(u"01:00"_s, u"um 1"_s, QString(), std::nullopt),
         lineB(1, u"start"_s)},
        {"a percentage", u"Umsatz um 12,5 % gestiegen"_s, proposal(u"12:00"_s, u"um 12"_s, QString(), std::nullopt),
         lineB(1, u"start"_s)},
        {"a French speed", u"Vidéo à 1,5x"_s, proposal(QString(), std::nullopt, u"01:00"_s, u"à 1"_s), lineB(1, u"end"_s)},
        {"a Polish speed", u"Nagranie do 1.5x"_s, proposal(QString(), std::nullopt, u"01:00"_s, u"do 1"_s), lineB(1, u"end"_s)},
        {"a day of the month", u"Sprint from 12 to 19 May"_s, proposal(u"12:00"_s, u"from 12"_s, QString(), std::nullopt),
         lineB(1, u"start"_s)},
        {"a decimal is no explicit clock before an event", u"Video call at 1.5x speed"_s, beforeEvent, std::nullopt},
        {"a dotted clock with its day half", u"call at 10.15am"_s, proposal(u"10:15"_s, u"at 10.15am"_s, QString(), std::nullopt),
         std::nullopt},
        {"the hour said as a clock elsewhere", u"Replay at 1.5x, then call at 1"_s,
         proposal(u"01:00"_s, u"at 1"_s, QString(), std::nullopt), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AIEntryClockEvidence::feedback({c.proposal}, c.text), c.line);
    }
}

// A quote is judged by where it stands in the text, not just by whether its characters occur
// there. In "from 10:15 to 11:45" the "15" is only the start's minutes, so as an end it draws
// lineB. In "od 14:15 do 15:45" it is also the hour of the end, so the advice is "15:45" and not
// "14:15".
TEST(AIEntryClockFeedback, TakesAQuoteForTheClockTheReadingFoundWhereItStands)
{
    // Invalid minutes void the whole clock: "à 11 h" taken from "11 h 75" is refused, not read as
    // 11:00. Leaving out seconds is accepted, so "at 14:02" holds for 14:02:33.517, but leaving
    // out minutes or an English "am" is not. The "+01:00" of a timestamp is an offset and cannot
    // be quoted as a clock. In "March 7 3 pm" the 7 is the day, so 19:03 finds no support.
    const struct {
        const char* name;
        QString text;
        AIEntryProposal proposal;
        std::optional<QString> line;
    } cases[] = {
        // German "am" is "on": "um 12" is the clock, "12 am" none the text says.
        {"German am, the clock", u"Anruf um 12 am Montag"_s, proposal(u"12:00"_s, u"um 12"_s, QString(), std::nullopt), std::nullopt},
        {"German am, a.m.", u"Anruf um 12 am Montag"_s, proposal(u"00:00"_s, u"12 am"_s, QString(), std::nullopt),
         lineB(1, u"start"_s)},
        {"German am with minutes", u"Anruf um 12:15 am Mittwoch"_s, proposal(u"12:15"_s, u"um 12:15"_s, QString(), std::nullopt),
         std::nullopt},
        {"German am with minutes, a.m.", u"Anruf um 12:15 am Mittwoch"_s,
         proposal(u"00:15"_s, u"12:15 am"_s, QString(), std::nullopt), lineB(1, u"start"_s)},
        {"German am before a noun", u"Anruf um 12 am Tisch"_s, proposal(u"12:00"_s, u"um 12"_s, QString(), std::nullopt),
         std::nullopt},
        // English "am" is the morning, and a quote without it leaves part of the clock out.
        {"English am", u"Call at 12 am Friday"_s, proposal(u"00:00"_s, u"at 12 am"_s, QString(), std::nullopt), std::nullopt},
        {"English am left out", u"Call at 12 am Friday"_s, proposal(u"12:00"_s, u"at 12"_s, QString(), std::nullopt),
         lineC(1, u"start"_s, u"12"_s, u"12 am"_s)},
        // The advice for a side points to that side's clock, never to the one the other side quotes.
        {"Polish end hour", u"Spotkanie od 14:15 do 15:45"_s, proposal(u"14:15"_s, u"od 14:15"_s, u"15:00"_s, u"15"_s),
         lineC(1, u"end"_s, u"15"_s, u"15:45"_s)},
        {"Polish end", u"Spotkanie od 14:15 do 15:45"_s, proposal(u"14:15"_s, u"od 14:15"_s, u"15:45"_s, u"do 15:45"_s),
         std::nullopt},
        {"English end minutes of the start", u"Review from 10:15 to 11:45"_s,
         proposal(u"10:15"_s, u"from 10:15"_s, u"15:00"_s, u"15"_s), lineB(1, u"end"_s)},
        {"French end hour", u"Réunion de 9 h 15 à 10 h 45"_s, proposal(u"09:15"_s, u"de 9 h 15"_s, u"10:00"_s, u"10"_s),
         lineC(1, u"end"_s, u"10"_s, u"10 h 45"_s)},
        {"French start at à", u"Réunion à 9 h 05"_s, proposal(u"09:00"_s, u"à 9"_s, QString(), std::nullopt),
         lineC(1, u"start"_s, u"9"_s, u"9 h 05"_s)},
        {"German comma clock", u"Termin ab 14,15 Uhr"_s, proposal(u"14:00"_s, u"ab 14"_s, QString(), std::nullopt),
         lineC(1, u"start"_s, u"14"_s, u"14,15"_s)},
        {"German comma start", u"Pause von 9,30 bis 10,15 Uhr"_s,
         proposal(u"09:30"_s, u"von 9,30"_s, u"10:15"_s, u"bis 10,15 Uhr"_s), std::nullopt},
        {"French minutes after a glued h", u"Réunion 9h 05 avec Paul"_s,
         proposal(u"09:05"_s, u"9h 05"_s, QString(), std::nullopt), std::nullopt},
        {"French glued h without its minutes", u"Réunion 9h 05 avec Paul"_s,
         proposal(u"09:00"_s, u"9h"_s, QString(), std::nullopt), lineC(1, u"start"_s, u"9h"_s, u"9h 05"_s)},
        {"French minutes that do not read", u"Appel à 11 h 75"_s,
         proposal(QString(), std::nullopt, u"11:00"_s, u"à 11 h"_s), lineB(1, u"end"_s)},
        {"a dotted end after a dash", u"Schicht 18:10 - 22.32"_s,
         proposal(u"18:10"_s, u"18:10"_s, u"22:32"_s, u"22.32"_s), std::nullopt},
        {"a Polish hour range", u"Dyżur godz. 8-16"_s, proposal(u"08:00"_s, u"godz. 8"_s, u"16:00"_s, u"16"_s),
         std::nullopt},
        {"a zone's offset", u"Export 2025-03-14T09:45:00+01:00"_s,
         proposal(QString(), std::nullopt, u"01:00"_s, u"01:00"_s), lineB(1, u"end"_s)},
        {"a clock with its zone", u"Export done at 09:45Z"_s,
         proposal(u"09:45"_s, u"at 09:45Z"_s, QString(), std::nullopt), std::nullopt},
        {"a span of days", u"Lieferung bis 5 Tage"_s, proposal(QString(), std::nullopt, u"05:00"_s, u"bis 5"_s),
         lineB(1, u"end"_s)},
        {"a currency code", u"Preis CHF 5 bis 10"_s, proposal(u"05:00"_s, u"5"_s, u"10:00"_s, u"bis 10"_s),
         QStringList({lineB(1, u"start"_s), lineB(1, u"end"_s)}).join(u'\n')},
        {"seconds left out", u"Crash at 14:02:33.517"_s, proposal(u"14:02"_s, u"at 14:02"_s, QString(), std::nullopt),
         std::nullopt},
        // A range quoted whole gives each side its own clock.
        {"a range read as minutes to", u"Support 10 to 12 o'clock"_s,
         proposal(u"11:50"_s, u"10 to 12 o'clock"_s, u"12:00"_s, u"10 to 12 o'clock"_s), lineD(1, u"start"_s, u"10"_s, u"10:00"_s)},
        {"an end on the afternoon's clock", u"Lunch 12 to 1"_s, proposal(u"12:00"_s, u"12"_s, u"01:00"_s, u"1"_s),
         lineD(1, u"end"_s, u"1"_s, u"13:00"_s)},
        // Quantities and days are no clock the text says.
        {"a temperature", u"Heated to 20°C"_s, proposal(QString(), std::nullopt, u"20:00"_s, u"20"_s), lineB(1, u"end"_s)},
        {"a multiplier", u"Budget bis 2 Mio. Euro"_s, proposal(QString(), std::nullopt, u"02:00"_s, u"bis 2"_s), lineB(1, u"end"_s)},
        {"French millions", u"Budget jusqu'à 5 millions"_s, proposal(QString(), std::nullopt, u"05:00"_s, u"à 5"_s),
         lineB(1, u"end"_s)},
        {"an area", u"Malowanie do 3 m²"_s, proposal(QString(), std::nullopt, u"03:00"_s, u"do 3"_s), lineB(1, u"end"_s)},
        {"a day after its month", u"Review on March 7 3 pm"_s, proposal(u"19:03"_s, u"7 3 pm"_s, QString(), std::nullopt),
         lineB(1, u"start"_s)},
        {"bad minutes before a glued day half", u"Sync at 11:75am"_s, proposal(u"11:00"_s, u"at 11"_s, QString(), std::nullopt),
         lineB(1, u"start"_s)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AIEntryClockEvidence::feedback({c.proposal}, c.text), c.line);
    }
}

// A long pasted account is read whole: its clocks are listed, and the quotes of them are taken or
// completed wherever in the text they stand.
TEST(AIEntryClockFeedback, ReadsAndChecksTheClocksOfALongText)
{
    QString text = u"Ich habe um halb 9 angefangen. "_s;
    // Puts the two clocks at opposite ends of at least 100,000 UTF-16 units. The filler holds "2
    // Tickets" and "3.8.1" on purpose, as numbers that must not turn up among the clocks.
    while (text.size() < 100'000)
        text += u"Notizen zum Relaunch, 2 Tickets, Version 3.8.1 geprüft. "_s;
    text += u"Schluss bis 17 Uhr."_s;
    // Flattening each phrase to text=time/boundary lets one comparison cover wording, time, side,
    // order and count. A phrase without a boundary would end at the slash.
    QStringList read;
    for (const Phrase& p : AIEntryClockEvidence::phrases(text))
        read.append(p.text + u'=' + p.time + u'/' + p.boundary.value_or(QString()));
    // The listed phrases keep their leading word, "um" or "bis", unlike the clocks named in the
    // advice.
    EXPECT_EQ(read, QStringList({u"um halb 9=08:30/start"_s, u"bis 17 Uhr=17:00/end"_s}));
    EXPECT_EQ(AIEntryClockEvidence::feedback({proposal(u"08:30"_s, u"um halb 9"_s, u"17:00"_s, u"bis 17 Uhr"_s)}, text),
              std::nullopt);
    // The whole clock for "9" stands in the first sentence, and it must still be found from there.
    // "17 Uhr" without its "bis" is accepted, so the start is the only side with a finding.
    EXPECT_EQ(AIEntryClockEvidence::feedback({proposal(u"09:00"_s, u"9"_s, u"17:00"_s, u"17 Uhr"_s)}, text),
              lineC(1, u"start"_s, u"9"_s, u"halb 9"_s));
}

// The quotes the model may give: each phrase of the reading for its side with its time, and any
// run of up to four words of the text. The check takes every phrase, and every phrase it advises
// and every time it names come from the reading.
TEST(AIEntryClockFeedback, AcceptsEveryPhraseTheReadingGivesAndAdvisesOnlyItsPhrases)
{
    // Each text must hold at least one clock, or the ASSERT below ends the test there and the
    // later texts go unchecked. Since every run of words is tried, a new text adds up to eight
    // quotes per word: four lengths on two sides.
    const char16_t* const texts[] = {
        u"Anruf um 12 am Montag, danach bis 12 am Projekt und um halb 3 Uhr Review",
        u"Spotkanie od 14:15 do 15:45, potem od 8 do 10 rano i o godz. 9.30 kawa",
        u"Support 10 to 12 o'clock, lunch 12 to 1, then from 2 to 4pm and 9.30-10.30am",
        u"Réunion de 9 h 15 à 10 h 45, puis à 9 h 05 et entre 14h30 et 16h jusqu'à douze heures",
        u"Workshop 10 bis 12 Uhr, Schulung 14-16 Uhr, ab 14,15 Uhr Mails und Viertel nach 9 Daily",
        u"Heated to 20°C at 9 am, budget bis 2 Mio. Euro um 14 Uhr, do 3 m² o 15:00",
        u"Review on March 7 3 pm, kickoff Oct 2 10 am, vendredi 15 à 16h, crash at 14:02:33.517",
        u"Call at 5 to 9, at ten to five pm, um zehn vor zwölf, from quarter past 2 to 4pm",
        u"Ich war von 9 bis 17 Uhr im Büro, zwischen 9 und 10 Uhr Kundencall",
        u"Termin halb zehn Uhr vierzig - 11 Uhr und von 8 bis 10 Uhr abends",
        u"Demo from 2 pm to 4:15, pairing von 14 Uhr bis 4, dyżur od 13 do 5",
        u"Add 3 1/2 cups at 9, cut to 2 1/2 inches until 11:30, between 3 and 5 kilometers",
        u"Export done 2025-03-14T9:45, backup 2025-03-15T21:30:05.120 and Sprint from 12 to 19 May",
        u"Set up meeting 1p.m. to 4, Schicht 18:10 - 22.32, Pause von 9,30 bis 10,15 Uhr und 9.30 to 10.30am",
        u"Réunion 9h 05 puis 14h 15, appel 9 h - 17 h, Pause um 8,45 h, Dyżur godz. 8-16 i w godz. 14-16",
        u"Export 2025-03-14T09:45:00+01:00, log 14:02:33.517Z, at 09:45Z, Preis CHF 5 bis 10 und bis 5 Tage",
        // Accents written as combining marks, as some keyboards and dictation send them.
        u"Re\u0301union a\u0300 9 h 05, puis de 14 h a\u0300 16 h et 1a\u0300t 0",
    };
    // Fills one side and leaves the other unset, so any advice returned concerns the side under
    // test.
    const auto line = [](const QString& text, const QString& side, const QString& quote, const QString& clock) {
        AIEntryProposal p = side == u"start" ? proposal(clock, quote, QString(), std::nullopt)
                                             : proposal(QString(), std::nullopt, clock, quote);
        return AIEntryClockEvidence::feedback({p}, text);
    };
    // Cuts out what stands between a marker and the next closing mark, or gives a null string when
    // the marker is absent. With the marker of lineC, "Use the complete phrase ‘halb 9’ and"
    // yields "halb 9". The closing mark must follow the marker, because sliced() needs a valid
    // length.
    const auto between = [](const QString& found, const QString& before, const QString& after) {
        const qsizetype from = found.indexOf(before);
        if (from < 0)
            return QString();
        const qsizetype start = from + before.size();
        return found.sliced(start, found.indexOf(after, start) - start);
    };
    // Counts the completions seen, so the test cannot pass merely because no quote ever drew one.
    int advised = 0;
    for (const char16_t* t : texts) {
        const QString text = QString::fromUtf16(t);
        SCOPED_TRACE(text.toStdString());
        const std::vector<Phrase> phrases = AIEntryClockEvidence::phrases(text);
        ASSERT_FALSE(phrases.empty());
        for (const Phrase& p : phrases) {
            SCOPED_TRACE(p.text.toStdString());
            // What the reading lists must pass the check unchanged when given back as an answer. A
            // phrase that belongs to neither side is tried as a start.
            EXPECT_EQ(line(text, p.boundary.value_or(u"start"_s), p.text, p.time), std::nullopt);
        }
        // Splitting on spaces only leaves punctuation on the words, so quotes such as "Montag,"
        // are tried too.
        const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < words.size(); ++i) {
            for (qsizetype n = 1; n <= 4 && i + n <= words.size(); ++n) {
                const QString quote = words.mid(i, n).join(u' ');
                for (const QString& side : {u"start"_s, u"end"_s}) {
                    SCOPED_TRACE(QString(side + u": " + quote).toStdString());
                    // None of the texts says 23:59, so the proposed time is wrong for every quote.
                    // A whole clock then draws lineD with its true time and a partial one draws
                    // lineC, which brings out both kinds of advice for the checks below.
                    const QString found = line(text, side, quote, u"23:59"_s).value_or(QString());
                    if (const QString x = between(found, u"Use the complete phrase ‘"_s, u"’"_s); !x.isEmpty()) {
                        ++advised;
                        // The advised clock must lie within a listed phrase and be accepted with
                        // that phrase's time, so following the advice clears the finding. It is
                        // tested with contains() because the phrase may have a leading word that
                        // the advice drops, as with "um halb 9" and "halb 9".
                        const auto holds = std::find_if(phrases.begin(), phrases.end(), [&](const Phrase& p) {
                            return p.text.contains(x) && !line(text, side, x, p.time);
                        });
                        EXPECT_NE(holds, phrases.end()) << found.toStdString();
                    }
                    // Among the advice sentences only lineD has this marker, and its time ends at
                    // the first full stop. The time must be one the reading gave to some phrase,
                    // so the check cannot work out a clock of its own.
                    if (const QString time = between(found, u"’ is "_s, u"."_s); !time.isEmpty()) {
                        EXPECT_TRUE(std::any_of(phrases.begin(), phrases.end(), [&](const Phrase& p) { return p.time == time; }))
                            << found.toStdString();
                    }
                }
            }
        }
    }
    // The windows do leave out parts of clocks, so the advice is tried.
    EXPECT_GT(advised, 10);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
