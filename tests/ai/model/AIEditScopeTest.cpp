#include "ai/model/AIEditScope.h"

#include "ai/model/AIValidationError.h"
#include "foundation/core/Json.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;

const QString stale = u"Der Bericht wurde inzwischen geändert. Bitte sende den Änderungswunsch erneut."_s;
const QString noEdits = u"Keine gültigen Änderungen gefunden."_s;
const QString unknown = u"Die Änderung verweist auf eine unbekannte Textstelle."_s;
const QString mismatch = u"Die Originalstelle stimmt nicht mehr überein."_s;
const QString ambiguous = u"Die Textstelle ist mehrdeutig. Markiere bitte die gewünschte Stelle."_s;
const QString overlapping = u"Die vorgeschlagenen Änderungen überschneiden sich."_s;
const QString invalid = u"Ungültige Textstelle."_s;

// "id@location+length:text" for each section, checking on the way that the range holds the text.
QStringList layout(const AIEditScope& scope)
{
    QStringList out;
    EXPECT_EQ(scope.sections.size(), scope.ranges.size());
    for (const AIReportSection& s : scope.sections) {
        const auto range = scope.ranges.find(s.id);
        if (range == scope.ranges.end()) {
            ADD_FAILURE() << "no range for " << s.id.toStdString();
            continue;
        }
        EXPECT_EQ(scope.original.sliced(range->second.location, range->second.length), s.text);
        out << s.id + u'@' + QString::number(range->second.location) + u'+' + QString::number(range->second.length)
                   + u':' + s.text;
    }
    return out;
}

