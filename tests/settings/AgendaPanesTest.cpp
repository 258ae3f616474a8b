// The menu-bar pane and the meetings tab on the real widgets inside the Settings window, over a
// real agenda service with in-memory defaults and a notification server that answers when told.
#include "SettingsAgendaFixture.h"

#include "foundation/l10n/AppLocalization.h"
#include "settings/MenuBarSettingsView.h"
#include "ui/palette/Palette.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// The tests change a setting from one side and check it on the other: a click has to reach the
// service and the stored defaults, and a change in the service has to reach the widgets. settle()
// comes between such a change and the check wherever the widgets need time to follow.
class AgendaPanesTest : public test::SettingsAgendaFixture {
protected:
    // Set before a test body opens a window, so the panes are built in German and can be compared
    // with German texts.
    test::ScopedLanguage german{AppLanguage::de};

    void openMenuBar() { openWithAgenda(SettingsPane::menuBar); }
    // The meetings are a section inside the calendar pane, so it takes a click after opening to
    // reach them.
    void openMeetings()
    {
        openWithAgenda(SettingsPane::calendar);
        click(QStringLiteral("settingsMeetingsSection"));
    }
    // An option's object name is the picker's name, a hyphen and the stored value, as in
    // menuBarDisplayModePicker-worklog. The click goes through the button, so the pane's own
    // handling is tested too.
    void choose(const QString& picker, const QString& value)
    {
        clickIndicator(find<QRadioButton>(picker + u'-' + value));
    }
    // Finds a box by its visible text, for boxes looked up without an object name. The text has to
    // be in the language shown at the time; otherwise the result is null.
    QCheckBox* checkBox(const QString& text) const
    {
        for (QCheckBox* box : view->findChildren<QCheckBox*>()) {
            if (box->text() == text)
                return box;
        }
        return nullptr;
    }
    // A label counts only if it is visible relative to the settings window, so the same text on a
    // hidden page is passed over, whether or not the window itself is on screen.
    bool showingText(const QString& text) const
    {
        for (QLabel* label : view->findChildren<QLabel*>()) {
            if (label->text() == text && label->isVisibleTo(view.get()))
                return true;
        }
        return false;
    }
};

