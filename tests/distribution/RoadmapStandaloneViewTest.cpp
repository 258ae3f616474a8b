// The roadmap and history page on the real widgets over documents in a folder: tabs and loads,
// the cards each document gives, and pictures of the shipped documents in both looks.
#include "distribution/RoadmapStandaloneView.h"
#include "distribution/CardFrame.h"
#include "distribution/RoadmapTabButton.h"
#include "distribution/SectionGrid.h"

#include "support/Pictures.h"
#include "distribution/MarkdownText.h"
#include "foundation/l10n/AppLocalization.h"
#include "support/TestSupport.h"
#include "support/WidgetLookup.h"
#include "ui/controls/SymbolView.h"
#include "ui/palette/Palette.h"

#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <memory>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::namedChild;

TEST(SectionGrid, FitsAsManyColumnsOf270AsTheWidthAllows)
{
    const struct {
        int width;
        int columns;
    } rows[] = {{0, 1}, {269, 1}, {553, 1}, {554, 2}, {620, 2}, {837, 2}, {838, 3}, {840, 3}};
    for (const auto& row : rows)
        EXPECT_EQ(SectionGrid::columnCount(row.width), row.columns) << row.width;
}

class RoadmapViewTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    void write(const char* name, const QByteArray& text)
    {
        QFile file(folder.filePath(QString::fromLatin1(name) + QStringLiteral(".md")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    std::unique_ptr<RoadmapStandaloneView> open(std::function<void()> onClose = {})
    {
        const ResourceBundle bundle(folder.path());
        auto view = std::make_unique<RoadmapStandaloneView>(
            std::move(onClose), MarkdownDocument::load(QStringLiteral("Roadmap"), bundle), bundle,
            [this] { return reduceMotion; });
        view->resize(780, 720);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }
    QString labelText(const QWidget& view, const char* name) { return namedChild<QLabel>(view, QString::fromLatin1(name)).text(); }

    const test::ScopedLanguage english{AppLanguage::en};
    QTemporaryDir folder;
    bool reduceMotion = false;
};

TEST_F(RoadmapViewTest, TabsLoadTheirDocumentOnlyOnAChange)
{
    write("Roadmap", "# Plan\nSoon.\n## A\n- one\n---\nTiming text");
    write("History", "# Past\nBefore.\n## Old\nDone.\n## Older\nAlso done.\n---\nNo footer here");
    bool closed = false;
    auto view = open([&] { closed = true; });
    EXPECT_EQ(view->loads(), 1) << "showing reads the document";
    EXPECT_EQ(labelText(*view, "roadmapSummaryTitle"), u"Plan");
    EXPECT_EQ(labelText(*view, "roadmapContentKicker"), u"DIRECTION");
    EXPECT_TRUE(test::shownIn(*view, QStringLiteral("roadmapFooterNote")));

    QTest::mouseClick(&namedChild<QWidget>(*view, QStringLiteral("roadmapHistoryTab-Roadmap")), Qt::LeftButton);
    EXPECT_EQ(view->loads(), 1) << "the selected tab loads nothing";

    QTest::mouseClick(&namedChild<QWidget>(*view, QStringLiteral("roadmapHistoryTab-History")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->selectedTab(), RoadmapTab::history);
    EXPECT_EQ(view->loads(), 2);
    EXPECT_EQ(labelText(*view, "roadmapSummaryTitle"), u"Past");
    EXPECT_EQ(labelText(*view, "roadmapContentKicker"), u"TIMELINE");
    EXPECT_EQ(labelText(*view, "roadmapSectionCount"), u"2 sections");
    EXPECT_EQ(namedChild<SymbolView>(*view, QStringLiteral("roadmapSummarySymbol")).symbol(), u"clock.arrow.circlepath");
    EXPECT_EQ(labelText(*view, "roadmapCardKicker"), u"RECORDED");
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("roadmapFooterNote"))) << "history never shows the footer";
    // Two rows: the first with the connecting line and its bottom padding, the last without.
    EXPECT_EQ(view->findChildren<QWidget*>(QStringLiteral("roadmapHistoryLine")).size(), 1);

    write("Roadmap", "# Plan again");
    QTest::mouseClick(&namedChild<QWidget>(*view, QStringLiteral("roadmapHistoryTab-Roadmap")), Qt::LeftButton);
    EXPECT_EQ(labelText(*view, "roadmapSummaryTitle"), u"Plan again") << "read afresh";
    write("Roadmap", "# Refreshed");
    QTest::mouseClick(&namedChild<QWidget>(*view, QStringLiteral("reloadRoadmapHistory")), Qt::LeftButton);
    EXPECT_EQ(labelText(*view, "roadmapSummaryTitle"), u"Refreshed");
    EXPECT_EQ(view->loads(), 4);

    QTest::mouseClick(&namedChild<QWidget>(*view, QStringLiteral("closeRoadmapHistory")), Qt::LeftButton);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(open()->findChild<QWidget*>(QStringLiteral("closeRoadmapHistory"))) << "no action, no close button";
}

TEST_F(RoadmapViewTest, SectionCardsTakeTheirFirstImageAsIconAndNumberThemselves)
{
    QByteArray text = "# Plan\n## *First* one\n![Leaf](sf-symbol:leaf)\nBody text.\n![Second](sf-symbol:tag)\n";
    for (int i = 2; i <= 100; ++i)
        text += "## S" + QByteArray::number(i) + "\n";
    write("Roadmap", text);
    auto view = open();
    QWidget& first = namedChild<QWidget>(*view, QStringLiteral("roadmapHistorySection-*First* one"));
    EXPECT_EQ(namedChild<MarkdownText>(first, QStringLiteral("roadmapSectionTitle")).plainText(), u"First one");
    const auto symbols = first.findChildren<QWidget*>(QStringLiteral("markdownBlock-2"));
    EXPECT_TRUE(symbols.empty()) << "the icon image is not in the body";
    EXPECT_EQ(first.findChildren<MarkdownText*>().size(), 2) << "title and the one paragraph; the second image nowhere";
    const auto number = [&](const char* section) {
        return labelText(namedChild<QWidget>(*view, QStringLiteral("roadmapHistorySection-") + QString::fromLatin1(section)),
                         "roadmapSectionNumber");
    };
    EXPECT_EQ(number("*First* one"), u"01");
    EXPECT_EQ(number("S9"), u"09");
    EXPECT_EQ(number("S10"), u"10");
    EXPECT_EQ(number("S100"), u"100");
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("roadmapFooterNote"))) << "no divider, no footer";
}

