// The Settings panes as a screen reader reads them over the accessibility bus, in German: each
// combo box is named by the label beside it and reads its choice as its text, and its action
// opens its list as a click does.
#include "settings/SettingsAgendaFixture.h"

#include "foundation/l10n/AppLocalization.h"
#include "settings/NumberPicker.h"
#include "settings/SettingsPaneRow.h"
#include "support/AccessibilityBus.h"
#include "support/XServerApplication.h"
#include "ui/controls/ControlAccessibility.h"

#include <QAbstractItemView>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

class SettingsScreenReaderTest : public test::SettingsAgendaFixture {
protected:
    void SetUp() override
    {
        if (test::testDisplay().isEmpty())
            GTEST_SKIP() << "no X server";
        installControlAccessibility();
        SettingsAgendaFixture::SetUp();
        QString why;
        if (!reader().start(&why))
            GTEST_SKIP() << why.toStdString();
    }
    static test::AccessibilityBus& reader() { return test::AccessibilityBus::shared(); }
    NumberPicker* picker(const char* name) const { return find<NumberPicker>(QString::fromLatin1(name)); }

    test::ScopedLanguage german{AppLanguage::de};
};

TEST_F(SettingsScreenReaderTest, EachTimePickerIsNamedByItsLabelAndReadsItsTime)
{
    open(SettingsPane::workTime);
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

TEST_F(SettingsScreenReaderTest, ThePressActionOpensTheListOfTimesAsAClickDoes)
{
    open(SettingsPane::workTime);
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

TEST_F(SettingsScreenReaderTest, EveryComboBoxOfEveryPaneIsNamedAndReadsItsChoice)
{
    openWithAgenda();
    QStringList seen;
    forEachPaneAndTab([&](const SettingsPaneRow&) {
        for (QComboBox* box : view->findChildren<QComboBox*>()) {
            if (!box->isVisibleTo(view.get()))
                continue;
            SCOPED_TRACE(box->objectName().toStdString());
            seen << box->objectName();
            const QString path = test::AccessibilityBus::path(box);
            const QString name = reader().name(path);
            EXPECT_FALSE(name.isEmpty());
            EXPECT_NE(name, box->currentText());
            EXPECT_EQ(reader().text(path), box->currentText());
        }
    });
    // The sweep met the pickers of the panes that have them.
    for (const char* name : {"appLanguagePicker", "coreStartPicker", "newTemplateDuration", "reminderInterval",
                             "menuBarRotationPicker", "menuTimeFormatPicker"})
        EXPECT_TRUE(seen.contains(QString::fromLatin1(name))) << name << " among " << seen.join(u',').toStdString();
}

// The sidebar's rows and a pane's tabs are page tabs: the one shown is selected, and a press
// shows its pane as a click does.
TEST_F(SettingsScreenReaderTest, TheShownPaneAndTabAreSelected)
{
    openWithAgenda();
    const auto selected = [](QWidget* widget) {
        const QString path = test::AccessibilityBus::path(widget);
        return reader().has(path, test::AccessibilityBus::State::selectable) &&
               reader().has(path, test::AccessibilityBus::State::selected);
    };
    forEachPaneAndTab([&](const SettingsPaneRow& shown) {
        for (const SettingsPaneRow& row : settingsPanes()) {
            QWidget* button = find(row.identifier);
            ASSERT_NE(button, nullptr) << row.identifier.toStdString();
            EXPECT_EQ(reader().roleName(test::AccessibilityBus::path(button)), QStringLiteral("page tab"));
            EXPECT_EQ(selected(button), row.pane == shown.pane) << row.identifier.toStdString();
        }
        const QList<QWidget*> tabs = view->findChildren<QWidget*>(QStringLiteral("sectionTabs"));
        ASSERT_EQ(tabs.isEmpty(), shown.tabs.empty());
        int selectedTabs = 0;
        for (const SettingsTab& tab : shown.tabs) {
            QWidget* button = find(tab.identifier);
            ASSERT_NE(button, nullptr) << tab.identifier.toStdString();
            EXPECT_EQ(reader().roleName(test::AccessibilityBus::path(button)), QStringLiteral("page tab"));
            selectedTabs += selected(button) ? 1 : 0;
        }
        EXPECT_EQ(selectedTabs, shown.tabs.empty() ? 0 : 1);
    });

    // The second tab of a tabbed pane, pressed by a reader, is the selected one.
    const SettingsPaneRow& tabbed = *std::find_if(settingsPanes().begin(), settingsPanes().end(),
                                                  [](const SettingsPaneRow& row) { return !row.tabs.empty(); });
    view->selectPane(tabbed.pane);
    settle();
    for (const SettingsTab& tab : tabbed.tabs) {
        QWidget* button = find(tab.identifier);
        ASSERT_NE(button, nullptr);
        const QString path = test::AccessibilityBus::path(button);
        ASSERT_EQ(reader().actions(path).value(0), QStringLiteral("Press"));
        EXPECT_TRUE(reader().doAction(path, 0));
        EXPECT_TRUE(QTest::qWaitFor([&] { return selected(find(tab.identifier)); }, 5000))
            << tab.identifier.toStdString();
    }

    // A sidebar row pressed by a reader shows its pane.
    const QString general =
        test::AccessibilityBus::path(find(rowOf(settingsPanes(), SettingsPane::general)->identifier));
    EXPECT_TRUE(reader().doAction(general, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return reader().has(general, test::AccessibilityBus::State::selected); }, 5000));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
