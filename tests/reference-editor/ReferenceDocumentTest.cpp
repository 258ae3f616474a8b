// The editor's document against its markup: loading and writing back give the same characters,
// tokens keep their exact markup, and positions map between the two.
#include "reference-editor/ReferenceDocument.h"

#include "reference-editor/ReferenceAttachment.h"
#include "support/TestSupport.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// Inserts through a cursor, as other callers of insert do, with a default token style. The tests
// that use this helper therefore check characters, tokens and positions, and leave colour to the
// last test.
void load(QTextDocument& document, const QString& markup)
{
    QTextCursor c(&document);
    ReferenceDocument::insert(c, ReferenceCodec::parts(markup), QTextCharFormat(), ReferenceDocument::TokenStyle{});
}

// The labels of the document's tokens, in order.
QStringList tokenLabels(const QTextDocument& document)
{
    QStringList labels;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            // Qt joins neighbouring characters of equal format into one fragment, so "#[a]#[a]"
            // may arrive as a single fragment of length 2. One label is added per character, since
            // a token takes one document position; one label per fragment would lose the second
            // token.
            if (const auto token = ReferenceAttachment::from(it.fragment().charFormat())) {
                for (int i = 0; i < it.fragment().length(); ++i)
                    labels << token->label();
            }
        }
    }
    return labels;
}

// An empty labels list is a claim too: the markup must load as text without a token.
struct RoundTrip {
    const char* name;
    QString markup;
    QStringList labels;
};

TEST(ReferenceDocument, LoadingThenWritingBackGivesTheSameText)
{
    // In the escaped case the backslash keeps the first bracket from closing the name, so the name
    // runs on to the last bracket and the label reads #a]b\c. In the broken case the line break
    // ends the search for a closing bracket, which leaves "#[open" as text and still lets "@[x]"
    // become a token.
    const RoundTrip cases[] = {
        {"plain", QStringLiteral("Review with the team"), {}},
        {"escaped name", QStringLiteral(R"(Fix #[a\]b\\c] now)"), {QStringLiteral(R"(#a]b\c)")}},
        {"spaces inside the brackets",
         QStringLiteral("@[  Ada   Lovelace ] called"),
         {QStringLiteral("@  Ada   Lovelace ")}},
        {"two side by side", QStringLiteral("#[a]#[b]"), {QStringLiteral("#a"), QStringLiteral("#b")}},
        {"two spellings side by side", QStringLiteral("#[a]#[A]"), {QStringLiteral("#a"), QStringLiteral("#A")}},
        {"the same twice side by side", QStringLiteral("#[a]#[a]"), {QStringLiteral("#a"), QStringLiteral("#a")}},
        {"no closing bracket", QStringLiteral("#[open @[ and"), {}},
        {"broken by a line break, then one", QStringLiteral("#[open\n@[x]"), {QStringLiteral("@x")}},
        {"empty name", QStringLiteral("#[ ] and @[]"), {}},
        {"line break inside", QStringLiteral("#[a\nb]"), {}},
        {"every line break kept", QStringLiteral("a\r\nb\rc\nd\u2029e\u2028f"), {}},
        {"token before a CR LF", QStringLiteral("#[x]\r\n@[y]\r\n"), {QStringLiteral("#x"), QStringLiteral("@y")}},
        {"marks and emoji", QStringLiteral("#\u0301[a] #[\U0001F600] e\u0301"), {QStringLiteral("#\U0001F600")}},
        {"object character as text", QStringLiteral("a\uFFFCb"), {}},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        load(document, c.markup);
        // Both checks are needed. Equal markup alone would also pass if the loader kept everything
        // as plain text, and equal labels alone would miss a changed line break or lost spacing.
        EXPECT_EQ(ReferenceDocument::encode(document), c.markup);
        EXPECT_EQ(tokenLabels(document), c.labels);
    }
}

TEST(ReferenceDocument, TextTypedNextToATokenStaysText)
{
    QTextDocument document;
    load(document, QStringLiteral("#[a]"));
    QTextCursor c(&document);
    c.movePosition(QTextCursor::End);
    // Typing takes the format of the character before the caret, here the token's.
    c.insertText(QStringLiteral("#[b] \uFFFC"));
    // The inserted text carries over properties of the token's format, so those must not be enough
    // to make a token. The object character typed here is written back as itself, and "#a" stays
    // the single label.
    EXPECT_EQ(ReferenceDocument::encode(document), QStringLiteral("#[a]#[b] \uFFFC"));
    EXPECT_EQ(tokenLabels(document), QStringList{QStringLiteral("#a")});
}

