// The capture pane's templates: titles typed in a row reach the store only at a commit point,
// durations and removals at once, and a change made elsewhere never takes a row's focus or the
// title being typed.
#include "SettingsFixture.h"

#include "domain/timeline/TimelineLogic.h"
#include "store/WorklogStoreTemplates.h"
#include "ui/controls/PlainButton.h"
#include "settings/NumberPicker.h"
#include "settings/TemplateRow.h"
#include "settings/TemplatesPane.h"

#include <QLineEdit>
#include <QPointer>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// Works on the capture pane over three stored templates with known ids, so each test can name a
// row, its field and its stored entry by number. A typed title first lives in the field and in the
// view's state, and the tests follow it from there to the store. They compare the field, the
// view's list of uncommitted titles and the stored entry, since these differ on purpose until a
// commit.
class TemplatesPaneTest : public test::SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // Stored before the pane opens, so its first rendering has all three rows. The 25 minutes
        // of the second are not among the menu's regular choices, which the duration test relies
        // on.
        storeTemplates(*store).setQuickTemplates({{test::numberedId(1), QStringLiteral("Standup"), 15},
                                                  {test::numberedId(2), QStringLiteral("Review"), 25},
                                                  {test::numberedId(3), QStringLiteral("Mail"), 30}});
        open(SettingsPane::capture);
        pane = view->findChild<TemplatesPane*>();
        // A fatal failure in SetUp keeps the test body from running, so the helpers below can use
        // pane without a check.
        ASSERT_NE(pane, nullptr);
    }
    TemplateRow* row(int n) const { return pane->row(test::numberedId(n)); }
    // Only for a template that still has a row; after a removal, row() gives null and must be
    // checked directly.
    QLineEdit* field(int n) const { return row(n)->titleField(); }
    // Null when no template has the id. The pointer leads into the store's list, so the tests ask
    // again after every change and do not keep it.
    const QuickTemplate* stored(int n) const
    {
        for (const QuickTemplate& t : storeTemplates(*store).quickTemplates())
            if (t.id == test::numberedId(n))
                return &t;
        return nullptr;
    }
    // Leaves the field focused and sends no Return, so the title stays uncommitted until the test
    // does something more.
    void type(int n, const QString& text)
    {
        QLineEdit* f = field(n);
        f->setFocus();
        f->selectAll();
        QTest::keyClicks(f, text);
    }

    TemplatesPane* pane = nullptr;
};

TEST_F(TemplatesPaneTest, ReturnStoresTheTrimmedTitleAndABlankOneLeavesTheStoredTitle)
{
    // The cases build on each other: the first stores "Daily standup", and the other two expect
    // that title to be left standing.
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"  Daily standup \t", "Daily standup"}, {"   ", "Daily standup"}, {"", "Daily standup"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        type(1, QString::fromLatin1(c.typed));
        QTest::keyClick(field(1), Qt::Key_Return);
        settle();
        EXPECT_EQ(stored(1)->title, QString::fromLatin1(c.stored));
        // The field is brought back in line with the store as well, so three typed spaces do not
        // stay visible after Return.
        EXPECT_EQ(field(1)->text(), QString::fromLatin1(c.stored));
        EXPECT_FALSE(field(1)->hasFocus());
        EXPECT_TRUE(view->state().templateTitles.empty());
    }
}

TEST_F(TemplatesPaneTest, ClickingIntoAnotherRowStoresTheFirstWhileTheSecondStartsFromItsStoredTitle)
{
    type(1, QStringLiteral("Standup, longer"));
    EXPECT_EQ(stored(1)->title, QStringLiteral("Standup"));
    // A real mouse click, because the move of the focus from the first field to the second is what
    // commits the title.
    QTest::mouseClick(field(2), Qt::LeftButton);
    settle();
    EXPECT_EQ(stored(1)->title, QStringLiteral("Standup, longer"));
    // The commit of a title must leave the template's other value alone.
    EXPECT_EQ(stored(1)->duration, 15);
    EXPECT_EQ(field(2)->text(), QStringLiteral("Review"));
}

TEST_F(TemplatesPaneTest, RemovingATemplateWhileItsTitleIsTypedDropsTheTitleWithIt)
{
    type(2, QStringLiteral("Half typed"));
    auto* remove = row(2)->findChild<PlainButton*>(QStringLiteral("removeTemplate"));
    // Clicking the button may take the focus from the field, which is a commit point for the
    // title. Whatever the order, the template has to be gone afterwards.
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton);
    settle();
    EXPECT_EQ(stored(2), nullptr);
    EXPECT_EQ(pane->row(test::numberedId(2)), nullptr);
    EXPECT_TRUE(view->state().templateTitles.empty());
    // Going away is a commit point too. A title left over from the removed row must not bring its
    // template back, so two of the three remain.
    view->disappear();
    ASSERT_EQ(storeTemplates(*store).quickTemplates().size(), 2u);
}