TEST(AIEditScope, CutsParagraphsAtBlankLinesOnly)
{
    const struct {
        QString text;
        QStringList sections;
    } cases[] = {
        {u"A\n\nB\n"_s, {u"p1@0+1:A"_s, u"p2@3+2:B\n"_s}},
        {u"- eins\n- zwei\n- drei"_s, {u"p1@0+20:- eins\n- zwei\n- drei"_s}},
        // A line holding a space separates; the first paragraph ends before its line feed.
        {u"Eins\n \nZwei"_s, {u"p1@0+4:Eins"_s, u"p2@7+4:Zwei"_s}},
        // Trailing spaces stay; a blank line at the end is still a blank line.
        {u"Eins  \n\n\n  Zwei \n\n"_s, {u"p1@0+6:Eins  "_s, u"p2@11+5:Zwei "_s}},
        {u"Eins\n\nZwei\n \t"_s, {u"p1@0+4:Eins"_s, u"p2@6+7:Zwei\n \t"_s}},
        // A carriage return and a separator count as white space, a vertical tab does not.
        {u"Eins\n\r\nZwei\n\u2028\nDrei\n\u000B\nVier"_s,
         {u"p1@0+4:Eins"_s, u"p2@7+4:Zwei"_s, u"p3@14+11:Drei\n\u000B\nVier"_s}},
        {u"\n\n  Titel\n\nText"_s, {u"p1@4+5:Titel"_s, u"p2@11+4:Text"_s}},
        {u" \t\n \n"_s, {}},
        {QString(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(layout(AIEditScope(c.text, 7, std::nullopt, false)), c.sections);
    }
}

TEST(AIEditScope, ASelectionWinsButOnlyOnCharacterBoundaries)
{
    // "e" with a combining acute, a thumbs-up with a skin tone, a flag of two regional indicators.
    const QString text = u"Caf e\u0301 \U0001F44D\U0001F3FD \U0001F1E9\U0001F1EA!"_s;
    const struct {
        std::optional<TextRange> selection;
        bool wholeDocument;
        QStringList sections;
    } cases[] = {
        {std::nullopt, true, {u"document@0+"_s + QString::number(text.size()) + u':' + text}},
        {TextRange{2, 0}, true, {u"document@0+"_s + QString::number(text.size()) + u':' + text}},
        {TextRange{0, 3}, true, {u"selection@0+3:Caf"_s}},
        {TextRange{4, 2}, false, {u"selection@4+2:e\u0301"_s}},
        {TextRange{4, 1}, false, {}},                 // splits e + accent
        {TextRange{7, 2}, false, {}},                 // thumb without its tone
        {TextRange{8, 1}, false, {}},                 // inside a surrogate pair
        {TextRange{12, 2}, false, {}},                // half a flag
        {TextRange{7, 4}, false, {u"selection@7+4:\U0001F44D\U0001F3FD"_s}},
        {TextRange{16, 1}, false, {u"selection@16+1:!"_s}},
        {TextRange{16, 2}, false, {}},                // beyond the end
        {TextRange{-1, 2}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection ? c.selection->location * 100 + c.selection->length : -1);
        const AIEditScope scope(text, 3, c.selection, c.wholeDocument);
        EXPECT_EQ(layout(scope), c.sections);
        EXPECT_EQ(scope.revision, 3);
        EXPECT_EQ(scope.original, text);
    }
}

ReportEditPatch edit(const QString& section, const QString& old, const QString& replacement)
{
    return {section, old, replacement};
}

// The result of applying, or the message it was refused with.
struct Outcome {
    QString text;
    std::vector<TextRange> highlights;
    QString error;

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

void PrintTo(const Outcome& o, std::ostream* os)
{
    *os << (o.error.isEmpty() ? o.text : o.error).toStdString();
    for (const TextRange& h : o.highlights)
        *os << " [" << h.location << '+' << h.length << ']';
}

Outcome apply(const AIEditScope& scope, const std::vector<ReportEditPatch>& edits, const QString& text, int revision)
{
    try {
        AIEditScope::Applied applied = scope.applying(edits, text, revision);
        return {applied.text, applied.highlights, {}};
    } catch (const AIValidationError& error) {
        return {{}, {}, error.text()};
    }
}

Outcome refused(const QString& message) { return {{}, {}, message}; }

TEST(AIEditScope, AppliesEditsWholeOrNotAtAll)
{
    test::ScopedLanguage language(AppLanguage::de);
    const QString text = u"Heute: Review mit Kunde.\n\nMorgen: Review und Planung, Café.\n"_s;
    const AIEditScope scope(text, 4, std::nullopt, false);
    ASSERT_EQ(layout(scope).size(), 2);
    const struct {
        const char* name;
        std::vector<ReportEditPatch> edits;
        Outcome outcome;
    } cases[] = {
        {"one replacement", {edit(u"p1"_s, u"Kunde"_s, u"Kundin"_s)},
         {u"Heute: Review mit Kundin.\n\nMorgen: Review und Planung, Café.\n"_s, {{18, 6}}, {}}},
        {"once in its own section, again in another",
         {edit(u"p2"_s, u"Review"_s, u"Abstimmung"_s)},
         {u"Heute: Review mit Kunde.\n\nMorgen: Abstimmung und Planung, Café.\n"_s, {{34, 10}}, {}}},
        {"touching passages, second highlight shifted, a deletion",
         {edit(u"p1"_s, u": Review"_s, u""_s), edit(u"p1"_s, u"Heute"_s, u"Gestern"_s)},
         {u"Gestern mit Kunde.\n\nMorgen: Review und Planung, Café.\n"_s, {{0, 7}, {7, 0}}, {}}},
        {"edits in both sections, given out of order",
         {edit(u"p2"_s, u"Planung"_s, u"Plan"_s), edit(u"p1"_s, u"Heute"_s, u"Jetzt"_s)},
         {u"Jetzt: Review mit Kunde.\n\nMorgen: Review und Plan, Café.\n"_s, {{0, 5}, {45, 4}}, {}}},
        {"no edit", {}, refused(noEdits)},
        {"unknown section", {edit(u"p3"_s, u"Kunde"_s, u"x"_s)}, refused(unknown)},
        {"empty passage", {edit(u"p1"_s, u""_s, u"x"_s)}, refused(unknown)},
        {"passage of the other section", {edit(u"p1"_s, u"Planung"_s, u"x"_s)}, refused(mismatch)},
        {"letter case differs", {edit(u"p1"_s, u"review"_s, u"x"_s)}, refused(mismatch)},
        {"decomposed accent", {edit(u"p2"_s, u"Cafe\u0301"_s, u"x"_s)}, refused(mismatch)},
        {"found twice", {edit(u"p1"_s, u"e"_s, u"x"_s)}, refused(ambiguous)},
        {"same passage twice", {edit(u"p1"_s, u"Kunde"_s, u"a"_s), edit(u"p1"_s, u"Kunde"_s, u"b"_s)},
         refused(overlapping)},
        {"overlapping passages", {edit(u"p1"_s, u"mit Kunde"_s, u"a"_s), edit(u"p1"_s, u"Kunde."_s, u"b"_s)},
         refused(overlapping)},
        {"a valid edit and a bad one", {edit(u"p1"_s, u"Kunde"_s, u"Kundin"_s), edit(u"p2"_s, u"nirgends"_s, u"x"_s)},
         refused(mismatch)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(apply(scope, c.edits, text, 4), c.outcome);
    }
}

TEST(AIEditScope, RefusesAReportThatChangedSinceTheScopeWasCut)
{
    test::ScopedLanguage language(AppLanguage::de);
    const QString text = u"Heute: Review.\n"_s;
    const AIEditScope scope(text, 4, std::nullopt, false);
    const std::vector<ReportEditPatch> edits{edit(u"p1"_s, u"Review"_s, u"Planung"_s)};
    EXPECT_EQ(apply(scope, edits, text, 5), refused(stale));
    EXPECT_EQ(apply(scope, edits, u"Heute: Review!\n"_s, 4), refused(stale));
    // Composition counts: the same words with a decomposed letter are another text.
    const AIEditScope composed(u"Caf\u00E9"_s, 1, std::nullopt, false);
    EXPECT_EQ(apply(composed, {edit(u"p1"_s, u"Caf"_s, u"T"_s)}, u"Cafe\u0301"_s, 1), refused(stale));
    // Staleness is told before anything else.
    EXPECT_EQ(apply(scope, {}, text, 3), refused(stale));
    EXPECT_EQ(apply(scope, edits, text, 4).text, u"Heute: Planung.\n"_s);
}

TEST(AIEditScope, KeepsPassagesOnCharacterBoundaries)
{
    test::ScopedLanguage language(AppLanguage::de);
    // Found, but the passage ends inside "e" + accent.
    const QString accented = u"Cafe\u0301 offen"_s;
    const AIEditScope accentScope(accented, 1, std::nullopt, false);
    EXPECT_EQ(apply(accentScope, {edit(u"p1"_s, u"Cafe"_s, u"Bar"_s)}, accented, 1), refused(mismatch));
    EXPECT_EQ(apply(accentScope, {edit(u"p1"_s, u"Cafe\u0301"_s, u"Bar"_s)}, accented, 1).text, u"Bar offen"_s);

    // The second replacement begins with a combining mark right after the first passage, so
    // once it is in, the first passage no longer ends on a boundary: nothing is applied.
    const QString text = u"ab cd"_s;
    const AIEditScope scope(text, 1, std::nullopt, false);
    EXPECT_EQ(apply(scope, {edit(u"p1"_s, u"a"_s, u"x"_s), edit(u"p1"_s, u"b"_s, u"\u0301y"_s)}, text, 1),
              refused(invalid));
    // The same mark after an untouched character is fine.
    EXPECT_EQ(apply(scope, {edit(u"p1"_s, u"b"_s, u"\u0301y"_s)}, text, 1),
              (Outcome{u"a\u0301y cd"_s, {{1, 2}}, {}}));
}

TEST(AIEditScope, TakesUpToFortyEdits)
{
    test::ScopedLanguage language(AppLanguage::de);
    QStringList words;
    for (int i = 1; i <= 41; ++i)
        words << u"w"_s + QString::number(i).rightJustified(2, u'0');
    const QString text = words.join(u' ');
    const AIEditScope scope(text, 2, std::nullopt, false);
    std::vector<ReportEditPatch> edits;
    for (const QString& w : words)
        edits.push_back(edit(u"p1"_s, w, w.toUpper()));

    const std::vector<ReportEditPatch> forty(edits.begin(), edits.begin() + 40);
    const Outcome applied = apply(scope, forty, text, 2);
    ASSERT_TRUE(applied.error.isEmpty()) << applied.error.toStdString();
    EXPECT_EQ(applied.text, QStringList(words.mid(0, 40)).join(u' ').toUpper() + u" w41"_s);
    ASSERT_EQ(applied.highlights.size(), 40u);
    EXPECT_EQ(applied.highlights.back(), (TextRange{39 * 4, 3}));
    EXPECT_EQ(apply(scope, edits, text, 2), refused(noEdits));
}

TEST(AIEditScope, RestrictedAndWholeDocumentScopesOfferOnlyTheirParts)
{
    test::ScopedLanguage language(AppLanguage::de);
    const QString text = u"Eins: alt.\n\nZwei: alt.\n\nDrei: alt."_s;
    const AIEditScope scope(text, 1, std::nullopt, false);
    const AIEditScope second = scope.restricted({u"p2"_s, u"p9"_s});
    EXPECT_EQ(layout(second), QStringList{u"p2@12+10:Zwei: alt."_s});
    EXPECT_EQ(second.original, text);
    EXPECT_EQ(apply(second, {edit(u"p1"_s, u"alt"_s, u"neu"_s)}, text, 1), refused(unknown));
    EXPECT_EQ(apply(second, {edit(u"p2"_s, u"alt"_s, u"neu"_s)}, text, 1).text,
              u"Eins: alt.\n\nZwei: neu.\n\nDrei: alt."_s);
    EXPECT_TRUE(scope.restricted({}).sections.empty());

    // In a whole-document scope "alt" is ambiguous; in a selection offsets start at the selection.
    const AIEditScope whole(text, 1, std::nullopt, true);
    EXPECT_EQ(apply(whole, {edit(u"document"_s, u"alt"_s, u"neu"_s)}, text, 1), refused(ambiguous));
    EXPECT_EQ(apply(whole, {edit(u"document"_s, u"Drei: alt"_s, u"Drei: neu"_s)}, text, 1).highlights,
              (std::vector<TextRange>{{24, 9}}));
    const AIEditScope selected(text, 1, TextRange{24, 10}, true);
    EXPECT_EQ(apply(selected, {edit(u"selection"_s, u"alt"_s, u"neu"_s)}, text, 1),
              (Outcome{u"Eins: alt.\n\nZwei: alt.\n\nDrei: neu."_s, {{30, 3}}, {}}));

    // A scope without sections refuses every edit as unknown.
    const AIEditScope blank(u"  \n\n "_s, 1, std::nullopt, false);
    EXPECT_EQ(apply(blank, {edit(u"p1"_s, u" "_s, u"x"_s)}, u"  \n\n "_s, 1), refused(unknown));
}

TEST(ReportEditPatch, ReadsItsThreeRequiredMembers)
{
    const ReportEditPatch patch =
        ReportEditPatch::fromJson(json::parse(R"({"section":"p1","old":"a","new":"","extra":1})"));
    EXPECT_EQ(patch, edit(u"p1"_s, u"a"_s, u""_s));
    EXPECT_EQ(ReportEditPatch::fromJson(patch.toJson()), patch);
    for (const char* bad : {R"({"section":"p1","old":"a"})", R"({"section":"p1","new":"b"})",
                            R"({"old":"a","new":"b"})", R"({"section":"p1","old":"a","new":null})",
                            R"({"section":1,"old":"a","new":"b"})"})
        EXPECT_THROW(ReportEditPatch::fromJson(json::parse(bad)), json::JsonFormatError) << bad;
    const AIReportSection section{u"p2"_s, u"Text"_s};
    EXPECT_EQ(AIReportSection::fromJson(section.toJson()), section);
    EXPECT_THROW(AIReportSection::fromJson(json::parse(R"({"id":"p2"})")), json::JsonFormatError);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