TEST(ReferenceDocument, JoiningAndSplittingLinesKeepsTheOtherBreaks)
{
    QTextDocument document;
    load(document, QStringLiteral("ab\r\ncd\ref"));
    QTextCursor c(&document);
    // Deleting the CR LF after "ab" joins the first two lines; the CR stays.
    c.setPosition(2);
    // A CR LF is one position in the document, so one deleteChar at position 2 removes both of its
    // characters.
    c.deleteChar();
    EXPECT_EQ(ReferenceDocument::encode(document), QStringLiteral("abcd\ref"));
    // A plain split inside the first line is a line feed, and the CR stays where it was.
    c.setPosition(1);
    // The blank block format matters: insertBlock without an argument would copy the format of the
    // block being split.
    c.insertBlock(QTextBlockFormat());
    EXPECT_EQ(ReferenceDocument::encode(document), QStringLiteral("a\nbcd\ref"));
}

TEST(ReferenceDocument, RangesMapBetweenTheDocumentAndTheMarkup)
{
    QTextDocument document;
    // Document: "ab " (0-2), token (3), " cd" (4-6); markup: "ab " (0-2), "#[x]" (3-6), " cd" (7-9).
    load(document, QStringLiteral("ab #[x] cd"));
    // Three characters, one token and three characters make 7 positions, while the markup has 10
    // characters. Past the token, a markup position is the document position plus 3.
    ASSERT_EQ(ReferenceDocument::length(document), 7);
    EXPECT_EQ(ReferenceDocument::markupRange(document, {5, 0}), (TextRange{8, 0}));
    EXPECT_EQ(ReferenceDocument::markupRange(document, {3, 1}), (TextRange{3, 4}));
    // Positions 1 to 4 hold "b ", the token and a space, which is 2 + 4 + 1 = 7 characters of
    // markup.
    EXPECT_EQ(ReferenceDocument::markupRange(document, {1, 4}), (TextRange{1, 7}));
    // The two numbers are a start and an end, not a start and a length: positions 2, 3 and 4 are
    // written.
    EXPECT_EQ(ReferenceDocument::encode(document, 2, 5), QStringLiteral(" #[x] "));

    // Part of a token covers the whole token; text after it is shifted back by three.
    EXPECT_EQ(ReferenceDocument::displayRanges(document, {{5, 1}}), (std::vector<TextRange>{{3, 1}}));
    EXPECT_EQ(ReferenceDocument::displayRanges(document, {{8, 2}}), (std::vector<TextRange>{{5, 2}}));
    // Markup 1 to 3 is "b " and the first character of "#[x]". The text and the token come back as
    // separate ranges although they touch.
    EXPECT_EQ(ReferenceDocument::displayRanges(document, {{1, 3}}), (std::vector<TextRange>{{1, 2}, {3, 1}}));
    // A range that starts past the 10 characters of markup gives no range at all, not one clamped
    // to the end.
    EXPECT_TRUE(ReferenceDocument::displayRanges(document, {{20, 3}}).empty());
}

TEST(ReferenceDocument, ATokenKeepsItsReferenceAndColour)
{
    QTextDocument document;
    QTextCursor c(&document);
    // The style gives a colour to projects only, so "@[Ann]" goes through the branch without a
    // colour and must still become a token.
    ReferenceDocument::TokenStyle style{QFont(), [](const WorklogReference& r) {
                                            return r.kind == ReferenceKind::project
                                                       ? std::optional(ReferenceColorToken::ochre)
                                                       : std::nullopt;
                                        }};
    ReferenceDocument::insert(c, ReferenceCodec::parts(QStringLiteral("#[ Beta ]@[Ann]")), QTextCharFormat(), style);
    const auto project = ReferenceAttachment::from(document.begin().begin().fragment().charFormat());
    ASSERT_TRUE(project.has_value());
    // The reference holds the name trimmed and in lower case, for matching, while the encoded
    // markup and the label keep the spaces and capitals as written.
    EXPECT_EQ(project->reference, (WorklogReference{ReferenceKind::project, QStringLiteral("beta")}));
    EXPECT_EQ(project->encoded, QStringLiteral("#[ Beta ]"));
    EXPECT_EQ(project->color, ReferenceColorToken::ochre);
    EXPECT_EQ(tokenLabels(document), (QStringList{QStringLiteral("# Beta "), QStringLiteral("@Ann")}));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
