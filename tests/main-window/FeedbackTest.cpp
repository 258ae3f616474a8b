// The status banners, the reminder banner, the action toast and the completion badge.
#include "WindowFixture.h"

#include "main-window/ActionFeedbackView.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreReminders.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSettingsRequests.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreUndo.h"
#include "support/WidgetLookup.h"
#include "foundation/l10n/CountText.h"
#include "main-window/EntryCompletionBadge.h"
#include "ui/controls/PlainButton.h"
#include "main-window/ReminderBanner.h"
#include "main-window/SectionContent.h"
#include "main-window/TimelineContent.h"
#include "ui/controls/ToneLabel.h"
#include "main-window/WindowFooter.h"
#include "persistence/BackupService.h"
#include "persistence/DatabaseWorklogPersistence.h"
#include "store/WorklogStoreBackups.h"

#include <QEnterEvent>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace std::chrono_literals;
using test::at;
using test::block;
using test::berlin;
using test::dayKey;
using test::StoreFixture;
using test::today;

// Drives a whole ContentView over a real store and checks what it tells the user: banners, toast
// and badge. A test puts the store into a state or clicks a widget by its object name, calls
// settle() so that the window catches up, and then checks both the widget and the store behind it.
// Time does not pass by itself: fixture.clock gives the time of day, and countdowns.advance()
// moves the timeouts on. Tests that build a new store drop the view first, because the view is
// built on a reference to the store.
class FeedbackTest : public test::WindowFixture {
protected:
    // An undoable action: a block of today removed.
    void removeABlock()
    {
        // The two blocks touch at 600 but do not overlap. Removing the first leaves one behind,
        // which later steps of several tests remove to get a second action.
        putBlocks(today, {block(1, 540, 600), block(2, 600, 660)});
        storeBlockEdits(*store).removeBlock(storeBlockEdits(*store).blocks().front().id);
        settle();
    }
    void enter(QWidget* widget)
    {
        // The event is sent straight to the widget, so the result does not depend on where the
        // real pointer stands.
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(widget, &event);
    }
    void leave(QWidget* widget)
    {
        // Leave has no event class of its own in Qt; a plain QEvent with the type is what a widget
        // receives.
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &event);
    }
};

