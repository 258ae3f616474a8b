// The Settings panes as a screen reader reads and uses them over the accessibility bus, in German
// unless a test switches: each combo box is named by the label beside it, reads its choice as its
// text, opens its list with its action and takes a choice made in the list, and announces its new
// name after a language switch; fields without a caption are named, and what a reader writes into
// a date or a time field is kept.
#include "settings/SettingsAgendaFixture.h"

#include "ai/support/AIFakes.h"
#include "settings/ReminderSettingsView.h"
#include "store/WorklogStoreReminders.h"
#include "store/WorklogStoreReports.h"
#include "store/WorklogStoreSchedules.h"

#include "foundation/l10n/AppLocalization.h"
#include "settings/NumberPicker.h"
#include "settings/SettingsPaneRow.h"
#include "support/AccessibilityBus.h"
#include "support/TestSupport.h"
#include "support/WidgetLookup.h"
#include "support/XServerApplication.h"
#include "ui/controls/ControlAccessibility.h"
#include "workflows/reports/ReportView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateEdit>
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
            KAVEL_SKIP("no X server");
        installControlAccessibility();
        SettingsAgendaFixture::SetUp();
        QString why;
        if (!reader().start(&why))
            KAVEL_SKIP(why.toStdString());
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

// The two tabs over the references are page tabs, the one shown selected; each weekday of the plan
// and of the reminders is a check box, checked while its day is on, and a reader's press turns it.
TEST_F(SettingsScreenReaderTest, TheReferenceTabsAndTheWeekdaysSayWhatIsChosen)
{
    open(SettingsPane::references);
    const auto has = [](QWidget* widget, test::AccessibilityBus::State state) {
        return reader().has(test::AccessibilityBus::path(widget), state);
    };
    QWidget* tags = find(QStringLiteral("referenceProjectsTab"));
    QWidget* people = find(QStringLiteral("referencePeopleTab"));
    ASSERT_TRUE(tags && people);
    for (QWidget* tab : {tags, people})
        EXPECT_EQ(reader().roleName(test::AccessibilityBus::path(tab)), QStringLiteral("page tab"));
    EXPECT_TRUE(has(tags, test::AccessibilityBus::State::selected));
    EXPECT_FALSE(has(people, test::AccessibilityBus::State::selected));
    EXPECT_TRUE(reader().doAction(test::AccessibilityBus::path(people), 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return has(people, test::AccessibilityBus::State::selected); }, 5000));
    EXPECT_FALSE(has(tags, test::AccessibilityBus::State::selected));

    open(SettingsPane::workTime);
    // Monday to Friday work by default, Saturday not.
    for (const auto& [name, on] : {std::pair{"workingDay-2", true}, std::pair{"workingDay-7", false}}) {
        SCOPED_TRACE(name);
        QWidget* day = find(QString::fromLatin1(name));
        ASSERT_NE(day, nullptr);
        EXPECT_EQ(reader().roleName(test::AccessibilityBus::path(day)), QStringLiteral("check box"));
        EXPECT_EQ(has(day, test::AccessibilityBus::State::checked), on);
    }
    click(QStringLiteral("settingsRemindersSection"));
    const std::set<std::int64_t> reminded = storeReminders(*store).reminderSettings().weekdays;
    for (const int weekday : {2, 7}) {
        SCOPED_TRACE(weekday);
        QWidget* day = find(QStringLiteral("reminderWeekday%1").arg(weekday));
        ASSERT_NE(day, nullptr);
        const QString path = test::AccessibilityBus::path(day);
        EXPECT_EQ(reader().roleName(path), QStringLiteral("check box"));
        const bool on = reminded.contains(weekday);
        EXPECT_EQ(has(day, test::AccessibilityBus::State::checked), on);
        EXPECT_TRUE(reader().doAction(path, 0));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return has(find(QStringLiteral("reminderWeekday%1").arg(weekday)), test::AccessibilityBus::State::checked) != on; },
            5000));
        EXPECT_EQ(storeReminders(*store).reminderSettings().weekdays.contains(weekday), !on);
    }
}

