// The footer's totals over the shown days, its storage text and the shortcut panel.
#include "WindowFixture.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreSaving.h"
#include "ui/controls/ToneLabel.h"
#include "main-window/WindowFooter.h"

#include <QAbstractButton>

#include <string_view>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::at;
using test::block;
using test::today;

// Checks the footer against known blocks: its totals, the text that says where the data is kept,
// the shortcut panel and the room its items get. The tests fill the store, open the window and
// read the labels by name; the numbers behind them come from WindowFooter::totals(), which works
// from the store and a given time. That time matters, because a block of today counts only up to
// the clock.
class FooterTest : public test::WindowFixture {
protected:
    QString text(const char* name) { return find<ToneLabel>(QString::fromLatin1(name))->text(); }
};

TEST_F(FooterTest, ADayWithLoggedPauseAndPlannedBlocksShowsItsTotals)
{
    // Yesterday lies wholly in the past, so the clock cuts nothing off these blocks.
    const QDate yesterday = today.addDays(-1);
    putBlocks(yesterday, {block(1, 540, 600), block(2, 570, 630), block(3, 630, 660, BlockKind::pause),
                          block(4, 700, 760, BlockKind::planned)});
    storeNavigation(*store).selectDay(at(yesterday, 12));
    open();
    const TimeSummary sum = WindowFooter::totals(*store, fixture.clock);
    // 540–600 and 570–630 share the half hour from 570 to 600. Worked time counts it once, from
    // 540 to 630, which is 90 and not 120; the shared 30 minutes are reported as parallel. The
    // pause and the planned block stay out of the worked time.
    EXPECT_EQ(sum.worked, 90);
    EXPECT_EQ(sum.paused, 30);
    EXPECT_EQ(sum.parallel, 30);
    EXPECT_EQ(sum.planned, 60);
    EXPECT_EQ(text("footerWorked"), l10n(u"Geleistete Arbeit ") + TimelineLogic::durationLabel(90));
    EXPECT_EQ(text("footerPaused"), l10n(u"Pause ") + TimelineLogic::durationLabel(30));
    // The open time is taken from the summary itself, so this checks the label and not the amount.
    EXPECT_EQ(text("footerMissing"), l10n(u"Offen ") + TimelineLogic::durationLabel(sum.missing));
    ASSERT_TRUE(showing(QStringLiteral("footerParallel")));
    EXPECT_EQ(text("footerParallel"), l10n(u"%@ Min. parallel", {QStringLiteral("30")}));

    // A future day without blocks: all zero and no parallel text.
    storeNavigation(*store).selectDay(at(today.addDays(7), 12));
    // The labels are read without a settle() after the change of day, so the footer has to follow
    // the store at once.
    EXPECT_EQ(text("footerWorked"), l10n(u"Geleistete Arbeit ") + TimelineLogic::durationLabel(0));
    EXPECT_EQ(text("footerMissing"), l10n(u"Offen ") + TimelineLogic::durationLabel(0));
    EXPECT_FALSE(showing(QStringLiteral("footerParallel")));
}

TEST_F(FooterTest, TheTotalsAddUpEveryShownDayAndMoveWithTheClock)
{
    // One block on each of three days, so that a total shows which days went into it.
    putBlocks(today.addDays(-1), {block(1, 540, 600)});
    putBlocks(today, {block(2, 540, 660)});
    putBlocks(today.addDays(1), {block(3, 540, 560)});
    open();
    // The block of today runs to 660, but the clock stands at 600, so 60 of its 120 minutes count.
    EXPECT_EQ(WindowFooter::totals(*store, fixture.clock).worked, 60);
    storeNavigation(*store).setDayPresentation(DayPresentation::surrounding);
    // 60 from yesterday and 60 from today. The 20 minutes of tomorrow are still ahead and add
    // nothing.
    EXPECT_EQ(WindowFooter::totals(*store, fixture.clock).worked, 120);
    storeNavigation(*store).setTimelineMode(TimelineMode::week);
    EXPECT_EQ(WindowFooter::totals(*store, fixture.clock).worked, 120);
    // Today counts up to now: at 10:30 one more half hour of the block is past.
    fixture.clock = at(today, 10, 30);
    // Moving the clock does not touch the labels; the timer does. The test runs its action by hand
    // and relies on the timer created last being the one that refreshes the footer. Then 60 and 90
    // make 150.
    timers.last()->action();
    EXPECT_EQ(text("footerWorked"), l10n(u"Geleistete Arbeit ") + TimelineLogic::durationLabel(150));
}