TEST_F(RoadmapViewTest, TheGridHasTwoColumnsAtTheMinimumWidthAndThreeAtFullWidth)
{
    write("Roadmap", "# Plan\n## A\nx\n## B\ny\n## C\nz");
    auto view = open();
    view->resize(680, 620);
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->grid());
    EXPECT_EQ(view->grid()->columns(), 2);
    view->resize(980, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->grid()->width(), 840);
    EXPECT_EQ(view->grid()->columns(), 3);
}

TEST_F(RoadmapViewTest, ATabChangeEasesOutUnlessMotionIsReduced)
{
    write("Roadmap", "# Plan\n## A\nx");
    write("History", "# Past\n## B\ny");
    auto view = open();
    auto& roadmap = namedChild<RoadmapTabButton>(*view, QStringLiteral("roadmapHistoryTab-Roadmap"));
    auto& history = namedChild<RoadmapTabButton>(*view, QStringLiteral("roadmapHistoryTab-History"));
    const auto fading = [&] { return view->findChild<QWidget*>(QStringLiteral("roadmapHistoryFade")) != nullptr; };

    QTest::mouseClick(&history, Qt::LeftButton);
    EXPECT_EQ(labelText(*view, "roadmapSummaryTitle"), u"Past") << "the new document is there at once";
    EXPECT_LT(history.selection(), 1);
    EXPECT_GT(roadmap.selection(), 0);
    EXPECT_TRUE(fading()) << "the old page fades out over it";
    EXPECT_TRUE(QTest::qWaitFor([&] { return history.selection() == 1 && roadmap.selection() == 0 && !fading(); }, 3000));

    reduceMotion = true;
    QTest::mouseClick(&roadmap, Qt::LeftButton);
    EXPECT_EQ(roadmap.selection(), 1);
    EXPECT_EQ(history.selection(), 0);
    EXPECT_FALSE(fading());
    EXPECT_EQ(labelText(*view, "roadmapSummaryTitle"), u"Plan");
}