// Walks one storage failure from the first failed save to the retry that succeeds, with an
// ordinary status standing beside it. The two banners must be independent: dismissing the status
// leaves the storage banner for the later steps.
TEST_F(FeedbackTest, BothBannersShowTheStoreTextsStorageFirstAndTheirButtonsCallTheStore)
{
    // Set before the window opens, yet no banner is expected at first: the failure comes to light
    // when flushPersistence() tries to save the block put in below.
    fixture.persistence->saveFailure = QStringLiteral("disk full");
    open();
    EXPECT_FALSE(showing(QStringLiteral("persistenceErrorBanner")));
    EXPECT_FALSE(showing(QStringLiteral("statusBanner")));
    putBlocks(today, {block(1, 540, 600)});
    storeSaving(*store).flushPersistence();
    storeBanners(*store).setStatusMessage(QStringLiteral("No gap fits."));
    settle();
    ASSERT_TRUE(showing(QStringLiteral("persistenceErrorBanner")));
    ASSERT_TRUE(showing(QStringLiteral("statusBanner")));
    // Both banners must be showing before this, or their positions would say nothing. The smaller
    // y is the higher one, so the storage failure stands above the status.
    EXPECT_LT(find(QStringLiteral("persistenceErrorBanner"))->y(), find(QStringLiteral("statusBanner"))->y());
    EXPECT_EQ(find<QLabel>(QStringLiteral("persistenceErrorText"))->text(),
              *storeBanners(*store).persistenceErrorMessage());
    EXPECT_EQ(find<QLabel>(QStringLiteral("statusMessageText"))->text(), QStringLiteral("No gap fits."));
    // The pictures go beside the test program, for a person to look at. mkpath(".") creates the
    // folder itself and also succeeds when it is there already, so the tests can share it in any
    // order.
    QDir pictures(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
    ASSERT_TRUE(pictures.mkpath(QStringLiteral(".")));
    ASSERT_TRUE(view->grab(QRect(0, 0, 1280, 200)).save(pictures.filePath(QStringLiteral("banners.png"))));

    click(QStringLiteral("statusMessageDismiss"));
    EXPECT_FALSE(storeBanners(*store).statusMessage().has_value());
    EXPECT_FALSE(showing(QStringLiteral("statusBanner")));

    // The button changes nothing about the failure; it leads to the data settings. One click must
    // open them exactly once.
    click(QStringLiteral("persistenceBackup"));
    EXPECT_TRUE(storeSettingsRequests(*store).requestDataSettings());
    EXPECT_EQ(settingsOpened, 1);

    // A retry that still fails keeps the banner; one that saves removes it.
    click(QStringLiteral("persistenceRetry"));
    EXPECT_TRUE(showing(QStringLiteral("persistenceErrorBanner")));
    // With the failure taken away the next retry can save. The store's message and the banner are
    // checked separately, since a hidden banner could still leave the message set.
    fixture.persistence->saveFailure.reset();
    click(QStringLiteral("persistenceRetry"));
    EXPECT_FALSE(storeBanners(*store).persistenceErrorMessage().has_value());
    EXPECT_FALSE(showing(QStringLiteral("persistenceErrorBanner")));
}

// A status written from the catalogue is shown in the language of the moment: a switch while it
// stands renders it anew.
TEST_F(FeedbackTest, TheStatusBannerFollowsALanguageSwitch)
{
    // The window is opened before the language is chosen, so it goes through a switch to German
    // before the message is even set.
    open();
    const test::ScopedLanguage german(AppLanguage::de);
    // The message is handed over as a catalogue entry, not as finished text. A plain string, as in
    // the test above, would have nothing left to translate after the switch.
    storeBanners(*store).setStatusMessage(l10nMessage(u"Sicherung wiederhergestellt."));
    settle();
    EXPECT_EQ(find<QLabel>(QStringLiteral("statusMessageText"))->text(), QStringLiteral("Sicherung wiederhergestellt."));
    AppLocalization::shared().setLanguage(AppLanguage::pl);
    settle();
    EXPECT_EQ(find<QLabel>(QStringLiteral("statusMessageText"))->text(), test::rendered(u"Sicherung wiederhergestellt."));
    // Guards the check before it: if the Polish catalogue lacked this text, the rendered text
    // could fall back to the German one and that comparison would pass without any translation.
    EXPECT_NE(find<QLabel>(QStringLiteral("statusMessageText"))->text(), QStringLiteral("Sicherung wiederhergestellt."));
}

// What the store file keeps set aside has a banner of its own, above the passing status: another
// status comes and goes beside it, and only its own dismissal hides it.
TEST_F(FeedbackTest, TheSetAsideBannerStaysBesideTheStatusUntilItIsDismissed)
{
    const QString file = QStringLiteral("/home/anna/.local/share/KavelWorklog/KavelWorklog-06.store");
    // An empty log that loads without error, so that the set-aside counts alone are what the
    // window has to report.
    fixture.persistence->stored = WorklogSnapshot{};
    // The numbers come back in the expected text below: 3 entries, 2 day details and 1 setting,
    // with the file named in the first sentence.
    fixture.persistence->setAside = SetAsideEntries{3, 2, file, false, 1};
    QDir pictures(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
    ASSERT_TRUE(pictures.mkpath(QStringLiteral(".")));
    for (const AppLanguage language : {AppLanguage::de, AppLanguage::fr}) {
        SCOPED_TRACE(toText(language).toStdString());
        test::ScopedLanguage scoped(language);
        // The view goes before the store it refers to is replaced. The new store loads the same
        // set-aside counts again, so the second language starts with the banner undismissed.
        view.reset();
        store = fixture.make();
        open();
        ASSERT_TRUE(showing(QStringLiteral("setAsideBanner")));
        // Three sentences joined by single spaces, one for each count. The number goes in twice,
        // once as the count and once as the text that fills the placeholder. Using 3, 2 and 1
        // makes the last sentence run with a count of one.
        EXPECT_EQ(find<QLabel>(QStringLiteral("setAsideText"))->text(),
                  l10nCount(u"%@ Einträge liegen an einem Tag, den die App nicht einordnen kann. Sie bleiben "
                            u"unverändert in %@ und werden nicht angezeigt.",
                            3, {QStringLiteral("3"), file}) +
                      u' ' +
                      l10nCount(u"Ebenso %@ Tagesangaben (entfernte Kalendertermine, eigene Arbeitszeiten eines "
                                u"Tages), die dort unverändert bleiben und nicht angewandt werden.",
                                2, {QStringLiteral("2")}) +
                      u' ' +
                      l10nCount(u"Ebenso %@ Einstellungen (Arbeitszeitpläne, gespeicherte Statistikansichten), die "
                                u"dort unverändert bleiben und nicht angewandt werden.",
                                1, {QStringLiteral("1")}));
        storeBanners(*store).setStatusMessage(QStringLiteral("No gap fits."));
        settle();
        ASSERT_TRUE(showing(QStringLiteral("statusBanner")));
        EXPECT_LT(find(QStringLiteral("setAsideBanner"))->y(), find(QStringLiteral("statusBanner"))->y());
        ASSERT_TRUE(view->grab(QRect(0, 0, 1280, 200))
                        .save(pictures.filePath(QStringLiteral("set-aside-%1.png").arg(toText(language)))));
        // Three ways for a status to go: dismissed by its button, replaced by another, and cleared
        // by the store. The set-aside banner must outlast them together.
        click(QStringLiteral("statusMessageDismiss"));
        storeBanners(*store).setStatusMessage(QStringLiteral("Sicherung wiederhergestellt."));
        storeBanners(*store).setStatusMessage(std::nullopt);
        settle();
        EXPECT_TRUE(showing(QStringLiteral("setAsideBanner")));
    }

    click(QStringLiteral("setAsideDismiss"));
    EXPECT_FALSE(storeBanners(*store).setAsideNotice());
    EXPECT_FALSE(showing(QStringLiteral("setAsideBanner")));
    // A later change and save must not bring the dismissed banner back, although the entries are
    // still set aside in the persistence.
    putBlocks(today, {block(1, 540, 600)});
    storeSaving(*store).flushPersistence();
    settle();
    EXPECT_FALSE(showing(QStringLiteral("setAsideBanner")));
}

// A log too large for a backup file says once, when its backups first become copies of the store,
// why they did: in a banner of its own that the status said after it leaves standing, and not again
// in a later session whose backup folder holds copies already.
TEST_F(FeedbackTest, TheStoreCopyBannerIsSaidOnceAndStaysBesideTheStatus)
{
    // Holds both the store file and the backup folder, and is deleted with its contents when the
    // test ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TimeBlock longNote = block(1, 480, 540);
    // The note alone has as many characters as the limit allows for the file. The rest of the
    // document comes on top, so a backup file of this log cannot fit.
    longNote.note = QString(qsizetype(BackupService::maximumFileSize), u'n');
    const WorklogSnapshot stored = StoreFixture::storedForm({{dayKey(today), {longNote}}});
    const QString path = dir.filePath(QStringLiteral("log.store"));
    // Writes the large log to disk before a session exists. The object is a temporary and is gone
    // after this statement; the sessions below open the file through persistence objects of their
    // own.
    DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, path).save(stored);
    // One service for both sessions, so that the second one finds the copy made in the first.
    auto service = std::make_shared<BackupService>(dir.filePath(QStringLiteral("backups")));
    // Stands for one start of the app: a new store and a new window over the same file, backup
    // folder and defaults. What is remembered between two calls therefore has to come from those,
    // not from the window.
    const auto session = [&] {
        view.reset();
        store = std::make_unique<WorklogStore>(
            fixture.clock, Calendar(berlin), fixture.calendarService,
            std::make_shared<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), false, path),
            WorklogInitialContent::empty, false, true, service, &fixture.defaults, fixture.environment());
        open();
    };
    // What the banners above the day say, whichever band says it.
    const auto said = [this] {
        QStringList texts;
        // Goes through the labels of the whole window, not just the banners, so the checks below
        // ask whether a text is contained and do not compare the full list. isVisibleTo() leaves
        // out labels inside a hidden banner.
        for (const QLabel* label : view->findChildren<QLabel*>())
            if (label->isVisibleTo(view.get()) && !label->text().isEmpty())
                texts.append(label->text());
        return texts;
    };
    const QString banner = l10n(u"Das Arbeitsjournal ist für eine Sicherungsdatei zu groß geworden (höchstens 32 MiB). "
                                u"Sicherungen werden deshalb als Kopien der Datenbank im Sicherungsordner abgelegt; "
                                u"sie lassen sich unter Daten & Sicherung wie gewohnt wiederherstellen.");

    // The restore's safety backup is the folder's first copy; the restore's own status follows it.
    session();
    // Opening a log that is too large is not enough for the notice; the first copy has to be made.
    EXPECT_FALSE(said().contains(banner));
    storeBackups(*store).restore(BackupDocument::make(stored, std::nullopt, at(today, 7)));
    settle();
    // Makes sure that a backup was really written. Without it a missing banner could mean that
    // there was simply nothing to tell.
    ASSERT_EQ(service->available().size(), 1);
    EXPECT_TRUE(said().contains(banner)) << said().join(u'|').toStdString();
    EXPECT_TRUE(said().contains(l10n(u"Sicherung wiederhergestellt."))) << said().join(u'|').toStdString();
    QDir pictures(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
    ASSERT_TRUE(pictures.mkpath(QStringLiteral(".")));
    ASSERT_TRUE(view->grab(QRect(0, 0, 1280, 200)).save(pictures.filePath(QStringLiteral("store-copies.png"))));
    // The status goes first and the copy notice must stay; then its own button takes it away. In
    // the other order the test could not show that the two are independent.
    click(QStringLiteral("statusMessageDismiss"));
    EXPECT_TRUE(said().contains(banner));
    click(QStringLiteral("storeCopyDismiss"));
    EXPECT_FALSE(said().contains(banner));

    // The next day's session keeps its daily backup as a copy beside the first: nothing is said.
    fixture.clock = at(today.addDays(1), 9);
    session();
    // Gives the new day something to save, so that the flush goes through a save and with it the
    // daily backup.
    putBlocks(today.addDays(1), {block(2, 540, 600)});
    storeSaving(*store).flushPersistence();
    settle();
    // The count of two proves that a further backup was made in this session, and the next check
    // that the front one is a copy of the store. Only then does the silence after it mean
    // anything.
    ASSERT_EQ(service->available().size(), 2);
    EXPECT_TRUE(BackupService::isStoreCopy(service->available().front()));
    EXPECT_FALSE(said().contains(banner)) << said().join(u'|').toStdString();
}

