#include "ai/model/AIEntryTimeResolver.h"

#include "foundation/core/Json.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kavel {

namespace AIEntryTimeResolver {
void PrintTo(const Phrase& p, std::ostream* os)
{
    *os << '"' << p.text.toStdString() << "\" " << p.boundary.toStdString();
}
} // namespace AIEntryTimeResolver

namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;

AIEntryTimeAnchor anchor(const QString& title, const QString& start, const QString& end)
{
    return {QUuid::createUuid(), u"2026-03-04"_s, title, start, end, u"logged"_s};
}

AIEntryTimeReference reference(const QString& event, AIEntryTimeReferenceEdge edge,
                               std::optional<QString> matchedEvent = std::nullopt)
{
    AIEntryTimeReference r;
    r.event = event;
    r.edge = edge;
    r.matchedEvent = std::move(matchedEvent);
    return r;
}

std::vector<QString> titles(const std::vector<AIEntryTimeAnchor>& anchors)
{
    std::vector<QString> out;
    for (const AIEntryTimeAnchor& a : anchors)
        out.push_back(a.title);
    return out;
}

const std::vector<AIEntryTimeAnchor> day{
    anchor(u"Posteingang"_s, u"08:00"_s, u"09:00"_s),
    anchor(u"Daily Standup"_s, u"09:00"_s, u"09:15"_s),
    anchor(u"Website Relaunch"_s, u"09:15"_s, u"11:00"_s),
    anchor(u"Review, Kunde A"_s, u"11:00"_s, u"12:00"_s),
};

TEST(AIEntryEventResolution, ExactTitlesBeatSimilarOnesAsCandidates)
{
    const std::vector<AIEntryTimeAnchor> anchors{anchor(u"Dayly Sync"_s, u"08:00"_s, u"08:30"_s),
                                                 anchor(u"Team-Daily"_s, u"09:00"_s, u"09:15"_s)};
    EXPECT_EQ(titles(AIEntryTimeResolver::candidates(reference(u"Daily"_s, AIEntryTimeReferenceEdge::start), anchors)),
              std::vector<QString>{u"Team-Daily"_s});
    EXPECT_EQ(titles(AIEntryTimeResolver::candidates(reference(u"Daly"_s, AIEntryTimeReferenceEdge::start), anchors)),
              (std::vector<QString>{u"Dayly Sync"_s, u"Team-Daily"_s}));
    EXPECT_EQ(titles(AIEntryTimeResolver::candidates(reference(u"Dayli"_s, AIEntryTimeReferenceEdge::start), anchors)),
              (std::vector<QString>{u"Dayly Sync"_s, u"Team-Daily"_s}));
    EXPECT_EQ(titles(AIEntryTimeResolver::candidates(reference(u"Teamdaly"_s, AIEntryTimeReferenceEdge::start), anchors)),
              (std::vector<QString>{u"Team-Daily"_s}));
    EXPECT_TRUE(AIEntryTimeResolver::candidates(reference(u" - "_s, AIEntryTimeReferenceEdge::start), anchors).empty());
}

