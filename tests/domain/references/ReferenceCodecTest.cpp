/*
 * Checks the reading and writing of project and person references inside free text, and the rules
 * by which two references count as the same. Table tests split text into literal and reference
 * pieces, write references as markup and read that markup back. The tests for plain text, listing
 * and renaming then cover what is built from such pieces. The last tests cover cleaning, the
 * case-folded key behind id, equality and hashing, and the marker texts of the two kinds.
 */
#include "domain/references/ReferenceCodec.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSet>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using ReferenceCodec::Part;

// Expected piece: a literal (no kind) or a reference of `kind` named `name`; `text` is the exact
// source of the piece in both cases.
struct Piece {
    // Compared with the source slice, so escapes stay in it, while the name below has them
    // resolved: #[a\]b] is the text and a]b the name.
    QString text;
    std::optional<ReferenceKind> kind;
    QString name;
};

// Leaves kind empty, which is how the comparison loop tells a literal from a reference.
Piece literal(const char16_t* text) { return {QString::fromUtf16(text), std::nullopt, {}}; }
Piece project(const char16_t* source, const char16_t* name) { return {QString::fromUtf16(source), ReferenceKind::project, QString::fromUtf16(name)}; }
Piece person(const char16_t* source, const char16_t* name) { return {QString::fromUtf16(source), ReferenceKind::person, QString::fromUtf16(name)}; }

struct ReadCase {
    const char* name;
    const char16_t* text;
    std::vector<Piece> pieces;
};

// A name runs to the first closing bracket that is not escaped. Only a closing bracket or a
// backslash may be escaped; any other escape, a line break, or an empty or blank name makes the
// try fail. Brackets and backslashes with a combining mark lose their special meaning. After a
// failed try reading goes on behind its marker, so #[a, a line feed and @[b] still give the person
// b, and neighbouring literal text is joined into one piece.
TEST(ReferenceCodec, ReadsTextIntoLiteralAndReferencePiecesKeepingTheExactSource)
{
    const std::vector<ReadCase> cases = {
        {"project and person in a sentence", u"Meeting #[Alpha] with @[Reviewer]",
         {literal(u"Meeting "), project(u"#[Alpha]", u"Alpha"), literal(u" with "), person(u"@[Reviewer]", u"Reviewer")}},
        {"escaped bracket", u"#[a\\]b]", {project(u"#[a\\]b]", u"a]b")}},
        {"escaped backslash", u"#[a\\\\b]", {project(u"#[a\\\\b]", u"a\\b")}},
        {"backslash before a letter", u"#[a\\b]", {literal(u"#[a\\b]")}},
        {"backslash last in the text", u"#[a\\", {literal(u"#[a\\")}},
        {"empty name", u"#[]", {literal(u"#[]")}},
        {"blank name", u"#[ \t\u00a0 ]", {literal(u"#[ \t\u00a0 ]")}},
        {"spaces inside the brackets are kept", u"#[ Alpha ]", {project(u"#[ Alpha ]", u" Alpha ")}},
        {"no closing bracket", u"#[Alpha", {literal(u"#[Alpha")}},
        {"line feed", u"#[Al\npha]", {literal(u"#[Al\npha]")}},
        {"carriage return", u"#[Al\rpha]", {literal(u"#[Al\rpha]")}},
        {"CR LF", u"#[Al\r\npha]", {literal(u"#[Al\r\npha]")}},
        {"doubled marker", u"##[Alpha]", {literal(u"#"), project(u"#[Alpha]", u"Alpha")}},
        {"markers and brackets inside a name", u"#[x @[y] z]", {project(u"#[x @[y]", u"x @[y"), literal(u" z]")}},
        {"brackets or marker alone", u"[Alpha] #Alpha @ ] \\", {literal(u"[Alpha] #Alpha @ ] \\")}},
        {"no text", u"", {}},
        {"a failed try is read again from after its marker", u"#[a\n@[b]", {literal(u"#[a\n"), person(u"@[b]", u"b")}},
        {"a bad escape before a later reference", u"#[\\x#[Alpha] end", {literal(u"#[\\x"), project(u"#[Alpha]", u"Alpha"), literal(u" end")}},
        {"a blank try before a later reference", u"#[  ]@[Bo]", {literal(u"#[  ]"), person(u"@[Bo]", u"Bo")}},
        {"a later try inside a failed one fails too", u"#[ #[ \n #[x]", {literal(u"#[ #[ \n "), project(u"#[x]", u"x")}},
        {"an open try swallows a later marker", u"#[#[Alpha]", {project(u"#[#[Alpha]", u"#[Alpha")}},
        {"marker with a combining mark", u"#\u0301[Alpha]", {literal(u"#\u0301[Alpha]")}},
        {"opening bracket with a combining mark", u"#[\u0301Alpha]", {literal(u"#[\u0301Alpha]")}},
        {"closing bracket with a combining mark is part of the name", u"#[a]\u0301b]", {project(u"#[a]\u0301b]", u"a]\u0301b")}},
        {"backslash with a combining mark is ordinary", u"#[a\\\u0301]", {project(u"#[a\\\u0301]", u"a\\\u0301")}},
        {"escape followed by a bracket with a mark fails", u"#[a\\]\u0301]", {literal(u"#[a\\]\u0301]")}},
        {"emoji and composed letters", u"@[Zoë 👩‍💻]!", {person(u"@[Zoë 👩‍💻]", u"Zoë 👩‍💻"), literal(u"!")}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf16(c.text);
        const std::vector<Part> parts = ReferenceCodec::parts(text);
        // Stops the case here on a mismatch, because the loop indexes both lists with the same i.
        ASSERT_EQ(parts.size(), c.pieces.size());
        QString joined;
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].text, c.pieces[i].text);
            // Must be an ASSERT: the lines below dereference the expected kind once the reference
            // is known to exist.
            ASSERT_EQ(parts[i].reference.has_value(), c.pieces[i].kind.has_value());
            if (parts[i].reference) {
                EXPECT_EQ(parts[i].reference->kind, *c.pieces[i].kind);
                EXPECT_EQ(parts[i].reference->name, c.pieces[i].name);
            }
            joined += parts[i].text;
        }
        // The pieces put together give the source again, with nothing lost, doubled or normalised.
        // Renaming depends on this to leave the rest of a text untouched.
        EXPECT_EQ(joined, text);
    }
}

