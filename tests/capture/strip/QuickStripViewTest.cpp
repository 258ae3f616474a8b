/*
 * Exercises the strip of template chips and quick durations against a real store, with events sent
 * to its widgets. Clicks end in a pending change or in changed templates, which the tests read
 * back from the store. In the other direction, tests change the store directly and expect the same
 * strip to follow without being rebuilt. The rest covers the two template forms, the chip menu,
 * scrolling and the menu of recent activities. Chips and forms can be destroyed by a change, so
 * the tests fetch them again after each step that may replace them.
 */
#include "capture/strip/QuickStripView.h"

#include "capture/CaptureTestSupport.h"
#include "capture/common/CaptureDragPayload.h"
#include "capture/strip/QuickTemplateEditor.h"
#include "capture/strip/TemplateChip.h"
#include "capture/strip/TemplateForm.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreTemplates.h"
#include "support/NextMenu.h"
#include "support/TestSupport.h"
#include "ui/controls/KavelIconButton.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Adds 100 to n for the id, so template 1 is numberedId(101) and template 2 is numberedId(102),
// the ids used directly further down.
QuickTemplate quickTemplate(int n, const QString& title, std::int64_t duration)
{
    return {numberedId(100 + n), title, duration};
}

// The window owns the strip. It is declared after the capture fixture and therefore destroyed
// first, so the strip goes while its store still exists.
class QuickStripViewTest : public ::testing::Test {
protected:
    CaptureFixture f;
    QWidget window;
    QuickStripView* strip = nullptr;

    // The templates are set before the strip is built, so its first chips are Mails with 15
    // minutes and Review with 45.
    void SetUp() override
    {
        storeTemplates(*f.store).setQuickTemplates(
            {quickTemplate(1, QStringLiteral("Mails"), 15), quickTemplate(2, QStringLiteral("Review"), 45)});
        build();
    }

    // Can be called again for a fresh strip: the old one is deleted, which also takes it out of
    // the layout, while the layout is made once because a widget holds only one. Pointers to
    // chips, forms or buttons of the old strip dangle afterwards. The width goes back to 760 each
    // time.
    void build()
    {
        delete strip;
        window.resize(760, 40);
        if (!window.layout())
            new QVBoxLayout(&window);
        strip = new QuickStripView(*f.store, f.now(), &window);
        window.layout()->addWidget(strip);
        showActive(window);
    }

    template <typename T = QPushButton>
    T* find(const QString& name) { return child<T>(window, name); }
};

TEST_F(QuickStripViewTest, ChipStartsAnEntryAtNowOnTodayElseAtTheWorkWindowStart)
{
    ASSERT_EQ(strip->chips().size(), 2u);
    QTest::mouseClick(find(QStringLiteral("quick-Review")), Qt::LeftButton);
    ASSERT_TRUE(storePendingChanges(*f.store).pendingChange());
    EXPECT_EQ(storePendingChanges(*f.store).pendingChange()->candidate.title, QStringLiteral("Review"));
    // The fixture's clock stands at 10:00, minute 600, and Review's 45 minutes end at 645.
    EXPECT_EQ(storePendingChanges(*f.store).pendingChange()->candidate.startMinute, 600);
    EXPECT_EQ(storePendingChanges(*f.store).pendingChange()->candidate.endMinute, 645);
    // Clears the open change so that the next click starts from an idle store.
    storePendingChanges(*f.store).cancelPendingChange();

    // Thursday before: the core start, not the current minute.
    storeSelection(*f.store).setSelectedDate(dayKey(today.addDays(-6)));
    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("quickDuration30")), Qt::LeftButton);
    ASSERT_TRUE(storePendingChanges(*f.store).pendingChange());
    // A bare duration carries no title. It starts at 08:00, minute 480, and its 30 minutes end at
    // 510.
    EXPECT_TRUE(storePendingChanges(*f.store).pendingChange()->candidate.title.isEmpty());
    EXPECT_EQ(storePendingChanges(*f.store).pendingChange()->candidate.startMinute, 480);
    EXPECT_EQ(storePendingChanges(*f.store).pendingChange()->candidate.endMinute, 510);
    // An open change makes the store busy: no quick duration and no new template then.
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("quickDuration15"))->isEnabled());
    EXPECT_FALSE(find(QStringLiteral("quickTemplateAdd"))->isEnabled());
    EXPECT_TRUE(find(QStringLiteral("quick-Mails"))->isEnabled());
}

