/*
 * Checks two widgets of the AI entry window on their own, without the window, its store or an
 * engine. The resolver tests give the widget a getter and a setter over a local string and a
 * function that returns the known references, so a click is judged by what it leaves in that
 * string. The disclosure test hands over request records and reads back the labels of each.
 * Widgets are found by object name, which ties these tests to those names.
 */
#include "ai/entry-view/AIReferenceResolver.h"
#include "ai/entry-view/AIRequestDisclosure.h"

#include "support/WidgetLookup.h"

#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

TEST(AIReferenceResolver, TurnsEachTokenInTurnIntoAReferenceOrPlainText)
{
    AppLocalization::shared().setLanguage(AppLanguage::de);
    QString text = QStringLiteral("Angebot #Neu an @mira");
    AIReferenceResolver resolver({[&] { return text; }, [&](const QString& t) { text = t; }},
                                 [] { return std::vector<WorklogReference>{}; });
    // Shown, because isVisible() is false for a widget never shown and the check at the end would
    // then prove nothing.
    resolver.show();
    EXPECT_EQ(namedChild<QLabel>(resolver, QStringLiteral("aiReferenceResolverTitle")).text(),
              rendered(u"Verweis zuordnen:") + QStringLiteral(" #Neu"));
    auto& name = namedChild<QLineEdit>(resolver, QStringLiteral("aiReferenceResolverName"));
    auto& use = namedChild<QPushButton>(resolver, QStringLiteral("aiReferenceResolverUse"));
    EXPECT_EQ(name.text(), QStringLiteral("Neu"));
    // Blanks alone are no name. Around a name they are cut and inner runs shrink to one, so "  Neu
    // Kunde " is written as #[Neu Kunde]; the brackets mark a resolved reference.
    retype(name, QStringLiteral("   "));
    EXPECT_FALSE(use.isEnabled());
    retype(name, QStringLiteral("  Neu   Kunde "));
    ASSERT_TRUE(use.isEnabled());
    use.click();
    EXPECT_EQ(text, QStringLiteral("Angebot #[Neu Kunde] an @mira"));

    // On to the next token, its name in the field.
    EXPECT_EQ(name.text(), QStringLiteral("mira"));
    // Plain drops only the sign: @mira becomes mira. With no token left the resolver hides itself.
    namedChild<QPushButton>(resolver, QStringLiteral("aiReferenceResolverPlain")).click();
    EXPECT_EQ(text, QStringLiteral("Angebot #[Neu Kunde] an mira"));
    EXPECT_FALSE(resolver.isVisible());
}

TEST(AIReferenceResolver, OffersAtMostEightCandidates)
{
    // Twelve projects match the word, and there is also a person of exactly that name; the list
    // stops at eight, with a project first.
    std::vector<WorklogReference> known;
    for (int i = 0; i < 12; ++i)
        known.push_back({ReferenceKind::project, QStringLiteral("Kunde %1").arg(i, 2, 10, QLatin1Char('0'))});
    known.push_back({ReferenceKind::person, QStringLiteral("Kunde")});
    QString text = QStringLiteral("Budget für #Kunde");
    AIReferenceResolver resolver({[&] { return text; }, [&](const QString& t) { text = t; }}, [&] { return known; });
    const QList<QPushButton*> candidates = resolver.findChildren<QPushButton*>(
        QRegularExpression(QStringLiteral("^aiReferenceCandidate-")));
    ASSERT_EQ(candidates.size(), 8);
    EXPECT_EQ(candidates.front()->text(), QStringLiteral("#Kunde 00"));
    candidates[1]->click();
    EXPECT_EQ(text, QStringLiteral("Budget für #[Kunde 01]"));
}

TEST(AIReferenceResolver, ACandidateNamedWithAnAmpersandShowsItAndTakesNoShortcut)
{
    // Qt takes a single & in a button's text as the mark of a shortcut, so the raw name would show
    // as #RD and claim Alt+D. The button has to escape it, while the text written on a click keeps
    // the plain name.
    const std::vector<WorklogReference> known{{ReferenceKind::project, QStringLiteral("R&D")}};
    QString text = QStringLiteral("Budget für #R");
    AIReferenceResolver resolver({[&] { return text; }, [&](const QString& t) { text = t; }}, [&] { return known; });
    resolver.show();
    const QList<QPushButton*> candidates = resolver.findChildren<QPushButton*>(
        QRegularExpression(QStringLiteral("^aiReferenceCandidate-")));
    ASSERT_EQ(candidates.size(), 1);
    EXPECT_EQ(shownLabel(candidates.front()->text()), QStringLiteral("#R&D"));
    // The shortcut a push button takes from its text: none, so Alt+D does not press it.
    EXPECT_EQ(QKeySequence::mnemonic(candidates.front()->text()), QKeySequence());
    candidates.front()->click();
    EXPECT_EQ(text, QStringLiteral("Budget für #[R&D]"));
}

TEST(AIRequestDisclosure, ShowsEachRecordsTextsAsTheyAreOnlyWhenOpened)
{
    AppLocalization::shared().setLanguage(AppLanguage::de);
    AIRequestDisclosure disclosure;
    // Neither an answer nor a check result yet: this record gets two labels, without headings for
    // the absent parts.
    const AIRequestRecord pending{QUuid::createUuid(), QStringLiteral("<b>Prompt</b>"), QStringLiteral("{\"text\":1}"),
                                  std::nullopt, std::nullopt};
    const AIRequestRecord checked{QUuid::createUuid(), QStringLiteral("P"), QStringLiteral("{}"),
                                  QStringLiteral("{\"entries\":[]}"), QStringLiteral("Keine Zeilen.")};
    disclosure.setRequests({pending, checked});
    disclosure.show();
    EXPECT_FALSE(shownIn(disclosure, QStringLiteral("aiRequest-") + pending.id.toString(QUuid::WithoutBraces).toUpper()));
    namedChild<QAbstractButton>(disclosure, QStringLiteral("aiRequestDisclosureToggle")).click();

    const auto texts = [&](const AIRequestRecord& r) {
        QStringList seen;
        for (const QLabel* l : namedChild(disclosure, QStringLiteral("aiRequest-") +
                                                          r.id.toString(QUuid::WithoutBraces).toUpper())
                                   .findChildren<QLabel*>()) {
            // Detected as rich text, the first prompt would turn bold and lose its tags, so the
            // reader would not see what the record holds.
            EXPECT_EQ(l->textFormat(), Qt::PlainText);
            seen << l->text();
        }
        return seen;
    };
    EXPECT_EQ(texts(pending), (QStringList{QStringLiteral("<b>Prompt</b>"), QStringLiteral("{\"text\":1}")}));
    EXPECT_EQ(texts(checked), (QStringList{QStringLiteral("P"), QStringLiteral("{}"), rendered(u"Modellantwort"),
                                           QStringLiteral("{\"entries\":[]}"), rendered(u"Prüfergebnis"),
                                           QStringLiteral("Keine Zeilen.")}));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
