// The sidebar's rows and saved views, the demo bar and the startup demo offer, the AI sheet.
#include "WindowFixture.h"

#include "foundation/core/UuidText.h"
#include "foundation/l10n/AppLocalization.h"
#include "main-window/AppSidebar.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreCompanion.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStorePractice.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreStatistics.h"
#include "ui/controls/ToneLabel.h"
#include "onboarding/model/OnboardingState.h"
#include "support/Pictures.h"
#include "support/WidgetLookup.h"

#include <QAccessible>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QMenu>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::at;
using test::today;

// Checks the parts around the section content against the store in both directions: store changes
// must reach the widgets, and clicks, accessible actions and dialog answers must reach the store.
// Several tests read a widget straight after a setter without settle(), so those updates have to
// arrive at once. Sidebar rows are found by names put together from a prefix and the section's
// text or the saved view's id. Some tests replace the view to get other services or another size,
// while the store carries its state over.
class SidebarAndDemoTest : public test::WindowFixture {
protected:
    // Fetched on each call, because tests replace the view; a reference kept across that would
    // dangle.
    AppSidebar& sidebar() { return *view->inlineSidebar(); }
    QUuid saveView(const QString& name)
    {
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        // The id is then read from the last entry, which relies on the store appending new views.
        EXPECT_TRUE(storeStatistics(*store).saveStatisticsView(name, std::nullopt));
        settle();
        return storeStatistics(*store).statisticsConfiguration().savedViews.back().id;
    }
    QString savedName(const QUuid& id) const
    {
        for (const SavedStatisticsView& v : storeStatistics(*store).statisticsConfiguration().savedViews) {
            if (v.id == id)
                return v.name;
        }
        // An unknown id gives an empty string, which matches none of the names the tests expect.
        return {};
    }
};

TEST_F(SidebarAndDemoTest, OnlyTheSelectedSectionIsMarkedAndTheSidebarIsOffWhileTheStoreIsTaken)
{
    open();
    for (AppSection section : allAppSections) {
        const auto* row = find<QAbstractButton>(QStringLiteral("sidebar-") + toText(section));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->isChecked(), section == AppSection::timeline);
    }
    storeSheets(*store).setQuickCapturePresented(true);
    // Read without settle(): the sidebar has to be disabled by the time the setter returns, so
    // that no click can slip in between.
    EXPECT_FALSE(sidebar().isEnabled());
    storeSheets(*store).setQuickCapturePresented(false);
    EXPECT_TRUE(sidebar().isEnabled());
    storeIntroduction(*store).introduction()->setIsPresented(true);
    EXPECT_FALSE(sidebar().isEnabled());
}

// A screen reader's action on a page or a view switch does what a click does, in the
// interface language it speaks.
TEST_F(SidebarAndDemoTest, AnAccessibleActionOnAPageOrAViewSwitchGoesThere)
{
    open();
    // Runs the button's first accessible action and returns the names on offer. If the button, its
    // interface or its actions are missing the list is empty, so value(0) at the caller yields an
    // empty string and the comparison fails without a crash.
    const auto act = [this](const QString& object) {
        auto* button = find<QAbstractButton>(object);
        QAccessibleInterface* iface = button ? QAccessible::queryAccessibleInterface(button) : nullptr;
        QAccessibleActionInterface* actions = iface ? iface->actionInterface() : nullptr;
        if (!actions || actions->actionNames().isEmpty())
            return QStringList();
        const QStringList names = actions->actionNames();
        actions->doAction(names.first());
        settle();
        return names;
    };
    const QString statistics = QStringLiteral("sidebar-") + toText(AppSection::statistics);
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(find<QAbstractButton>(statistics));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->role(), QAccessible::CheckBox);
    EXPECT_FALSE(row->state().checked);
    EXPECT_EQ(act(statistics).value(0), QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(storeSections(*store).appSection(), AppSection::statistics);
    // The same interface as before the action is asked again; it reads the state from the live
    // button.
    EXPECT_TRUE(row->state().checked);

    act(QStringLiteral("sidebar-") + toText(AppSection::timeline));
    EXPECT_EQ(storeSections(*store).appSection(), AppSection::timeline);
    ASSERT_NE(find<QAbstractButton>(QStringLiteral("dayViewWeek")), nullptr);
    act(QStringLiteral("dayViewWeek"));
    EXPECT_EQ(storeNavigation(*store).timelineMode(), TimelineMode::week);
    EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("dayViewWeek"))->isChecked());
}

