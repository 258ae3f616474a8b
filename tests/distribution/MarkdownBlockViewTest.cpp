// Block views on the real widgets: sizes by kind and size, inline Markdown that keeps a block's
// own text, symbols and bundle images, and texts from the network kept harmless.
#include "distribution/MarkdownBlockView.h"
#include "distribution/MarkdownImageView.h"
#include "distribution/MarkdownText.h"

#include "support/Pictures.h"
#include "foundation/l10n/TranslationCatalog.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <memory>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using Block = MarkdownDocument::Block;
using Kind = Block::Kind;

MarkdownDocument emptyDocument(const QString& folder = QStringLiteral("/nonexistent"))
{
    return MarkdownDocument::load(QStringLiteral("None"), ResourceBundle(folder));
}

// The character format of the first fragment whose text is `word`.
std::optional<QTextCharFormat> formatOf(const QTextDocument& document, const QString& word)
{
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text() == word)
                return it.fragment().charFormat();
        }
    }
    return std::nullopt;
}

MarkdownText& textOf(QWidget& view)
{
    auto* text = qobject_cast<MarkdownText*>(&view);
    if (!text)
        text = view.findChild<MarkdownText*>();
    if (!text)
        throw std::runtime_error("no Markdown text in the block view");
    return *text;
}

TEST(MarkdownBlockView, SizesFollowTheKindAndTheCardSize)
{
    const MarkdownDocument doc = emptyDocument();
    const struct {
        const char* name;
        Block block;
        double normal;
        double compact;
    } rows[] = {
        {"heading level 3", {.kind = Kind::heading, .level = 3, .text = QStringLiteral("H")}, 14, 14},
        {"heading level 4", {.kind = Kind::heading, .level = 4, .text = QStringLiteral("H")}, 13, 13},
        {"paragraph", {.kind = Kind::paragraph, .text = QStringLiteral("P")}, 13.5, 12.5},
        {"quote", {.kind = Kind::quote, .text = QStringLiteral("Q")}, 13.5, 12.5},
        {"bullet", {.kind = Kind::bullet, .text = QStringLiteral("B")}, 12.5, 12.5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (bool compact : {false, true}) {
            std::unique_ptr<QWidget> view(blockView(row.block, compact, doc));
            // Fonts are whole layout units; half sizes round to the nearest one.
            EXPECT_EQ(textOf(*view).font().pixelSize(), int(std::lround(compact ? row.compact : row.normal)));
        }
    }
}

TEST(MarkdownBlockView, ParagraphsShowStrongEmphasisAndCatalogueTexts)
{
    const test::ScopedLanguage german(AppLanguage::de);
    const MarkdownDocument doc = emptyDocument();
    std::unique_ptr<QWidget> bold(blockView({.kind = Kind::paragraph, .text = QStringLiteral("a **word** and __this__")}, false, doc));
    MarkdownText& text = textOf(*bold);
    EXPECT_EQ(text.plainText(), u"a word and this");
    for (const char* word : {"word", "this"}) {
        const auto format = formatOf(text.document(), QString::fromLatin1(word));
        ASSERT_TRUE(format) << word;
        EXPECT_GE(format->fontWeight(), QFont::Bold) << word;
        EXPECT_FALSE(format->fontUnderline()) << word;
    }
    const QString key = QStringLiteral("The documentation could not be loaded.");
    std::unique_ptr<QWidget> translated(blockView({.kind = Kind::paragraph, .text = key}, true, doc));
    EXPECT_EQ(textOf(*translated).plainText(), TranslationCatalog::render(key, AppLanguage::de));
    EXPECT_NE(textOf(*translated).plainText(), key);
}

TEST(MarkdownBlockView, ABlockKeepsItsLeadingMarkerAndNeverReadsHtml)
{
    const MarkdownDocument doc = emptyDocument();
    const char* texts[] = {"2024. A year", "1) first", "# not a heading", "+ plus", "- dash", "> angle",
                           "     indented", "<b>raw</b> & <img src=\"x.png\">", "~~gone~~ `code`", "***", "#tag", "1.5 hours"};
    const char* shown[] = {"2024. A year", "1) first", "# not a heading", "+ plus", "- dash", "> angle",
                           "indented", "<b>raw</b> & <img src=\"x.png\">", "gone code", "***", "#tag", "1.5 hours"};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE(texts[i]);
        std::unique_ptr<QWidget> view(blockView({.kind = Kind::quote, .text = QString::fromUtf8(texts[i])}, false, doc));
        MarkdownText& text = textOf(*view);
        EXPECT_EQ(text.plainText(), QString::fromUtf8(shown[i]));
        EXPECT_EQ(text.document().blockCount(), 1);
        EXPECT_FALSE(text.document().begin().textList());
    }
    // An emphasis at the start is no list marker and stays formatted.
    std::unique_ptr<QWidget> emphasis(blockView({.kind = Kind::quote, .text = QStringLiteral("*first* word")}, false, doc));
    EXPECT_EQ(textOf(*emphasis).plainText(), u"first word");
    ASSERT_TRUE(formatOf(textOf(*emphasis).document(), QStringLiteral("first")));
    EXPECT_TRUE(formatOf(textOf(*emphasis).document(), QStringLiteral("first"))->fontItalic());
    std::unique_ptr<QWidget> struck(blockView({.kind = Kind::paragraph, .text = QStringLiteral("~~gone~~")}, false, doc));
    const auto format = formatOf(textOf(*struck).document(), QStringLiteral("gone"));
    ASSERT_TRUE(format);
    EXPECT_TRUE(format->fontStrikeOut());
}