TEST(AIEntryEventResolution, ResolvesOnlyAnUnambiguousStrongMatchInsideTheBounds)
{
    using Edge = AIEntryTimeReferenceEdge;
    const std::vector<AIEntryTimeAnchor> twoDailies{anchor(u"Daily"_s, u"09:00"_s, u"09:15"_s),
                                                    anchor(u"Daily Nachmittag"_s, u"14:00"_s, u"14:15"_s)};
    const std::vector<AIEntryTimeAnchor> misspelt{anchor(u"Rewiev Kunde"_s, u"10:00"_s, u"11:00"_s)};
    const std::vector<AIEntryTimeAnchor> close{anchor(u"Abstimmen"_s, u"10:00"_s, u"10:30"_s),
                                               anchor(u"Abstimmer"_s, u"11:00"_s, u"11:30"_s)};
    const struct {
        const char* name;
        std::vector<AIEntryTimeAnchor> anchors;
        AIEntryTimeReference reference;
        std::optional<int> after;
        std::optional<int> before;
        std::optional<QString> title;
    } cases[] = {
        {"two exact matches are ambiguous", twoDailies, reference(u"Daily"_s, Edge::end), {}, {}, {}},
        {"the bounds leave one", twoDailies, reference(u"Daily"_s, Edge::end), 600, {}, u"Daily Nachmittag"_s},
        {"a boundary equal to after is outside", twoDailies, reference(u"Daily"_s, Edge::start), 540, 900,
         u"Daily Nachmittag"_s},
        {"a boundary equal to before is outside", twoDailies, reference(u"Daily"_s, Edge::start), {}, 840, u"Daily"_s},
        {"nothing inside the bounds", twoDailies, reference(u"Daily"_s, Edge::start), 540, 840, {}},
        {"a weak match needs the model's confirmation", misspelt, reference(u"Review"_s, Edge::end), {}, {}, {}},
        {"a confirmed weak match", misspelt, reference(u"Review"_s, Edge::end, u"rewiev-KUNDE"_s), {}, {}, u"Rewiev Kunde"_s},
        {"a lead below 0.15 is refused", close, reference(u"Abstimmung"_s, Edge::start), {}, {}, {}},
        {"without the runner-up it is accepted", close, reference(u"Abstimmung"_s, Edge::start), {}, 660, u"Abstimmen"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto resolved = AIEntryTimeResolver::resolve(c.reference, c.anchors, c.after, c.before);
        EXPECT_EQ(resolved ? std::optional<QString>(resolved->title) : std::nullopt, c.title);
    }
    EXPECT_DOUBLE_EQ(AIEntryTimeResolver::similarity(u"Review"_s, u"Rewiev Kunde"_s), 4.0 / 6.0);

    // A chosen id decides alone: missing from the list, even an exact name gives nothing.
    AIEntryTimeReference chosen = reference(u"Daily"_s, Edge::end);
    chosen.chosenID = QUuid::createUuid();
    EXPECT_EQ(AIEntryTimeResolver::resolve(chosen, twoDailies, {}, {}), std::nullopt);
    chosen.chosenID = twoDailies[1].id;
    chosen.event = u"Mittag"_s;
    EXPECT_EQ(AIEntryTimeResolver::resolve(chosen, twoDailies, 900, 100)->id, twoDailies[1].id);
}

TEST(AIEntryEventResolution, ContextAnchorsAreTheNamedBlocksAndTheirNeighbours)
{
    const struct {
        const char16_t* text;
        std::vector<QString> titles;
    } cases[] = {
        {u"nach dem Posteingang an der Website gearbeitet", {u"Posteingang"_s, u"Daily Standup"_s}},
        {u"bis zum Review mit Kunde A Doku", {u"Website Relaunch"_s, u"Review, Kunde A"_s}},
        {u"before the daily stand up: emails", {u"Posteingang"_s, u"Daily Standup"_s, u"Website Relaunch"_s}},
        {u"nach 2 Stunden Website Pause", {}},
        {u"Website Relaunch bis zum", {}},
        {u"Website und Posteingang", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(titles(AIEntryTimeResolver::contextAnchors(QString::fromUtf16(c.text), day)), c.titles);
    }
}

TEST(AIEntryEventResolution, EventPhrasesRunFromTheRelationWordToTheEventName)
{
    using Phrase = AIEntryTimeResolver::Phrase;
    const struct {
        const char16_t* text;
        std::vector<Phrase> phrases;
    } cases[] = {
        {u"von halb neun bis zum Daily an #[Website] gearbeitet, danach 30 Minuten Mails",
         {{u"bis zum Daily"_s, u"end"_s}}},
        {u"Nach dem Daily-Standup Website", {{u"Nach dem Daily-Standup"_s, u"start"_s}}},
        {u"Doku bis zum Review, Kunde A", {{u"bis zum Review, Kunde A"_s, u"end"_s}}},
        {u"Après le Posteingang", {{u"Après le Posteingang"_s, u"start"_s}}},
        {u"Posteingang bis. Daily Standup danach", {}},
        {u"nach 9 Uhr Website", {}},
        {u"nach dem Daily und vor dem Review", {{u"nach dem Daily"_s, u"start"_s}, {u"vor dem Review"_s, u"end"_s}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(AIEntryTimeResolver::eventPhrases(QString::fromUtf16(c.text), day), c.phrases);
    }
    EXPECT_TRUE(AIEntryTimeResolver::eventPhrases(u"bis zum Daily"_s, {}).empty());
    EXPECT_EQ(AIEntryTimeResolver::eventPhrases(QString(QString(29987, u' ') + u"bis zum Daily"), day).size(), 1u);
    EXPECT_TRUE(AIEntryTimeResolver::eventPhrases(QString(QString(29988, u' ') + u"bis zum Daily"), day).empty());
    EXPECT_EQ(json::compact(Phrase{u"bis zum Daily"_s, u"end"_s}.toJson()),
              QByteArray(R"({"boundary":"end","text":"bis zum Daily"})"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
