// The general, appearance, shortcut and references panes on the real widgets: each writes its
// owner at once, shows the owner's state back, and follows a language change.
#include "SettingsFixture.h"

#include "capture/quick/QuickCaptureController.h"
#include "foundation/l10n/AppLocalization.h"
#include "settings/ColorSwatch.h"
#include "settings/LoginItemSwitch.h"
#include "settings/MinuteTimeField.h"
#include "settings/ReferenceManagementRow.h"
#include "settings/ReferenceManagementView.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreReferences.h"
#include "store/WorklogStoreSheets.h"
#include "ui/appearance/AppAppearance.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/PageWheel.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::at;
using test::today;

// The login item as a test sets it: a change either takes or fails with a text.
class FakeLoginItem final : public LoginItemSwitch {
public:
    bool isEnabled() const override { return enabled; }
    std::optional<QString> errorMessage() const override { return error; }
    std::optional<Program> program() const override { return entry; }
    void setEnabled(bool value) override
    {
        // Takes over the planned outcome: a text makes the change fail, and an empty one also
        // clears the error of an earlier attempt.
        error = failure;
        if (!failure)
            enabled = value;
        // Sent after a failure as well, so a pane whose switch has already moved can return to the
        // state that really holds.
        Q_EMIT changed();
    }
    // Only counts and sends no signal, so a test can tell how often the pane asked for the
    // system's state.
    void refresh() override { ++refreshes; }

    // Tests write these fields directly. The pane learns of that only when the test also emits
    // changed().
    bool enabled = false;
    std::optional<QString> error;
    // The outcome the next setEnabled() will have, while error holds what the last one left
    // behind.
    std::optional<QString> failure;
    std::optional<Program> entry;
    int refreshes = 0;
};

// Grabs no real key: it answers with the status the test has set and drops the callback, so it
// never reports a press. A new status counts from the next grab() on.
class HeldKey final : public GlobalHotKey {
public:
    Status grab(Pressed) override { return status; }
    void release() override {}
    Status status = Status::registered;
};

class PanesTest : public test::SettingsFixture {
protected:
    FakeLoginItem loginItem;
};