TEST(ReferenceCodec, ReadsLongRunsOfFailedTriesInLinearTime)
{
    // Every "#[" starts a try that runs to the end of the text; read naively this takes
    // quadratic time and hangs on a long note.
    QString text;
    // Gives 200000 openings in a row, and all of them fail at the bad escape appended below.
    // Scanning from each opening to that escape would visit about 40 billion units.
    for (int i = 0; i < 200000; ++i)
        text += QStringLiteral("#[");
    // The valid reference at the end shows that a failed run does not stop the reader from finding
    // later markup.
    const std::vector<Part> parts = ReferenceCodec::parts(QString(text + QStringLiteral("\\x @[Bo]")));
    // The whole run is a single literal piece, not one piece for each failed try.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].text, text + QStringLiteral("\\x "));
    EXPECT_EQ(parts[1].text, QStringLiteral("@[Bo]"));
}

TEST(ReferenceCodec, FlattensReferencesToMarkerAndNameAsWritten)
{
    EXPECT_EQ(ReferenceCodec::plainText(u"Meeting #[Alpha] with @[Reviewer]"), QStringLiteral("Meeting #Alpha with @Reviewer"));
    // Flattening does not clean the name, so the spaces inside the brackets survive next to the
    // marker.
    EXPECT_EQ(ReferenceCodec::plainText(u"#[ Alpha ]"), QStringLiteral("# Alpha "));
    // The first reference loses its brackets and its escape. The second is no valid markup, so it
    // is copied with its brackets and backslash.
    EXPECT_EQ(ReferenceCodec::plainText(u"#[a\\]b] #[a\\b]"), QStringLiteral("#a]b #[a\\b]"));
    EXPECT_EQ(ReferenceCodec::plainText(u""), QString());
}

TEST(ReferenceCodec, ListsDistinctReferencesInTheirFirstWrittenForm)
{
    // Five references hold three identities: the padded upper-case project repeats Alpha, and the
    // last person repeats alpha. A person and a project with the same name stay apart.
    const std::vector<WorklogReference> refs = ReferenceCodec::references(u"#[Alpha] and #[ ALPHA ], @[alpha] #[Beta] @[ALPHA]");
    ASSERT_EQ(refs.size(), 3u);
    EXPECT_EQ(refs[0].kind, ReferenceKind::project);
    // The spelling of the first occurrence is kept; the later ALPHA does not replace it.
    EXPECT_EQ(refs[0].name, QStringLiteral("Alpha"));
    EXPECT_EQ(refs[1].kind, ReferenceKind::person);
    EXPECT_EQ(refs[1].name, QStringLiteral("alpha"));
    EXPECT_EQ(refs[2].name, QStringLiteral("Beta"));
}

