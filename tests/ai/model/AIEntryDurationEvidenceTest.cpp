#include "ai/model/AIEntryDurationEvidence.h"

#include "foundation/core/Json.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kavel {

namespace AIEntryDurationEvidence {
void PrintTo(const Phrase& p, std::ostream* os)
{
    *os << '"' << p.text.toStdString() << "\" " << p.minutes;
}
} // namespace AIEntryDurationEvidence

namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;
using Phrase = AIEntryDurationEvidence::Phrase;

TEST(AIEntryDurationEvidence, ParsesOneWholeQuote)
{
    const struct {
        const char16_t* quote;
        std::optional<int> minutes;
    } cases[] = {
        {u"30 Minuten", 30}, {u" 30 Minuten \n", 30}, {u"30minuten", 30}, {u"1 hour", 60}, {u"1 heure", 60},
        {u"1 Stunde", 60}, {u"2 godziny", 120}, {u"5 godzin", 300}, {u"45 Min", 45}, {u"24 Stunden", 1440},
        {u"1440 min", 1440}, {u"10 minut", 10}, {u"3 minuty", 3},
        {u"45 Min.", std::nullopt}, {u"1441 min", std::nullopt}, {u"0 min", std::nullopt},
        {u"25 Stunden", std::nullopt}, {u"ca. 30 Minuten", std::nullopt}, {u"30 Minuten lang", std::nullopt},
        {u"2h", std::nullopt}, {u"1 godzina", std::nullopt}, {u"1 minuta", std::nullopt},
        {u"eine Stunde", std::nullopt}, {u"half an hour", std::nullopt}, {u"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.quote).toStdString());
        EXPECT_EQ(AIEntryDurationEvidence::parse(QString::fromUtf16(c.quote)), c.minutes);
    }
}

TEST(AIEntryDurationEvidence, ListsEveryDurationOfAnAccount)
{
    const struct {
        const char16_t* text;
        std::vector<Phrase> phrases;
    } cases[] = {
        {u"2 Stunden Workshop, danach 30 min Mails", {{u"2 Stunden"_s, 120}, {u"30 min"_s, 30}}},
        {u"Von 9 bis 10:30, also 90 Minuten", {{u"90 Minuten"_s, 90}}},
        {u"3 Stunden 30 Minuten Review", {{u"3 Stunden"_s, 180}, {u"30 Minuten"_s, 30}}},
        {u"30 min Mails und nochmal 30 min Mails", {{u"30 min"_s, 30}, {u"30 min"_s, 30}}},
        {u"10000 min", {}},
        {u"45 min.", {{u"45 min"_s, 45}}},
        {u"1,5 Stunden Workshop und 2.5 hours review", {}},
        {u"de 9 heures à 11 heures atelier, puis 2 heures de code", {{u"2 heures"_s, 120}}},
        {u"à 15 heures 30 réunion", {}},
        // After "de" French hours are a length, unless a second bound or minutes follow.
        {u"une réunion de 2 heures", {{u"2 heures"_s, 120}}},
        {u"atelier de 3 heures avec le client", {{u"3 heures"_s, 180}}},
        {u"réunion 2 heures, pendant 2 heures", {{u"2 heures"_s, 120}, {u"2 heures"_s, 120}}},
        {u"à partir de 9 heures, de 14 heures 30 jusqu'à 16 heures", {}},
        {u"spotkanie 2 godziny", {{u"2 godziny"_s, 120}}},
        // French hours after a bound word, also with "environ" or "peu près" between, or before a
        // day half or a dash to a second clock, are a clock; after the verb "a" a length.
        {u"Appel vers 14 heures", {}},
        {u"réveil à 5 heures du matin", {}},
        {u"dîner 7 heures du soir", {}},
        {u"goûter 4 heures de l'après-midi", {}},
        {u"Mails avant 9 heures, sport après 18 heures", {}},
        {u"Appel jusqu'à environ 17 heures", {}},
        {u"Appel vers environ 14 heures", {}},
        {u"Appel à peu près 14 heures", {}},
        {u"atelier 9 heures - 11 heures", {}},
        {u"2-3 heures de travail", {{u"3 heures"_s, 180}}},
        {u"réunion pendant environ 2 heures", {{u"2 heures"_s, 120}}},
        {u"Léa a 2 heures de retard", {{u"2 heures"_s, 120}}},
        // A dash range of French hours is two clocks unless hours of something follow; after
        // "pendant", "pour" or "durant" it is a length.
        {u"Atelier 14-16 heures", {}},
        {u"Travail 8-12 heures au bureau", {}},
        {u"pendant 2-3 heures", {{u"3 heures"_s, 180}}},
        {u"pendant 2 heures 30", {{u"2 heures"_s, 120}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(AIEntryDurationEvidence::phrases(QString::fromUtf16(c.text)), c.phrases);
    }
    EXPECT_EQ(AIEntryDurationEvidence::phrases(QString(QString(29994, u' ') + u"30 min")).size(), 1u);
    EXPECT_TRUE(AIEntryDurationEvidence::phrases(QString(QString(29995, u' ') + u"30 min")).empty());
    EXPECT_EQ(json::compact(Phrase{u"30 min"_s, 30}.toJson()), QByteArray(R"({"minutes":30,"text":"30 min"})"));
}

// A fraction or a mixed number before an hour unit is that part of an hour, never its
// denominator as hours; quoted alone it reads the same.
TEST(AIEntryDurationEvidence, ReadsAFractionOfAnHour)
{
    const struct {
        const char16_t* text;
        std::vector<Phrase> phrases;
    } cases[] = {
        {u"Telefonat 1/2 Stunde", {{u"1/2 Stunde"_s, 30}}},
        {u"Review 2 1/2 Stunden", {{u"2 1/2 Stunden"_s, 150}}},
        {u"a 3/4 hour break", {{u"3/4 hour"_s, 45}}},
        {u"a 3/4 h break", {{u"3/4 h"_s, 45}}},
        {u"2 and a 1/2 hours of review", {{u"2 and a 1/2 hours"_s, 150}}},
        {u"1/3 h Mails, then 20 min calls", {{u"1/3 h"_s, 20}, {u"20 min"_s, 20}}},
        {u"pause de 1/4 heure", {{u"1/4 heure"_s, 15}}},
        {u"przerwa 1/2 godziny", {{u"1/2 godziny"_s, 30}}},
        {u"spotkanie 1 i 1/2 godziny", {{u"1 i 1/2 godziny"_s, 90}}},
        // No whole minutes, or no proper fraction: nothing, and never the denominator.
        {u"1/7 h Mails", {}},
        {u"3/2 Stunden", {}},
        {u"1/2 min", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(AIEntryDurationEvidence::phrases(QString::fromUtf16(c.text)), c.phrases);
        for (const Phrase& p : c.phrases)
            EXPECT_EQ(AIEntryDurationEvidence::parse(p.text), p.minutes);
    }
    EXPECT_EQ(AIEntryDurationEvidence::parse(u"2 Stunde"_s), 120);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
