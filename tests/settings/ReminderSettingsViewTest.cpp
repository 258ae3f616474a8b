/*
 * Drives a ReminderSettingsView over a store and a ReminderService whose delivery and presenter
 * are fakes. The tests click widgets found by object name, then read the outcome back from the
 * store, from the widgets or from the list of saved snapshots. Time and permission answers move
 * only by hand: a delayed save lands when the scheduler is advanced, and a permission request
 * stays open until the test calls its stored callback.
 */
#include "settings/ReminderSettingsView.h"

#include "calendar/reminders/ReminderService.h"
#include "calendar/support/ReminderFakes.h"
#include "foundation/l10n/AppLocalization.h"
#include "settings/WeekdayNames.h"
#include "store/StoreTestSupport.h"
#include "store/WorklogStoreReminders.h"
#include "store/WorklogStoreSaving.h"
#include "support/Pictures.h"
#include "support/WidgetLookup.h"
#include "ui/controls/KavelButton.h"
#include "ui/palette/Palette.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Member order matters: the service takes the store's pointer and references to both fakes, so
// they are declared before it and outlive it on destruction.
struct ReminderSettingsViewTest : ::testing::Test {
    ScopedLanguage german{AppLanguage::de};
    StoreFixture fixture;
    std::unique_ptr<WorklogStore> store = fixture.make();
    FakeDelivery delivery;
    FakePresenter presenter;
    ReminderService service{store.get(), delivery, presenter, [this] { return fixture.clock; }, nullptr};