// A store that trying again cannot open (another program's database, a newer version's store)
// shows its banner without the retry; any other failed load keeps it.
TEST_F(FeedbackTest, OnlyAFailureThatARetryCanMendOffersTheRetry)
{
    for (const bool lasting : {true, false}) {
        SCOPED_TRACE(lasting);
        // Both failure fields are set before fixture.make() builds the new store, so the store
        // meets the failure when it loads.
        view.reset();
        fixture.persistence->loadFailure = QStringLiteral("refused");
        fixture.persistence->loadFailureLasting = lasting;
        store = fixture.make();
        open();
        ASSERT_TRUE(showing(QStringLiteral("persistenceErrorBanner")));
        EXPECT_TRUE(showing(QStringLiteral("persistenceBackup")));
        // The backup button is there either way; the retry alone depends on the kind of failure.
        // With lasting true it must be hidden, with false it must show.
        EXPECT_EQ(showing(QStringLiteral("persistenceRetry")), !lasting);
    }
}

// Runs the reminder notice through three settings and compares the buttons offered and the calls
// they cause.
TEST_F(FeedbackTest, TheReminderBannerFollowsTheSettingsAndCallsTheService)
{
    OpenSlot slot;
    slot.startMinute = 540;
    slot.endMinute = 600;
    // The first row has reminders on and the desktop card on, so the window stays silent. The
    // second has the card off, so the banner takes over and offers to pause for today. The third
    // has reminders off: the banner shows whatever the card setting says and offers to enable them
    // instead of pausing. The buttons and calls of a row stand in the same order, because the
    // buttons are clicked in that order.
    const struct {
        bool enabled;
        bool desktopCard;
        bool shown;
        std::vector<const char*> buttons;
        std::vector<QString> calls;
    } cases[] = {
        {true, true, false, {}, {}},
        {true, false, true, {"reminderAction", "reminderSnooze", "reminderPauseToday"},
         {QStringLiteral("open"), QStringLiteral("snooze"), QStringLiteral("pauseToday")}},
        {false, true, true, {"reminderAction", "reminderEnable", "reminderSnooze"},
         {QStringLiteral("open"), QStringLiteral("enabled:1"), QStringLiteral("snooze")}},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enabled << c.desktopCard);
        // The recorder is shared by the rows; without clearing it, the calls of the second row
        // would be compared again in the third.
        reminders.calls.clear();
        // Starts from the settings in force and changes two fields, so the others keep their
        // values.
        ReminderSettings settings = storeReminders(*store).reminderSettings();
        settings.enabled = c.enabled;
        settings.showsDesktopCard = c.desktopCard;
        storeReminders(*store).setReminderSettings(settings);
        storeReminders(*store).setReminderNotice(ReminderDecision{test::dayKey(today), slot});
        settle();
        EXPECT_EQ(showing(QStringLiteral("reminderBanner")), c.shown);
        if (!c.shown)
            continue;
        // The slot is given in minutes of the day: 540 is 9 times 60, hence 09:00, and 600 is
        // 10:00.
        EXPECT_EQ(find<ToneLabel>(QStringLiteral("reminderSpan"))->text(), QStringLiteral("09:00–10:00"));
        EXPECT_EQ(showing(QStringLiteral("reminderOff")), !c.enabled);
        // These two buttons take turns between the rows, so they are checked for absence as well
        // as presence. The names are compared as QLatin1String because comparing two const char
        // pointers with == would compare addresses.
        for (const char* name : {"reminderEnable", "reminderPauseToday"}) {
            const bool expected = std::find_if(c.buttons.begin(), c.buttons.end(), [&](const char* b) {
                                      return QLatin1String(b) == QLatin1String(name);
                                  }) != c.buttons.end();
            EXPECT_EQ(showing(QString::fromLatin1(name)), expected) << name;
        }
        // The later clicks need the banner to stay up after the earlier ones: the service here
        // records the calls, and the notice remains in the store.
        for (const char* name : c.buttons)
            click(QString::fromLatin1(name));
        EXPECT_EQ(reminders.calls, c.calls);
    }
    // Any busy state hides it.
    storePendingChanges(*store).beginEntry(QStringLiteral("Draft"), 600, 660);
    settle();
    EXPECT_FALSE(showing(QStringLiteral("reminderBanner")));
}