TEST_F(FooterTest, TheStorageTextNamesWhereTheDataLives)
{
    open();
    EXPECT_EQ(text("footerStorage"), l10n(u"Lokal auf diesem Mac"));
    // The text changes while the window is open, once a save has failed and the block exists in
    // memory alone.
    fixture.persistence->saveFailure = QStringLiteral("disk full");
    putBlocks(today, {block(1, 540, 600)});
    storeSaving(*store).flushPersistence();
    EXPECT_EQ(text("footerStorage"), l10n(u"Nur in dieser Sitzung"));
    // Demo mode is chosen when the store is made, so this case needs a new store, and the old view
    // has to go first.
    view.reset();
    store = fixture.make(WorklogInitialContent::empty, true);
    open();
    EXPECT_EQ(text("footerStorage"), l10n(u"Demo · nicht gespeichert"));
}

TEST_F(FooterTest, TheShortcutButtonTogglesThePanelWithKeysThatAreNeverTranslated)
{
    // French is neither the language of the catalogue keys nor that of the key names, so a wrongly
    // translated shortcut would show.
    test::ScopedLanguage french(AppLanguage::fr);
    open();
    click(QStringLiteral("keyboardHelp"));
    EXPECT_TRUE(view->state().shortcutsPresented());
    QWidget* panel = view->findChild<WindowFooter*>()->shortcutPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    QStringList texts;
    for (const ToneLabel* label : panel->findChildren<ToneLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Shift+Ctrl+Z")));
    EXPECT_TRUE(texts.contains(l10n(u"Wiederholen")));
    // Without a real French text the check before it would also pass on the untranslated word.
    EXPECT_NE(l10n(u"Wiederholen"), QStringLiteral("Wiederholen"));
    // Closing the popover puts the state back.
    panel->hide();
    EXPECT_FALSE(view->state().shortcutsPresented());
}

// Beside the introduction's panel the footer has some 650 px: the totals, the storage text and
// the help each keep their own room there in every language, the totals and the help whole.
TEST_F(FooterTest, TheItemsKeepApartAndTheTotalsWholeInANarrowFooter)
{
    // The overlap from 570 to 600 brings up the parallel text and the last block the pause, so the
    // row holds its full set of items. At 17:10 all three blocks are past.
    putBlocks(today, {block(1, 480, 600), block(2, 570, 660), block(3, 660, 690, BlockKind::pause)});
    fixture.clock = at(today, 17, 10);
    for (const AppLanguage language : {AppLanguage::en, AppLanguage::de, AppLanguage::fr, AppLanguage::pl}) {
        const test::ScopedLanguage scoped(language);
        for (const int width : {650, 1280}) {
            open(QSize(width, 680));
            auto* footer = view->findChild<WindowFooter*>();
            ASSERT_NE(footer, nullptr);
            SCOPED_TRACE(testing::Message() << toText(language).toStdString() << " " << footer->width());
            // An empty QRect has a right edge of -1, so the first item is merely asked to start at
            // 0 or later.
            QRect previous;
            for (const char* name : {"footerWorked", "footerPaused", "footerMissing", "footerParallel", "footerStorage",
                                     "keyboardHelp"}) {
                SCOPED_TRACE(name);
                QWidget* item = find(QString::fromLatin1(name));
                ASSERT_NE(item, nullptr);
                ASSERT_TRUE(item->isVisibleTo(footer));
                // The storage text alone may give up its place where the row is short.
                if (item->width() == 0 && std::string_view(name) == "footerStorage" && width < 1280)
                    continue;
                const QRect bounds(item->mapTo(footer, QPoint()), item->size());
                EXPECT_TRUE(footer->rect().contains(bounds));
                // right() is the last pixel inside a rectangle, so the next item may start one
                // further on: items may touch but not overlap.
                EXPECT_GE(bounds.left(), previous.right() + 1);
                // The storage text may be shortened; the others need their full width.
                if (std::string_view(name) != "footerStorage") {
                    EXPECT_GE(item->width(), item->sizeHint().width());
                }
                previous = bounds;
            }
            const auto* help = find<QAbstractButton>(QStringLiteral("keyboardHelp"));
            // The accessible name is needed at both widths, because in the narrow footer the
            // button may show no text.
            EXPECT_EQ(help->accessibleName(), l10n(u"Kurzbefehle"));
            // With room to spare, the help says what it is on its face.
            if (width == 1280) {
                EXPECT_EQ(help->text(), l10n(u"Kurzbefehle"));
            }
        }
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