TEST_F(SidebarAndDemoTest, SavedViewsAppearOpenRenameUpdateAndGo)
{
    open();
    EXPECT_FALSE(showing(QStringLiteral("sidebarSavedViews")));
    StatisticsQuery query = storeStatistics(*store).statisticsQuery();
    query.search = QStringLiteral("Alpha");
    // Set before saving, because saveView() passes on only a name: the saved view takes its
    // filters from the store's current query.
    storeStatistics(*store).setStatisticsQuery(query);
    const QUuid id = saveView(QStringLiteral("Alpha work"));
    EXPECT_TRUE(showing(QStringLiteral("sidebarSavedViews")));
    const QString row = QStringLiteral("sidebarSavedView-") + uuidText(id);
    ASSERT_TRUE(showing(row));

    // Opening navigates to the statistics and takes the view's filters.
    StatisticsQuery other = query;
    other.search = QStringLiteral("Beta");
    // Moves the store away from the saved filters; otherwise opening the view would have nothing
    // to change and the check below would prove nothing.
    storeStatistics(*store).setStatisticsQuery(other);
    click(row);
    EXPECT_EQ(storeSections(*store).appSection(), AppSection::statistics);
    EXPECT_EQ(storeStatistics(*store).statisticsQuery(), query);

    {
        // The menu is made without a parent, so the test has to delete it.
        std::unique_ptr<QMenu> menu(
            sidebar().contextMenu(storeStatistics(*store).statisticsConfiguration().savedViews.front(), nullptr));
        QStringList items;
        for (const QAction* action : menu->actions())
            items << action->text();
        EXPECT_EQ(items, (QStringList{l10n(u"Rename…"), l10n(u"Update with current filters"), l10n(u"Delete view")}));
    }

    // Renaming trims; a blank name keeps the old one.
    std::optional<QString> typed = QStringLiteral("  Alpha only  ");
    ContentViewServices s = services();
    // Captures typed by reference, so a later assignment changes the next answer without building
    // another window.
    s.askRename = [&](const QString&) { return typed; };
    view = std::make_unique<ContentView>(*store, s);
    view->resize(1280, 800);
    view->show();
    settle();
    sidebar().renameSavedView(id);
    EXPECT_EQ(savedName(id), QStringLiteral("Alpha only"));
    typed = QStringLiteral("   ");
    sidebar().renameSavedView(id);
    EXPECT_EQ(savedName(id), QStringLiteral("Alpha only"));

    // Without an answerer the sidebar asks through its own alert: a field of 260 by 24 with the
    // name, "Save" as the default beside "Cancel"; only "Save" renames.
    s.askRename = {};
    // The services are handed over when the window is built, so dropping the answerer takes a new
    // window. The store and its saved view stay.
    view = std::make_unique<ContentView>(*store, s);
    view->resize(1280, 800);
    view->show();
    settle();
    const auto answer = [&](const char* button, const QString& name) {
        // renameSavedView() does not return until the alert is closed, so the answer has to be
        // queued beforehand. The zero timer fires inside the alert's own event loop, where the
        // alert is the active modal widget.
        QTimer::singleShot(0, [=] {
            auto* alert = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(alert, nullptr);
            auto& field = test::namedChild<QLineEdit>(*alert, u"renameSavedViewName"_qs);
            auto& save = test::namedChild<QPushButton>(*alert, u"renameSavedViewSave"_qs);
            auto& cancel = test::namedChild<QPushButton>(*alert, u"renameSavedViewCancel"_qs);
            // True in both runs, since the first is cancelled and leaves the name as it was.
            EXPECT_EQ(field.text(), QStringLiteral("Alpha only"));
            EXPECT_EQ(field.size(), QSize(260, 24));
            EXPECT_EQ(save.text(), l10n(u"Save"));
            EXPECT_TRUE(save.isDefault());
            EXPECT_EQ(cancel.text(), l10n(u"Cancel"));
            EXPECT_EQ(alert->windowTitle(), l10n(u"Rename saved view"));
            test::savePicture(*alert, QStringLiteral("rename-saved-view"));
            // Selecting first makes the typed name replace the old one; otherwise the keys would
            // be added to "Alpha only".
            field.selectAll();
            QTest::keyClicks(&field, name);
            QTest::mouseClick(&test::namedChild<QPushButton>(*alert, QString::fromLatin1(button)), Qt::LeftButton);
        });
        sidebar().renameSavedView(id);
    };
    // A different name is typed before cancelling, so the unchanged name shows that the input was
    // dropped.
    answer("renameSavedViewCancel", QStringLiteral("Never"));
    EXPECT_EQ(savedName(id), QStringLiteral("Alpha only"));
    answer("renameSavedViewSave", QStringLiteral("Beta"));
    EXPECT_EQ(savedName(id), QStringLiteral("Beta"));

    // Opening the view put its own filters into the store. Without going back to the other query,
    // the update would write the same filters again and show nothing.
    storeStatistics(*store).setStatisticsQuery(other);
    sidebar().updateSavedView(id);
    EXPECT_EQ(storeStatistics(*store).statisticsConfiguration().savedViews.front().query, other);
    sidebar().deleteSavedView(id);
    settle();
    EXPECT_FALSE(showing(QStringLiteral("sidebarSavedViews")));
    // Deleting a view removes only the saved entry; the filters in use stay as they are.
    EXPECT_EQ(storeStatistics(*store).statisticsQuery(), other);
}

