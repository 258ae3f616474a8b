// The popover and the sheets of the statistics screen on the real widgets: saving a view, the
// tag setup sheet for both roles, and the rename question.
#include "StatisticsPanelsFixture.h"

#include "statistics/view/ReferenceRenameDialog.h"
#include "statistics/view/SaveViewPopover.h"
#include "statistics/view/StatisticsTagSetupView.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreReferences.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreStatistics.h"
#include "support/Pictures.h"
#include "support/WidgetLookup.h"

#include <QCheckBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace kavel::test {
namespace KAVEL_TEST_SCOPE {

// Drives the save popover, the tag setup sheet and the rename dialog with simulated mouse and key
// input, then reads the store, the fake persistence and the export callback to see what came of
// it. The fixture tests open a view on a store, call publish() so that a result stands on the
// screen, and then find widgets by object name. settle() handles pending events and deferred
// deletes, so a closed sheet is expected to be gone only after it. The plain TEST cases call
// static functions and need neither store nor screen.
class StatisticsSheetsTest : public StatisticsPanelsFixture {
protected:
    // Searches the view's children on each call instead of keeping a pointer, so null means that
    // no sheet exists at that moment and a reopened sheet is found without further steps.
    StatisticsTagSetupView* sheet() const { return view->findChild<StatisticsTagSetupView*>(); }