TEST(CardFrame, TheNearestSurfaceDrawsAShadowBelowEachShadowedCardAndClearsItWhenTheCardMoves)
{
    CardSurface surface;
    surface.setAutoFillBackground(true);
    QPalette white = surface.palette();
    white.setColor(QPalette::Window, Qt::white);
    surface.setPalette(white);
    surface.resize(300, 300);
    const CardShadow strong{PaletteColor::fixed(0x000000), 1, 6, 8};
    auto* card = new CardFrame({.fill = PaletteColor::fixed(0xffffff), .radius = 4, .shadow = strong}, &surface);
    card->setGeometry(40, 40, 100, 60);
    auto* plain = new CardFrame({.fill = PaletteColor::fixed(0xffffff)}, &surface);
    plain->setGeometry(180, 40, 100, 200);
    auto* inner = new CardFrame({.fill = PaletteColor::fixed(0xffffff), .shadow = strong}, plain);
    inner->setGeometry(20, 20, 60, 60);
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    // What the window shows, repaint by repaint, rather than a fresh rendering of it.
    const auto lightness = [&](QPoint at) {
        QCoreApplication::processEvents();
        const QImage shown = surface.screen()->grabWindow(surface.winId()).toImage();
        return shown.pixelColor(at * shown.devicePixelRatio()).lightness();
    };

    EXPECT_LT(lightness({90, 104}), 200) << "below the card";
    EXPECT_EQ(lightness({90, 30}), 255) << "above it the offset leaves no shadow";
    EXPECT_EQ(lightness({90, 200}), 255) << "far away";
    EXPECT_LT(lightness({230, 124}), 200) << "a card inside a card is shadowed on that card";
    EXPECT_EQ(surface.shadowedCards(), (std::vector<const CardFrame*>{card}));

    card->move(40, 180);
    QCoreApplication::processEvents();
    EXPECT_EQ(lightness({90, 104}), 255) << "no shadow stays behind";
    EXPECT_LT(lightness({90, 244}), 200);
}

TEST_F(RoadmapViewTest, AMissingDocumentShowsTheFallback)
{
    auto view = open();
    EXPECT_EQ(labelText(*view, "roadmapSummaryTitle"), u"Roadmap");
    EXPECT_EQ(labelText(*view, "roadmapSectionCount"), u"0 sections");
    EXPECT_EQ(view->grid()->cards().size(), 0u);
}

TEST(RoadmapView, ShippedDocumentsInBothLooks)
{
    const test::ScopedLanguage english(AppLanguage::en);
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        for (RoadmapTab tab : allRoadmapTabs) {
            RoadmapStandaloneView view([] {}, MarkdownDocument::load(QStringLiteral("Roadmap"), ResourceBundle::main()),
                                       ResourceBundle::main(), [] { return true; });
            view.setPalette(Palette::qtPalette(look));
            view.resize(780, 720);
            view.show();
            view.setSelectedTab(tab);
            QCoreApplication::processEvents();
            EXPECT_GE(view.document().sections().size(), 3u);
            const QImage picture = view.grab().toImage();
            test::savePicture(view, QStringLiteral("roadmap-") + toText(tab).toLower() + u'-' + toText(look));
            const qreal ratio = picture.devicePixelRatio();
            // The header: the panel colour at 0.96 over the backdrop.
            const QColor header = picture.pixelColor(QPoint(200, 2) * ratio);
            const QColor panel = Palette::panel.resolve(look);
            EXPECT_LE(std::abs(header.red() - panel.red()) + std::abs(header.green() - panel.green()) + std::abs(header.blue() - panel.blue()), 9)
                << header.name().toStdString();
        }
    }
}

// Scrolled to its end, the roadmap stops just below its footer at every width, not a screen on.
TEST(RoadmapView, TheRoadmapEndsWithItsFooter)
{
    const test::ScopedLanguage english(AppLanguage::en);
    for (const QSize size : {QSize(680, 620), QSize(780, 720), QSize(1200, 900)}) {
        SCOPED_TRACE(size.width());
        RoadmapStandaloneView view([] {}, MarkdownDocument::load(QStringLiteral("Roadmap"), ResourceBundle::main()),
                                   ResourceBundle::main(), [] { return true; });
        view.resize(size);
        view.show();
        view.setSelectedTab(RoadmapTab::roadmap);
        QCoreApplication::processEvents();
        auto& scroll = namedChild<QScrollArea>(view, u"roadmapHistoryScroll"_qs);
        scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        auto& footer = namedChild<QWidget>(view, u"roadmapFooterNote"_qs);
        const int footerBottom = footer.mapTo(scroll.viewport(), QPoint(0, footer.height())).y();
        EXPECT_LE(footerBottom, scroll.viewport()->height());
        EXPECT_GE(footerBottom, scroll.viewport()->height() - 60);
        if (size.width() == 780)
            test::savePicture(view, u"roadmap-end"_qs);
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
