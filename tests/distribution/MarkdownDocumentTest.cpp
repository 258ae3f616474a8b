// The block grammar as one table, the derived parts, loading and image lookup in a folder bundle.
#include "distribution/MarkdownDocument.h"

#include "foundation/l10n/TranslationCatalog.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using Block = MarkdownDocument::Block;
using Kind = Block::Kind;

Block heading(std::int64_t i, int level, const char* text) { return {.kind = Kind::heading, .index = i, .level = level, .text = QString::fromUtf8(text)}; }
Block paragraph(std::int64_t i, const char* text) { return {.kind = Kind::paragraph, .index = i, .text = QString::fromUtf8(text)}; }
Block bullet(std::int64_t i, const char* text) { return {.kind = Kind::bullet, .index = i, .text = QString::fromUtf8(text)}; }
Block quote(std::int64_t i, const char* text) { return {.kind = Kind::quote, .index = i, .text = QString::fromUtf8(text)}; }
Block image(std::int64_t i, const char* alt, const char* source) { return {.kind = Kind::image, .index = i, .alt = QString::fromUtf8(alt), .source = QString::fromUtf8(source)}; }
Block divider(std::int64_t i) { return {.kind = Kind::divider, .index = i}; }

void PrintTo(const Block& b, std::ostream* os)
{
    *os << "{kind " << int(b.kind) << " #" << b.index << " level " << b.level << " text \"" << b.text.toStdString()
        << "\" alt \"" << b.alt.toStdString() << "\" source \"" << b.source.toStdString() << "\"}";
}

struct GrammarRow {
    const char* name;
    const char* text;
    std::vector<Block> blocks;
};

TEST(MarkdownDocument, CutsLinesIntoBlocksByTheFirstRuleThatApplies)
{
    const GrammarRow rows[] = {
        {"empty text", "", {}},
        {"crlf and lf lines", "a\r\nb\n\nc", {paragraph(0, "a b"), paragraph(1, "c")}},
        {"a lone carriage return ends a line", "# T\rtext", {heading(0, 1, "T"), paragraph(1, "text")}},
        {"vertical tab, form feed and unicode breaks", "a\vb\fc\u0085d\u2028e\u2029f", {paragraph(0, "a b c d e f")}},
        {"hash without a blank is text", "#word", {paragraph(0, "#word")}},
        {"seven hashes are text", "####### word", {paragraph(0, "####### word")}},
        {"blanks after the hashes are dropped", "##   word", {heading(0, 2, "word")}},
        {"a no-break space separates too", "###\u00a0word\u3000", {heading(0, 3, "word")}},
        {"level six", "###### six", {heading(0, 6, "six")}},
        {"four dashes are text", "----", {paragraph(0, "----")}},
        {"three dashes with blanks are a divider", "  ---\t", {divider(0)}},
        {"three stars are a divider, not a bullet", "***", {divider(0)}},
        {"dash without a blank is text", "-word", {paragraph(0, "-word")}},
        {"dash bullet", "- word", {bullet(0, "word")}},
        {"star bullet", "* word", {bullet(0, "word")}},
        {"a bullet keeps a second blank", "-  word", {bullet(0, " word")}},
        {"quote", "> word", {quote(0, "word")}},
        {"a quote is not continued by the next line", "> one\ntwo", {quote(0, "one"), paragraph(1, "two")}},
        {"a bullet is not continued by the next line", "- one\ntwo", {bullet(0, "one"), paragraph(1, "two")}},
        {"image", "![Alt text](pic.png)", {image(0, "Alt text", "pic.png")}},
        {"image with empty alt", "![](sf-symbol:leaf)", {image(0, "", "sf-symbol:leaf")}},
        {"image with empty parentheses is text", "![alt]()", {paragraph(0, "![alt]()")}},
        {"anything after the image is text", "![alt](a.png) more", {paragraph(0, "![alt](a.png) more")}},
        {"lines join into one paragraph until a bullet", "one\n  two  \n- three",
         {paragraph(0, "one two"), bullet(1, "three")}},
        {"paragraph numbered before the heading that ends it", "text\n## Next", {paragraph(0, "text"), heading(1, 2, "Next")}},
        {"one counter for all kinds", "# A\n\n![x](y)\n---\n> q\n- b\np",
         {heading(0, 1, "A"), image(1, "x", "y"), divider(2), quote(3, "q"), bullet(4, "b"), paragraph(5, "p")}},
    };
    for (const GrammarRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MarkdownDocument::parse(QString::fromUtf8(row.text)), row.blocks);
    }
}

