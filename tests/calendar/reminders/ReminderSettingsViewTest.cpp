/*
 * Drives the reminder settings view with simulated clicks and checks both what reaches the store
 * and how the child widgets look afterwards. The reminder service is the real one, but its
 * delivery and presenter are fakes, so a permission request stays open until a test calls the
 * recorded callback. Widgets are found by object name, which makes those names a contract between
 * the view and these tests. Some tests also change the store or the service behind the view's back
 * and expect it to follow.
 */
#include "calendar/reminders/ReminderSettingsView.h"
#include "calendar/reminders/ReminderService.h"
#include "foundation/l10n/AppLocalization.h"
#include "calendar/support/ReminderFakes.h"
#include "store/StoreTestSupport.h"
#include "ui/controls/KavelButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Declaration order matters: members are built top to bottom and destroyed in reverse, so the
// service goes before the store and the fakes it was given.
struct SettingsFixture : ::testing::Test {
    ScopedLanguage german{AppLanguage::de};
    StoreFixture fixture;
    std::unique_ptr<WorklogStore> store = fixture.make();
    FakeDelivery delivery;
    FakePresenter presenter;
    ReminderService service{store.get(), delivery, presenter, [this] { return fixture.clock; }, nullptr};

    template <typename T>
    static T* child(QWidget& view, const char* name)
    {
        // ASSERT_TRUE works only in functions returning void, so a missing name or a wrong widget
        // type is recorded as a failure here and null is returned.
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
    int saves()
    {
        // Moves the scheduler on before counting, so that a save the store has put off is
        // included. The count is cumulative; compare it with an earlier reading.
        fixture.scheduler.advance(std::chrono::milliseconds(400));
        return int(fixture.persistence->saved.size());
    }
};

TEST_F(SettingsFixture, WithRemindersOffThePresentationAndIntervalAreGreyButTheWeekdaysStillToggleAndSave)
{
    ReminderSettingsView view(*store, &service);
    EXPECT_FALSE(child<QCheckBox>(view, "remindersEnabled")->isChecked());
    EXPECT_FALSE(child<QWidget>(view, "reminderPresentation")->isEnabled());
    EXPECT_FALSE(child<QComboBox>(view, "reminderInterval")->isEnabled());

    const int before = saves();
    auto* monday = child<KavelButton>(view, "reminderWeekday2");
    ASSERT_TRUE(monday->isEnabled());
    EXPECT_TRUE(monday->isProminent());
    QTest::mouseClick(monday, Qt::LeftButton);
    EXPECT_FALSE(store->reminderSettings().weekdays.contains(2));
    EXPECT_FALSE(monday->isProminent());
    EXPECT_EQ(saves(), before + 1);
    QTest::mouseClick(monday, Qt::LeftButton);
    EXPECT_EQ(store->reminderSettings().weekdays, (std::set<std::int64_t>{2, 3, 4, 5, 6}));
    EXPECT_EQ(saves(), before + 2);

    // A click toggles, so only days still in the set are clicked; a day already out would be put
    // back. An empty set is a valid result.
    for (int weekday : ReminderSettingsView::weekdayOrder) {
        if (store->reminderSettings().weekdays.contains(weekday))
            QTest::mouseClick(child<KavelButton>(view, QStringLiteral("reminderWeekday%1").arg(weekday).toUtf8().constData()),
                              Qt::LeftButton);
    }
    EXPECT_TRUE(store->reminderSettings().weekdays.empty());
}

TEST_F(SettingsFixture, AStoredIntervalOutsideTheChoicesJoinsThemInOrder)
{
    ReminderSettings s = store->reminderSettings();
    // 20 is not one of the regular choices 15, 30, 45 and 60. It is listed only while it is stored
    // and goes once the store holds 30.
    s.interval = 20;
    store->setReminderSettings(s);
    ReminderSettingsView view(*store, &service);
    const auto minutes = [](int n) { return l10n(u"%@ Minuten", {QString::number(n)}); };
    EXPECT_EQ(intervalChoices(view), (QStringList{minutes(15), minutes(20), minutes(30), minutes(45), minutes(60)}));
    s.interval = 30;
    store->setReminderSettings(s);
    EXPECT_EQ(intervalChoices(view), (QStringList{minutes(15), minutes(30), minutes(45), minutes(60)}));
    EXPECT_EQ(child<QComboBox>(view, "reminderInterval")->currentText(), minutes(30));

    service.setEnabled(true);
    auto* box = child<QComboBox>(view, "reminderInterval");
    ASSERT_TRUE(box->isEnabled());
    box->setCurrentIndex(3);
    // setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user, so
    // the test emits it. Index 3 of 15, 30, 45, 60 is 60.
    Q_EMIT box->activated(3);
    EXPECT_EQ(store->reminderSettings().interval, 60);
}

TEST_F(SettingsFixture, ChoosingTheNotificationAsksForPermissionAndARefusalShowsTheHintUntilTheCardIsChosen)
{
    ReminderSettingsView view(*store, &service);
    view.resize(560, 760);
    QTest::mouseClick(child<QCheckBox>(view, "remindersEnabled"), Qt::LeftButton);
    EXPECT_TRUE(store->reminderSettings().enabled);
    QTest::mouseClick(child<KavelButton>(view, "reminderPresentationNotification"), Qt::LeftButton);
    EXPECT_FALSE(store->reminderSettings().showsDesktopCard);
    ASSERT_EQ(delivery.permissions.size(), 1u);
    auto* hint = child<QLabel>(view, "reminderPermissionHint");
    // The view has not been shown yet, so isVisible() would be false for every child; isHidden()
    // tells whether the label itself is hidden.
    EXPECT_TRUE(hint->isHidden());
    delivery.permissions[0](false);
    EXPECT_FALSE(hint->isHidden());
    EXPECT_EQ(hint->text(), *service.permissionHint());

    view.show();
    const QString pictures = QDir::current().filePath(QStringLiteral("pictures"));
    QDir().mkpath(pictures);
    ASSERT_TRUE(view.grab().save(pictures + QStringLiteral("/reminder-settings.png")));

    QTest::mouseClick(child<KavelButton>(view, "reminderPresentationCard"), Qt::LeftButton);
    EXPECT_TRUE(store->reminderSettings().showsDesktopCard);
    EXPECT_TRUE(hint->isHidden());
}

TEST_F(SettingsFixture, WithoutAServiceTheSwitchAndThePresentationChangeNothing)
{
    ReminderSettingsView view(*store, nullptr);
    QTest::mouseClick(child<QCheckBox>(view, "remindersEnabled"), Qt::LeftButton);
    EXPECT_FALSE(store->reminderSettings().enabled);
    // The click flips the check box on its own, so the view has to set it back to match the
    // unchanged store.
    EXPECT_FALSE(child<QCheckBox>(view, "remindersEnabled")->isChecked());
    EXPECT_TRUE(child<QLabel>(view, "reminderPermissionHint")->isHidden());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