TEST_F(SidebarAndDemoTest, DemoAndPracticeStoresShowTheNoticeAndTheCompanionOnlyWhereAttached)
{
    open();
    EXPECT_TRUE(showing(QStringLiteral("sidebarSettings")));
    EXPECT_FALSE(showing(QStringLiteral("sidebarDemoNotice")));
    EXPECT_FALSE(showing(QStringLiteral("sidebarCompanion")));
    int companions = 0;
    storeCompanion(*store).setOpenCompanion([&] { ++companions; });
    // The refresh is explicit after attaching the companion, whereas the practice mode below shows
    // without one.
    sidebar().refresh();
    click(QStringLiteral("sidebarCompanion"));
    EXPECT_EQ(companions, 1);
    storePractice(*store).setIsPracticeMode(true);
    EXPECT_FALSE(showing(QStringLiteral("sidebarSettings")));
    EXPECT_TRUE(showing(QStringLiteral("sidebarDemoNotice")));
}

// In the smallest window the sidebar lies over the screen with its close button beside the
// program's name: the name still shows whole, in every language, drawn at most a little smaller.
TEST_F(SidebarAndDemoTest, TheOverlaySidebarShowsTheProgramsNameWholeBesideItsCloseButton)
{
    for (AppLanguage language : allAppLanguages) {
        SCOPED_TRACE(toText(language).toStdString());
        // In place before the window is built, so its texts come in this language. The guard lasts
        // for one pass, and the view is reset at the end of the pass, before the language goes
        // back.
        const test::ScopedLanguage shown(language);
        open(QSize(920, 680));
        click(QStringLiteral("sidebarToggle"));
        auto* close = find(QStringLiteral("sidebarClose"));
        ASSERT_NE(close, nullptr);
        ASSERT_TRUE(close->isVisibleTo(view.get()));
        // At this size there are two sidebars, the inline one and the one lying over the screen.
        // The close button's parent leads to the latter, and the check below makes sure they are
        // not the same.
        auto* overlay = qobject_cast<AppSidebar*>(close->parentWidget());
        ASSERT_NE(overlay, nullptr);
        ASSERT_NE(overlay, &sidebar());
        auto* name = overlay->findChild<ToneLabel*>(QStringLiteral("sidebarName"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), l10n(u"KavelWorklog"));
        EXPECT_TRUE(name->showsWholeText())
            << name->shownText().toStdString() << " in " << name->width() << " at " << name->shownFont().pixelSize();
        // The name may shrink to 85 percent of its own font: with 20 pixels, for example, 17 would
        // still pass and 16 would not.
        EXPECT_GE(name->shownFont().pixelSize(), 0.85 * name->textFont().pixelSize());
        // geometry() is relative to the parent, so this comparison relies on the name and the
        // button being siblings.
        EXPECT_LE(name->geometry().right(), close->geometry().left());
        test::savePicture(*overlay, QStringLiteral("sidebar-overlay-") + toText(language));
        // The inline sidebar of a wide window keeps the full size.
        view.reset();
        open(QSize(1280, 800));
        auto* wide = sidebar().findChild<ToneLabel*>(QStringLiteral("sidebarName"));
        ASSERT_NE(wide, nullptr);
        EXPECT_EQ(wide->shownFont(), wide->textFont());
        EXPECT_TRUE(wide->showsWholeText());
        view.reset();
    }
}

