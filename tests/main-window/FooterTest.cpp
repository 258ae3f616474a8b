// The footer's totals over the shown days, its storage text and the shortcut panel.
#include "WindowFixture.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/ToneLabel.h"
#include "main-window/WindowFooter.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::at;
using test::block;
using test::today;

class FooterTest : public test::WindowFixture {
protected:
    QString text(const char* name) { return find<ToneLabel>(QString::fromLatin1(name))->text(); }
};

TEST_F(FooterTest, ADayWithLoggedPauseAndPlannedBlocksShowsItsTotals)
{
    const QDate yesterday = today.addDays(-1);
    putBlocks(yesterday, {block(1, 540, 600), block(2, 570, 630), block(3, 630, 660, BlockKind::pause),
                          block(4, 700, 760, BlockKind::planned)});
    store->selectDay(at(yesterday, 12));
    open();
    const TimeSummary sum = WindowFooter::totals(*store, fixture.clock);
    EXPECT_EQ(sum.worked, 90);
    EXPECT_EQ(sum.paused, 30);
    EXPECT_EQ(sum.parallel, 30);
    EXPECT_EQ(sum.planned, 60);
    EXPECT_EQ(text("footerWorked"), l10n(u"Geleistete Arbeit ") + TimelineLogic::durationLabel(90));
    EXPECT_EQ(text("footerPaused"), l10n(u"Pause ") + TimelineLogic::durationLabel(30));
    EXPECT_EQ(text("footerMissing"), l10n(u"Offen ") + TimelineLogic::durationLabel(sum.missing));
    ASSERT_TRUE(showing(QStringLiteral("footerParallel")));
    EXPECT_EQ(text("footerParallel"), l10n(u"%@ Min. parallel", {QStringLiteral("30")}));

    // A future day without blocks: all zero and no parallel text.
    store->selectDay(at(today.addDays(7), 12));
    EXPECT_EQ(text("footerWorked"), l10n(u"Geleistete Arbeit ") + TimelineLogic::durationLabel(0));
    EXPECT_EQ(text("footerMissing"), l10n(u"Offen ") + TimelineLogic::durationLabel(0));
    EXPECT_FALSE(showing(QStringLiteral("footerParallel")));
}

TEST_F(FooterTest, TheTotalsAddUpEveryShownDayAndMoveWithTheClock)
{
    putBlocks(today.addDays(-1), {block(1, 540, 600)});
    putBlocks(today, {block(2, 540, 660)});
    putBlocks(today.addDays(1), {block(3, 540, 560)});
    open();
    EXPECT_EQ(WindowFooter::totals(*store, fixture.clock).worked, 60);
    store->setDayPresentation(DayPresentation::surrounding);
    EXPECT_EQ(WindowFooter::totals(*store, fixture.clock).worked, 120);
    store->setTimelineMode(TimelineMode::week);
    EXPECT_EQ(WindowFooter::totals(*store, fixture.clock).worked, 120);
    // Today counts up to now: at 10:30 one more half hour of the block is past.
    fixture.clock = at(today, 10, 30);
    timers.last()->action();
    EXPECT_EQ(text("footerWorked"), l10n(u"Geleistete Arbeit ") + TimelineLogic::durationLabel(150));
}

TEST_F(FooterTest, TheStorageTextNamesWhereTheDataLives)
{
    open();
    EXPECT_EQ(text("footerStorage"), l10n(u"Lokal auf diesem Mac"));
    fixture.persistence->saveFailure = QStringLiteral("disk full");
    putBlocks(today, {block(1, 540, 600)});
    store->flushPersistence();
    EXPECT_EQ(text("footerStorage"), l10n(u"Nur in dieser Sitzung"));
    view.reset();
    store = fixture.make(WorklogInitialContent::empty, true);
    open();
    EXPECT_EQ(text("footerStorage"), l10n(u"Demo · nicht gespeichert"));
}

TEST_F(FooterTest, TheShortcutButtonTogglesThePanelWithKeysThatAreNeverTranslated)
{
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
    EXPECT_NE(l10n(u"Wiederholen"), QStringLiteral("Wiederholen"));
    // Closing the popover puts the state back.
    panel->hide();
    EXPECT_FALSE(view->state().shortcutsPresented());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