TEST_F(PanesTest, TheLoginSwitchShowsWhatTheSystemHoldsAndAFailureInDanger)
{
    SettingsServices s = services();
    s.launchAtLogin = &loginItem;
    open(SettingsPane::general, s, true);
    // Opening the pane has read the system's state exactly once; the count at the end of the test
    // builds on this.
    EXPECT_EQ(loginItem.refreshes, 1);
    auto* toggle = find<QCheckBox>(QStringLiteral("launchAtLoginToggle"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(find<QLabel>(QStringLiteral("launchAtLoginStatus"))->text(), l10n(u"Autostart ist aus"));
    clickIndicator(find<QCheckBox>(QStringLiteral("launchAtLoginToggle")));
    EXPECT_TRUE(loginItem.enabled);
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(find<QLabel>(QStringLiteral("launchAtLoginStatus"))->text(), l10n(u"Autostart ist aktiv"));
    EXPECT_FALSE(showing(QStringLiteral("launchAtLoginError")));

    // The next click tries to switch off and fails. A check box unticks itself on a click, so
    // finding it ticked afterwards shows that the pane set it back from the login item.
    loginItem.failure = QStringLiteral("The autostart folder is read-only");
    clickIndicator(find<QCheckBox>(QStringLiteral("launchAtLoginToggle")));
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(showing(QStringLiteral("launchAtLoginError")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("launchAtLoginError"))->text(), *loginItem.failure);
    // Coming back to the pane reads the system's state again.
    click(QStringLiteral("settingsDataSection"));
    click(QStringLiteral("settingsGeneralSection"));
    // One read from opening and one from coming back; the visit to the data section adds none.
    EXPECT_EQ(loginItem.refreshes, 2);
}

// The pane says which program the entry starts, and that an entry whose program is gone starts
// nothing (its switch is off then).
TEST_F(PanesTest, TheLoginSwitchSaysWhatTheEntryStartsAndWhenThatIsGone)
{
    SettingsServices s = services();
    s.launchAtLogin = &loginItem;
    loginItem.enabled = true;
    // The second value decides the line shown: with false the pane names the program that starts,
    // with true it reports that the program is gone.
    loginItem.entry = LoginItemSwitch::Program{QStringLiteral("/usr/bin/kavelworklog"), false};
    open(SettingsPane::general, s, true);
    EXPECT_TRUE(showing(QStringLiteral("launchAtLoginProgram")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("launchAtLoginProgram"))->text(),
              l10n(u"Startet %@", {QStringLiteral("/usr/bin/kavelworklog")}));
    EXPECT_FALSE(showing(QStringLiteral("launchAtLoginStale")));

    // Plain field writes stand for a change made outside the pane, and the signal below makes it
    // read them.
    loginItem.enabled = false;
    loginItem.entry = LoginItemSwitch::Program{QStringLiteral("/home/u/build/kavelworklog"), true};
    Q_EMIT loginItem.changed();
    EXPECT_FALSE(find<QCheckBox>(QStringLiteral("launchAtLoginToggle"))->isChecked());
    EXPECT_FALSE(showing(QStringLiteral("launchAtLoginProgram")));
    EXPECT_TRUE(showing(QStringLiteral("launchAtLoginStale")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("launchAtLoginStale"))->text(),
              l10n(u"Der Autostart-Eintrag startet %@, das es nicht mehr gibt. Einschalten trägt diese App ein.",
                   {QStringLiteral("/home/u/build/kavelworklog")}));
    EXPECT_EQ(find<QLabel>(QStringLiteral("launchAtLoginStatus"))->text(), l10n(u"Autostart ist aus"));

    // With no entry at all there is no program to name, so both lines disappear.
    loginItem.entry.reset();
    Q_EMIT loginItem.changed();
    EXPECT_FALSE(showing(QStringLiteral("launchAtLoginProgram")));
    EXPECT_FALSE(showing(QStringLiteral("launchAtLoginStale")));
}

// A screen reader's toggle switches autostart as a click does, and the line below follows.
TEST_F(PanesTest, TheAccessibleToggleOfStartAtLoginSwitchesAutostart)
{
    SettingsServices s = services();
    s.launchAtLogin = &loginItem;
    open(SettingsPane::general, s, true);
    auto* toggle = find<QCheckBox>(QStringLiteral("launchAtLoginToggle"));
    ASSERT_NE(toggle, nullptr);
    // Acts through the interface that assistive technology uses, without any mouse event.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(toggle);
    ASSERT_NE(iface, nullptr);
    ASSERT_NE(iface->actionInterface(), nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), l10n(u"Bei Anmeldung starten"));
    // Qt carries this action out with QAbstractButton::toggle(), which emits toggled() but not
    // clicked(). A pane that listened to clicked() alone would move the box and leave autostart as
    // it was.
    iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(loginItem.enabled);
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(find<QLabel>(QStringLiteral("launchAtLoginStatus"))->text(), l10n(u"Autostart ist aktiv"));
    // The press action takes the other way, through a click, and switches off what the toggle
    // switched on.
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(loginItem.enabled);
    EXPECT_FALSE(iface->state().checked);
    EXPECT_EQ(find<QLabel>(QStringLiteral("launchAtLoginStatus"))->text(), l10n(u"Autostart ist aus"));
}

TEST_F(PanesTest, ChoosingALanguageRendersEverythingAgainAndStoresIt)
{
    // Starting from English makes the choice of Polish a real change, whatever language the
    // machine uses.
    const test::ScopedLanguage english(AppLanguage::en);
    open(SettingsPane::general);
    auto* language = find<QComboBox>(QStringLiteral("appLanguagePicker"));
    ASSERT_NE(language, nullptr);
    QStringList names;
    for (int i = 0; i < language->count(); ++i)
        names << language->itemText(i);
    // Each language is listed under its own name, so the list reads the same in every interface
    // language.
    EXPECT_EQ(names, (QStringList{QStringLiteral("English"), QStringLiteral("Deutsch"), QStringLiteral("Français"),
                                  QStringLiteral("Polski")}));
    const int polish = language->findData(QStringLiteral("pl"));
    language->setCurrentIndex(polish);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test sends it itself.
    Q_EMIT language->activated(polish);
    settle();
    EXPECT_EQ(AppLocalization::shared().language(), AppLanguage::pl);
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("settingsGeneralSection"))->text(), QStringLiteral("Ogólne"));
    // The expected text is looked up after the change and is therefore Polish too. The picker
    // found before the change is still in use below, so it has to survive the new rendering.
    EXPECT_EQ(find<QLabel>(QStringLiteral("launchAtLoginStatus"))->text(), l10n(u"Autostart ist aus"));
    EXPECT_EQ(language->currentText(), QStringLiteral("Polski"));
}