// Object names are made from the title, so they are not unique. Only the id in the drag payload
// tells two such chips apart.
TEST_F(QuickStripViewTest, ChipsOfOneTitleShareTheirNamesAndDragTheirIds)
{
    storeTemplates(*f.store).setQuickTemplates(
        {quickTemplate(1, QStringLiteral("Call"), 15), quickTemplate(2, QStringLiteral("Call"), 30)});
    EXPECT_EQ(window.findChildren<QPushButton*>(QStringLiteral("quick-Call")).size(), 2);
    EXPECT_EQ(window.findChildren<QAbstractButton*>(QStringLiteral("quickTemplateEdit-Call")).size(), 2);
    EXPECT_EQ(strip->chips()[0]->mainButton()->text(), QStringLiteral("Call  15m"));

    const QString payload = strip->chips()[1]->dragPayload();
    EXPECT_EQ(payload, QStringLiteral("template:") + uuidText(numberedId(102)));
    // Nine characters for the prefix with its colon, and 36 for a UUID with hyphens and without
    // braces.
    EXPECT_EQ(payload.size(), 9 + 36);
    // Raises the whole payload to upper case and puts the prefix back, so equality means that the
    // id was already written in capitals.
    EXPECT_EQ(payload, payload.toUpper().replace(QStringLiteral("TEMPLATE:"), QStringLiteral("template:")));
    EXPECT_EQ(CaptureDragPayload::forSlot(540, 1440), QStringLiteral("slot:540:1440"));
}

TEST_F(QuickStripViewTest, ChipIconsShowOnlyWhileTheChipIsPointedAtOrFocused)
{
    TemplateChip* chip = strip->chips()[0];
    EXPECT_FALSE(chip->iconsShown());
    // Taken while the icons are hidden and compared after they were shown and hidden again, so
    // that a chip cannot change its layout under the pointer.
    const QRect iconPlace = chip->removeButton()->geometry();
    // The focus goes to a button inside the chip, not to the chip itself, and must still bring up
    // that chip's icons alone.
    chip->mainButton()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(chip->iconsShown());
    EXPECT_FALSE(strip->chips()[1]->iconsShown());
    chip->mainButton()->clearFocus();
    EXPECT_FALSE(chip->iconsShown());
    EXPECT_EQ(chip->removeButton()->geometry(), iconPlace) << "hidden icons keep their place";
    // The pointer's way in and out, as the window system reports it (QTest sends no leave).
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), chip->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(chip, &enter);
    EXPECT_TRUE(chip->iconsShown());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(chip, &leave);
    EXPECT_FALSE(chip->iconsShown());
}