// A reader picks from the list without the keys: an item's own action, or selecting its row in
// the list, makes the choice as a click does; the keys and the pointer still only highlight.
TEST_F(SettingsScreenReaderTest, AListItemSelectedByAReaderMakesTheChoice)
{
    open(SettingsPane::general);
    auto* box = find<QComboBox>(QStringLiteral("appLanguagePicker"));
    ASSERT_NE(box, nullptr);
    const QString path = test::AccessibilityBus::path(box);
    const QString list = reader().child(path, 0);
    const auto item = [&](const char* name) {
        for (int i = 0; i < reader().childCount(list); ++i) {
            if (reader().name(reader().child(list, i)) == QString::fromUtf8(name))
                return i;
        }
        return -1;
    };
    const auto language = [] { return AppLocalization::shared().language(); };

    // The item's action, the list closed.
    const int english = item("English");
    ASSERT_GE(english, 0);
    const QString englishItem = reader().child(list, english);
    const QStringList actions = reader().actions(englishItem);
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_TRUE(reader().doAction(englishItem, 0)) << actions.join(u',').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return language() == AppLanguage::en; }, 5000));
    EXPECT_EQ(box->currentText(), QStringLiteral("English"));

    // The row selected in the open list: the list closes on the choice.
    EXPECT_TRUE(reader().doAction(path, int(reader().actions(path).indexOf(QStringLiteral("Press")))));
    ASSERT_TRUE(QTest::qWaitFor([box] { return box->view()->isVisible(); }, 5000));
    // The keys move the highlight and choose nothing.
    QTest::keyClick(box->view(), Qt::Key_Down);
    settle();
    EXPECT_EQ(language(), AppLanguage::en);
    EXPECT_TRUE(box->view()->isVisible());
    const int french = item("Français");
    ASSERT_GE(french, 0);
    EXPECT_TRUE(test::AccessibilityBus::first(reader().call(list, QStringLiteral("org.a11y.atspi.Table"),
                                                            QStringLiteral("AddRowSelection"), {french}))
                    .toBool());
    EXPECT_TRUE(QTest::qWaitFor([&] { return language() == AppLanguage::fr; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([box] { return !box->view()->isVisible(); }, 5000));
    EXPECT_EQ(box->currentText(), QStringLiteral("Français"));
}

// A reader that keeps names hears each combo box's new name after a language switch, also where
// only the label beside it changes.
TEST_F(SettingsScreenReaderTest, EveryComboBoxAnnouncesItsNewNameAfterALanguageSwitch)
{
    openWithAgenda();
    test::AccessibilityEvents events;
    ASSERT_TRUE(reader().listen(QStringLiteral("object:property-change:accessible-name"),
                                QStringLiteral("PropertyChange"), &events));
    const QString heard = QStringLiteral("PropertyChange:accessible-name");
    int changed = 0;
    forEachPaneAndTab([&](const SettingsPaneRow&) {
        QHash<QString, QString> before;
        for (QComboBox* box : view->findChildren<QComboBox*>()) {
            if (box->isVisibleTo(view.get()))
                before.insert(test::AccessibilityBus::path(box), reader().name(test::AccessibilityBus::path(box)));
        }
        events.heard.clear();
        AppLocalization::shared().setLanguage(AppLanguage::fr);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            SCOPED_TRACE(it.value().toStdString());
            if (reader().name(it.key()) == it.value())
                continue;
            ++changed;
            EXPECT_TRUE(QTest::qWaitFor([&] { return events.heard.values(it.key()).contains(heard); }, 5000));
        }
        AppLocalization::shared().setLanguage(AppLanguage::de);
        settle();
    });
    // The switch renamed the boxes at all.
    EXPECT_GT(changed, 5);
}