TEST_F(PanesTest, AWheelOverAChoiceScrollsThePageUnlessTheChoiceHasTheFocus)
{
    const test::ScopedLanguage english(AppLanguage::en);
    scrollPagesPastUnfocusedFields();
    // A wheel turned over a field that takes the focus from the wheel gives it the focus before
    // anything sees the turn, which then changes it: no field of a page takes the focus so, the
    // language choice included.
    for (SettingsPane pane : {SettingsPane::general, SettingsPane::appearance, SettingsPane::dictation}) {
        open(pane);
        if (pane == SettingsPane::general) {
            ASSERT_NE(view->findChild<QComboBox*>(QStringLiteral("appLanguagePicker")), nullptr);
        }
        for (QWidget* field : view->findChildren<QWidget*>()) {
            if ((qobject_cast<QComboBox*>(field) || qobject_cast<QAbstractSpinBox*>(field)) && field->isVisibleTo(view.get())) {
                // WheelFocus contains all bits of StrongFocus and one more, so the masked value is
                // compared with the whole of WheelFocus. A field with StrongFocus shares some of
                // its bits and still passes.
                EXPECT_NE(field->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus) << field->objectName().toStdString();
            }
        }
    }
    // The first choice that stands in a page taller than the window.
    QComboBox* choice = nullptr;
    QScrollArea* page = nullptr;
    // Which page is taller than the window depends on its content and the fonts, so the panes are
    // searched in turn instead of naming one.
    for (SettingsPane pane : {SettingsPane::general, SettingsPane::appearance, SettingsPane::workTime,
                              SettingsPane::capture, SettingsPane::calendar, SettingsPane::menuBar,
                              SettingsPane::dictation, SettingsPane::ai, SettingsPane::data}) {
        open(pane);
        for (QComboBox* combo : view->findChildren<QComboBox*>()) {
            if (!combo->isVisibleTo(view.get()))
                continue;
            // Climbs from the choice to the nearest scroll area that has something to scroll. One
            // with a maximum of 0 would not move under the wheel and prove nothing.
            for (QWidget* parent = combo->parentWidget(); parent && !page; parent = parent->parentWidget())
                if (auto* area = qobject_cast<QScrollArea*>(parent); area && area->verticalScrollBar()->maximum() > 0)
                    page = area;
            if (page) {
                choice = combo;
                break;
            }
        }
        if (choice)
            break;
    }
    ASSERT_NE(choice, nullptr);
    // With a single entry the wheel could change nothing, and the second half of the test would
    // have no meaning.
    ASSERT_GT(choice->count(), 1);
    const int chosen = choice->currentIndex();
    // A delta of 120 is one notch of a common mouse wheel. A negative delta scrolls down and moves
    // a choice to its next entry.
    const auto wheel = [choice](int delta) {
        const QPoint at = choice->rect().center();
        QWheelEvent event(at, choice->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(choice, &event);
        settle();
    };
    choice->clearFocus();
    wheel(-120);
    EXPECT_EQ(choice->currentIndex(), chosen) << choice->objectName().toStdString();
    // The page was at its top, so any value above 0 shows that the turn reached it past the
    // choice.
    EXPECT_GT(page->verticalScrollBar()->value(), 0);

    // With the focus on it, the wheel goes through its choices as before.
    QApplication::setActiveWindow(view->window());
    // A widget reports the focus only in the active window, which is why the window is activated
    // first.
    choice->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(choice->hasFocus());
    const int scrolled = page->verticalScrollBar()->value();
    // Turns to the side that has an entry left: with three entries, index 0 or 1 goes down to the
    // next, and index 2 goes up to the one before.
    wheel(chosen + 1 < choice->count() ? -120 : 120);
    EXPECT_NE(choice->currentIndex(), chosen);
    // The choice used the turn itself, so the page stays where the first turn had left it.
    EXPECT_EQ(page->verticalScrollBar()->value(), scrolled);
}

TEST_F(PanesTest, GuidedOnboardingWaitsWhileTheStoreIsBusy)
{
    open(SettingsPane::general);
    auto* onboarding = find<KavelButton>(QStringLiteral("settingsGuidedOnboarding"));
    ASSERT_NE(onboarding, nullptr);
    EXPECT_TRUE(onboarding->isEnabled());
    storeSheets(*store).setSearchPresented(true);
    storeDataOperations(*store).setDataOperationActive(true);
    settle();
    // Makes sure the store really counts as busy, so the disabled button below is not put down to
    // something else.
    ASSERT_TRUE(storeActivity(*store).busy());
    EXPECT_FALSE(onboarding->isEnabled());
    storeDataOperations(*store).setDataOperationActive(false);
    storeSheets(*store).setSearchPresented(false);
    settle();
    ASSERT_FALSE(storeActivity(*store).busy());
    click(QStringLiteral("settingsGuidedOnboarding"));
    // The click comes after the store is idle again, and the guide is asked for once.
    EXPECT_EQ(onboardings, 1);
}

TEST_F(PanesTest, TheAppearanceModeAndItsTimesAreWrittenAtOnceAndTheCurrentLookShown)
{
    // The clock is set before the appearance is made, since the scheduled mode works out the look
    // from the time of day.
    fixture.clock = at(today, 23);
    makeAppearance();
    open(SettingsPane::appearance);
    auto* mode = find<QComboBox>(QStringLiteral("appearanceMode"));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->currentData().toString(), QStringLiteral("dark"));
    // A fixed mode has no use for the times, so their fields stay hidden until the schedule is
    // chosen.
    EXPECT_FALSE(showing(QStringLiteral("appearanceLightStart")));
    mode->setCurrentIndex(mode->findData(QStringLiteral("scheduled")));
    // The activation is sent by hand because setting the index from code does not count as the
    // user's choice.
    Q_EMIT mode->activated(mode->currentIndex());
    settle();
    EXPECT_EQ(defaults.stringValue(AppAppearance::modeKey), QStringLiteral("scheduled"));
    auto* light = find<MinuteTimeField>(QStringLiteral("appearanceLightStart"));
    auto* dark = find<MinuteTimeField>(QStringLiteral("appearanceDarkStart"));
    ASSERT_TRUE(showing(QStringLiteral("appearanceLightStart")));
    EXPECT_EQ(light->text(), QStringLiteral("07:00"));
    EXPECT_EQ(dark->text(), QStringLiteral("19:00"));

    // Light from 20:00, dark from 06:00: at 23:00 it is light.
    light->setTime(QTime(20, 0));
    dark->setTime(QTime(6, 0));
    // Times are stored as minutes since midnight: 20:00 is 20 * 60 = 1200 and 06:00 is 6 * 60 =
    // 360. The light span therefore starts at a larger number than it ends and runs across
    // midnight.
    EXPECT_EQ(defaults.integerValue(AppAppearance::lightStartKey), 1200);
    EXPECT_EQ(defaults.integerValue(AppAppearance::darkStartKey), 360);
    EXPECT_EQ(find<QLabel>(QStringLiteral("appearanceCurrent"))->text(), l10n(u"Currently: ") + l10n(u"Light"));
    // Both times are now 20:00. The light span is empty, so it is dark at 23:00 and at every other
    // hour.
    dark->setTime(QTime(20, 0));
    EXPECT_EQ(find<QLabel>(QStringLiteral("appearanceCurrent"))->text(), l10n(u"Currently: ") + l10n(u"Dark"));
    EXPECT_TRUE(view->findChild<QLabel*>()->parent() != nullptr);
    bool matchingNote = false;
    // The note is recognised by its text among all labels, and only a visible one counts.
    for (QLabel* label : view->findChildren<QLabel*>())
        matchingNote |= label->isVisibleTo(view.get()) && label->text() == l10n(u"Matching times keep Dark Mode on all day.");
    EXPECT_TRUE(matchingNote);
}

