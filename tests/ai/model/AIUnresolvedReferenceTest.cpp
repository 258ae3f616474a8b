#include "ai/model/AIUnresolvedReference.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;

WorklogReference project(const QString& name)
{
    return {ReferenceKind::project, name};
}

TEST(AIUnresolvedReference, FindsTokensOutsideMarkupInTextOrder)
{
    const struct {
        QString text;
        std::vector<QString> literals;
    } cases[] = {
        {u"Meeting #Kunde-A, danach @mira_b."_s, {u"#Kunde-A"_s, u"@mira_b"_s}},
        {u"Preis 10@Stück, Version 2.#3, #- und # allein"_s, {}},
        {u"##Kunde"_s, {u"#Kunde"_s}},
        {u"Call #[Kunde A] then @[Mira]"_s, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        std::vector<QString> literals;
        for (const AIUnresolvedReference& r : AIUnresolvedReference::find(c.text, {}))
            literals.push_back(r.literal);
        EXPECT_EQ(literals, c.literals);
    }

    const QString text = u"😀 Call #[Kunde A] then #Kunde"_s;
    const auto found = AIUnresolvedReference::find(text, {});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].location, text.size() - 6);
    EXPECT_EQ(found[0].length, 6);
    EXPECT_EQ(found[0].id(), QString::number(text.size() - 6) + u":#Kunde");
    EXPECT_EQ(found[0].reference, project(u"Kunde"_s));
    const auto person = AIUnresolvedReference::find(u"mit @Mira"_s, {});
    ASSERT_EQ(person.size(), 1u);
    EXPECT_EQ(person[0].reference.kind, ReferenceKind::person);
    EXPECT_EQ(person[0].reference.name, u"Mira"_s);
}

TEST(AIUnresolvedReference, OffersKnownReferencesOfTheSameKindThatContainTheName)
{
    const std::vector<WorklogReference> known{project(u"Kunde B"_s), project(u"Großkunde"_s),
                                              {ReferenceKind::person, u"kunde"_s}, project(u"Kündigung"_s),
                                              project(u"Projekt"_s)};
    const auto found = AIUnresolvedReference::find(u"Budget für #kunde"_s, known);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].candidates, (std::vector<WorklogReference>{project(u"Großkunde"_s), project(u"Kunde B"_s)}));
    const auto accented = AIUnresolvedReference::find(u"#kund"_s, known);
    ASSERT_EQ(accented.size(), 1u);
    EXPECT_EQ(accented[0].candidates.size(), 3u);
}

TEST(AIUnresolvedReference, ResolvingWritesMarkupAndTakesInTheRestOfTheName)
{
    const struct {
        QString text;
        WorklogReference chosen;
        QString result;
    } cases[] = {
        {u"Budget für #Kunde"_s, project(u"Kunde B"_s), u"Budget für #[Kunde B]"_s},
        {u"Termin mit #Kunde A morgen"_s, project(u"Kunde A"_s), u"Termin mit #[Kunde A] morgen"_s},
        {u"Termin mit #Kunde a"_s, project(u"Kunde A"_s), u"Termin mit #[Kunde A]"_s},
        {u"Termin mit #Kunde Anton"_s, project(u"Kunde A"_s), u"Termin mit #[Kunde A] Anton"_s},
        {u"#Kunde"_s, project(u"Kunde ]x\\"_s), u"#[Kunde \\]x\\\\]"_s},
        {u"#Neu"_s, project(u"  Neu   Kunde "_s), u"#[Neu Kunde]"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto found = AIUnresolvedReference::find(c.text, {});
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].resolving(c.text, c.chosen), c.result);
    }
    const auto found = AIUnresolvedReference::find(u"Budget für #Kunde"_s, {});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].resolving(u"Budget für #Kundi"_s, project(u"Kunde"_s)), u"Budget für #Kundi"_s);
    EXPECT_EQ(found[0].resolving(u"Budget"_s, project(u"Kunde"_s)), u"Budget"_s);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