TEST(MarkdownBlockView, LoadsNoResourceAndOpensOnlyHttpsLinks)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Tall, so that a text laid out with it loaded would be far higher than its one line.
    QImage picture(8, 400, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    const QString file = folder.filePath(QStringLiteral("local.png"));
    ASSERT_TRUE(picture.save(file));
    const MarkdownDocument doc = emptyDocument(folder.path());
    std::unique_ptr<QWidget> view(blockView(
        {.kind = Kind::paragraph,
         .text = QStringLiteral("![x](") + file + QStringLiteral(") [safe](https://example.org/a) [file](file:///etc/passwd) [plain](http://example.org/b)")},
        false, doc));
    MarkdownText& text = textOf(*view);
    std::vector<QUrl> opened;
    text.setLinkOpener([&](const QUrl& url) { opened.push_back(url); });
    view->resize(600, view->heightForWidth(600));
    view->show();
    // The picture a text names stays unloaded; the document holds nothing for it.
    EXPECT_FALSE(text.document().resource(QTextDocument::ImageResource, QUrl::fromLocalFile(file)).isValid());
    EXPECT_FALSE(text.document().resource(QTextDocument::ImageResource, QUrl(file)).isValid());
    // Neither drawing nor measuring the text reads the file it names.
    for (const int width : {600, 200, 90})
        EXPECT_LT(text.heightForWidth(width), 200) << width;
    const QImage shown = view->grab().toImage();
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            ASSERT_NE(shown.pixelColor(x, y), QColor(Qt::blue)) << x << "," << y;
    }
    // Click every character: only the https link reaches the opener.
    const QRect area(QPoint(0, 0), text.size());
    for (int x = 1; x < area.width(); x += 3)
        QTest::mouseClick(&text, Qt::LeftButton, {}, QPoint(x, area.height() / 2));
    ASSERT_FALSE(opened.empty());
    for (const QUrl& url : opened)
        EXPECT_EQ(url, QUrl(QStringLiteral("https://example.org/a")));
}

TEST(MarkdownImageView, DrawsSymbolsAndBundleImagesAtTheirSizes)
{
    EXPECT_EQ(MarkdownImageView::symbolName(QStringLiteral("sf-symbol:leaf")), QStringLiteral("leaf"));
    EXPECT_EQ(MarkdownImageView::symbolName(QStringLiteral("sf-symbol:")), QStringLiteral("sf-symbol"));
    EXPECT_EQ(MarkdownImageView::symbolName(QStringLiteral("sf-symbol:a:b")), QStringLiteral("a:b"));
    EXPECT_EQ(MarkdownImageView::symbolName(QStringLiteral("leaf.png")), std::nullopt);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage wide(1000, 500, QImage::Format_ARGB32);
    wide.fill(Qt::darkGreen);
    ASSERT_TRUE(wide.save(folder.filePath(QStringLiteral("wide.png"))));
    const MarkdownDocument doc = emptyDocument(folder.path());
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "normal");
        MarkdownImageView symbol(doc, QStringLiteral("Leaf"), QStringLiteral("sf-symbol:leaf"), compact);
        EXPECT_EQ(symbol.size(), QSize(36, 36));
        EXPECT_EQ(symbol.contentRect().size(), compact ? QSize(18, 18) : QSize(28, 28));
        EXPECT_EQ(symbol.contentsMargins().left(), compact ? 4 : 0);
        EXPECT_EQ(symbol.accessibleName(), u"Leaf");

        MarkdownImageView image(doc, QString(), QStringLiteral("wide.png"), compact);
        ASSERT_TRUE(image.hasImage());
        EXPECT_EQ(image.accessibleName(), QString());
        const int pad = compact ? 8 : 0;
        image.resize(800, image.heightForWidth(800));
        EXPECT_EQ(image.contentRect().size(), compact ? QSize(240, 120) : QSize(360, 180));
        image.resize(200 + pad, image.heightForWidth(200 + pad));
        EXPECT_EQ(image.contentRect().size(), QSize(200, 100));

        MarkdownImageView missing(doc, QStringLiteral("Gone"), QStringLiteral("gone.png"), compact);
        EXPECT_FALSE(missing.hasImage());
        EXPECT_TRUE(missing.symbol().isEmpty());
        EXPECT_EQ(missing.contentRect(), QRect());
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
