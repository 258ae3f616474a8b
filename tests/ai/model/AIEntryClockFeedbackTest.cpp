#include "ai/model/AIEntryClockEvidence.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;

const QString account = u"Ich habe um halb 9 mit dem Daily angefangen und bis 17 Uhr gearbeitet, danach 30 Minuten "
                        u"Mails bis 24 Uhr"_s;

AIEntryProposal proposal(const QString& start, std::optional<QString> startText, const QString& end,
                         std::optional<QString> endText)
{
    AIEntryProposal p;
    p.id = QUuid::createUuid();
    p.date = u"2026-03-04"_s;
    p.title = u"Arbeit"_s;
    p.start = start;
    p.startText = std::move(startText);
    p.end = end;
    p.endText = std::move(endText);
    return p;
}

AIEntryTimeReference reference(const QString& event, std::optional<QString> sourcePhrase)
{
    AIEntryTimeReference r;
    r.event = event;
    r.edge = AIEntryTimeReferenceEdge::end;
    r.sourcePhrase = std::move(sourcePhrase);
    return r;
}

QString lineA(int n, const QString& b, const QString& c, const QString& t)
{
    return u"Entry "_s + QString::number(n) + u' ' + b + u": the user explicitly said ‘" + c + u"’. Set " + b + u" to " +
        t + u", keep " + b + u"Text as ‘" + c + u"’, and set " + b +
        u"Reference to null. Do not attach any calendar event to this clock.";
}
QString lineB(int n, const QString& b)
{
    return u"Entry "_s + QString::number(n) + u' ' + b + u": provide " + b +
        u"Text as the COMPLETE exact clock phrase from text, and its correct HH:mm value. If no clock is spoken, "
        u"leave the clock and quote null. Never copy a clock from context.";
}
QString lineC(int n, const QString& b, const QString& c, const QString& x)
{
    return u"Entry "_s + QString::number(n) + u' ' + b + u": ‘" + c + u"’ omits part of the clock. Use the complete phrase ‘" +
        x + u"’ and its HH:mm value. Do not drop half/quarter/minute modifiers.";
}
QString lineD(int n, const QString& b, const QString& c, const QString& t)
{
    return u"Entry "_s + QString::number(n) + u' ' + b + u": ‘" + c + u"’ is " + t + u". Set " + b +
        u" to this exact value and keep " + b + u"Reference null. Context cannot override it.";
}
QString lineE(int n, const QString& b)
{
    return u"Entry "_s + QString::number(n) + u' ' + b +
        u"Reference: this event name is absent from text. Remove the reference. Use the user's explicit clock with "
        u"its exact quote, or leave the boundary unknown (all three fields null).";
}
QString lineF(int n, const QString& b)
{
    return u"Entry "_s + QString::number(n) + u' ' + b +
        u"Phrase: the complete event-boundary quote must occur verbatim in text, including its before/after relation.";
}

TEST(AIEntryClockFeedback, WritesOneLinePerFindingInEntryAndBoundaryOrder)
{
    AIEntryProposal withReference = proposal(QString(), u"halb 9"_s, QString(), std::nullopt);
    withReference.startReference = reference(u"Standup"_s, u"nach dem Standup"_s);
    AIEntryProposal absentEvent = proposal(QString(), std::nullopt, QString(), std::nullopt);
    absentEvent.startReference = reference(u"Standup"_s, std::nullopt);
    AIEntryProposal paraphrased = proposal(QString(), std::nullopt, QString(), std::nullopt);
    paraphrased.endReference = reference(u"Daily"_s, u"vor dem Daily"_s);
    AIEntryProposal longEvent = proposal(QString(), std::nullopt, QString(), std::nullopt);
    longEvent.endReference = reference(QString(161, u'x'), std::nullopt);
    AIEntryProposal bothFaults = proposal(QString(), std::nullopt, QString(), std::nullopt);
    bothFaults.startReference = reference(u"Retro"_s, u"nach der Retro"_s);
    AIEntryProposal fromDuration = proposal(u"17:00"_s, u"bis 17 Uhr"_s, u"17:30"_s, std::nullopt);
    fromDuration.durationText = u"30 Minuten"_s;
    fromDuration.durationBoundary = u"end"_s;
    AIEntryProposal durationDisagrees = fromDuration;
    durationDisagrees.end = u"18:00"_s;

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
        if (c.lines.empty()) {
            EXPECT_EQ(text, std::nullopt);
        } else {
            QStringList expected(c.lines.begin(), c.lines.end());
            EXPECT_EQ(text, expected.join(u'\n'));
        }
    }

    EXPECT_EQ(AIEntryClockEvidence::feedback({}, account), std::nullopt);
    const std::vector<AIEntryProposal> three{proposal(u"08:30"_s, u"halb 9"_s, u"17:00"_s, u"17 Uhr"_s),
                                             proposal(u"09:00"_s, u"9"_s, u"17:00"_s, std::nullopt), absentEvent};
    EXPECT_EQ(AIEntryClockEvidence::feedback(three, account),
              QStringList({lineC(2, u"start"_s, u"9"_s, u"halb 9"_s), lineB(2, u"end"_s), lineE(3, u"start"_s)})
                  .join(u'\n'));
}

TEST(AIEntryClockFeedback, ARangesSideReadsTheDayHalfOfTheOther)
{
    const QString text = u"Support from 2 to 4pm, then from 9 to 5pm, demo from 2 pm to 4:15"_s;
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
    const QString text = u"Support 9 to 5 pm, Workshop 2 bis 4 Uhr nachmittags, Arzt um 12 Uhr am Montag"_s;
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
        EXPECT_EQ(feedback, c.lines.empty() ? std::nullopt : std::optional<QString>(QStringList(c.lines.begin(), c.lines.end()).join(u'\n')));
    }
}

TEST(AIEntryClockFeedback, TakesNoMinutesAfterADayHalfAndNoClockFromADecimal)
{
    AIEntryProposal beforeEvent = proposal(QString(), u"at 1"_s, QString(), std::nullopt);
    beforeEvent.startReference = reference(u"Video call"_s, std::nullopt);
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

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
