// The Working-day pane as a screen reader reads it over the accessibility bus, in German: each
// time picker is a combo box named by the label beside it, its choice read as its text, and its
// action opening its list as a click does.
#include "settings/SettingsFixture.h"

#include "foundation/l10n/AppLocalization.h"
#include "settings/NumberPicker.h"
#include "support/AccessibilityBus.h"
#include "support/XServerApplication.h"
#include "ui/controls/ControlAccessibility.h"

#include <QAbstractItemView>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

class WorkTimeScreenReaderTest : public test::SettingsFixture {
protected:
    void SetUp() override
    {
        if (test::testDisplay().isEmpty())
            GTEST_SKIP() << "no X server";
        installControlAccessibility();
        SettingsFixture::SetUp();
        QString why;
        if (!reader().start(&why))
            GTEST_SKIP() << why.toStdString();
        open(SettingsPane::workTime);
    }
    // One reader for the binary: the application joins the bus once.
    static test::AccessibilityBus& reader()
    {
        static test::AccessibilityBus bus;
        return bus;
    }
    NumberPicker* picker(const char* name) const { return find<NumberPicker>(QString::fromLatin1(name)); }

    test::ScopedLanguage german{AppLanguage::de};
};

TEST_F(WorkTimeScreenReaderTest, EachTimePickerIsNamedByItsLabelAndReadsItsTime)
{
    pick(picker("coreStartPicker"), 450);
    const struct {
        const char* picker;
        const char* name;
        const char* label;
    } pickers[] = {{"coreStartPicker", "Beginn", "Beginn"},
                   {"coreEndPicker", "Ende", "Ende"},
                   // A weekday's pickers say their day as well.
                   {"weekdayStart-2", "Mo Beginn", "Beginn"},
                   {"weekdayEnd-2", "Mo Ende", "Ende"}};
    for (const auto& p : pickers) {
        SCOPED_TRACE(p.picker);
        NumberPicker* box = picker(p.picker);
        ASSERT_NE(box, nullptr);
        const QString path = test::AccessibilityBus::path(box);
        EXPECT_EQ(reader().roleName(path), QStringLiteral("combo box"));
        EXPECT_EQ(reader().name(path), QString::fromLatin1(p.name));
        EXPECT_EQ(reader().labelledBy(path), QStringList{QString::fromLatin1(p.label)});
        EXPECT_TRUE(reader().interfaces(path).contains(QStringLiteral("org.a11y.atspi.Text")));
        EXPECT_EQ(reader().text(path), box->currentText());
    }
    EXPECT_EQ(reader().text(test::AccessibilityBus::path(picker("coreStartPicker"))), QStringLiteral("07:30"));

    // The name follows the interface language with the label.
    AppLocalization::shared().setLanguage(AppLanguage::fr);
    settle();
    EXPECT_EQ(reader().name(test::AccessibilityBus::path(picker("coreEndPicker"))), QStringLiteral("Fin"));
}

TEST_F(WorkTimeScreenReaderTest, ThePressActionOpensTheListOfTimesAsAClickDoes)
{
    NumberPicker* box = picker("coreStartPicker");
    ASSERT_NE(box, nullptr);
    const QString path = test::AccessibilityBus::path(box);
    const QStringList actions = reader().actions(path);
    const qsizetype press = actions.indexOf(QStringLiteral("Press"));
    ASSERT_GE(press, 0) << actions.join(u',').toStdString();

    // The list of choices is the combo box's child, one item for each time.
    const QString list = reader().child(path, 0);
    EXPECT_EQ(reader().roleName(list), QStringLiteral("list"));
    EXPECT_EQ(reader().childCount(list), box->count());

    EXPECT_TRUE(reader().doAction(path, int(press)));
    EXPECT_TRUE(QTest::qWaitFor([box] { return box->view()->isVisible(); }, 5000));
    // The open list on the screen, to be looked at.
    const QDir pictures(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
    ASSERT_TRUE(pictures.mkpath(QStringLiteral(".")));
    settle();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
        pictures.filePath(QStringLiteral("work-time-picker-opened-by-its-action.png"))));
    EXPECT_TRUE(reader().doAction(path, int(press)));
    EXPECT_TRUE(QTest::qWaitFor([box] { return !box->view()->isVisible(); }, 5000));
    // Opening chose nothing: the plan keeps its start.
    EXPECT_EQ(box->currentText(), QStringLiteral("08:00"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