// Picks each mode in turn and follows it through the service, the defaults and the button. The
// rotation group belongs to the worklog and smart modes, and the caption to smart alone.
TEST_F(AgendaPanesTest, TheRotationGroupFollowsTheDisplayModeAndTheModeIsStoredByItsCaseName)
{
    openMenuBar();
    const struct {
        const char* mode;
        bool rotation;
        bool caption;
    } cases[] = {{"nextMeeting", false, false}, {"worklog", true, false}, {"appName", false, false},
                 {"smart", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        choose(QStringLiteral("menuBarDisplayModePicker"), QString::fromLatin1(c.mode));
        EXPECT_EQ(toText(agenda().menuBarDisplayMode()), QString::fromLatin1(c.mode));
        EXPECT_EQ(agendaDefaults.value(MeetingAgendaService::displayModeKey).toString(), QString::fromLatin1(c.mode));
        EXPECT_TRUE(find<QRadioButton>(QStringLiteral("menuBarDisplayModePicker-") + QString::fromLatin1(c.mode))
                        ->isChecked());
        EXPECT_EQ(showing(QStringLiteral("menuBarRotationPicker")), c.rotation);
        EXPECT_EQ(showing(QStringLiteral("menuBarDailyFactsToggle")), c.rotation);
        EXPECT_EQ(showing(QStringLiteral("menuBarSmartCaption")), c.caption);
    }
    // A change made elsewhere shows at once.
    agenda().setMenuBarDisplayMode(MenuBarDisplayMode::appName);
    settle();
    EXPECT_TRUE(find<QRadioButton>(QStringLiteral("menuBarDisplayModePicker-appName"))->isChecked());
    EXPECT_FALSE(showing(QStringLiteral("menuBarRotationPicker")));
}

TEST_F(AgendaPanesTest, TheRotationPickerListsTheCurrentIntervalInItsSortedPlaceUntilAStandardOneIsPicked)
{
    using V = std::vector<std::int64_t>;
    EXPECT_EQ(MenuBarSettingsView::rotationChoices(30), (V{15, 30, 60}));
    EXPECT_EQ(MenuBarSettingsView::rotationChoices(15), (V{15, 30, 60}));
    // 45 is not one of the standard intervals, so it is added between 30 and 60. 30 and 15 are
    // already in the list and are not listed twice.
    EXPECT_EQ(MenuBarSettingsView::rotationChoices(45), (V{15, 30, 45, 60}));

    // Stored before the pane opens, so the odd interval comes in from the defaults, as one saved
    // earlier would.
    agendaDefaults.setValue(MeetingAgendaService::rotationSecondsKey, 45);
    openMenuBar();
    auto* picker = find<QComboBox>(QStringLiteral("menuBarRotationPicker"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(values(picker), (std::vector<qint64>{15, 30, 45, 60}));
    EXPECT_EQ(picker->currentData().toLongLong(), 45);
    EXPECT_EQ(picker->currentText(), QStringLiteral("Alle 45 Sekunden"));
    pick(picker, 30);
    EXPECT_EQ(agenda().menuBarRotationSeconds(), 30);
    EXPECT_EQ(agendaDefaults.value(MeetingAgendaService::rotationSecondsKey).toLongLong(), 30);
    // 45 was listed only because it was the current value; once 30 is picked the list shrinks back
    // to the standard three.
    EXPECT_EQ(values(picker), (std::vector<qint64>{15, 30, 60}));
    EXPECT_EQ(picker->currentData().toLongLong(), 30);
}

TEST_F(AgendaPanesTest, TogglesAndTheTimeFormatWriteTheServiceAndShowItsValues)
{
    openMenuBar();
    QCheckBox* facts = find<QCheckBox>(QStringLiteral("menuBarDailyFactsToggle"));
    QCheckBox* titles = checkBox(l10n(u"Titel von Einträgen und Terminen anzeigen"));
    auto* format = find<QComboBox>(QStringLiteral("menuTimeFormatPicker"));
    ASSERT_TRUE(facts && titles && format);
    EXPECT_TRUE(facts->isChecked());
    EXPECT_TRUE(titles->isChecked());
    EXPECT_EQ(format->currentText(), QStringLiteral("24 Stunden"));

    clickIndicator(facts);
    clickIndicator(titles);
    EXPECT_FALSE(agenda().showsDailyFacts());
    EXPECT_FALSE(agenda().showsTitles());
    // The value is compared as a QVariant, not through toBool(): a key that was never written
    // gives an invalid variant, which toBool() would also turn into false.
    EXPECT_EQ(agendaDefaults.value(MeetingAgendaService::showsDailyFactsKey), QVariant(false));
    EXPECT_EQ(agendaDefaults.value(MeetingAgendaService::showsTitlesKey), QVariant(false));
    ASSERT_EQ(format->count(), 2);
    EXPECT_EQ(format->itemText(1), QStringLiteral("12 Stunden (AM/PM)"));
    format->setCurrentIndex(1);
    // Setting the index in code does not send activated, which Qt keeps for a choice made by the
    // user. The test sends it itself, after the index has been set.
    Q_EMIT format->activated(1);
    settle();
    EXPECT_FALSE(agenda().uses24HourTime());
    EXPECT_EQ(agendaDefaults.value(MeetingAgendaService::uses24HourTimeKey), QVariant(false));

    // The way back: the service is changed directly and the widgets have to follow without a
    // click.
    agenda().setShowsTitles(true);
    agenda().setUses24HourTime(true);
    settle();
    EXPECT_TRUE(titles->isChecked());
    EXPECT_EQ(format->currentIndex(), 0);
}

// The minutes stay within 0 to 30 and outlive a change of action; the stepper itself is only
// hidden and shown.
TEST_F(AgendaPanesTest, TheStepperShowsOnlyForTheAutomaticActionAndKeepsItsMinutes)
{
    openMeetings();
    EXPECT_TRUE(find<QRadioButton>(QStringLiteral("meetingStartActionPicker-none"))->isChecked());
    EXPECT_FALSE(showing(QStringLiteral("meetingAutomaticLeadMinutes")));
    choose(QStringLiteral("meetingStartActionPicker"), QStringLiteral("automatic"));
    EXPECT_EQ(agenda().startAction(), MeetingStartAction::automatic);
    EXPECT_EQ(agendaDefaults.value(MeetingAgendaService::startActionKey).toString(), QStringLiteral("automatic"));
    ASSERT_TRUE(showing(QStringLiteral("meetingAutomaticLeadMinutes")));
    auto* stepper = find<QSpinBox>(QStringLiteral("meetingAutomaticLeadMinutes"));
    EXPECT_EQ(stepper->text(), QStringLiteral("0"));
    // Already at the lower end, so a step down changes nothing.
    stepper->stepDown();
    EXPECT_EQ(agenda().automaticLeadMinutes(), 0);
    // 35 steps are more than the range holds, so the value has to stop at 30, and the service has
    // to store that limit and not a higher count.
    for (int i = 0; i < 35; ++i)
        stepper->stepUp();
    EXPECT_EQ(agenda().automaticLeadMinutes(), 30);
    EXPECT_EQ(agendaDefaults.value(MeetingAgendaService::automaticLeadMinutesKey).toLongLong(), 30);
    stepper->stepDown();
    EXPECT_EQ(agenda().automaticLeadMinutes(), 29);

    choose(QStringLiteral("meetingStartActionPicker"), QStringLiteral("sound"));
    EXPECT_FALSE(showing(QStringLiteral("meetingAutomaticLeadMinutes")));
    EXPECT_EQ(agenda().automaticLeadMinutes(), 29);
    choose(QStringLiteral("meetingStartActionPicker"), QStringLiteral("automatic"));
    EXPECT_TRUE(showing(QStringLiteral("meetingAutomaticLeadMinutes")));
    // The same stepper is read again after being hidden and shown; it still holds the 29 set
    // before the sound action was chosen.
    EXPECT_EQ(stepper->value(), 29);
}

// Choosing the notification action asks for permission, and the hint depends on the answer, which
// the test gives by hand.
TEST_F(AgendaPanesTest, ARefusedPermissionShowsTheHintUntilAnActionWithoutNotificationsIsChosen)
{
    // Requests are now kept as callbacks in pendingPermissions instead of being answered, so the
    // state before the answer can be checked: no hint yet.
    notifications.answersAtOnce = false;
    openMeetings();
    choose(QStringLiteral("meetingStartActionPicker"), QStringLiteral("notification"));
    EXPECT_EQ(notifications.permissionRequests, 1);
    EXPECT_FALSE(showing(QStringLiteral("meetingNotificationHint")));
    ASSERT_EQ(notifications.pendingPermissions.size(), 1u);
    // Calling the stored callback with false refuses the permission.
    notifications.pendingPermissions.back()(false);
    settle();
    ASSERT_TRUE(showing(QStringLiteral("meetingNotificationHint")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("meetingNotificationHint"))->text(), *agenda().notificationHint());
    // The chosen action stays.
    EXPECT_TRUE(find<QRadioButton>(QStringLiteral("meetingStartActionPicker-notification"))->isChecked());

    for (const char* quiet : {"none", "sound"}) {
        SCOPED_TRACE(quiet);
        choose(QStringLiteral("meetingStartActionPicker"), QStringLiteral("notification"));
        notifications.pendingPermissions.back()(false);
        settle();
        ASSERT_TRUE(showing(QStringLiteral("meetingNotificationHint")));
        // Counted before the switch, so the check after it shows that neither quiet action asks
        // for permission.
        const int asked = notifications.permissionRequests;
        choose(QStringLiteral("meetingStartActionPicker"), QString::fromLatin1(quiet));
        EXPECT_FALSE(showing(QStringLiteral("meetingNotificationHint")));
        EXPECT_EQ(notifications.permissionRequests, asked);
    }
}

// A refusal is not final. The hint has to go after the tab was left and shown again, without the
// action being chosen a second time.
TEST_F(AgendaPanesTest, TheHintIsLookedAtAgainWhenTheTabShows)
{
    notifications.answersAtOnce = false;
    openMeetings();
    choose(QStringLiteral("meetingStartActionPicker"), QStringLiteral("notification"));
    notifications.pendingPermissions.back()(false);
    settle();
    ASSERT_TRUE(showing(QStringLiteral("meetingNotificationHint")));
    // The notification server has started meanwhile.
    notifications.answersAtOnce = true;
    notifications.allowed = true;
    // Goes to the other section and back, since it is showing the meetings section that makes the
    // pane look at the permission again.
    click(QStringLiteral("settingsCalendarSourceTab"));
    click(QStringLiteral("settingsMeetingsSection"));
    settle();
    EXPECT_FALSE(showing(QStringLiteral("meetingNotificationHint")));
    // The service has dropped its hint as well; the pane is not merely hiding a label.
    EXPECT_FALSE(agenda().notificationHint());
}

TEST_F(AgendaPanesTest, TheHintFollowsTheLanguageAndGoesOnceNotificationsAreAllowed)
{
    notifications.answersAtOnce = false;
    openMeetings();
    choose(QStringLiteral("meetingStartActionPicker"), QStringLiteral("notification"));
    notifications.pendingPermissions.back()(false);
    settle();
    auto* hint = find<QLabel>(QStringLiteral("meetingNotificationHint"));
    ASSERT_TRUE(showing(QStringLiteral("meetingNotificationHint")));
    // Kept from before the switch, so the later comparison shows that the text really changed.
    // Comparing with l10n() alone would also pass if the translation were the same as the German.
    const QString inGerman = hint->text();
    // The fixture's language scope sets English again at its end.
    AppLocalization::shared().setLanguage(AppLanguage::en);
    settle();
    ASSERT_TRUE(showing(QStringLiteral("meetingNotificationHint")));
    EXPECT_EQ(hint->text(), l10n(u"Mitteilungen sind nicht erlaubt. Bitte in den macOS-Systemeinstellungen aktivieren."));
    EXPECT_NE(hint->text(), inGerman);
    notifications.answersAtOnce = true;
    notifications.allowed = true;
    click(QStringLiteral("settingsCalendarSourceTab"));
    click(QStringLiteral("settingsMeetingsSection"));
    settle();
    EXPECT_FALSE(showing(QStringLiteral("meetingNotificationHint")));
}

TEST_F(AgendaPanesTest, BothViewsFollowTheLanguageButTheProviderNamesStay)
{
    // The smart mode shows the rotation group, whose texts are checked below.
    agenda().setMenuBarDisplayMode(MenuBarDisplayMode::smart);
    openMenuBar();
    EXPECT_TRUE(showingText(QStringLiteral("Wechselintervall")));
    EXPECT_EQ(find<QRadioButton>(QStringLiteral("menuBarDisplayModePicker-worklog"))->text(),
              QStringLiteral("Nur Arbeitsstatus"));
    {
        // The fixture's language scope sets English again at its end.
        AppLocalization::shared().setLanguage(AppLanguage::en);
        settle();
        EXPECT_TRUE(showingText(l10n(u"Wechselintervall")));
        // Makes sure that the two languages differ here; otherwise the check before it would pass
        // on a label that never changed.
        EXPECT_NE(l10n(u"Wechselintervall"), QStringLiteral("Wechselintervall"));
        EXPECT_EQ(find<QRadioButton>(QStringLiteral("menuBarDisplayModePicker-worklog"))->text(),
                  title(MenuBarDisplayMode::worklog));
        // The texts inside the combo box are translated too, with the interval put into the
        // placeholder.
        EXPECT_EQ(find<QComboBox>(QStringLiteral("menuBarRotationPicker"))->currentText(),
                  l10n(u"Alle %@ Sekunden", {QStringLiteral("15")}));
        EXPECT_NE(checkBox(l10n(u"Tagesfakten anzeigen")), nullptr);
    }
    // The language scope does nothing until the test ends, so German is set again by hand before
    // the meetings pane is compared with German texts.
    AppLocalization::shared().setLanguage(AppLanguage::de);
    openMeetings();
    const QString providers = find<QLabel>(QStringLiteral("meetingLinkProviders"))->text();
    EXPECT_TRUE(showingText(QStringLiteral("Beim Start eines Kalendertermins")));
    {
        AppLocalization::shared().setLanguage(AppLanguage::fr);
        settle();
        EXPECT_TRUE(showingText(l10n(u"Beim Start eines Kalendertermins")));
        EXPECT_FALSE(showingText(QStringLiteral("Beim Start eines Kalendertermins")));
        EXPECT_EQ(find<QRadioButton>(QStringLiteral("meetingStartActionPicker-sound"))->text(),
                  title(MeetingStartAction::sound));
        // The provider names are the one text compared with its earlier value, which must be the
        // same in French.
        EXPECT_EQ(find<QLabel>(QStringLiteral("meetingLinkProviders"))->text(), providers);
    }
}

// Uses the plain open(), which hands over no agenda, and then takes the same way to the meetings
// section. The sections can still be opened, but the settings widgets are never built.
TEST_F(AgendaPanesTest, WithoutTheAgendaBothPanesStayEmpty)
{
    open(SettingsPane::menuBar);
    EXPECT_EQ(find(QStringLiteral("menuBarSettings")), nullptr);
    click(QStringLiteral("settingsCalendarSection"));
    click(QStringLiteral("settingsMeetingsSection"));
    EXPECT_EQ(find(QStringLiteral("meetingSettings")), nullptr);
}

TEST_F(AgendaPanesTest, PicturesInBothLooks)
{
    // The automatic action is set first, so the minutes stepper is in the meetings pictures as
    // well.
    agenda().changeStartAction(MeetingStartAction::automatic);
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        SCOPED_TRACE(toText(look).toStdString());
        openMenuBar();
        // The look is set on the window after each opening, and settle() lets it take effect
        // before the picture is taken.
        view->setPalette(Palette::qtPalette(look));
        settle();
        ASSERT_TRUE(showing(QStringLiteral("menuBarSettings")));
        savePicture(*view, QStringLiteral("settings-menu-bar-") + toText(look));
        openMeetings();
        view->setPalette(Palette::qtPalette(look));
        settle();
        // Stops before saving if the pane is not showing, so no picture of an empty window is left
        // behind.
        ASSERT_TRUE(showing(QStringLiteral("meetingSettings")));
        savePicture(*view, QStringLiteral("settings-meetings-") + toText(look));
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
