// What assistive technology reads of a combo box: its name from its accessible name, else from
// the label that has it as its buddy, else from its tooltip, never its choice; the choice as its
// value and its text.
#include "ui/controls/ControlAccessibility.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// The children are created with `parent` as their QWidget parent, which deletes them, so `parent`
// has to be declared before them. No buddy, accessible name or tooltip is set here; each case adds
// what it needs.
struct Row {
    QWidget parent;
    QLabel* label = new QLabel(QStringLiteral("&Beginn"), &parent);
    QComboBox* box = new QComboBox(&parent);
    Row()
    {
        // Runs before the first query, because Qt caches the interface it makes for an object and
        // hands the same one out afterwards.
        installControlAccessibility();
        box->addItems({QStringLiteral("07:30"), QStringLiteral("08:00")});
    }
    // Qt owns the returned interface, so callers must not delete it.
    QAccessibleInterface* accessible() const { return QAccessible::queryAccessibleInterface(box); }
    QString name() const { return accessible()->text(QAccessible::Name); }
};

TEST(ComboBoxAccessible, IsNamedByItsAccessibleNameItsLabelOrItsTooltipButNeverByItsChoice)
{
    const struct {
        const char* name;
        std::function<void(Row&)> setUp;
        QString expected;
    } cases[] = {
        {"its label, without the mnemonic", [](Row& r) { r.label->setBuddy(r.box); }, QStringLiteral("Beginn")},
        {"its accessible name before its label",
         [](Row& r) {
             r.label->setBuddy(r.box);
             r.box->setAccessibleName(QStringLiteral("Mo Beginn"));
         },
         QStringLiteral("Mo Beginn")},
        {"its tooltip without a label", [](Row& r) { r.box->setToolTip(QStringLiteral("Zeit")); },
         QStringLiteral("Zeit")},
        {"nothing rather than its choice", [](Row&) {}, QString()},
        {"a label that changes its text (a language switch)",
         [](Row& r) {
             // The text changes after the buddy is set, so a name copied at setBuddy() would still
             // read "Beginn" and fail.
             r.label->setBuddy(r.box);
             r.label->setText(QStringLiteral("Début"));
         },
         QStringLiteral("Début")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh row for each case keeps one case's buddy, name or tooltip out of the next.
        Row row;
        c.setUp(row);
        ASSERT_NE(row.accessible(), nullptr);
        EXPECT_EQ(row.accessible()->role(), QAccessible::ComboBox);
        EXPECT_EQ(row.name(), c.expected);
    }
}

TEST(ComboBoxAccessible, ReadsTheCurrentChoiceAsItsValueAndItsText)
{
    Row row;
    row.label->setBuddy(row.box);
    QAccessibleTextInterface* text = row.accessible()->textInterface();
    ASSERT_NE(text, nullptr);
    // Adding items to an empty combo box selects the first, hence "07:30" without any
    // setCurrentIndex().
    EXPECT_EQ(row.accessible()->text(QAccessible::Value), QStringLiteral("07:30"));
    EXPECT_EQ(text->text(0, text->characterCount()), QStringLiteral("07:30"));
    row.box->setCurrentIndex(1);
    EXPECT_EQ(row.accessible()->text(QAccessible::Value), QStringLiteral("08:00"));
    // `text` was fetched before the choice changed, so the same interface has to follow the box.
    EXPECT_EQ(text->characterCount(), 5);
    // The end offset is exclusive: 3 to 5 of "08:00" covers the characters at 3 and 4, "00".
    EXPECT_EQ(text->text(3, 5), QStringLiteral("00"));
    // The list of choices is its one child.
    ASSERT_EQ(row.accessible()->childCount(), 1);
    EXPECT_EQ(row.accessible()->child(0)->role(), QAccessible::List);
    EXPECT_EQ(row.accessible()->child(0)->parent(), row.accessible());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