TEST_F(TemplatesPaneTest, TheDurationMenuShowsAStoredOddDurationInPlaceAndAChoiceIsStoredAtOnce)
{
    auto* duration = row(2)->findChild<NumberPicker*>(QStringLiteral("templateDuration"));
    ASSERT_NE(duration, nullptr);
    // The stored 25 stands in sorted order between 20 and 30, which makes 12 entries in place of
    // the usual 11.
    EXPECT_EQ(values(duration), (std::vector<qint64>{5, 10, 15, 20, 25, 30, 45, 60, 90, 120, 180, 240}));
    EXPECT_EQ(duration->currentData().toLongLong(), 25);
    pick(duration, 90);
    EXPECT_EQ(stored(2)->duration, 90);
    EXPECT_EQ(stored(2)->title, QStringLiteral("Review"));
    // 25 was only the stored value's own entry.
    EXPECT_EQ(values(duration), (std::vector<qint64>{5, 10, 15, 20, 30, 45, 60, 90, 120, 180, 240}));
    EXPECT_EQ(duration->itemText(duration->findData(90)), TimelineLogic::durationLabel(90));
}

TEST_F(TemplatesPaneTest, TheAddButtonWaitsForATitleAndAddsAtTheEndWithTheChosenDuration)
{
    auto* title = find<QLineEdit>(QStringLiteral("newTemplateTitle"));
    auto* add = find<PlainButton>(QStringLiteral("addTemplateButton"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(add->isEnabled());
    // Blank text does not count as a title. These spaces stay in the field, so the full text
    // becomes "   Planning " and is stored as "Planning".
    QTest::keyClicks(title, QStringLiteral("   "));
    EXPECT_FALSE(add->isEnabled());
    QTest::keyClicks(title, QStringLiteral("Planning "));
    EXPECT_TRUE(add->isEnabled());
    pick(find<NumberPicker>(QStringLiteral("newTemplateDuration")), 90);
    click(QStringLiteral("addTemplateButton"));
    ASSERT_EQ(storeTemplates(*store).quickTemplates().size(), 4u);
    EXPECT_EQ(storeTemplates(*store).quickTemplates().back().title, QStringLiteral("Planning"));
    EXPECT_EQ(storeTemplates(*store).quickTemplates().back().duration, 90);
    EXPECT_EQ(title->text(), QString());
    // Adding puts the form back to its start: an empty title, 15 minutes and a disabled button.
    EXPECT_EQ(find<NumberPicker>(QStringLiteral("newTemplateDuration"))->currentData().toLongLong(), 15);
    EXPECT_FALSE(add->isEnabled());
    EXPECT_NE(pane->row(storeTemplates(*store).quickTemplates().back().id), nullptr);
}

TEST_F(TemplatesPaneTest, AChangeMadeElsewhereKeepsTheRowItsFocusAndTheTitleBeingTyped)
{
    type(2, QStringLiteral("Review, half"));
    // A QPointer turns null when its object is deleted, so the ASSERTs below notice a row that was
    // destroyed and built again.
    const QPointer<TemplateRow> typing = row(2);
    const QPointer<QLineEdit> typingField = field(2);
    // The quick strip of the main window retitles, adds and reorders while the user types here.
    storeTemplates(*store).updateTemplate(test::numberedId(1), QStringLiteral("Standup (team)"), std::nullopt);
    storeTemplates(*store).updateTemplate(test::numberedId(2), std::nullopt, 45);
    storeTemplates(*store).addTemplate(QStringLiteral("Break"), 10);
    std::vector<QuickTemplate> reordered = storeTemplates(*store).quickTemplates();
    // The row in use moves as well: the order 1, 2, 3, Break becomes 2, 1, 3, Break.
    std::swap(reordered[0], reordered[1]);
    storeTemplates(*store).setQuickTemplates(reordered);
    settle();
    ASSERT_TRUE(typing);
    ASSERT_TRUE(typingField);
    EXPECT_EQ(row(2), typing.data());
    EXPECT_TRUE(typingField->hasFocus());
    EXPECT_EQ(typingField->text(), QStringLiteral("Review, half"));
    EXPECT_EQ(field(1)->text(), QStringLiteral("Standup (team)"));
    EXPECT_EQ(row(2)->findChild<NumberPicker*>(QStringLiteral("templateDuration"))->currentData().toLongLong(), 45);
    // The row's name follows the stored title, which is still "Review", and not the text in the
    // field.
    EXPECT_EQ(row(2)->objectName(), QStringLiteral("settingsTemplateRow-Review"));
    // And the typed title still reaches the store at its commit point.
    QTest::keyClick(typingField, Qt::Key_Return);
    EXPECT_EQ(stored(2)->title, QStringLiteral("Review, half"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
