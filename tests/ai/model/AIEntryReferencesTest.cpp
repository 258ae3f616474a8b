#include "ai/model/AIEntryReferences.h"

#include "ai/model/AIValidationError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;

const QString projectsMessage =
    u"projectReferences must contain only encoded # tokens actually used in an entry; never people or unused names."_s;

QString inventedMessage(const QString& token)
{
    return u"Reference "_s + token +
        u" is not a complete literal name in the input. Remove the invented reference; retain only names and topics "
        u"actually stated. Do not expand first names or use calendar-only names."_s;
}

AIEntryProposal proposal(const QString& title, const QString& note = QString())
{
    AIEntryProposal p;
    p.id = QUuid::createUuid();
    p.date = u"2026-03-04"_s;
    p.title = title;
    p.note = note;
    return p;
}

QString failure(const std::vector<AIEntryProposal>& proposals, const std::vector<QString>& projects,
                const QString& source)
{
    try {
        AIEntryReferences::checked(proposals, projects, source, {}, {});
    } catch (const AIValidationError& error) {
        return error.text();
    }
    return QString();
}

TEST(AIEntryReferences, MentionsOnlyCompleteLiteralNames)
{
    const struct {
        QString name;
        QString text;
        bool mentioned;
    } cases[] = {
        {u"Mira Berg"_s, u"Call with mira   berg."_s, true},
        {u"Mira Berg"_s, u"Call with mira\nberg"_s, true},
        {u"Mira"_s, u"Mirabell"_s, false},
        {u"Mira"_s, u"#Mira"_s, true},
        {u"Mira"_s, u"(Mira)"_s, true},
        {u"Mira"_s, u"Mira_2"_s, false},
        {u"C++"_s, u"c++ review"_s, true},
        {u"C++"_s, u"cc review"_s, false},
        {u"Müller"_s, u"Termin mit Mu\u0308ller"_s, true},
        {u"  "_s, u"  "_s, false},
        {QString(121, u'a'), QString(121, u'a'), false},
        {QString(120, u'a'), QString(120, u'a'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(c.name + u" / " + c.text).toStdString());
        EXPECT_EQ(AIEntryReferences::mentions(c.name, c.text), c.mentioned);
    }
}

TEST(AIEntryReferences, RefusesInventedNamesAndMalformedProjectLists)
{
    const QString source = u"Workshop #[Kunde A] mit Mira"_s;
    const std::vector<AIEntryProposal> used{proposal(u"Workshop #[Kunde A]"_s, u"mit @[Mira]"_s)};
    const struct {
        const char* name;
        std::vector<AIEntryProposal> proposals;
        std::vector<QString> projects;
        QString message;
    } cases[] = {
        {"flattened markup is mentioned", used, {u"#[Kunde A]"_s}, QString()},
        {"an invented surname", {proposal(u"Call @[Mira Berg]"_s)}, {}, inventedMessage(u"@[Mira Berg]"_s)},
        {"an escaped name is named by its token", {proposal(u"#[a\\]b\\\\c]"_s)}, {}, inventedMessage(u"#[a\\]b\\\\c]"_s)},
        {"a project no row uses", {proposal(u"Workshop"_s)}, {u"#[Kunde A]"_s}, projectsMessage},
        {"a person as project", used, {u"@[Mira]"_s}, projectsMessage},
        {"a bare name", used, {u"Kunde A"_s}, projectsMessage},
        {"a marker without brackets", used, {u"#Kunde A"_s}, projectsMessage},
        {"two tokens in one text", used, {u"#[Kunde A] #[Kunde A]"_s}, projectsMessage},
        {"projects before mentions", {proposal(u"@[Mira Berg]"_s)}, {u"#[X]"_s}, projectsMessage},
        {"nothing to check", {}, {}, QString()},
        {"a project without rows", {}, {u"#[Kunde A]"_s}, projectsMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failure(c.proposals, c.projects, source), c.message);
    }
}

TEST(AIEntryReferences, RespellsKnownReferencesAndKeepsTheLogsClassification)
{
    const WorklogReference kundeA{ReferenceKind::project, u"Kunde A"_s};
    const WorklogReference neu{ReferenceKind::project, u"Neu GmbH"_s};
    const QString source = u"Workshop Kunde A, dann Neu GmbH mit Mira"_s;
    const std::vector<AIEntryProposal> proposals{
        proposal(u" #[kunde  a] Workshop "_s, u"Notiz zu #[KUNDE A] mit @[mira]"_s),
        proposal(u"#[Neu GmbH] Angebot"_s),
        proposal(u"Mails"_s),
    };

    const auto known = AIEntryReferences::checked(proposals, {u"#[kunde a]"_s}, source,
                                                  {kundeA, WorklogReference{ReferenceKind::project, u"kunde a"_s}}, {});
    ASSERT_EQ(known.size(), 3u);
    EXPECT_EQ(known[0].title, u" #[Kunde A] Workshop "_s);
    EXPECT_EQ(known[0].note, u"Notiz zu #[Kunde A] mit @[mira]"_s);
    EXPECT_TRUE(known[0].projectReferenceIDs.empty());
    EXPECT_EQ(known[0].id, proposals[0].id);
    // Unknown to the log: a declared project stays one, an undeclared one does not become one.
    EXPECT_EQ(known[1].title, u"#[Neu GmbH] Angebot"_s);
    EXPECT_TRUE(known[1].projectReferenceIDs.empty());

    const auto declared = AIEntryReferences::checked(proposals, {u"#[neu gmbh]"_s}, source, {}, {});
    EXPECT_EQ(declared[1].projectReferenceIDs, std::set<QString>{neu.id()});
    EXPECT_EQ(declared[0].title, proposals[0].title);

    const auto existing = AIEntryReferences::checked(proposals, {}, source, {kundeA}, {kundeA.id()});
    EXPECT_EQ(existing[0].projectReferenceIDs, std::set<QString>{kundeA.id()});
    EXPECT_TRUE(existing[1].projectReferenceIDs.empty());
    EXPECT_TRUE(existing[2].projectReferenceIDs.empty());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