// Fields whose purpose no caption beside them says are named for what they hold, never by the
// value they hold.
TEST_F(SettingsScreenReaderTest, FieldsWithoutACaptionAreNamedForWhatTheyHold)
{
    WorklogDays days;
    TimeBlock b = test::block(1, 540, 600);
    b.title = QStringLiteral("Review #[Alpha] mit @[Ana]");
    days[test::dayKey(test::today)] = {b};
    store->setDays(days);
    test::ControllerRig rig;
    const std::unique_ptr<LocalAIController> ai = rig.make(TextAIProvider::openai);
    for (const AppLanguage each : {AppLanguage::de, AppLanguage::en}) {
        AppLocalization::shared().setLanguage(each);
        SCOPED_TRACE(int(each));
        SettingsServices s = services();
        s.ai = ai.get();
        open(SettingsPane::ai, s, true);
        const QString key = test::AccessibilityBus::path(find<QWidget>(QStringLiteral("aiAPIKey")));
        EXPECT_EQ(reader().name(key), test::rendered(u"OpenAI-API-Key"));
        EXPECT_TRUE(reader().interfaces(key).contains(QStringLiteral("org.a11y.atspi.EditableText")));
        open(SettingsPane::capture);
        click(QStringLiteral("settingsTemplatesSection"));
        EXPECT_EQ(reader().name(test::AccessibilityBus::path(find<QWidget>(QStringLiteral("newTemplateTitle")))),
                  test::rendered(u"Neue Vorlage"));
        open(SettingsPane::references);
        const QString tag = test::AccessibilityBus::path(find<QWidget>(QStringLiteral("referenceName-#alpha")));
        EXPECT_EQ(reader().name(tag), test::rendered(u"Name des Verweises"));
        EXPECT_EQ(reader().text(tag), QStringLiteral("Alpha"));
        click(QStringLiteral("referencePeopleTab"));
        EXPECT_EQ(reader().name(test::AccessibilityBus::path(find<QWidget>(QStringLiteral("referenceName-@ana")))),
                  test::rendered(u"Name des Verweises"));
    }
}