TEST_F(SidebarAndDemoTest, TheDemoBarNamesItsPeriodInEnglishAndPagesByMonth)
{
    // The interface is German on purpose: the label expected below keeps its English months, so
    // the period does not follow the interface language.
    test::ScopedLanguage german(AppLanguage::de);
    view.reset();
    store = fixture.make(WorklogInitialContent::empty, true);
    // The end of the interval is exclusive, so June 1 here appears as May 31 in the label.
    storeDemo(*store).setDemoPeriod(DateInterval{test::dayKey(QDate(2026, 3, 1)), test::dayKey(QDate(2026, 6, 1))});
    storeDemo(*store).setDemoReferenceDate(at(QDate(2026, 4, 15), 12));
    open();
    ASSERT_TRUE(showing(QStringLiteral("demoNavigation")));
    EXPECT_FALSE(showing(QStringLiteral("startupDemoOffer")));
    EXPECT_EQ(find<ToneLabel>(QStringLiteral("demoPeriodLabel"))->text(),
              QStringLiteral("Mar 1, 2026 – May 31, 2026"));
    click(QStringLiteral("demoPreviousMonth"));
    EXPECT_EQ(storeSelection(*store).selectedDate(), test::dayKey(QDate(2026, 3, 15)));
    // The buttons count from the reference date, April 15, and not from the day last selected:
    // after March 15 the next month is May 15, not April 15.
    click(QStringLiteral("demoNextMonth"));
    EXPECT_EQ(storeSelection(*store).selectedDate(), test::dayKey(QDate(2026, 5, 15)));
    click(QStringLiteral("demoCurrentMonth"));
    EXPECT_EQ(storeSelection(*store).selectedDate(), test::dayKey(QDate(2026, 4, 15)));
}

TEST_F(SidebarAndDemoTest, TheStartupOfferOpensOrGoesAndHidesDuringTheOnboarding)
{
    storeDemo(*store).setStartupDemoOffered(true);
    int requested = 0;
    int handled = 0;
    // The two callbacks are counted apart, because accepting the offer calls both and dismissing
    // it only the second.
    storeDemo(*store).setRequestGeneratedDemo([&] { ++requested; });
    storeDemo(*store).setMarkStartupDemoHandled([&] { ++handled; });
    open();
    ASSERT_TRUE(showing(QStringLiteral("startupDemoOffer")));
    test::savePicture(*find(QStringLiteral("startupDemoOffer")), QStringLiteral("startup-demo-offer"));
    storeIntroduction(*store).introduction()->setIsPresented(true);
    EXPECT_FALSE(showing(QStringLiteral("startupDemoOffer")));
    storeIntroduction(*store).introduction()->setIsPresented(false);
    ASSERT_TRUE(showing(QStringLiteral("startupDemoOffer")));
    // Not during a drag.
    storeActivity(*store).setIsInteracting(true);
    click(QStringLiteral("startupDemoButton"));
    EXPECT_EQ(requested, 0);
    storeActivity(*store).setIsInteracting(false);
    click(QStringLiteral("startupDemoButton"));
    EXPECT_EQ(requested, 1);
    EXPECT_EQ(handled, 1);
    EXPECT_FALSE(showing(QStringLiteral("startupDemoOffer")));

    // Offered again to tell dismissing from accepting: handled goes from 1 to 2 while requested
    // stays at 1.
    storeDemo(*store).setStartupDemoOffered(true);
    click(QStringLiteral("startupDemoDismiss"));
    EXPECT_FALSE(storeDemo(*store).startupDemoOffered());
    EXPECT_EQ(requested, 1);
    EXPECT_EQ(handled, 2);
}

TEST_F(SidebarAndDemoTest, TheAISheetFollowsTheStoreAndGivesWayToQuickCapture)
{
    open();
    storeSheets(*store).setAIEntriesPresented(true);
    settle();
    ASSERT_NE(view->aiEntrySheet(), nullptr);
    EXPECT_TRUE(view->aiEntrySheet()->isVisible());
    storeSheets(*store).setQuickCapturePresented(true);
    settle();
    // Quick capture takes the sheet away but leaves its state set in the store, so the sheet
    // returns below without being presented again.
    EXPECT_EQ(view->aiEntrySheet(), nullptr);
    storeSheets(*store).setQuickCapturePresented(false);
    settle();
    ASSERT_NE(view->aiEntrySheet(), nullptr);
    // Closing the sheet from its own side does clear the state in the store, unlike giving way to
    // quick capture.
    view->aiEntrySheet()->reject();
    settle();
    EXPECT_FALSE(storeSheets(*store).aiEntriesPresented());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