class MarkdownDocumentBundle : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    void write(const QString& relative, const QByteArray& bytes)
    {
        const QString path = folder.filePath(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    MarkdownDocument load(const char* name) { return MarkdownDocument::load(QString::fromLatin1(name), ResourceBundle(folder.path())); }

    QTemporaryDir folder;
};

TEST_F(MarkdownDocumentBundle, DerivesTitleIntroSectionsAndFooter)
{
    write(QStringLiteral("Plan.md"), "# Title\nintro text\n## Part\npart text\n---\nclosing");
    const MarkdownDocument doc = load("Plan");
    EXPECT_EQ(doc.blocks(), (std::vector<Block>{heading(0, 1, "Title"), paragraph(1, "intro text"), heading(2, 2, "Part"),
                                                paragraph(3, "part text"), divider(4), paragraph(5, "closing")}));
    EXPECT_EQ(doc.title(), u"Title");
    EXPECT_EQ(doc.intro(), std::vector<Block>{paragraph(1, "intro text")});
    EXPECT_EQ(doc.sections(), (std::vector<MarkdownDocument::Section>{{QStringLiteral("Part"), QStringLiteral("Part"), {paragraph(3, "part text")}}}));
    EXPECT_EQ(doc.footer(), std::vector<Block>{paragraph(5, "closing")});
}

TEST_F(MarkdownDocumentBundle, OnlyTheLastDividerEndsTheSections)
{
    write(QStringLiteral("Plan.md"), "lead\n---\n## A\n### sub\n***\n## A\n## B\n---\nend\n# Late title");
    const MarkdownDocument doc = load("Plan");
    // The intro walks all blocks and keeps the first divider; the late level-1 heading still titles.
    EXPECT_EQ(doc.title(), u"Late title");
    EXPECT_EQ(doc.intro(), (std::vector<Block>{paragraph(0, "lead"), divider(1)}));
    const std::vector<MarkdownDocument::Section> sections = doc.sections();
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].blocks, (std::vector<Block>{heading(3, 3, "sub"), divider(4)}));
    EXPECT_EQ(sections[1].id, sections[0].id);
    EXPECT_TRUE(sections[1].blocks.empty());
    EXPECT_EQ(sections[2].title, u"B");
    EXPECT_TRUE(sections[2].blocks.empty());
    EXPECT_EQ(doc.footer(), (std::vector<Block>{paragraph(8, "end"), heading(9, 1, "Late title")}));
}

TEST_F(MarkdownDocumentBundle, EmptyMissingAndInvalidResourcesGiveTheirDocuments)
{
    write(QStringLiteral("Empty.md"), "");
    const MarkdownDocument empty = load("Empty");
    EXPECT_TRUE(empty.blocks().empty());
    EXPECT_EQ(empty.title(), u"Empty");
    EXPECT_TRUE(empty.intro().empty() && empty.sections().empty() && empty.footer().empty());

    write(QStringLiteral("Broken.md"), "# Fine\n\xC3\x28 bad");
    for (const char* name : {"Broken", "Missing"}) {
        SCOPED_TRACE(name);
        const MarkdownDocument doc = load(name);
        EXPECT_EQ(doc.blocks(), (std::vector<Block>{heading(0, 1, name), paragraph(1, "The documentation could not be loaded.")}));
        EXPECT_EQ(doc.title(), QString::fromLatin1(name));
        EXPECT_EQ(doc.intro(), std::vector<Block>{paragraph(1, "The documentation could not be loaded.")});
        EXPECT_TRUE(doc.sections().empty() && doc.footer().empty());
    }
}

TEST_F(MarkdownDocumentBundle, FindsImagesByBaseNameExtensionAndSubdirectory)
{
    QImage picture(4, 2, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("art"))));
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("art/wide.png"))));
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("bare")), "PNG"));
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("top.png"))));
    write(QStringLiteral("art/text.png"), "no image");
    const MarkdownDocument doc = load("Plan");
    EXPECT_EQ(doc.image(QStringLiteral("<art/wide.png>")).value_or(QImage()).size(), QSize(4, 2));
    EXPECT_TRUE(doc.image(QStringLiteral("bare")).has_value());
    EXPECT_FALSE(doc.image(QStringLiteral("art/top.png")).has_value()) << "looked up outside its subdirectory";
    EXPECT_FALSE(doc.image(QStringLiteral("top")).has_value()) << "a bare name has no extension";
    EXPECT_FALSE(doc.image(QStringLiteral("art/text.png")).has_value());
    EXPECT_FALSE(doc.image(QStringLiteral("sf-symbol:top.png")).has_value());
    EXPECT_FALSE(doc.image(QStringLiteral("../") + QFileInfo(folder.path()).fileName() + QStringLiteral("/top.png")).has_value());
    // A text from the network has no bundle: its images name no file, not even from the root.
    const QString fromRoot = QFileInfo(folder.filePath(QStringLiteral("top.png"))).absoluteFilePath().mid(1);
    EXPECT_FALSE(MarkdownDocument::fromText(QStringLiteral("![x](") + fromRoot + u')').image(fromRoot).has_value());
}

TEST(MarkdownDocument, ShipsTheRoadmapAndHistoryDocuments)
{
    for (const char* name : {"Roadmap", "History"}) {
        SCOPED_TRACE(name);
        const MarkdownDocument doc = MarkdownDocument::load(QString::fromLatin1(name), ResourceBundle::main());
        EXPECT_EQ(doc.title(), QString::fromLatin1(name));
        EXPECT_GE(doc.sections().size(), 3u);
        for (const Block& b : doc.blocks())
            EXPECT_NE(b.text, u"The documentation could not be loaded.");
    }
}

// The documents the program ships are shown in the interface language: every text of theirs,
// headings, paragraphs, points and the names of their pictures, is a row of the catalogue.
TEST(MarkdownDocument, EveryTextOfTheShippedDocumentsHasItsTranslations)
{
    for (const char* name : {"Roadmap", "History"}) {
        const MarkdownDocument doc = MarkdownDocument::load(QString::fromLatin1(name), ResourceBundle::main());
        ASSERT_FALSE(doc.blocks().empty()) << name;
        for (const Block& block : doc.blocks()) {
            const QString text = block.kind == Kind::image ? block.alt : block.text;
            if (block.kind == Kind::divider || text.isEmpty())
                continue;
            EXPECT_TRUE(TranslationCatalog::entries().contains(text.normalized(QString::NormalizationForm_C)))
                << name << ": no row for \"" << text.toStdString() << '"';
        }
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