// A date or a time written into its field, as an on-screen keyboard or a voice control writes it,
// is the one the pane keeps once the focus moves on; one that cannot be is refused.
TEST_F(SettingsScreenReaderTest, ADateOrATimeWrittenIntoItsFieldIsKept)
{
    makeAppearance();
    appearance->setMode(AppAppearanceMode::scheduled);
    open(SettingsPane::appearance);
    QApplication::setActiveWindow(view.get());
    auto* time = find<QAbstractSpinBox>(QStringLiteral("appearanceLightStart"));
    ASSERT_NE(time, nullptr);
    EXPECT_TRUE(reader().setTextContents(test::AccessibilityBus::path(time), QStringLiteral("06:45")));
    EXPECT_TRUE(reader().grabFocus(test::AccessibilityBus::path(find<QWidget>(QStringLiteral("appearanceDarkStart")))));
    EXPECT_TRUE(QTest::qWaitFor([this] { return find<QWidget>(QStringLiteral("appearanceDarkStart"))->hasFocus(); }, 5000));
    EXPECT_EQ(appearance->lightStartMinute(), 405);

    open(SettingsPane::workTime);
    QApplication::setActiveWindow(view.get());
    auto* day = find<QDateEdit>(QStringLiteral("scheduleEffectiveDate"));
    ASSERT_NE(day, nullptr);
    const QDate next = day->date().addDays(1);
    EXPECT_TRUE(reader().setTextContents(test::AccessibilityBus::path(day), next.toString(QStringLiteral("dd.MM.yyyy"))));
    EXPECT_TRUE(reader().grabFocus(test::AccessibilityBus::path(picker("coreStartPicker"))));
    EXPECT_TRUE(QTest::qWaitFor([this] { return picker("coreStartPicker")->hasFocus(); }, 5000));
    EXPECT_EQ(day->date(), next);
    EXPECT_EQ(reader().text(test::AccessibilityBus::path(day)), next.toString(QStringLiteral("dd.MM.yyyy")));

    // A day that does not exist is refused at once: the field reads the day still in use.
    EXPECT_TRUE(reader().setTextContents(test::AccessibilityBus::path(day), QStringLiteral("31.02.2027")));
    EXPECT_EQ(reader().text(test::AccessibilityBus::path(day)), next.toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(day->date(), next);
}

// A reader's write into the field the keyboard is in is read at once, as one outside it is: a day
// taken stays, and one that does not exist is put back, however many writes came before it. The
// day the buttons act on is the one the field shows. (Qt's bridge answers every write with true.)
TEST_F(SettingsScreenReaderTest, AWriteIntoTheFocusedDayFieldIsTakenOrPutBack)
{
    open(SettingsPane::workTime);
    QApplication::setActiveWindow(view.get());
    auto* day = find<QDateEdit>(QStringLiteral("scheduleExceptionDate"));
    ASSERT_NE(day, nullptr);
    const QString path = test::AccessibilityBus::path(day);
    QTest::mouseClick(day, Qt::LeftButton, {}, QPoint(8, day->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([day] { return day->hasFocus(); }, 5000));

    EXPECT_TRUE(reader().setTextContents(path, QStringLiteral("07.07.2027")));
    EXPECT_EQ(day->date(), QDate(2027, 7, 7));
    for (const QString& refused : {QStringLiteral("31.02.2027"), QStringLiteral("31.11.2026"),
                                   QStringLiteral("07.07"), QStringLiteral("31.02.2027")}) {
        SCOPED_TRACE(refused.toStdString());
        reader().setTextContents(path, refused);
        settle();
        EXPECT_EQ(reader().text(path), QStringLiteral("07.07.2027"));
        EXPECT_EQ(day->date(), QDate(2027, 7, 7));
    }
    // The field after the refused writes, to be looked at.
    const QDir pictures(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
    ASSERT_TRUE(pictures.mkpath(QStringLiteral(".")));
    EXPECT_TRUE(day->parentWidget()->grab().save(pictures.filePath(QStringLiteral("work-time-day-after-a-refused-write.png"))));
    click(QStringLiteral("exceptionDayOff"));
    const std::optional<DayWorkOverride> off =
        storeSchedules(*store).dayWorkOverride(store->calendar().startOfDay(QDate(2027, 7, 7)));
    ASSERT_TRUE(off.has_value());
    EXPECT_FALSE(off->window.has_value());
}

// The reminders' display is a choice of two: a reader meets each as a radio button, checked while
// it is the one in use. The activity record's custom range fields are named by their captions.
TEST_F(SettingsScreenReaderTest, TheReminderDisplayChoiceAndTheRecordsRangeFieldsReadAsWhatTheyAre)
{
    {
        ReminderSettingsView reminders(*store, nullptr);
        reminders.show();
        settle();
        const QString card = test::AccessibilityBus::path(reminders.findChild<QWidget*>(QStringLiteral("reminderPresentationCard")));
        const QString notification =
            test::AccessibilityBus::path(reminders.findChild<QWidget*>(QStringLiteral("reminderPresentationNotification")));
        for (const bool showsCard : {true, false, true}) {
            SCOPED_TRACE(showsCard);
            ReminderSettings settings = storeReminders(*store).reminderSettings();
            settings.enabled = true;
            settings.showsDesktopCard = showsCard;
            storeReminders(*store).setReminderSettings(settings);
            settle();
            for (const auto& [path, picked] : {std::pair{card, showsCard}, std::pair{notification, !showsCard}}) {
                EXPECT_EQ(reader().roleName(path), QStringLiteral("radio button"));
                EXPECT_EQ(reader().has(path, test::AccessibilityBus::State::checked), picked);
            }
        }
        EXPECT_EQ(reader().name(card), test::rendered(u"Erinnerungskarte"));
    }
    for (const AppLanguage each : {AppLanguage::de, AppLanguage::en, AppLanguage::fr, AppLanguage::pl}) {
        AppLocalization::shared().setLanguage(each);
        SCOPED_TRACE(toText(each).toStdString());
        storeReports(*store).setReportPreferences({ReportRange::custom, QString(), false});
        ReportView report(*store, fixture.clock, std::nullopt);
        report.show();
        settle();
        for (const auto& [name, caption] : {std::pair{"reportCustomStart", u"Von"}, std::pair{"reportCustomEnd", u"Bis einschließlich"}}) {
            auto* field = report.findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(field, nullptr) << name;
            EXPECT_EQ(reader().name(test::AccessibilityBus::path(field)), test::rendered(caption)) << name;
        }
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