    // Reads through sheet() without a null check, so call it only while a sheet is open. Tests
    // compare the whole list, so the order of the boxes counts as well as their presence.
    std::vector<QString> switches() const
    {
        std::vector<QString> names;
        for (QCheckBox* box : sheet()->findChildren<QCheckBox*>())
            names.push_back(box->objectName());
        return names;
    }
};

TEST(SaveViewName, IsNotBlankAndAtMostAHundredCharactersAsTyped)
{
    const QString hundred(100, u'a');
    // "é" written as e and a combining accent: one character of two units.
    QString composed;
    // Each round adds two UTF-16 units, so the text ends at 200 units for 100 characters. Counting
    // QString::size() would refuse it.
    for (int i = 0; i < 100; ++i)
        composed += QStringLiteral("e\u0301");
    struct Row {
        const char* name;
        QString text;
        bool accepted;
    };
    // The limit applies to the text before trimming: 100 letters and one blank make 101 characters
    // and are refused, although saving later drops blanks at the ends.
    const Row rows[] = {
        {"empty", QString(), false},
        {"only blanks", QStringLiteral("   \n"), false},
        {"a name", QStringLiteral("Client A"), true},
        {"100 characters", hundred, true},
        {"101 characters", hundred + u'a', false},
        {"100 and a trailing blank", hundred + u' ', false},
        {"100 characters of two units each", composed, true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SaveViewPopover::acceptsName(row.text), row.accepted) << row.name;
}

TEST_F(StatisticsSheetsTest, SavingAViewAddsOneEachTimeAndTheFieldOpensEmpty)
{
    useSmallLog();
    open();
    ASSERT_TRUE(publish());
    QWidget* button = find(QStringLiteral("statisticsSaveView"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), l10n(u"Save view"));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(view->saveViewShown());
    QWidget* popover = view->saveViewPopover()->frame();
    // The field and the button are looked up once and used through later rounds, so the popover's
    // widgets must outlive each closing. It is the text that has to be cleared when the popover
    // opens again.
    auto* name = popover->findChild<QLineEdit*>(QStringLiteral("statisticsViewName"));
    auto* save = popover->findChild<QPushButton*>(QStringLiteral("statisticsConfirmSaveView"));
    // An empty name is not accepted, so the button starts disabled and the first typing enables
    // it.
    EXPECT_FALSE(save->isEnabled());
    QTest::keyClicks(name, QStringLiteral("Kept but cancelled"));
    EXPECT_TRUE(save->isEnabled());
    QTest::mouseClick(popover->findChild<QPushButton*>(QStringLiteral("statisticsCancelSaveView")), Qt::LeftButton);
    EXPECT_FALSE(view->saveViewShown());
    EXPECT_TRUE(storeStatistics(*store).statisticsConfiguration().savedViews.empty());

    // With a tag filter set, the comparison at the end can tell a saved copy of the current query
    // from one without a filter.
    editQuery([](StatisticsQuery& q) { q.tagIDs = {QStringLiteral("#kavel")}; });
    ASSERT_TRUE(publish());
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(find(QStringLiteral("statisticsSaveView")), Qt::LeftButton);
        ASSERT_TRUE(view->saveViewShown());
        EXPECT_TRUE(name->text().isEmpty());
        // The blanks around the name are typed on purpose: the stored name is expected as "Kavel
        // only", so saving trims both ends.
        QTest::keyClicks(name, QStringLiteral("  Kavel only "));
        // Return in the field saves nothing.
        QTest::keyClick(name, Qt::Key_Return);
        // Before the click of round i there are i saved views, 0 and then 1, so an unchanged count
        // shows that the key added none.
        EXPECT_EQ(storeStatistics(*store).statisticsConfiguration().savedViews.size(), std::size_t(i));
        QTest::mouseClick(save, Qt::LeftButton);
        EXPECT_FALSE(view->saveViewShown());
        settle();
    }
    const std::vector<SavedStatisticsView>& views = storeStatistics(*store).statisticsConfiguration().savedViews;
    ASSERT_EQ(views.size(), 2u);
    // Both views carry the same name and query. A second save is neither merged nor refused, and
    // the id is what tells the two apart.
    EXPECT_NE(views[0].id, views[1].id);
    for (const SavedStatisticsView& saved : views) {
        EXPECT_EQ(saved.name, QStringLiteral("Kavel only"));
        EXPECT_EQ(saved.query, storeStatistics(*store).statisticsQuery());
    }
}

TEST_F(StatisticsSheetsTest, ExportTakesTheResultOfTheClickAndWaitsWhileOneIsCalculated)
{
    useSmallLog();
    // Declared outside the loop because the presenter captures it by reference and both sections
    // append to the same list.
    std::vector<StatisticsExportSnapshot> exported;
    for (AppSection section : {AppSection::statistics, AppSection::reports}) {
        SCOPED_TRACE(toText(section).toStdString());
        open(section);
        view->setExportPresenter([&exported](const StatisticsExportSnapshot& s) { exported.push_back(s); });
        const QString name =
            section == AppSection::reports ? QStringLiteral("statisticsReportExport") : QStringLiteral("statisticsExport");
        ASSERT_TRUE(publish());
        // Flips the mode from its present value because the store lives on between the two
        // sections. A fixed mode could leave the query unchanged in the second round, and no
        // calculation would start.
        editQuery([](StatisticsQuery& q) { q.mode = q.mode == StatisticsTimeMode::worked ? StatisticsTimeMode::recorded : StatisticsTimeMode::worked; });
        // settle() handles events but does not advance the hand-driven scheduler, so the
        // controller stays in its wait and the disabled button can be checked without a race.
        settle();
        ASSERT_TRUE(view->controller().calculating());
        EXPECT_FALSE(find(name)->isEnabled());
        ASSERT_TRUE(publish());
        ASSERT_TRUE(find(name)->isEnabled());
        // Holding the shared pointer keeps this result alive after the controller publishes the
        // next one, so the comparisons below still read what was shown at the click.
        const std::shared_ptr<const StatisticsResult> shown = view->controller().result();
        QTest::mouseClick(find(name), Qt::LeftButton);
        ASSERT_FALSE(exported.empty());
        EXPECT_EQ(*exported.back().result, *shown);
        // A later result leaves the copy as it was.
        editQuery([](StatisticsQuery& q) { q.period = StatisticsPeriod::all; });
        ASSERT_TRUE(publish());
        EXPECT_EQ(exported.back().result->query.period, shown->query.period);
    }
    // One click in each section gives two snapshots, so neither the wait nor the later result
    // called the presenter an extra time.
    ASSERT_EQ(exported.size(), 2u);
    EXPECT_NE(exported[0].id, exported[1].id);
}

TEST(TagSetupSearch, MatchesTheLabelWithItsMarkerIgnoringCaseAndAccents)
{
    const std::vector<WorklogReference> tags{{ReferenceKind::project, QStringLiteral("Design")},
                                             {ReferenceKind::project, QStringLiteral("Redesign")},
                                             {ReferenceKind::project, QStringLiteral("Café")}};
    struct Row {
        QString search;
        std::vector<QString> shown;
    };
    // The search is a part of the label with its marker. "#des" is found in "#Design" but not in
    // "#Redesign", where the marker is followed by "Re"; "DES" without the marker is found in
    // both.
    const Row rows[] = {
        {QString(), {QStringLiteral("Design"), QStringLiteral("Redesign"), QStringLiteral("Café")}},
        {QStringLiteral("#des"), {QStringLiteral("Design")}},
        {QStringLiteral("DES"), {QStringLiteral("Design"), QStringLiteral("Redesign")}},
        {QStringLiteral("cafe"), {QStringLiteral("Café")}},
        // Not trimmed: a blank is looked for as it stands.
        {QStringLiteral(" "), {}},
    };
    for (const Row& row : rows) {
        std::vector<QString> shown;
        for (const WorklogReference& r : StatisticsTagSetupView::shownTags(tags, row.search))
            shown.push_back(r.name);
        // Vectors compare element by element, so the filter must also keep the order in which the
        // tags were given.
        EXPECT_EQ(shown, row.shown) << row.search.toStdString();
    }
}

TEST_F(StatisticsSheetsTest, TheMeetingCardOpensTheSheetWhoseSwitchesAreSavedAtOnce)
{
    useSmallLog();
    open();
    ASSERT_TRUE(publish());
    QTest::mouseClick(find(QStringLiteral("statisticsChooseMeetingTags")), Qt::LeftButton);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(view->tagSetup(), StatisticsTagSetup::meetings);
    EXPECT_EQ(sheet()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet()->findChild<QLabel*>(QStringLiteral("statisticsTagSetupTitle"))->text(), l10n(u"Choose meeting tags"));
    // The result's tags, most recently used first; the person never.
    EXPECT_EQ(switches(), (std::vector<QString>{QStringLiteral("statisticsTagSetup-#team sync"),
                                                QStringLiteral("statisticsTagSetup-#kavel")}));
    // Gives Kavel the project role beforehand, so that the test can show that turning on a meeting
    // switch leaves the set of the other role alone.
    storeReferences(*store).setStatisticsRole({ReferenceKind::project, QStringLiteral("Kavel")}, true, std::nullopt);

    auto* standup = sheet()->findChild<QCheckBox*>(QStringLiteral("statisticsTagSetup-#team sync"));
    // Clicks 4 pixels from the left edge, on the indicator. Without a point QTest clicks the
    // centre, which in a stretched check box can lie beyond the text, where a click does not
    // toggle it.
    QTest::mouseClick(standup, Qt::LeftButton, {}, QPoint(4, standup->height() / 2));
    EXPECT_TRUE(standup->isChecked());
    EXPECT_EQ(storeStatistics(*store).statisticsConfiguration().meetingTagIDs,
              std::set<QString>{QStringLiteral("#team sync")});
    // Persistence is read while the sheet is still open: the switch itself saves, and Done has
    // nothing left to store. The two has_value() checks guard the dereferences that follow.
    ASSERT_TRUE(fixture.persistence->stored.has_value());
    ASSERT_TRUE(fixture.persistence->stored->statisticsConfiguration.has_value());
    EXPECT_EQ(fixture.persistence->stored->statisticsConfiguration->meetingTagIDs,
              std::set<QString>{QStringLiteral("#team sync")});
    // The other role stays as it was.
    EXPECT_EQ(storeStatistics(*store).statisticsConfiguration().projectTagIDs,
              std::set<QString>{QStringLiteral("#kavel")});

    // A role the store will not change shows the stored state again.
    storeDataOperations(*store).setDataOperationActive(true);
    // Kavel has the project role, but this sheet shows the meeting role, so its box starts off and
    // must be off again after the refused click.
    auto* kavel = sheet()->findChild<QCheckBox*>(QStringLiteral("statisticsTagSetup-#kavel"));
    QTest::mouseClick(kavel, Qt::LeftButton, {}, QPoint(4, kavel->height() / 2));
    // A QCheckBox flips itself on a click before its handlers run, so after a refusal the box has
    // to be set back from the store.
    EXPECT_FALSE(kavel->isChecked());
    storeDataOperations(*store).setDataOperationActive(false);

    auto* search = sheet()->findChild<QLineEdit*>(QStringLiteral("statisticsTagSetupSearch"));
    QTest::keyClicks(search, QStringLiteral("#kav"));
    // "#kav" is part of "#kavel" but not of "#team sync", which leaves one switch of the two.
    EXPECT_EQ(switches(), std::vector<QString>{QStringLiteral("statisticsTagSetup-#kavel")});
    // From the search the Tab key reaches the first switch shown, and Space turns it on.
    EXPECT_EQ(search->nextInFocusChain(), sheet()->findChild<QCheckBox*>(QStringLiteral("statisticsTagSetup-#kavel")));

    QTest::mouseClick(sheet()->findChild<QPushButton*>(QStringLiteral("statisticsTagSetupDone")), Qt::LeftButton);
    settle();
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_FALSE(view->tagSetup().has_value());

    // With a meeting tag chosen the card shows the meeting time; a new sheet starts with an empty search.
    ASSERT_TRUE(publish());
    EXPECT_EQ(find(QStringLiteral("statisticsChooseMeetingTags")), nullptr);
    view->presentTagSetup(StatisticsTagSetup::meetings);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_TRUE(sheet()->findChild<QLineEdit*>(QStringLiteral("statisticsTagSetupSearch"))->text().isEmpty());
    // Both tags are back although the last search had left one, because the search text went with
    // the closed sheet.
    EXPECT_EQ(switches().size(), 2u);
    sheet()->reject();
    settle();
}

// A tag's own "&" is shown, and its letters give neither the tag's switch nor its menu item a
// shortcut: the D key in the open menu chooses nothing.
TEST_F(StatisticsSheetsTest, ATagNamedWithAnAmpersandShowsItAndTakesNoShortcut)
{
    TimeBlock budget = block(1, 480, 570);
    // The brackets let the title carry a tag with "&" in it. The tag's id, used in the object
    // names below, is the lower-case "#r&d", while its label keeps "#R&D".
    budget.title = QStringLiteral("Budget #[R&D]");
    store->setDays({{dayKey(today, berlin), {budget}}});
    open();
    ASSERT_TRUE(publish());
    view->activateWindow();
    // Ends the test here if the window does not become active in time. Otherwise the D key could
    // do nothing merely for want of focus, and the check after it would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));

    QMenu* tags = openMenu(QStringLiteral("statisticsFilter-# Tags"));
    ASSERT_NE(tags, nullptr);
    QAction* option = tags->findChild<QAction*>(QStringLiteral("statisticsFilterOption-#r&d"));
    ASSERT_NE(option, nullptr);
    // Qt reads a single "&" in an action's text as the mark of a shortcut and does not paint it,
    // so the raw text cannot equal the label. shownLabel() is applied before comparing.
    EXPECT_EQ(shownLabel(option->text()), QStringLiteral("#R&D"));
    QTest::keyClick(tags, Qt::Key_D);
    settle();
    // Were the "&" left to mark the letter after it, D would choose this item and put the tag into
    // the query.
    EXPECT_TRUE(storeStatistics(*store).statisticsQuery().tagIDs.empty());
    // An open menu takes mouse and keyboard input for itself, so it is closed before the sheet
    // comes up.
    tags->hide();
    settle();

    view->presentTagSetup(StatisticsTagSetup::projects);
    ASSERT_NE(sheet(), nullptr);
    auto* box = sheet()->findChild<QCheckBox*>(QStringLiteral("statisticsTagSetup-#r&d"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(shownLabel(box->text()), QStringLiteral("#R&D"));
    // The shortcut a check box takes from its text: none, so Alt+D does not toggle the role.
    EXPECT_EQ(QKeySequence::mnemonic(box->text()), QKeySequence());
    for (const AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        sheet()->setPalette(Palette::qtPalette(look));
        settle();
        savePicture(*sheet(), QStringLiteral("statistics-tag-setup-ampersand-") + toText(look));
    }
    sheet()->reject();
    settle();
}

TEST_F(StatisticsSheetsTest, ProjectsWithoutTagsOfferTheSheetAndManageTagsLeavesIt)
{
    open(AppSection::projects);
    ASSERT_TRUE(publish());
    // A log without any tag: the sheet says how to get one, and offers no search.
    QTest::mouseClick(find(QStringLiteral("statisticsProjectSetup")), Qt::LeftButton);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(view->tagSetup(), StatisticsTagSetup::projects);
    EXPECT_NE(sheet()->findChild<QLabel*>(QStringLiteral("statisticsTagSetupNoTags")), nullptr);
    EXPECT_EQ(sheet()->findChild<QLineEdit*>(QStringLiteral("statisticsTagSetupSearch")), nullptr);
    // While the store refuses to leave, the sheet still closes.
    storeDataOperations(*store).setDataOperationActive(true);
    QTest::mouseClick(sheet()->findChild<QPushButton*>(QStringLiteral("statisticsTagSetupManage")), Qt::LeftButton);
    settle();
    EXPECT_EQ(sheet(), nullptr);
    // Manage tags normally leads to the tags section, as the end of this test shows. The active
    // data operation holds the store on projects, while the sheet is gone all the same.
    EXPECT_EQ(storeSections(*store).appSection(), AppSection::projects);
    // Lifted again, or the same button would be refused in the second half too.
    storeDataOperations(*store).setDataOperationActive(false);

    useSmallLog();
    // The sheet lists the tags of the published result, so the new log has to be calculated before
    // the sheet is opened again.
    ASSERT_TRUE(publish());
    QTest::mouseClick(find(QStringLiteral("statisticsProjectSetup")), Qt::LeftButton);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(switches().size(), 2u);
    // Return presses a dialog's default button, so it finishes the sheet rather than leaving for
    // the tags section.
    EXPECT_TRUE(sheet()->findChild<QPushButton*>(QStringLiteral("statisticsTagSetupDone"))->isDefault());
    QTest::mouseClick(sheet()->findChild<QPushButton*>(QStringLiteral("statisticsTagSetupManage")), Qt::LeftButton);
    settle();
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(storeSections(*store).appSection(), AppSection::tags);
}

TEST_F(StatisticsSheetsTest, TheSheetShowsTheStoresSaveFailureAsItStands)
{
    useSmallLog();
    open();
    ASSERT_TRUE(publish());
    // Set before the sheet opens, yet the error label starts hidden: the failure first shows when
    // a switch causes a save.
    fixture.persistence->saveFailure = QStringLiteral("disk full");
    view->presentTagSetup(StatisticsTagSetup::projects);
    ASSERT_NE(sheet(), nullptr);
    auto* error = sheet()->findChild<QLabel*>(QStringLiteral("statisticsTagSetupError"));
    // isVisibleTo() asks whether the label would show if the sheet did, so the answer does not
    // depend on the sheet being on the screen.
    EXPECT_FALSE(error->isVisibleTo(sheet()));
    auto* kavel = sheet()->findChild<QCheckBox*>(QStringLiteral("statisticsTagSetup-#kavel"));
    QTest::mouseClick(kavel, Qt::LeftButton, {}, QPoint(4, kavel->height() / 2));
    ASSERT_TRUE(storeBanners(*store).persistenceErrorMessage().has_value());
    EXPECT_TRUE(error->isVisibleTo(sheet()));
    // Compared with the store's message and not with "disk full", since the sheet repeats the
    // store's wording.
    EXPECT_EQ(error->text(), *storeBanners(*store).persistenceErrorMessage());
    // The switches keep working on the store's state.
    EXPECT_TRUE(kavel->isChecked());
    // A failed save does not undo the change. The role stays in the store's memory, unlike the
    // change refused during a data operation, so the box stays on.
    EXPECT_EQ(storeStatistics(*store).statisticsConfiguration().projectTagIDs,
              std::set<QString>{QStringLiteral("#kavel")});
}

TEST(ReferenceRenameDialog, GivesTheTextAsTypedOrNothingWhenCancelled)
{
    // The two blanks inside the name show that the field and the message take it over unchanged.
    const WorklogReference reference{ReferenceKind::project, QStringLiteral("Old  Name")};
    for (bool confirm : {true, false}) {
        SCOPED_TRACE(confirm);
        bool seen = false;
        // The dialog is modal: the test answers it from inside its loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<ReferenceRenameDialog*>(QApplication::activeModalWidget());
            // An ASSERT inside a lambda leaves only the lambda. The flag set after it tells the
            // outer body that the dialog was really reached.
            ASSERT_NE(dialog, nullptr);
            seen = true;
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("statisticsRenameField"));
            EXPECT_EQ(field->text(), QStringLiteral("Old  Name"));
            EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("statisticsRenameMessage"))->text(),
                      l10n(u"Rename ") + QStringLiteral("#Old  Name"));
            // The outer and inner blanks must come back untouched: ask() does not trim, unlike the
            // saving of a view's name.
            field->setText(QStringLiteral(" New  name "));
            QTest::mouseClick(dialog->findChild<QPushButton*>(confirm ? QStringLiteral("statisticsRenameConfirm")
                                                                       : QStringLiteral("statisticsRenameCancel")),
                              Qt::LeftButton);
        });
        const std::optional<QString> answer = ReferenceRenameDialog::ask(reference, nullptr);
        EXPECT_TRUE(seen);
        // Cancelling gives nullopt although the field had already been changed, so the edited text
        // is dropped.
        EXPECT_EQ(answer, confirm ? std::optional<QString>(QStringLiteral(" New  name ")) : std::nullopt);
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel::test