TEST_F(QuickStripViewTest, NewTemplateFormAppendsAndKeepsCancelledInput)
{
    QTest::mouseClick(find(QStringLiteral("quickTemplateAdd")), Qt::LeftButton);
    EXPECT_TRUE(storeSheets(*f.store).templateFormOpen());
    TemplateForm* form = strip->newTemplateForm();
    ASSERT_NE(form, nullptr);
    // While the form is open only the form's button stays usable.
    EXPECT_TRUE(find(QStringLiteral("quickTemplateAdd"))->isEnabled());
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("quickDuration45"))->isEnabled());
    auto* duration = child<QComboBox>(*form, QStringLiteral("quickTemplateDuration"));
    // Steps of five minutes up to 240 make 48 entries, so index i holds 5 * (i + 1): the preset 15
    // is index 2, and index 5, chosen below, is 30.
    ASSERT_EQ(duration->count(), 48);
    EXPECT_EQ(duration->itemData(0).toInt(), 5);
    EXPECT_EQ(duration->itemData(47).toInt(), 240);
    EXPECT_EQ(duration->currentData().toInt(), 15);

    auto* title = child<QLineEdit>(*form, QStringLiteral("quickTemplateTitle"));
    auto* save = child<QPushButton>(*form, QStringLiteral("quickTemplateSave"));
    // A title of blanks counts as empty. Return is tried as well, since it reaches the form
    // without going through the disabled button.
    QTest::keyClicks(title, QStringLiteral("  \t "));
    EXPECT_FALSE(save->isEnabled());
    QTest::keyClick(title, Qt::Key_Return);
    EXPECT_EQ(storeTemplates(*f.store).quickTemplates().size(), 2u);

    // Cancelled, the typed values wait for the next opening.
    title->clear();
    QTest::keyClicks(title, QStringLiteral("  Standup "));
    duration->setCurrentIndex(5);
    // Qt emits activated() for a user's choice and not for setCurrentIndex(), so the test sends
    // the signal itself.
    Q_EMIT duration->activated(5);
    QTest::keyClick(title, Qt::Key_Escape);
    EXPECT_FALSE(storeSheets(*f.store).templateFormOpen());
    EXPECT_EQ(strip->newTemplateForm(), nullptr);
    // Opens the form through the store's flag instead of the button; the strip has to follow
    // either way.
    storeSheets(*f.store).setTemplateFormOpen(true);
    // Cancelling removed the earlier form, so its title, duration and save pointers are not used
    // from here on.
    form = strip->newTemplateForm();
    ASSERT_NE(form, nullptr);
    // The draft keeps the spaces as typed; they are trimmed only when the template is saved.
    EXPECT_EQ(form->title(), QStringLiteral("  Standup "));
    EXPECT_EQ(form->duration(), 30);

    QTest::keyClick(child<QLineEdit>(*form, QStringLiteral("quickTemplateTitle")), Qt::Key_Return);
    ASSERT_EQ(storeTemplates(*f.store).quickTemplates().size(), 3u);
    EXPECT_EQ(storeTemplates(*f.store).quickTemplates().back().title, QStringLiteral("Standup"));
    EXPECT_EQ(storeTemplates(*f.store).quickTemplates().back().duration, 30);
    EXPECT_FALSE(storeSheets(*f.store).templateFormOpen());
    EXPECT_EQ(strip->chips().size(), 3u);
    storeSheets(*f.store).setTemplateFormOpen(true);
    // Saving, unlike cancelling, clears the draft: the form comes back with no title and the
    // preset 15 minutes.
    EXPECT_EQ(strip->newTemplateForm()->title(), QString());
    EXPECT_EQ(strip->newTemplateForm()->duration(), 15);
}

TEST_F(QuickStripViewTest, EditorChangesRemovesAndForgetsAbandonedEdits)
{
    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("quickTemplateEdit-Mails")), Qt::LeftButton);
    QuickTemplateEditor* editor = strip->templateEditor();
    ASSERT_NE(editor, nullptr);
    auto* title = child<QLineEdit>(*editor, QStringLiteral("quickTemplateEditTitle"));
    EXPECT_EQ(title->text(), QStringLiteral("Mails"));
    // Selects the old title so that the typed text replaces it instead of being added to it.
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Post"));
    editor->form()->setDuration(90);
    QTest::mouseClick(child<QPushButton>(*editor, QStringLiteral("quickTemplateEditSave")), Qt::LeftButton);
    // The edit is made in place: the changed template keeps the first position.
    EXPECT_EQ(storeTemplates(*f.store).quickTemplates()[0].title, QStringLiteral("Post"));
    EXPECT_EQ(storeTemplates(*f.store).quickTemplates()[0].duration, 90);
    EXPECT_FALSE(strip->editingTemplate());

    // Abandoned edits are gone at the next opening.
    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("quickTemplateEdit-Review")), Qt::LeftButton);
    // Each opening is fetched anew, because closing the editor leaves templateEditor() null.
    editor = strip->templateEditor();
    ASSERT_NE(editor, nullptr);
    editor->form()->setTitle(QStringLiteral("Something else"));
    QTest::mouseClick(child<QPushButton>(*editor, QStringLiteral("quickTemplateEditCancel")), Qt::LeftButton);
    EXPECT_EQ(strip->templateEditor(), nullptr);
    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("quickTemplateEdit-Review")), Qt::LeftButton);
    editor = strip->templateEditor();
    ASSERT_NE(editor, nullptr);
    // The form is filled from the stored template again, so neither the title set before Cancel
    // nor any other leftover shows.
    EXPECT_EQ(editor->form()->title(), QStringLiteral("Review"));
    EXPECT_EQ(editor->form()->duration(), 45);

    // Removed elsewhere while open: the editor stays, Save does not.
    storeTemplates(*f.store).removeTemplate(numberedId(102));
    ASSERT_EQ(strip->templateEditor(), editor);
    EXPECT_FALSE(child<QPushButton>(*editor, QStringLiteral("quickTemplateEditSave"))->isEnabled());

    // The chip's remove icon acts at once.
    QTest::mouseClick(strip->chips()[0]->removeButton(), Qt::LeftButton);
    EXPECT_TRUE(storeTemplates(*f.store).quickTemplates().empty());
    EXPECT_TRUE(strip->chips().empty());
    // With no chip left the scroller still keeps a usable width instead of collapsing.
    EXPECT_GE(strip->chipScroller()->width(), 100);
}

