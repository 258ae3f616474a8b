// The entry editor inside the quick-capture panel: the day line, the template chips, the place
// of the range bar, and the keys it leaves to the panel.
#include "EntryFixture.h"

#include "foundation/core/SkeletonDateFormat.h"
#include "reference-editor/ReferenceTextView.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreHandOffs.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreTemplates.h"
#include "workflows/entry/PendingChangeView.h"
#include "workflows/entry/QuickCaptureEntryEditor.h"

#include <QKeySequence>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::block;
using test::q;

// Each test calls open() first, since editor is null until then, and afterwards works through the
// named widgets of the window.
class QuickCaptureEntryEditorTest : public test::EntryFixture {
protected:
    // The templates and the pending change go into the store before the editor is built on it. The
    // editor is a child of window, which the base class declares after store, so it is destroyed
    // while the store it refers to still exists.
    QuickCaptureEntryEditor& open(std::vector<QuickTemplate> templates)
    {
        storeTemplates(*store).setQuickTemplates(std::move(templates));
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(storeHandOffs(*store).beginQuickCapture(fixture.clock, std::nullopt));
        editor = new QuickCaptureEntryEditor(*store, &window);
        editor->resize(560, 720);
        editor->show();
        QCoreApplication::processEvents();
        return *editor;
    }
    static QuickTemplate chip(int n, const char* title, std::int64_t duration)
    {
        return QuickTemplate{test::numberedId(n), q(title), duration};
    }

    QuickCaptureEntryEditor* editor = nullptr;
};

TEST_F(QuickCaptureEntryEditorTest, TemplateChipsSetTheTitleAndTheEnd)
{
    open({chip(1, "Standup", 15), chip(2, "Deep work", 600), chip(3, "Standup", 30)});
    EXPECT_TRUE(shown(q("quickCaptureEditor")));
    EXPECT_EQ(text(q("quickCaptureDay")),
              SkeletonDateFormat::format(today(), u"EEEEdMMMM", u"de", store->calendar().timeZone()));
    // Two templates of one title: two chips of one name.
    const auto chips = get(q("quickCaptureTemplates")).findChildren<QAbstractButton*>(q("quickCaptureTemplate-Standup"));
    // Fatal, since chips[1] is indexed below.
    ASSERT_EQ(chips.size(), 2);

    PendingChangeView& view = editor->editor();
    retype(q("startTimeField"), q("09:00"));
    get<ReferenceTextView>(q("newEntryNote")).setFocus();
    QTest::keyClicks(&get<ReferenceTextView>(q("newEntryNote")), q("kept"));
    // The second Standup chip lasts 30 minutes, so 09:00 gives 09:30; the first would give 09:15.
    // The note typed before the click has to survive it.
    QTest::mouseClick(chips[1], Qt::LeftButton);
    EXPECT_EQ(view.title(), q("Standup"));
    EXPECT_EQ(view.end(), q("09:30"));
    EXPECT_EQ(get<QLineEdit>(q("durationField")).text(), q("30m"));
    EXPECT_EQ(view.candidate().note, q("kept"));
    // 600 minutes after 09:00 is 19:00.
    click(q("quickCaptureTemplate-Deep work"));
    EXPECT_EQ(view.end(), q("19:00"));
    retype(q("startTimeField"), q("20:00"));
    // 20:00 is minute 1200; adding 600 gives 1800, which is held at 1440.
    click(q("quickCaptureTemplate-Deep work"));
    EXPECT_EQ(view.end(), q("24:00")) << "never past midnight";
    // Without a start that parses the chip still sets the title.
    retype(q("startTimeField"), q("later"));
    // With no start to add the 15 minutes to, the end keeps the 24:00 of the previous click.
    QTest::mouseClick(chips[0], Qt::LeftButton);
    EXPECT_EQ(view.title(), q("Standup"));
    EXPECT_EQ(get<ReferenceTextView>(q("newEntryTitle")).encoded(), q("Standup"));
    EXPECT_EQ(view.end(), q("24:00"));
    picture(q("quick-capture-editor"));
}

TEST_F(QuickCaptureEntryEditorTest, ReturnSavesAndEscapeIsThePanels)
{
    open({});
    EXPECT_TRUE(get(q("quickCaptureTemplates")).findChildren<QAbstractButton*>().isEmpty());
    ASSERT_NE(editor->editor().rangeBarSlot(), nullptr) << "the range bar has its place";
    auto& title = get<ReferenceTextView>(q("newEntryTitle"));
    title.setFocus();
    QTest::keyClicks(&title, q("Mail"));
    QTest::keyClick(&get(q("endTimeField")), Qt::Key_Escape);
    EXPECT_TRUE(storePendingChanges(*store).pendingChange()) << "the editor does not cancel on Escape";
    // Copied before Return, because saving clears the pending change and its start minute is
    // needed to recognise the saved block.
    const PendingChange open = *storePendingChanges(*store).pendingChange();
    QTest::keyClick(&get(q("endTimeField")), Qt::Key_Return);
    EXPECT_FALSE(storePendingChanges(*store).pendingChange());
    bool found = false;
    for (const TimeBlock& b : storeDayQueries(*store).blocks(today()))
        found = found || (b.title == q("Mail") && b.startMinute == open.candidate.startMinute);
    EXPECT_TRUE(found);
}

TEST_F(QuickCaptureEntryEditorTest, ATemplateTitleWithAnAmpersandIsShownAsWrittenWithNoShortcut)
{
    open({chip(1, "R&D sync", 30)});
    const auto chips = get(q("quickCaptureTemplates")).findChildren<QAbstractButton*>(q("quickCaptureTemplate-R&D sync"));
    ASSERT_EQ(chips.size(), 1);
    // In a button's text Qt reads a single ampersand as the mark of a shortcut letter, so an
    // unescaped R&D would lose the sign and turn D into a shortcut. The object name keeps the
    // plain title.
    EXPECT_EQ(test::shownLabel(chips[0]->text()), q("R&D sync"));
    EXPECT_TRUE(QKeySequence::mnemonic(chips[0]->text()).isEmpty());
    QTest::mouseClick(chips[0], Qt::LeftButton);
    EXPECT_EQ(editor->editor().title(), q("R&D sync"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