    // A missing widget is recorded under its name and null is still returned, because gtest's
    // ASSERT macros cannot be used in a function that returns a value.
    template <typename T>
    static T* child(QWidget& view, const char* name)
    {
        T* found = view.findChild<T*>(QString::fromUtf8(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    static QStringList intervalChoices(QWidget& view)
    {
        QStringList texts;
        auto* box = child<QComboBox>(view, "reminderInterval");
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
    // Not a plain getter: it first moves the scheduler on by 400 ms, so a save still waiting is
    // written and counted. Calling it between two clicks therefore keeps their saves apart.
    int saves()
    {
        fixture.scheduler.advance(std::chrono::milliseconds(400));
        return int(fixture.persistence->saved.size());
    }
};

TEST_F(ReminderSettingsViewTest, WithRemindersOffThePresentationAndIntervalAreGreyButTheWeekdaysStillToggleAndSave)
{
    ReminderSettingsView view(*store, &service);
    EXPECT_FALSE(child<QCheckBox>(view, "remindersEnabled")->isChecked());
    EXPECT_FALSE(child<QWidget>(view, "reminderPresentation")->isEnabled());
    EXPECT_FALSE(child<QComboBox>(view, "reminderInterval")->isEnabled());

    // Flushes whatever is already waiting, so the later differences count the clicks alone.
    const int before = saves();
    auto* monday = child<KavelButton>(view, "reminderWeekday2");
    ASSERT_TRUE(monday->isEnabled());
    EXPECT_TRUE(monday->isProminent());
    QTest::mouseClick(monday, Qt::LeftButton);
    EXPECT_FALSE(storeReminders(*store).reminderSettings().weekdays.contains(2));
    EXPECT_FALSE(monday->isProminent());
    EXPECT_EQ(saves(), before + 1);
    QTest::mouseClick(monday, Qt::LeftButton);
    // Weekday 2 is Monday, so the second click restores Monday to Friday.
    EXPECT_EQ(storeReminders(*store).reminderSettings().weekdays, (std::set<std::int64_t>{2, 3, 4, 5, 6}));
    EXPECT_EQ(saves(), before + 2);

    // A click toggles, so only days still selected are clicked; clicking an unselected one would
    // add it. The selection may end up empty.
    for (int weekday : weekdaysMondayFirst) {
        if (storeReminders(*store).reminderSettings().weekdays.contains(weekday))
            QTest::mouseClick(child<KavelButton>(view, QStringLiteral("reminderWeekday%1").arg(weekday).toUtf8().constData()),
                              Qt::LeftButton);
    }
    EXPECT_TRUE(storeReminders(*store).reminderSettings().weekdays.empty());
}

TEST_F(ReminderSettingsViewTest, AStoredIntervalOutsideTheChoicesJoinsThemInOrder)
{
    ReminderSettings s = storeReminders(*store).reminderSettings();
    // 20 is not among the standing choices 15, 30, 45 and 60, so the box has to insert it between
    // 15 and 30.
    s.interval = 20;
    storeReminders(*store).setReminderSettings(s);
    ReminderSettingsView view(*store, &service);
    const auto minutes = [](int n) { return l10n(u"%@ Minuten", {QString::number(n)}); };
    EXPECT_EQ(intervalChoices(view), (QStringList{minutes(15), minutes(20), minutes(30), minutes(45), minutes(60)}));
    // The view is already open here: it must follow the store's change and drop 20 again, since
    // only the current value earns an extra entry.
    s.interval = 30;
    storeReminders(*store).setReminderSettings(s);
    EXPECT_EQ(intervalChoices(view), (QStringList{minutes(15), minutes(30), minutes(45), minutes(60)}));
    EXPECT_EQ(child<QComboBox>(view, "reminderInterval")->currentText(), minutes(30));

    service.setEnabled(true);
    auto* box = child<QComboBox>(view, "reminderInterval");
    ASSERT_TRUE(box->isEnabled());
    // Setting the index from code does not emit activated, which Qt reserves for the user's
    // choice, so the test emits it. With 20 gone, index 3 is 60.
    box->setCurrentIndex(3);
    Q_EMIT box->activated(3);
    EXPECT_EQ(storeReminders(*store).reminderSettings().interval, 60);
}

TEST_F(ReminderSettingsViewTest, ChoosingTheNotificationAsksForPermissionAndARefusalShowsTheHintUntilTheCardIsChosen)
{
    ReminderSettingsView view(*store, &service);
    view.resize(560, 760);
    QTest::mouseClick(child<QCheckBox>(view, "remindersEnabled"), Qt::LeftButton);
    EXPECT_TRUE(storeReminders(*store).reminderSettings().enabled);
    // Leaving the card for the notification files one permission request. Until it is answered the
    // hint stays hidden.
    QTest::mouseClick(child<KavelButton>(view, "reminderPresentationNotification"), Qt::LeftButton);
    EXPECT_FALSE(storeReminders(*store).reminderSettings().showsDesktopCard);
    ASSERT_EQ(delivery.permissions.size(), 1u);
    auto* hint = child<QLabel>(view, "reminderPermissionHint");
    // The view has not been shown yet, so isVisible would be false for any child; isHidden tells
    // whether the label itself was hidden.
    EXPECT_TRUE(hint->isHidden());
    delivery.permissions[0](false);
    EXPECT_FALSE(hint->isHidden());
    EXPECT_EQ(hint->text(), *service.permissionHint());

    view.show();
    savePicture(view, QStringLiteral("reminder-settings-hint"));

    // Permission is still refused at this point; the hint goes because the card does not need it.
    QTest::mouseClick(child<KavelButton>(view, "reminderPresentationCard"), Qt::LeftButton);
    EXPECT_TRUE(storeReminders(*store).reminderSettings().showsDesktopCard);
    EXPECT_TRUE(hint->isHidden());
}

TEST_F(ReminderSettingsViewTest, AHintIsLookedAtAgainWhenThePageShows)
{
    // The refusal happens before the view exists, so the view has to take the hint from the
    // service's state and not from an answer it saw itself.
    service.setEnabled(true);
    service.setDesktopCard(false);
    ASSERT_EQ(delivery.permissions.size(), 1u);
    delivery.permissions[0](false);
    ReminderSettingsView view(*store, &service);
    view.resize(560, 760);
    view.show();
    auto* hint = child<QLabel>(view, "reminderPermissionHint");
    ASSERT_FALSE(hint->isHidden());
    EXPECT_EQ(hint->text(), l10n(u"macOS-Mitteilungen sind ausgeschaltet. Hinweise innerhalb der App bleiben verfügbar."));
    // The second request comes from opening the page, with no click made. Granting it clears the
    // hint while the page stays open.
    ASSERT_EQ(delivery.permissions.size(), 2u);
    delivery.permissions[1](true);
    EXPECT_TRUE(hint->isHidden());
}

// A click is a save request, not a write: the store writes once when the clicks pause.
TEST_F(ReminderSettingsViewTest, IntervalAndWeekdaysSaveThroughTheDelayedSave)
{
    service.setEnabled(true);
    ReminderSettingsView view(*store, &service);
    // Enabling the service may have left a save waiting; it is flushed here so that it does not
    // merge with the clicks below.
    const int before = saves();
    auto* monday = child<KavelButton>(view, "reminderWeekday2");
    // The two Monday clicks cancel out and the click on weekday 1 adds that day, so {2, 3, 4, 5,
    // 6} becomes {1, 2, 3, 4, 5, 6}.
    QTest::mouseClick(monday, Qt::LeftButton);
    QTest::mouseClick(monday, Qt::LeftButton);
    QTest::mouseClick(child<KavelButton>(view, "reminderWeekday1"), Qt::LeftButton);
    auto* box = child<QComboBox>(view, "reminderInterval");
    box->setCurrentIndex(0);
    Q_EMIT box->activated(0);
    EXPECT_EQ(int(fixture.persistence->saved.size()), before);
    // Checks both sides of the delay: one millisecond short of it nothing is written, and the last
    // millisecond brings a single save holding the weekdays and the interval together.
    fixture.scheduler.advance(WorklogStoreSaving::saveDebounce - std::chrono::milliseconds(1));
    EXPECT_EQ(int(fixture.persistence->saved.size()), before);
    fixture.scheduler.advance(std::chrono::milliseconds(1));
    ASSERT_EQ(int(fixture.persistence->saved.size()), before + 1);
    EXPECT_EQ(fixture.persistence->saved.back().reminders.weekdays, (std::set<std::int64_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(fixture.persistence->saved.back().reminders.interval, 15);
}

// The page stays open across a change of language and of look: every text is the new
// language's, every colour the new look's.
TEST_F(ReminderSettingsViewTest, FollowsALanguageAndALookChangeWhileItShows)
{
    ReminderSettingsView view(*store, &service);
    view.resize(560, 760);
    view.setPalette(Palette::qtPalette(AppearanceLook::light));
    view.show();
    // Finds a label by its exact text. The cast on the null return gives both return statements
    // the same type, which the lambda's deduction requires.
    const auto shows = [&view](const QString& text) {
        for (const QLabel* label : view.findChildren<QLabel*>()) {
            if (label->text() == text)
                return label;
        }
        return static_cast<const QLabel*>(nullptr);
    };
    const QLabel* muted = shows(rendered(u"Erinnerungen folgen dem Arbeitszeitplan des jeweiligen Tages."));
    ASSERT_NE(muted, nullptr);
    // Kept as a value before the switch, for comparison with the dark colour at the end.
    const QColor lightMuted = muted->palette().color(QPalette::WindowText);
    savePicture(view, QStringLiteral("reminder-settings-de-light"));

    AppLocalization::shared().setLanguage(AppLanguage::en);
    view.setPalette(Palette::qtPalette(AppearanceLook::dark));
    // Lets events queued by the two changes run before the texts and colours are read.
    QCoreApplication::processEvents();
    for (const char16_t* key : {u"Ein kurzer Rückblick.", u"Anzeige", u"Abstand", u"Erinnerungstage",
                                u"Erinnerungen folgen dem Arbeitszeitplan des jeweiligen Tages.",
                                u"Die App muss laufen; das Hauptfenster darf geschlossen sein. Mitteilungen enthalten "
                                u"keine Termin- oder Notizinhalte."}) {
        SCOPED_TRACE(QString::fromUtf16(key).toStdString());
        EXPECT_NE(shows(rendered(key)), nullptr);
    }
    EXPECT_EQ(child<QCheckBox>(view, "remindersEnabled")->text(), rendered(u"An offene Zeiten erinnern"));
    EXPECT_EQ(child<KavelButton>(view, "reminderPresentationCard")->text(), rendered(u"Erinnerungskarte"));
    EXPECT_EQ(child<KavelButton>(view, "reminderWeekday2")->text(), rendered(weekdayShortKey(2)));
    EXPECT_EQ(child<QComboBox>(view, "reminderInterval")->itemText(0), rendered(u"%@ Minuten", {QStringLiteral("15")}));
    // Looked up afresh by its new text, so the check does not depend on the earlier label
    // surviving the language change.
    muted = shows(rendered(u"Erinnerungen folgen dem Arbeitszeitplan des jeweiligen Tages."));
    ASSERT_NE(muted, nullptr);
    EXPECT_EQ(muted->palette().color(QPalette::WindowText), Palette::muted.resolve(AppearanceLook::dark));
    EXPECT_NE(muted->palette().color(QPalette::WindowText), lightMuted);
    savePicture(view, QStringLiteral("reminder-settings-en-dark"));
}

TEST_F(ReminderSettingsViewTest, WithoutAServiceTheSwitchAndThePresentationChangeNothing)
{
    ReminderSettingsView view(*store, nullptr);
    // A check box flips itself when clicked, so the box is checked as well as the store: it must
    // not show reminders as on while the setting is off.
    QTest::mouseClick(child<QCheckBox>(view, "remindersEnabled"), Qt::LeftButton);
    EXPECT_FALSE(storeReminders(*store).reminderSettings().enabled);
    EXPECT_FALSE(child<QCheckBox>(view, "remindersEnabled")->isChecked());
    EXPECT_TRUE(child<QLabel>(view, "reminderPermissionHint")->isHidden());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