// The toast of a saved or changed entry stands clear of the reminder notice and its buttons, and
// goes back to its own place once the notice is gone.
TEST_F(FeedbackTest, TheToastNeverCoversTheReminderNotice)
{
    // Reminders on and the desktop card off is a combination that brings the notice into the
    // window, as the table in the test above shows.
    ReminderSettings settings = storeReminders(*store).reminderSettings();
    settings.enabled = true;
    settings.showsDesktopCard = false;
    storeReminders(*store).setReminderSettings(settings);
    open();
    removeABlock();
    QWidget* toast = find(QStringLiteral("actionFeedback"));
    ASSERT_TRUE(toast && toast->isVisible());
    // The toast's place without a notice, kept to compare with at the end.
    const QRect alone = toast->geometry();
    // Gives a widget's rectangle in the coordinates of the view, so that widgets with different
    // parents can be compared, less the margins that hold its shadow. Shadows may overlap, the
    // cards may not.
    const auto card = [this](QWidget* widget, QMargins shadow) {
        return QRect(widget->mapTo(view.get(), QPoint(0, 0)), widget->size()).marginsRemoved(shadow);
    };
    OpenSlot slot;
    slot.startMinute = 575;
    slot.endMinute = 610;
    storeReminders(*store).setReminderNotice(ReminderDecision{test::dayKey(today), slot});
    settle();
    QWidget* banner = find(QStringLiteral("reminderBanner"));
    ASSERT_TRUE(showing(QStringLiteral("reminderBanner")));
    ASSERT_TRUE(toast->isVisible());
    const QRect notice = card(banner, QMargins(14, 14, 14, 18));
    EXPECT_FALSE(card(toast, QMargins(12, 12, 12, 15)).intersects(notice));
    // Stricter than the card check: the toast's full rectangle, shadow included, has to miss the
    // buttons, since even an empty margin lying over a button could take its clicks.
    for (const char* control : {"reminderAction", "reminderSnooze", "reminderPauseToday"})
        EXPECT_FALSE(toast->geometry().intersects(card(find(QString::fromLatin1(control)), {}))) << control;
    // Giving way to the notice must not push the toast out of the top of the window.
    EXPECT_GE(toast->y(), 0);
    QDir pictures(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
    ASSERT_TRUE(pictures.mkpath(QStringLiteral(".")));
    ASSERT_TRUE(view->grab().save(pictures.filePath(QStringLiteral("toast-above-reminder.png"))));

    storeReminders(*store).setReminderNotice(std::nullopt);
    settle();
    EXPECT_EQ(toast->geometry(), alone);
}

// Follows one toast through its countdown, with a pause in the middle, up to the point where the
// store's feedback is cleared as well.
TEST_F(FeedbackTest, TheToastDisappearsSixSecondsAfterItWasLastLeftAlone)
{
    open();
    removeABlock();
    ASSERT_NE(view->toast(), nullptr);
    EXPECT_TRUE(view->toast()->isVisible());
    // The announcement names the action and then the undo button, so that someone who hears the
    // toast learns that the action can be taken back.
    EXPECT_EQ(view->toast()->announcement(),
              WorklogActionFeedback::label(WorklogActionFeedback::Kind::deleted) + QStringLiteral(". ") +
                  l10n(u"Rückgängig"));
    // One millisecond short of six seconds, so a toast that ends too early is caught here.
    countdowns.advance(5999ms);
    settle();
    ASSERT_NE(view->toast(), nullptr);

    // The pointer over it pauses the countdown; leaving starts the full six seconds again.
    enter(view->toast());
    // Far longer than the countdown; an unpaused toast, with one millisecond left, would be long
    // gone.
    countdowns.advance(20s);
    settle();
    ASSERT_NE(view->toast(), nullptr);
    leave(view->toast());
    // 5 s and then 1 s make the full six. Had the countdown gone on from where it was paused, the
    // remaining millisecond would have run out in the first step.
    countdowns.advance(5s);
    settle();
    ASSERT_NE(view->toast(), nullptr);
    countdowns.advance(1s);
    settle();
    EXPECT_EQ(view->toast(), nullptr);
    EXPECT_FALSE(storeUndo(*store).actionFeedback().has_value());
}

// Tells two things apart: the moment the view and the store give up the toast, and the moment its
// widget is destroyed. A fade lies between the two.
TEST_F(FeedbackTest, ATimedOutToastFadesUnlessMotionIsReducedAndACloseNeverFades)
{
    for (bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        ContentViewServices s = services();
        // Captures the loop value by copy, so the window keeps the answer it was built with.
        s.reduceMotion = [reduce] { return reduce; };
        view.reset();
        store = fixture.make();
        view = std::make_unique<ContentView>(*store, s);
        view->resize(1280, 800);
        view->show();
        removeABlock();
        // A QPointer turns null when the widget is destroyed, which a plain pointer would not
        // show.
        QPointer<ActionFeedbackView> toast = view->toast();
        ASSERT_NE(toast, nullptr);
        countdowns.advance(ActionFeedbackView::countdown);
        // No settle() before these checks: the view and the store let go of the toast as soon as
        // the countdown ends, with or without a fade.
        EXPECT_EQ(view->toast(), nullptr);
        EXPECT_FALSE(storeUndo(*store).actionFeedback().has_value());
        if (reduce) {
            settle();
            EXPECT_EQ(toast, nullptr);
        } else {
            // The widget lives on for the fade, carried by a graphics effect. It is disabled
            // meanwhile, so its undo button can no longer act on feedback that the store has
            // already dropped.
            ASSERT_NE(toast, nullptr);
            EXPECT_NE(toast->graphicsEffect(), nullptr);
            EXPECT_FALSE(toast->isEnabled());
        }
    }
    // The close button takes it away at once.
    ContentViewServices s = services();
    // Motion has to be allowed here, or a toast that goes at once would prove nothing about the
    // close button.
    s.reduceMotion = [] { return false; };
    view = std::make_unique<ContentView>(*store, s);
    view->resize(1280, 800);
    view->show();
    // The last pass of the loop left one of its two blocks in the store, and this removes it to
    // get a new toast.
    storeBlockEdits(*store).removeBlock(storeBlockEdits(*store).blocks().front().id);
    settle();
    QPointer<ActionFeedbackView> toast = view->toast();
    ASSERT_NE(toast, nullptr);
    click(QStringLiteral("actionFeedbackDismiss"));
    EXPECT_EQ(toast, nullptr);
}

// Keyboard focus has to pause the toast just as the pointer does, and a second action must not
// inherit the time already used by the first.
TEST_F(FeedbackTest, TheUndoButtonsFocusPausesAndANewActionStartsAFreshToast)
{
    open();
    removeABlock();
    ASSERT_NE(view->toast(), nullptr);
    // Sent directly to the button, so that the pause can be tested without the window being active
    // on the desktop.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(view->toast()->undoButton(), &in);
    EXPECT_TRUE(view->toast()->paused());
    countdowns.advance(30s);
    settle();
    ASSERT_NE(view->toast(), nullptr);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(view->toast()->undoButton(), &out);

    // Uses up four of the six seconds before the second action comes.
    countdowns.advance(4s);
    const QUuid first = storeUndo(*store).actionFeedback()->id;
    storeBlockEdits(*store).removeBlock(storeBlockEdits(*store).blocks().front().id);
    settle();
    ASSERT_NE(view->toast(), nullptr);
    EXPECT_NE(view->toast()->feedback().id, first);
    // Nine seconds after the first toast went on, but five after the second began. A countdown
    // carried over would have ended by now; the last second completes the new one.
    countdowns.advance(5s);
    settle();
    EXPECT_NE(view->toast(), nullptr);
    countdowns.advance(1s);
    settle();
    EXPECT_EQ(view->toast(), nullptr);
}

// Three actions follow one another here. The undo brings back two blocks, which is just enough for
// the two removals after it.
TEST_F(FeedbackTest, UndoAndCloseEndTheToastAtOnceAndAnOverlayKeepsItAway)
{
    open();
    removeABlock();
    click(QStringLiteral("actionFeedbackUndo"));
    EXPECT_EQ(storeBlockEdits(*store).blocks().size(), 2U);
    EXPECT_EQ(view->toast(), nullptr);

    storeBlockEdits(*store).removeBlock(storeBlockEdits(*store).blocks().front().id);
    settle();
    click(QStringLiteral("actionFeedbackDismiss"));
    EXPECT_EQ(view->toast(), nullptr);
    EXPECT_FALSE(storeUndo(*store).actionFeedback().has_value());

    storeBlockEdits(*store).removeBlock(storeBlockEdits(*store).blocks().front().id);
    // Set before settle(), so the window meets the new feedback and the open report together. The
    // feedback stays in the store, and the toast therefore appears once the report closes.
    storeSheets(*store).setReportPresented(true);
    settle();
    EXPECT_EQ(view->toast(), nullptr);
    storeSheets(*store).setReportPresented(false);
    settle();
    EXPECT_NE(view->toast(), nullptr);
}

// The badge goes in two steps, first the time it is shown and then its fade, and the store keeps
// the completion until the second step is over.
TEST_F(FeedbackTest, TheBadgeStandsOverTheStorageTextAndDismissesItselfAfterItsTimes)
{
    open();
    WindowFooter& footer = *view->sectionContent()->timelineLayer()->footer();
    // Sets the completion in the store directly, without entering a block, so that nothing but the
    // badge changes.
    WorklogStoreProbe::acknowledgeEntry(*store, true, fixture.clock);
    settle();
    ASSERT_NE(footer.badge(), nullptr);
    EXPECT_TRUE(footer.badge()->isShown());
    // The text is made transparent and not hidden, so the label is still there beneath the badge.
    EXPECT_TRUE(find<ToneLabel>(QStringLiteral("footerStorage"))->isTransparent());
    countdowns.advance(EntryCompletionBadge::shownFor);
    settle();
    ASSERT_NE(footer.badge(), nullptr);
    // The badge has begun to fade but still exists. Clearing the completion at this point would
    // cut the fade short.
    EXPECT_FALSE(footer.badge()->isShown());
    EXPECT_TRUE(storeUndo(*store).entryCompletion().has_value());
    countdowns.advance(EntryCompletionBadge::fadeOut);
    settle();
    EXPECT_FALSE(storeUndo(*store).entryCompletion().has_value());
    EXPECT_EQ(footer.badge(), nullptr);
    EXPECT_FALSE(find<ToneLabel>(QStringLiteral("footerStorage"))->isTransparent());

    // A second completion replaces the badge, and the old one's countdown never dismisses it.
    WorklogStoreProbe::acknowledgeEntry(*store, false, fixture.clock);
    settle();
    const QUuid first = storeUndo(*store).entryCompletion()->id;
    countdowns.advance(1s);
    WorklogStoreProbe::acknowledgeEntry(*store, false, fixture.clock);
    settle();
    const QUuid second = storeUndo(*store).entryCompletion()->id;
    ASSERT_NE(first, second);
    EXPECT_EQ(footer.badge()->completion().id, second);
    EXPECT_DOUBLE_EQ(footer.badge()->fillOpacity(), 0.16);
    // 1.6 s after the first completion but 0.6 s after the second. The id shows that the one still
    // standing is the second.
    countdowns.advance(600ms);
    settle();
    EXPECT_EQ(storeUndo(*store).entryCompletion()->id, second);
}

// The badge's text is longer in some languages than the storage text it stands over ("Przeniesiono
// do dziennika"): it shows whole in every language, at the window's smallest width too.
TEST_F(FeedbackTest, TheBadgeShowsWholeInEveryLanguage)
{
    open(QSize(920, 680));
    WindowFooter& footer = *view->sectionContent()->timelineLayer()->footer();
    for (const AppLanguage language : {AppLanguage::en, AppLanguage::de, AppLanguage::fr, AppLanguage::pl}) {
        const test::ScopedLanguage scoped(language);
        // Both kinds of completion are tried, since their badges may need different widths.
        for (const bool complete : {false, true}) {
            SCOPED_TRACE(testing::Message() << toText(language).toStdString() << (complete ? " complete" : ""));
            WorklogStoreProbe::acknowledgeEntry(*store, complete, fixture.clock);
            settle();
            ASSERT_NE(footer.badge(), nullptr);
            // A badge narrower than its size hint would have its text cut off.
            EXPECT_GE(footer.badge()->width(), footer.badge()->sizeHint().width());
            // geometry() is relative to the badge's parent, so it is moved by the parent's place
            // in the footer before the two are compared.
            EXPECT_TRUE(footer.rect().contains(footer.badge()->geometry().translated(
                footer.badge()->parentWidget()->mapTo(&footer, QPoint()))));
        }
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