TEST_F(PanesTest, TheShortcutSwitchWritesTheControllerAndShowsItsRegistrationError)
{
    auto key = std::make_unique<HeldKey>();
    // The controller takes over the key below. This pointer lets the test change the status
    // afterwards and is good only as long as the controller lives.
    HeldKey* held = key.get();
    QuickCaptureController capture(*store, &defaults, true, [this] { return fixture.clock; }, std::move(key), [] {},
                                   [](WorklogStore&, const PendingChange&, std::function<void()>) { return nullptr; });
    SettingsServices s = services();
    s.quickCapture = &capture;
    open(SettingsPane::capture, s, true);
    click(QStringLiteral("settingsShortcutSection"));
    auto* toggle = find<QCheckBox>(QStringLiteral("enableQuickCaptureShortcut"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isChecked());
    clickIndicator(toggle);
    // Switching off is stored at once and leaves no error, since no key is being asked for.
    EXPECT_EQ(defaults.boolValue(QuickCaptureController::enabledKey), false);
    EXPECT_FALSE(showing(QStringLiteral("quickCaptureRegistrationError")));
    held->status = GlobalHotKey::Status::taken;
    clickIndicator(toggle);
    // A key held by another program does not undo the user's choice: the switch stays on and the
    // error beside it explains why nothing happens.
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(showing(QStringLiteral("quickCaptureRegistrationError")));
    ASSERT_TRUE(capture.registrationError().has_value());
    EXPECT_EQ(find<QLabel>(QStringLiteral("quickCaptureRegistrationError"))->text(), *capture.registrationError());
    savePicture(*view, QStringLiteral("settings-shortcuts-taken-light"));

    // Where no program may hold a key, the switch is off and out of reach, and the text says how
    // to get one from the desktop.
    held->status = GlobalHotKey::Status::unsupported;
    // Enabling again asks for the key again even though the setting was already on, and so the new
    // status reaches the pane without a click.
    capture.setEnabled(true);
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(toggle->isEnabled());
    EXPECT_TRUE(showing(QStringLiteral("quickCaptureRegistrationError")));
    // Looks only for the command line option, the part a user has to copy exactly, so the sentence
    // around it may change.
    EXPECT_TRUE(find<QLabel>(QStringLiteral("quickCaptureRegistrationError"))->text().contains(u"--quick-capture"));
    savePicture(*view, QStringLiteral("settings-shortcuts-wayland-light"));
    held->status = GlobalHotKey::Status::registered;
    capture.setEnabled(true);
    // The locked switch is not final: once a grab succeeds, it can be used again and is on,
    // because the stored wish was never dropped.
    EXPECT_TRUE(toggle->isEnabled());
    EXPECT_TRUE(toggle->isChecked());

    // Without a controller the section has only its title.
    open(SettingsPane::capture);
    click(QStringLiteral("settingsShortcutSection"));
    // Checks that the controls do not exist, which is stricter than checking that they are hidden.
    EXPECT_EQ(find(QStringLiteral("enableQuickCaptureShortcut")), nullptr);
    EXPECT_EQ(find(QStringLiteral("openQuickCapture")), nullptr);
}

class ReferencesPaneTest : public test::SettingsFixture {
protected:
    void SetUp() override
    {
        // The base class comes first, because the lines below already use its store.
        SettingsFixture::SetUp();
        WorklogDays days;
        // References are taken from the titles, so these four blocks give three projects and one
        // person. Alpha stands in two blocks, which is why a rename reports two entries, and the
        // two numbered projects differ in case and digits to test the sorting.
        days[test::dayKey(today)] = {titled(1, "Kickoff #[Projekt 10]"), titled(2, "Planung #[projekt 2] mit @[Ana]"),
                                     titled(3, "Review #[Alpha]"), titled(4, "Notes #[Alpha]")};
        store->setDays(days);
        open(SettingsPane::references);
    }
    static TimeBlock titled(int n, const char* title)
    {
        // Each block lasts 50 minutes and starts on its own hour: number 1 runs from 540 to 590,
        // 09:00 to 09:50, and number 2 starts at 600. They never overlap, and the order by time is
        // the order by number.
        TimeBlock b = test::block(n, 480 + n * 60, 530 + n * 60);
        b.title = QString::fromUtf8(title);
        return b;
    }
    QStringList rows() const
    {
        // Goes through the references of the kind the pane shows, in the store's order, and reads
        // the name from each row. A reference without a row is left out, so it shows up as a name
        // missing from the list.
        QStringList names;
        auto* pane = view->findChild<ReferenceManagementView*>();
        for (const WorklogReference& r : storeReferences(*store).references(pane->kind()))
            if (pane->row(r.id()))
                names << pane->row(r.id())->nameField()->text();
        return names;
    }
    ReferenceManagementRow* row(const char* id) const
    {
        // An id is # for a project or @ for a person, followed by the name in lower case, as in
        // #alpha. A missing row is reported here and returned as null, so callers that go on to
        // use it check first.
        ReferenceManagementRow* found = view->findChild<ReferenceManagementView*>()->row(QString::fromUtf8(id));
        EXPECT_NE(found, nullptr) << id;
        return found;
    }
};

TEST_F(ReferencesPaneTest, TagsArePeopleAreListedByNameAsAFileBrowserSortsThem)
{
    // Case is ignored and digits count as numbers, so 2 comes before 10. Comparing character by
    // character would put Projekt 10 in front of projekt 2.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("projekt 2"), QStringLiteral("Projekt 10")}));
    click(QStringLiteral("referencePeopleTab"));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Ana")});
    ASSERT_NE(row("@ana"), nullptr);
    // Colours belong to projects only, so a person's row has no swatches.
    EXPECT_TRUE(row("@ana")->findChildren<ColorSwatch*>().isEmpty());
    // Without entries there are no titles to take references from, and the pane has to show its
    // empty state instead of old rows.
    store->setDays({});
    settle();
    EXPECT_TRUE(showing(QStringLiteral("referencesEmpty")));
}

TEST_F(ReferencesPaneTest, ARenameLeavesASafetyCopyAndReportsTheChangedEntries)
{
    ReferenceManagementRow* alpha = row("#alpha");
    ASSERT_NE(alpha, nullptr);
    auto* rename = alpha->findChild<KavelButton*>(QStringLiteral("renameReference-#alpha"));
    ASSERT_NE(rename, nullptr);
    // The field still holds the stored name, so there is nothing to rename.
    EXPECT_FALSE(rename->isEnabled());
    alpha->nameField()->setFocus();
    alpha->nameField()->selectAll();
    QTest::keyClicks(alpha->nameField(), QStringLiteral("   "));
    EXPECT_FALSE(rename->isEnabled());
    // Return reaches the rename although the button is disabled. It is refused there with a
    // message instead of storing a blank name.
    QTest::keyClick(alpha->nameField(), Qt::Key_Return);
    EXPECT_EQ(find<QLabel>(QStringLiteral("referenceEditMessage"))->text(), l10n(u"Der Name darf nicht leer sein."));

    alpha->nameField()->selectAll();
    // Outer spaces go and inner runs shrink to one, so this becomes Beta Release with the id #beta
    // release.
    QTest::keyClicks(alpha->nameField(), QStringLiteral("  Beta   Release "));
    EXPECT_TRUE(rename->isEnabled());
    QTest::mouseClick(rename, Qt::LeftButton);
    settle();
    // Blocks 3 and 4 carry the tag, hence the 2.
    EXPECT_EQ(find<QLabel>(QStringLiteral("referenceEditMessage"))->text(), l10n(u"Name in %@ Einträgen geändert.", {QStringLiteral("2")}));
    ASSERT_NE(row("#beta release"), nullptr);
    EXPECT_EQ(row("#beta release")->nameField()->text(), QStringLiteral("Beta Release"));
    // Index 2 is the third block of the day. Only the text inside the tag has changed, and the
    // words around it stay.
    EXPECT_EQ(storeDayQueries(*store).blocks(at(today, 12))[2].title, QStringLiteral("Review #[Beta Release]"));
    QStringList copies;
    for (const QString& path : backup->available())
        copies << QFileInfo(path).fileName();
    // One copy for the whole rename, not one for each changed entry, and none from the refused
    // blank name before it.
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(copies[0].startsWith(QString::fromUtf8("Vor-Verweisänderung-")));
    // The copy holds the data as they were before.
    const BackupDocument before = BackupService::read(backup->available().front());
    // The old title in the copy proves that it was written before the entries were changed.
    EXPECT_EQ(before.snapshot.days.begin()->second[2].title, QStringLiteral("Review #[Alpha]"));
}

TEST_F(ReferencesPaneTest, ASwatchStoresTheTagsColourOnceAndNeutralRemovesIt)
{
    ReferenceManagementRow* alpha = row("#alpha");
    ASSERT_NE(alpha, nullptr);
    // Looks the swatch up again on each use, so no pointer to one is kept across a click that may
    // rebuild the row.
    auto swatch = [alpha](const char* token) {
        return alpha->findChild<ColorSwatch*>(QStringLiteral("referenceColor-#alpha-") + QString::fromLatin1(token));
    };
    ASSERT_NE(swatch("moss"), nullptr);
    // No colour has been stored for this tag yet, and neutral stands for that.
    EXPECT_TRUE(swatch("neutral")->isSelected());
    QTest::mouseClick(swatch("moss"), Qt::LeftButton);
    settle();
    EXPECT_EQ(storeReferences(*store).referenceColor({ReferenceKind::project, QStringLiteral("Alpha")}),
              ReferenceColorToken::moss);
    EXPECT_TRUE(swatch("moss")->isSelected());
    EXPECT_FALSE(swatch("neutral")->isSelected());
    EXPECT_EQ(find<QLabel>(QStringLiteral("referenceEditMessage"))->text(), l10n(u"Farbe gespeichert."));
    // The message of the first click is cleared, so one that appears after the second click can
    // only come from that click.
    storeReferences(*store).setReferenceEditMessage(std::nullopt);
    QTest::mouseClick(swatch("moss"), Qt::LeftButton);
    settle();
    // Choosing the colour that is already set changes nothing and therefore reports nothing.
    EXPECT_FALSE(showing(QStringLiteral("referenceEditMessage")));
    QTest::mouseClick(swatch("neutral"), Qt::LeftButton);
    settle();
    // Neutral is not stored as a colour of its own: the entry is removed, and the tag is as it was
    // at the start.
    EXPECT_EQ(storeReferences(*store).referenceColor({ReferenceKind::project, QStringLiteral("Alpha")}), std::nullopt);
    EXPECT_TRUE(swatch("neutral")->isSelected());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