TEST(ReferenceCodec, WritesCanonicalMarkupThatReadsBackAsTheCleanedName)
{
    struct Case {
        const char* name;
        WorklogReference reference;
        QString markup;
        // Set where markup has to add a dotted circle. The circle becomes part of the name, so
        // what is read back differs from the name that was put in.
        std::optional<QString> readBack = std::nullopt; // none: the cleaned name
    };
    const std::vector<Case> cases = {
        {"escapes", {ReferenceKind::project, QStringLiteral("a]b\\c")}, QStringLiteral("#[a\\]b\\\\c]")},
        {"spacing cleaned", {ReferenceKind::person, QStringLiteral("  Jane \t\n Doe ")}, QStringLiteral("@[Jane Doe]")},
        // Characters that carry a mark are not special to the reader, so escaping them would
        // turn the reference into literal text.
        {"backslash with a mark", {ReferenceKind::project, QStringLiteral("a\\\u0301")}, QStringLiteral("#[a\\\u0301]")},
        {"bracket with a mark", {ReferenceKind::project, QStringLiteral("x]\u0301")}, QStringLiteral("#[x]\u0301]")},
        // A character that would join a bracket written next to it gets a dotted circle to sit on.
        {"combining mark first", {ReferenceKind::project, QStringLiteral("\u0301x")}, QStringLiteral("#[\u25CC\u0301x]"),
         QStringLiteral("\u25CC\u0301x")},
        {"spacing mark first", {ReferenceKind::person, QStringLiteral("\u0903a")}, QStringLiteral("@[\u25CC\u0903a]"),
         QStringLiteral("\u25CC\u0903a")},
        {"prepended sign last", {ReferenceKind::project, QStringLiteral("Konto \u0600")},
         QStringLiteral("#[Konto \u0600\u25CC]"), QStringLiteral("Konto \u0600\u25CC")},
        {"both at once", {ReferenceKind::project, QStringLiteral("\u0301\u0600")}, QStringLiteral("#[\u25CC\u0301\u0600\u25CC]"),
         QStringLiteral("\u25CC\u0301\u0600\u25CC")},
        {"prepended sign inside", {ReferenceKind::project, QStringLiteral("a\u0600b")}, QStringLiteral("#[a\u0600b]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReferenceCodec::markup(c.reference), c.markup);
        const std::vector<Part> parts = ReferenceCodec::parts(c.markup);
        // One piece means that the written markup is a reference from end to end; a bracket that
        // failed to open or close would leave literal text.
        ASSERT_EQ(parts.size(), 1u);
        ASSERT_TRUE(parts[0].reference);
        EXPECT_EQ(parts[0].reference->kind, c.reference.kind);
        // Reading returns the cleaned name because markup cleans before it writes: the padded Jane
        // Doe is stored with one space between the words.
        EXPECT_EQ(parts[0].reference->name, c.readBack.value_or(WorklogReference::clean(c.reference.name)));
        // Writing what was read gives the same markup again.
        EXPECT_EQ(ReferenceCodec::markup(*parts[0].reference), c.markup);
    }
}

TEST(ReferenceCodec, RenamesOnlyTheMatchingReferenceAndKeepsEverythingElseByteForByte)
{
    const WorklogReference alpha{ReferenceKind::project, QStringLiteral("alpha")};
    const WorklogReference beta{ReferenceKind::project, QStringLiteral("Beta")};
    // Matching goes by kind and folded name, so both spellings of the project change and the
    // person Alpha stays.
    EXPECT_EQ(ReferenceCodec::replacing(alpha, beta, u"x #[Alpha] y #[ALPHA] @[Alpha]"), QStringLiteral("x #[Beta] y #[Beta] @[Alpha]"));
    // Untouched pieces keep their exact source, including markup that is not canonical or not
    // markup at all.
    EXPECT_EQ(ReferenceCodec::replacing(alpha, beta, u"#[ Gamma ] #[a\\b] #[ A\u00a0lpha ]\n#[\u0301x]"),
              QStringLiteral("#[ Gamma ] #[a\\b] #[ A\u00a0lpha ]\n#[\u0301x]"));
    // The padded upper-case name has the key alpha, so the whole markup is replaced, inner spaces
    // included, and the full stop after it is kept.
    EXPECT_EQ(ReferenceCodec::replacing(alpha, beta, u"#[ ALPHA ]."), QStringLiteral("#[Beta]."));
    // Renaming to itself normalises how it is written; renaming may change the kind.
    const QString spaced = QStringLiteral("#[ Alpha   One ]");
    // Taking the name from the text makes the old and the new reference equal, so any change in
    // the result comes from the canonical way of writing alone.
    const WorklogReference asRead = ReferenceCodec::references(spaced).at(0);
    EXPECT_EQ(ReferenceCodec::replacing(asRead, asRead, spaced), QStringLiteral("#[Alpha One]"));
    // The marker follows the new kind, and the bracket in the new name is escaped, since otherwise
    // it would end the name after Al.
    EXPECT_EQ(ReferenceCodec::replacing(alpha, WorklogReference{ReferenceKind::person, QStringLiteral("Al]")}, u"#[alpha]"),
              QStringLiteral("@[Al\\]]"));
    EXPECT_EQ(ReferenceCodec::replacing(alpha, beta, u""), QString());
    // A new name ending in a prepended sign neither stays literal nor runs on into the next reference.
    const std::vector<WorklogReference> renamed = ReferenceCodec::references(
        ReferenceCodec::replacing(alpha, WorklogReference{ReferenceKind::project, QStringLiteral("Konto\u0600")},
                                  u"x #[alpha] y #[Beta]"));
    // Without the added dotted circle the sign would join the closing bracket, and the name would
    // run on to the bracket behind Beta, leaving one reference instead of two.
    ASSERT_EQ(renamed.size(), 2u);
    EXPECT_EQ(renamed[0].name, QStringLiteral("Konto\u0600\u25CC"));
    EXPECT_EQ(renamed[1].name, QStringLiteral("Beta"));
}

TEST(WorklogReference, CleansWhiteSpaceOfEveryKindBetweenVisibleCharacters)
{
    // White space at the ends is dropped and a run inside becomes one plain space, here a space, a
    // tab and a space.
    EXPECT_EQ(WorklogReference::clean(u"  Alpha \t One\r\n"), QStringLiteral("Alpha One"));
    // Covers Unicode spaces beyond ASCII: no-break, em and ideographic space and the line
    // separator. The two between x and y still give a single space.
    EXPECT_EQ(WorklogReference::clean(u"\u00a0x\u2003\u2028y\u3000"), QStringLiteral("x y"));
    EXPECT_EQ(WorklogReference::clean(u" \t "), QString());
    EXPECT_EQ(WorklogReference::clean(u"Alpha"), QStringLiteral("Alpha"));
    // A space that carries a combining mark is a visible character, not white space.
    EXPECT_EQ(WorklogReference::clean(u"a  \u0301b"), QStringLiteral("a  \u0301b"));
}

TEST(WorklogReference, IdentityIgnoresSpacingCompositionAndCaseButNotDiacriticsOrWidth)
{
    const auto key = [](const char16_t* name) { return WorklogReference::keyName(QString::fromUtf16(name)); };
    EXPECT_EQ(key(u"Alpha"), QStringLiteral("alpha"));
    EXPECT_EQ(key(u" alpha "), QStringLiteral("alpha"));
    EXPECT_EQ(key(u"ALPHA"), QStringLiteral("alpha"));
    // An e followed by a combining diaeresis and the single composed letter give the same key, and
    // so do two spaces and one.
    EXPECT_EQ(key(u"Zoe\u0308  Ko"), key(u"ZOË Ko"));
    EXPECT_EQ(key(u"STRASSE"), key(u"straße")); // full case folding
    EXPECT_EQ(key(u"I"), QStringLiteral("i"));   // no Turkish dotless i, whatever the user's language
    EXPECT_NE(key(u"é"), key(u"e"));
    // A full-width letter keeps a key of its own, so compatibility forms must not be folded
    // together when the key is built.
    EXPECT_NE(key(u"Ａ"), key(u"a"));

    const WorklogReference project{ReferenceKind::project, QStringLiteral(" Alpha ")};
    const WorklogReference person{ReferenceKind::person, QStringLiteral("Alpha")};
    // The id is the marker followed by the key name, so the spaces and the capital of the stored
    // name do not show in it.
    EXPECT_EQ(project.id(), QStringLiteral("#alpha"));
    EXPECT_EQ(person.id(), QStringLiteral("@alpha"));
    EXPECT_NE(project, person);
    EXPECT_EQ(project, (WorklogReference{ReferenceKind::project, QStringLiteral("ALPHA")}));
    // The third entry equals the first, so two remain. This needs a hash built from the same
    // folded name as equality; hashing the raw name could put equal references into different
    // buckets.
    const QSet<WorklogReference> set{project, person, {ReferenceKind::project, QStringLiteral("alpha")}};
    EXPECT_EQ(set.size(), 2);
}

TEST(ReferenceKind, UsesTheMarkersAsTexts)
{
    EXPECT_EQ(toText(ReferenceKind::project), QStringLiteral("#"));
    EXPECT_EQ(toText(ReferenceKind::person), QStringLiteral("@"));
    EXPECT_EQ(referenceKindFromText(u"@"), ReferenceKind::person);
    // Only the markers are texts of a kind; the English word is not accepted.
    EXPECT_EQ(referenceKindFromText(u"project"), std::nullopt);
}

} // namespace
} // namespace kavel