// The chip's menu may remove the chip it belongs to, by its own item or by a change from elsewhere
// while it is open; the chip and the menu go once that event is over.
TEST_F(QuickStripViewTest, TheChipsMenuActsOnItsTemplateEvenWhenTheChipGoes)
{
    // The action runs on the open menu. The other two fields give the state expected afterwards,
    // out of two templates at the start.
    struct Case {
        const char* name;
        std::function<void(QMenu&)> act;
        std::size_t templatesLeft;
        bool editorOpen;
    };
    const std::vector<Case> cases{
        {"remove item", [](QMenu& m) { NextMenu::click(m, l10n(u"Baustein entfernen")); }, 1, false},
        {"edit item", [](QMenu& m) { NextMenu::click(m, l10n(u"Baustein bearbeiten")); }, 2, true},
        {"removed while open",
         [this](QMenu& m) {
             // The removal may destroy the menu, after which the reference m must not be touched.
             // The QPointer turns null in that case and so can be tested.
             const QPointer<QMenu> open = &m;
             storeTemplates(*f.store).removeTemplate(numberedId(101));
             // The menu went with its chip, or the user closes it.
             if (open)
                 open->close();
         },
         1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases remove a template, so each one starts again from both templates and a new
        // strip.
        storeTemplates(*f.store).setQuickTemplates(
            {quickTemplate(1, QStringLiteral("Mails"), 15), quickTemplate(2, QStringLiteral("Review"), 45)});
        build();
        // A QPointer, because the chip may be destroyed during the case and the test has to notice
        // that without reading freed memory.
        const QPointer<TemplateChip> chip = strip->chips()[0];
        ASSERT_EQ(chip->quickTemplate().id, numberedId(101));
        QPointer<QMenu> menu;
        // Set up before the event is sent, so that it is already waiting when the menu opens.
        NextMenu next([&](QMenu& m) {
            menu = &m;
            c.act(m);
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), chip->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(chip, &event);
        ASSERT_TRUE(next.wait());

        // Stops the test on a wrong count, since back() below needs a list that is not empty.
        ASSERT_EQ(storeTemplates(*f.store).quickTemplates().size(), c.templatesLeft);
        // Each case acts on template 101, so 102 must be the last one left in all of them.
        EXPECT_EQ(storeTemplates(*f.store).quickTemplates().back().id, numberedId(102));
        EXPECT_EQ(strip->chips().size(), c.templatesLeft);
        const bool removed = c.templatesLeft == 1;
        // The menu and a removed chip are deleted later, from the event loop, so this waits
        // instead of checking at once. In the edit case only the menu is waited for, as the
        // template keeps its chip.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !menu && (!removed || !chip); }));
        EXPECT_EQ(strip->templateEditor() != nullptr, c.editorOpen);
        EXPECT_EQ(window.findChildren<QPushButton*>(QStringLiteral("quick-Mails")).size(), removed ? 0 : 1);
        // Closes the editor that the edit case leaves open before the strip is replaced.
        strip->setEditingTemplate(std::nullopt);
    }
}

TEST_F(QuickStripViewTest, AppendedTemplateScrollsIntoViewRemovalDoesNot)
{
    std::vector<QuickTemplate> many;
    for (int i = 0; i < 12; ++i)
        many.push_back(quickTemplate(i, QStringLiteral("Template %1").arg(i), 15));
    // Twelve chips are wider than the 760 points of the window, which gives the scroller a range
    // to move in.
    storeTemplates(*f.store).setQuickTemplates(many);
    QScrollBar* bar = strip->chipScroller()->horizontalScrollBar();
    bar->setValue(0);

    storeTemplates(*f.store).addTemplate(QStringLiteral("Latest"), 20);
    // Without this the next check would prove nothing: with no range, value and maximum would both
    // be 0.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // A chip's geometry counts from the start of the scrolled content. Taking off the scroll value
    // gives its place in the viewport.
    const QRect chip = strip->chips().back()->geometry().translated(-bar->value(), 0);
    EXPECT_LE(chip.right(), strip->chipScroller()->viewport()->width());

    bar->setValue(0);
    // The value must stay at 0 here, so scrolling to the end is tied to appending and not to every
    // change of the list.
    storeTemplates(*f.store).removeTemplate(many[3].id);
    EXPECT_EQ(bar->value(), 0);
}

// However much room the buttons beside it leave in a language, the scroller shows each chip
// at either of its edges whole or not at all: scrolled to any place, and walked with Tab and
// Shift+Tab, where the focused chip comes in whole.
TEST_F(QuickStripViewTest, NoChipIsShownCutAtTheScrollersEdge)
{
    storeTemplates(*f.store).setQuickTemplates(
        {quickTemplate(1, QStringLiteral("Support"), 30), quickTemplate(2, QStringLiteral("Kurze Besprechung"), 15),
         quickTemplate(3, QStringLiteral("Teamunterstützung"), 15), quickTemplate(4, QStringLiteral("Abstimmung"), 60),
         quickTemplate(5, QStringLiteral("Dokumentation"), 45)});
    // The strip beside the open-times column, at the smallest window and at 1440 points.
    for (int width : {690, 760, 996}) {
        for (AppLanguage language : allAppLanguages) {
            SCOPED_TRACE(toText(language).toStdString() + " at " + std::to_string(width));
            // Set before build() so that the strip creates its texts in this language, and kept
            // until the end of the loop body.
            const ScopedLanguage shown(language);
            build();
            // Must follow build(), which sets the window back to 760. The events are then
            // processed so that the layout has settled before anything is measured.
            window.resize(width, 40);
            QCoreApplication::processEvents();
            QScrollArea* scroller = strip->chipScroller();
            QScrollBar* bar = scroller->horizontalScrollBar();
            const auto checkEdges = [&](const std::string& where) {
                SCOPED_TRACE(where + " at " + std::to_string(bar->value()));
                // Moves the viewport's rectangle to begin at 0, the same origin the chips' places
                // use. At scroll value 100 a chip spanning 130 to 210 is placed at 30 to 110.
                const QRect view = scroller->viewport()->geometry().translated(-scroller->viewport()->x(), 0);
                int whole = 0;
                for (TemplateChip* chip : strip->chips()) {
                    const QRect place = chip->geometry().translated(-bar->value(), 0);
                    // A chip that touches the view without lying fully inside it is a cut one;
                    // fully inside and fully outside are both fine.
                    EXPECT_TRUE(view.contains(place) || !view.intersects(place))
                        << chip->quickTemplate().title.toStdString() << " cut: " << place.left() << "–" << place.right()
                        << " in 0–" << view.right();
                    whole += view.contains(place) ? 1 : 0;
                }
                // Hiding all chips would pass the check above, so at least one has to be whole.
                EXPECT_GE(whole, 1);
            };
            const int end = bar->maximum();
            // Takes both ends, the places one point away from them and two in between. If all
            // chips fit, end is 0, and the scroll bar limits the -1 to 0.
            for (int value : {0, 1, end / 3, end / 2, end - 1, end}) {
                bar->setValue(value);
                QCoreApplication::processEvents();
                checkEdges("scrolled to " + std::to_string(value));
            }
            // From the end back to the start by small steps, as a touchpad scrolls.
            while (bar->value() > 0) {
                const int before = bar->value();
                // The last step may go below 0; the scroll bar limits it to 0, which ends the
                // loop.
                bar->setValue(before - 7);
                QCoreApplication::processEvents();
                // If adjusting to whole chips put the bar back where it was, the loop would never
                // end. The assertion leaves the test instead.
                ASSERT_LT(bar->value(), before);
                checkEdges("back by steps");
            }
            // Tab walks from the first chip to the right, Shift+Tab from the last chip to the
            // left.
            for (const bool forward : {true, false}) {
                TemplateChip* first = strip->chips()[forward ? 0 : strip->chips().size() - 1];
                first->findChild<QPushButton*>()->setFocus(Qt::TabFocusReason);
                QCoreApplication::processEvents();
                // Ends as soon as the focus leaves the chips; the limit of 16 presses keeps the
                // walk finite if it never does.
                for (int presses = 0; presses < 16; ++presses) {
                    QWidget* focus = QApplication::focusWidget();
                    TemplateChip* focused = nullptr;
                    // Finds the chip that contains the focused button. Chips do not lie inside one
                    // another, so at most one matches, and none means the walk has left them.
                    for (TemplateChip* chip : strip->chips())
                        focused = chip->isAncestorOf(focus) ? chip : focused;
                    if (!focused)
                        break;
                    const QRect view = scroller->viewport()->geometry().translated(-scroller->viewport()->x(), 0);
                    // Stricter than checkEdges(), which would also accept the focused chip being
                    // wholly out of view.
                    EXPECT_TRUE(view.contains(focused->geometry().translated(-bar->value(), 0)))
                        << (forward ? "Tab to " : "Shift+Tab to ") << focused->quickTemplate().title.toStdString();
                    checkEdges(forward ? "Tab" : "Shift+Tab");
                    QTest::keyClick(focus, Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
                    QCoreApplication::processEvents();
                }
            }
        }
    }
}

TEST_F(QuickStripViewTest, RecentActivitiesOnlyWhenThereAreSome)
{
    auto* menu = find<QToolButton>(QStringLiteral("recentActivitiesMenu"));
    EXPECT_TRUE(menu->isHidden());

    // From 08:00 to 08:45, which gives the 45 minutes in the menu text below.
    TimeBlock done = block(1, 480, 525);
    done.title = QStringLiteral("#[Kavel] Planung");
    done.note = QStringLiteral("mit Notiz");
    editDay(*f.store, dayKey(today), [&](std::vector<TimeBlock>& blocks) { blocks.push_back(done); });
    EXPECT_FALSE(menu->isHidden());
    const QList<QAction*> actions = strip->recentMenu()->actions();
    // A disabled entry comes first, and the one activity follows it.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_EQ(actions[1]->objectName(), QStringLiteral("reuseActivity-") + uuidText(done.id));
    // The brackets around the tag are left out of the menu text: #[Kavel] reads #Kavel.
    EXPECT_EQ(actions[1]->text(), QStringLiteral("#Kavel Planung \u00b7 ") + TimelineLogic::durationLabel(45));
    actions[1]->trigger();
    ASSERT_TRUE(storePendingChanges(*f.store).pendingChange());
    // Reusing an activity carries its note over as well, though the menu does not show it. The
    // change now open disables the menu.
    EXPECT_EQ(storePendingChanges(*f.store).pendingChange()->candidate.note, QStringLiteral("mit Notiz"));
    EXPECT_FALSE(menu->isEnabled());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
