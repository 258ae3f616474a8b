/*
 * Drives the AI settings pane as a user would, with clicks and typed keys, on a real controller
 * whose engines, keyring, model files and online key check are fakes. A test sets up the fakes,
 * opens the pane, acts on widgets found by object name, lets the event loop run until the
 * controller has settled, and then reads labels and buttons. Steps that take time can be held open
 * and ended by the test, so the states in between are checked too. Pictures of many states are
 * saved along the way, and a last test covers the separate notice on where text is processed.
 */
#include "ai/views/AIModelView.h"

#include "AIViewPictures.h"
#include "ai/support/AIFakes.h"
#include "ai/views/AIProcessingNotice.h"
#include "support/TestSupport.h"
#include "support/WidgetLookup.h"
#include "ui/controls/KavelButton.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <limits>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace kavel::test;

// The fake key check does not look at the key it gets: whether this one is accepted depends on the
// validator's outcome alone.
const QString goodKey = QStringLiteral("sk-test-0123456789abcdef");

// The rig is a base class, so tests reach the fakes (credentials, validator, files, engine)
// directly and can change them before or after the pane is opened.
struct AIModelViewTest : ::testing::Test, ControllerRig {
    ScopedLanguage language{AppLanguage::de};
    // Members go before base classes on destruction, so the controller is gone before the rig's
    // gate and defaults, to which it was given plain pointers. The view is declared after the
    // controller and therefore goes before it.
    std::unique_ptr<LocalAIController> controller;
    std::unique_ptr<AIModelView> view;

    // Fakes that should shape the first display must be set before this call: make() waits for the
    // controller's refresh, and the pane is then built on what that found.
    void open(std::optional<TextAIProvider> provider = std::nullopt, LocalAIHardware hardware = capableHardware)
    {
        controller = make(provider, hardware);
        view = std::make_unique<AIModelView>(*controller);
        showInLook(*view, AppearanceLook::light);
    }
    QString text(const char* name) const { return namedChild<QLabel>(*view, QString::fromLatin1(name)).text(); }
    bool shown(const char* name) const { return shownIn(*view, QString::fromLatin1(name)); }
    bool enabled(const char* name) const { return namedChild(*view, QString::fromLatin1(name)).isEnabled(); }
    // Sends a mouse click to the widget instead of calling its slot, so a disabled button does not
    // react, just as for a user.
    void click(const char* name) { QTest::mouseClick(&namedChild(*view, QString::fromLatin1(name)), Qt::LeftButton); }
};

TEST_F(AIModelViewTest, WithoutAKeyTheCloudSectionAsksForOne)
{
    // No provider is passed and the defaults are fresh, so the first two checks also pin that the
    // cloud section is the one shown when nothing was chosen.
    open();
    EXPECT_TRUE(shown("aiOpenAISettings"));
    EXPECT_FALSE(shown("aiLocalSettings"));
    EXPECT_EQ(text("aiAPIKeyStatus"), rendered(u"API-Key fehlt · KI deaktiviert"));
    EXPECT_FALSE(shown("aiAPIKeyVerify"));
    EXPECT_FALSE(shown("aiAPIKeyRemove"));
    EXPECT_TRUE(shown("aiAvailabilityHint"));
    // Inside the AI settings the hint points at the field above, not at the settings themselves.
    EXPECT_EQ(text("aiAvailabilityHint"), rendered(u"Trage oben einen OpenAI-API-Key ein, um die KI zu verwenden."));
    EXPECT_NE(text("aiAvailabilityHint"), OpenAIServiceError::missingKey().description());
    // Only white space is no key.
    auto& field = namedChild<QLineEdit>(*view, QStringLiteral("aiAPIKey"));
    EXPECT_EQ(field.echoMode(), QLineEdit::Password);
    QTest::keyClicks(&field, QStringLiteral("   "));
    EXPECT_FALSE(enabled("aiAPIKeySave"));
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        showInLook(*view, look);
        savePicture(*view, QStringLiteral("ai-model-openai-missing-") + toText(look));
    }
}

TEST_F(AIModelViewTest, SavingAKeyChecksItWithEverythingDisabledThenEmptiesTheField)
{
    open();
    // The check's future stays open until the test finishes it, which keeps the controller busy
    // long enough to look at the pane in between.
    validator.hold = true;
    auto& field = namedChild<QLineEdit>(*view, QStringLiteral("aiAPIKey"));
    QTest::keyClicks(&field, goodKey);
    ASSERT_TRUE(enabled("aiAPIKeySave"));
    click("aiAPIKeySave");
    EXPECT_TRUE(shown("aiAPIKeyChecking"));
    // The key check has its own progress line; the general busy line must not appear beside it.
    EXPECT_FALSE(shown("aiBusy"));
    // Each of these could change the provider, the model or the key under the running check.
    for (const char* control : {"aiProvider-openai", "aiProvider-local", "aiOpenAIModel", "aiAPIKey", "aiAPIKeySave"})
        EXPECT_FALSE(enabled(control)) << control;
    showInLook(*view, AppearanceLook::light);
    savePicture(*view, QStringLiteral("ai-model-openai-checking-light"));

    // Finishing without an exception means the key was accepted. The fake keyring answers at once
    // here, so the check and the save that follows both end within the wait below.
    validator.held->finish();
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !controller->busy(); }));
    // One more turn of the event loop, so that updates still queued when busy() turned false reach
    // the pane before its labels are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(credentials->key, goodKey);
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_TRUE(shown("aiAPIKeyFeedback"));
    EXPECT_EQ(text("aiAPIKeyStatus"), rendered(u"API-Key gespeichert"));
    EXPECT_TRUE(shown("aiAPIKeyVerify"));
    EXPECT_TRUE(shown("aiAPIKeyRemove"));
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        showInLook(*view, look);
        savePicture(*view, QStringLiteral("ai-model-openai-saved-") + toText(look));
    }

    // A refused key stays in the field, with the reason.
    validator.hold = false;
    validator.outcome = OpenAIServiceError::http(401);
    QTest::keyClicks(&field, QStringLiteral("sk-another-key-0000000"));
    click("aiAPIKeySave");
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !controller->busy(); }));
    EXPECT_EQ(field.text(), QStringLiteral("sk-another-key-0000000"));
    EXPECT_TRUE(shown("aiError"));
    EXPECT_EQ(text("aiError"), OpenAIServiceError::http(401).description());
}

TEST_F(AIModelViewTest, ARejectedStoredKeyIsShownAsSuchWithItsButtons)
{
    // Stored before the pane opens, so this is a key from earlier that the online check refuses,
    // not one just typed.
    credentials->key = goodKey;
    validator.outcome = OpenAIServiceError::http(401);
    open();
    click("aiAPIKeyVerify");
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return controller->apiKeyRejected(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(text("aiAPIKeyStatus"), rendered(u"Key abgelehnt · KI deaktiviert"));
    // A rejected key is still in the keyring, so it can be checked again or removed; the buttons
    // go by what is stored and not by whether it is accepted.
    EXPECT_TRUE(shown("aiAPIKeyVerify"));
    EXPECT_TRUE(shown("aiAPIKeyRemove"));

    // No wait follows: the fake removes the key within the call, and the pane is expected to have
    // followed by the time the click returns.
    click("aiAPIKeyRemove");
    EXPECT_EQ(text("aiAPIKeyStatus"), rendered(u"API-Key fehlt · KI deaktiviert"));
    EXPECT_TRUE(shown("aiAvailabilityHint"));
    EXPECT_TRUE(credentials->key.isEmpty());
}

// The keyring may take its time: the pane shows what it waits for, and every control that could
// start something else stays off until it answered.
TEST_F(AIModelViewTest, SavingAndRemovingTheKeyShowTheirProgressWhileTheKeyringAnswers)
{
    open();
    // Holds the keyring and not the validator: the online check passes at once, and the save then
    // waits in answerHeld until the test runs it.
    credentials->hold = true;
    QTest::keyClicks(&namedChild<QLineEdit>(*view, QStringLiteral("aiAPIKey")), goodKey);
    click("aiAPIKeySave");
    QCoreApplication::processEvents();
    ASSERT_TRUE(credentials->answerHeld) << "the key went to the keyring";
    // Shared by the save and the removal: the same progress line appears for both with a different
    // text, and the controls that could start something else are off.
    const auto waitsFor = [&](const char16_t* progress) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown("aiAPIKeyChecking"));
        EXPECT_EQ(text("aiAPIKeyProgress"), rendered(progress));
        EXPECT_FALSE(shown("aiBusy"));
        for (const char* control : {"aiProvider-openai", "aiProvider-local", "aiOpenAIModel", "aiAPIKey"})
            EXPECT_FALSE(enabled(control)) << control;
    };
    waitsFor(u"API-Key wird gespeichert …");
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        showInLook(*view, look);
        savePicture(*view, QStringLiteral("ai-model-openai-saving-") + toText(look));
    }
    // Takes the held answer out and leaves the member empty before running it. When answerHeld is
    // set again later, a new step must have reached the keyring.
    std::exchange(credentials->answerHeld, {})();
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !controller->busy(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown("aiAPIKeyChecking"));
    EXPECT_TRUE(shown("aiAPIKeyFeedback"));
    EXPECT_EQ(text("aiAPIKeyStatus"), rendered(u"API-Key gespeichert"));

    // A keyring that gives up: its message, and the key stays.
    credentials->removeFailure = OpenAIServiceError::keychain(4);
    click("aiAPIKeyRemove");
    ASSERT_TRUE(credentials->answerHeld);
    waitsFor(u"API-Key wird entfernt …");
    EXPECT_FALSE(enabled("aiAPIKeyVerify"));
    EXPECT_FALSE(enabled("aiAPIKeyRemove"));
    std::exchange(credentials->answerHeld, {})();
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !controller->busy(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown("aiAPIKeyChecking"));
    EXPECT_EQ(text("aiError"), OpenAIServiceError::keychain(4).description());
    // A failed answer skips the step that clears the key, so the status still reports it as saved
    // beside the error.
    EXPECT_EQ(text("aiAPIKeyStatus"), rendered(u"API-Key gespeichert"));

    // Clears the failure but leaves hold on, so the second removal waits for the test as well and
    // then succeeds.
    credentials->removeFailure.reset();
    click("aiAPIKeyRemove");
    std::exchange(credentials->answerHeld, {})();
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !controller->busy(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(text("aiAPIKeyStatus"), rendered(u"API-Key fehlt · KI deaktiviert"));
    EXPECT_FALSE(shown("aiAPIKeyFeedback"));
    // The message of the failed first attempt has to go once the second one succeeds.
    EXPECT_FALSE(shown("aiError"));
}

// The pane shows the key as it is now: a key that went away takes its success line along.
TEST_F(AIModelViewTest, AKeyThatGoesAwayTakesItsSuccessLineAlong)
{
    open();
    QTest::keyClicks(&namedChild<QLineEdit>(*view, QStringLiteral("aiAPIKey")), goodKey);
    click("aiAPIKeySave");
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !controller->busy(); }));
    QCoreApplication::processEvents();
    ASSERT_TRUE(shown("aiAPIKeyFeedback"));

    // The keyring went away, or the key was removed elsewhere.
    credentials->key.clear();
    // Clearing the fake's key tells nobody. The callback registered through watchPresence() has to
    // be run by hand, after the key has changed, so that whoever reacts finds the new state.
    credentials->presenceChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(text("aiAPIKeyStatus"), rendered(u"API-Key fehlt · KI deaktiviert"));
    EXPECT_FALSE(shown("aiAPIKeyFeedback"));
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        showInLook(*view, look);
        savePicture(*view, QStringLiteral("ai-model-openai-key-gone-") + toText(look));
    }
}

TEST_F(AIModelViewTest, LeavingThePanelDuringACheckCancelsItAndForgetsTheKey)
{
    open();
    validator.hold = true;
    QTest::keyClicks(&namedChild<QLineEdit>(*view, QStringLiteral("aiAPIKey")), goodKey);
    click("aiAPIKeySave");
    // Hiding stands for leaving the pane; the save is still in its online check, so the key has
    // not reached the keyring.
    view->hide();
    // The validator kept a copy of the token it was given. That copy reports the cancellation too,
    // which is how a running check learns of it.
    EXPECT_TRUE(validator.lastCancellation.isCancelled());
    // The check still ends as a success after the cancel. The late approval must not store the
    // key, and the cancel must not show up as an error.
    validator.held->finish();
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !controller->busy(); }));
    EXPECT_TRUE(credentials->key.isEmpty());
    EXPECT_EQ(controller->error(), std::nullopt);
    view->show();
    EXPECT_TRUE(namedChild<QLineEdit>(*view, QStringLiteral("aiAPIKey")).text().isEmpty());
}

// Leaving the pane while the keyring writes ends only the online check: coming back, the pane
// says how the save ended, also where an earlier key is still stored.
TEST_F(AIModelViewTest, ASaveThatFailsWhileThePaneIsAwayIsShownOnItsReturn)
{
    // With an earlier key stored, the status line reads as saved whether or not the new save
    // worked, so the error line has to tell the failure.
    credentials->key = QStringLiteral("sk-earlier-key-000000000");
    open();
    credentials->hold = true;
    credentials->saveFailure = OpenAIServiceError::keychain(5);
    QTest::keyClicks(&namedChild<QLineEdit>(*view, QStringLiteral("aiAPIKey")), goodKey);
    click("aiAPIKeySave");
    // Waits until the save has reached the keyring. Hiding the pane earlier would cancel the
    // online check instead, as in the test above, and no save would be left to fail.
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return bool(credentials->answerHeld); }));
    view->hide();
    std::exchange(credentials->answerHeld, {})();
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !controller->busy(); }));
    view->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown("aiError"));
    EXPECT_EQ(text("aiError"), OpenAIServiceError::keychain(5).description());
    EXPECT_FALSE(shown("aiAPIKeyFeedback"));
    // A failed save leaves the stored key untouched; the new one does not replace it even in part.
    EXPECT_EQ(credentials->key, QStringLiteral("sk-earlier-key-000000000"));
    showInLook(*view, AppearanceLook::light);
    savePicture(*view, QStringLiteral("ai-model-openai-save-failed-away-light"));
}

// The settings window builds its pane anew when it is shown again: a pane closed while the
// keyring writes leaves the save to the controller, and the next pane shows how it ended.
TEST_F(AIModelViewTest, APaneClosedWhileTheKeyringWritesLeavesTheSaveToTheController)
{
    open();
    credentials->hold = true;
    QTest::keyClicks(&namedChild<QLineEdit>(*view, QStringLiteral("aiAPIKey")), goodKey);
    click("aiAPIKeySave");
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return bool(credentials->answerHeld); }));
    // Destroys the pane and not just hides it. The held answer belongs to the credentials, so
    // running it afterwards does not need the view.
    view.reset();
    std::exchange(credentials->answerHeld, {})();
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !controller->busy(); }));
    EXPECT_EQ(credentials->key, goodKey);
    // This pane did not see the save, so the success line it shows must come from what the
    // controller kept.
    view = std::make_unique<AIModelView>(*controller);
    showInLook(*view, AppearanceLook::light);
    EXPECT_EQ(text("aiAPIKeyStatus"), rendered(u"API-Key gespeichert"));
    EXPECT_TRUE(shown("aiAPIKeyFeedback"));
}

// A keyring that answers after the wait corrects what the pane said at its end.
TEST_F(AIModelViewTest, TheKeyringsLateAnswerCorrectsTheOutcome)
{
    open();
    // The save ends with a failure first; what the keyring really did is reported later through
    // lateAnswered.
    credentials->saveFailure = OpenAIServiceError::keychain(7);
    QTest::keyClicks(&namedChild<QLineEdit>(*view, QStringLiteral("aiAPIKey")), goodKey);
    click("aiAPIKeySave");
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !controller->busy(); }));
    QCoreApplication::processEvents();
    ASSERT_TRUE(shown("aiError"));
    // The callback is there only if the controller registered it through watchLateAnswers();
    // calling an empty std::function would throw.
    ASSERT_TRUE(credentials->lateAnswered);

    // Written after all.
    credentials->key = goodKey;
    // A null exception pointer reports success. The key is put in place first, so that a status
    // read in response finds it.
    credentials->lateAnswered(KeyOperation::save, nullptr);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown("aiError"));
    EXPECT_TRUE(shown("aiAPIKeyFeedback"));
    EXPECT_EQ(text("aiAPIKeyStatus"), rendered(u"API-Key gespeichert"));
    // The late success ends like a normal one: the typed key leaves the field.
    EXPECT_TRUE(namedChild<QLineEdit>(*view, QStringLiteral("aiAPIKey")).text().isEmpty());
    showInLook(*view, AppearanceLook::light);
    savePicture(*view, QStringLiteral("ai-model-openai-saved-late-light"));

    // A removal that ran out of time, and then failed or went through after all.
    credentials->removeFailure = OpenAIServiceError::keychain(7);
    click("aiAPIKeyRemove");
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !controller->busy(); }));
    // A late answer that is itself a failure confirms what the pane already says: the error stays
    // and the key still counts as saved.
    credentials->lateAnswered(KeyOperation::remove,
                              std::make_exception_ptr(OpenAIServiceError::keychain(7)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown("aiError"));
    EXPECT_EQ(text("aiAPIKeyStatus"), rendered(u"API-Key gespeichert"));
    credentials->key.clear();
    // The same removal is now reported as done, which takes back both the error and the saved
    // status.
    credentials->lateAnswered(KeyOperation::remove, nullptr);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown("aiError"));
    EXPECT_FALSE(shown("aiAPIKeyFeedback"));
    EXPECT_EQ(text("aiAPIKeyStatus"), rendered(u"API-Key fehlt · KI deaktiviert"));
}

// A keyring that failed a step and then stored or lost the key after all: the status tells the key
// as it is, and the failure's red line goes with the state it spoke of.
TEST_F(AIModelViewTest, AKeyringFailureGoesOnceTheKeyringStoresOrLosesTheKeyAfterAll)
{
    // storedBefore also picks the operation: empty means a key is typed and saved, otherwise the
    // stored one is removed. storedAfter is what the keyring turns out to hold once that operation
    // has failed.
    const struct {
        const char* name;
        QString storedBefore;
        QString storedAfter;
        const char16_t* status;
    } rows[] = {
        {"a failed save, then the key stored", QString(), goodKey, u"API-Key gespeichert"},
        {"a failed removal, then the key gone", goodKey, QString(), u"API-Key fehlt · KI deaktiviert"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts with a new pane and controller, so no message from the row before is
        // left. The pane is built on the controller and therefore goes first.
        view.reset();
        controller.reset();
        credentials->key = row.storedBefore;
        // Both failures are set for every row, but a row runs just one of the two operations, so
        // the other one has no effect.
        credentials->saveFailure = OpenAIServiceError::keychain(5);
        credentials->removeFailure = OpenAIServiceError::keychain(5);
        open();
        if (row.storedBefore.isEmpty()) {
            QTest::keyClicks(&namedChild<QLineEdit>(*view, QStringLiteral("aiAPIKey")), goodKey);
            click("aiAPIKeySave");
        } else {
            click("aiAPIKeyRemove");
        }
        ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !controller->busy(); }));
        QCoreApplication::processEvents();
        ASSERT_TRUE(shown("aiError"));
        ASSERT_EQ(text("aiError"), OpenAIServiceError::keychain(5).description());

        credentials->key = row.storedAfter;
        // Unlike a late answer, this says nothing of which operation it belongs to. The pane has
        // to drop the error simply because the presence of the key changed.
        credentials->presenceChanged();
        QCoreApplication::processEvents();
        EXPECT_EQ(text("aiAPIKeyStatus"), rendered(row.status));
        EXPECT_FALSE(shown("aiError"));
        showInLook(*view, AppearanceLook::light);
        savePicture(*view, QStringLiteral("ai-model-openai-keyring-failure-then-") + (row.storedAfter.isEmpty() ? u"gone" : u"stored"));
    }
}

TEST_F(AIModelViewTest, TheLocalSectionOffersTheDownloadItsProgressAndTheRemoval)
{
    open(TextAIProvider::local);
    EXPECT_TRUE(shown("aiLocalSettings"));
    // Before the download the status gives the size to be fetched: the rig's model has one file of
    // 2'500'000'000 bytes.
    EXPECT_EQ(text("aiLocalStatus"), AIModelView::byteText(2'500'000'000));
    EXPECT_EQ(text("aiModelLine"), QStringLiteral("Qwen Test · llama.cpp"));
    EXPECT_TRUE(shown("aiModelDownload"));
    EXPECT_FALSE(shown("aiModelRemove"));
    // The fake reports 0 stored bytes, so there is no size to show and nothing to remove.
    EXPECT_FALSE(shown("aiModelStoredSize"));
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        showInLook(*view, look);
        savePicture(*view, QStringLiteral("ai-model-local-download-") + toText(look));
    }

    click("aiModelDownload");
    ASSERT_TRUE(controller->downloading());
    files->progress(0.25);
    // 0.25 has an exact binary form, so comparing the doubles with == is reliable here.
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return controller->progress() == 0.25; }));
    EXPECT_TRUE(shown("aiModelDownloading"));
    // The bar counts in thousandths: a progress of 0.25 becomes 250.
    EXPECT_EQ(namedChild<QProgressBar>(*view, QStringLiteral("aiModelProgress")).value(), 250);
    EXPECT_FALSE(shown("aiModelDownload"));
    EXPECT_FALSE(enabled("aiProvider-openai"));
    showInLook(*view, AppearanceLook::dark);
    savePicture(*view, QStringLiteral("ai-model-local-downloading-dark"));

    // Cancelled with some files fetched: the download comes back, with what is stored.
    click("aiModelCancelDownload");
    // The button only asks for the cancel. The fake download stays open, and the controller goes
    // on downloading, until cancelDownload() ends it.
    EXPECT_TRUE(files->cancellation.isCancelled());
    // Set before the download ends, so that the stored size read afterwards already includes the
    // fetched files.
    files->bytes = 700'000'000;
    files->cancelDownload();
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !controller->downloading(); }));
    EXPECT_TRUE(shown("aiModelDownload"));
    EXPECT_TRUE(shown("aiModelStoredSize"));
    EXPECT_EQ(text("aiModelStoredSize"), rendered(u"Gespeicherte Modelldateien: %@", {AIModelView::byteText(700'000'000)}));
    // Part of a model takes up space too, so removal is offered although the model is not ready.
    EXPECT_TRUE(shown("aiModelRemove"));

    click("aiModelDownload");
    // Ends the second download as a success: the fake marks the model as installed, and the wait
    // lasts until the controller reports it ready.
    files->finishDownload();
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return controller->ready(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(text("aiLocalStatus"), rendered(u"Bereit · offline nutzbar"));
    EXPECT_FALSE(shown("aiModelDownload"));
    EXPECT_TRUE(shown("aiModelRemove"));
    showInLook(*view, AppearanceLook::light);
    savePicture(*view, QStringLiteral("ai-model-local-ready-light"));
}

// The network's and the store's checks' words are English whatever the interface language, the
// download's own are the interface language's; either is only the detail of a failure the window
// names in the user's language.
TEST_F(AIModelViewTest, ADownloadThatFailsSaysSoInTheInterfaceLanguage)
{
    for (const AppLanguage shownLanguage : {AppLanguage::de, AppLanguage::en}) {
        AppLocalization::shared().setLanguage(shownLanguage);
        // Rendered after the language was set, so this detail is in the language of the round,
        // while the other two rows keep their English text in both rounds.
        const QString oversized = rendered(u"The download is larger than the file's %@ bytes.", {QStringLiteral("70")});
        const struct {
            const char* name;
            TextAIError failure;
            QString detail;
        } rows[] = {
            {"no connection", TextAIError::network(QStringLiteral("Connection refused")), QStringLiteral("Connection refused")},
            {"too large", TextAIError::message(oversized), oversized},
            {"wrong size", TextAIError::message(QStringLiteral("Incomplete file: model.gguf.")),
             QStringLiteral("Incomplete file: model.gguf.")},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ' ' + toText(shownLanguage).toStdString());
            open(TextAIProvider::local);
            click("aiModelDownload");
            ASSERT_TRUE(controller->downloading());
            // A failed end leaves the fake uninstalled with no bytes stored, so the next row finds
            // the download on offer again.
            files->finishDownload(row.failure);
            ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !controller->downloading(); }));
            QCoreApplication::processEvents();
            ASSERT_TRUE(shown("aiError"));
            // The sentence around the detail is translated; the detail is inserted just as the
            // failure carried it.
            EXPECT_EQ(text("aiError"), rendered(u"Das KI-Modell konnte nicht heruntergeladen werden: %@", {row.detail}));
            EXPECT_TRUE(shown("aiModelDownload")) << "the download can be tried again";
        }
        for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
            showInLook(*view, look);
            savePicture(*view, QStringLiteral("ai-model-download-failed-") + toText(shownLanguage) + u'-' + toText(look));
        }
    }
}

TEST_F(AIModelViewTest, UnsupportedHardwareExplainsItselfAndBlocksTheDownload)
{
    // Set before open(), whose refresh reads it. Cast straight to a signed 64-bit number, this
    // value would become -1, which is why the size is capped.
    files->bytes = std::numeric_limits<std::uint64_t>::max();
    open(TextAIProvider::local, smallHardware);
    EXPECT_TRUE(shown("aiHardwareRequirement"));
    // Dereferencing needs a value, so this also relies on the controller naming a requirement for
    // the small hardware.
    EXPECT_EQ(text("aiHardwareRequirement"), *controller->hardwareRequirement());
    EXPECT_FALSE(enabled("aiModelDownload"));
    // More than a signed 64-bit count shows as the largest one.
    EXPECT_EQ(text("aiModelStoredSize"),
              rendered(u"Gespeicherte Modelldateien: %@", {AIModelView::byteText(std::numeric_limits<std::int64_t>::max())}));
    showInLook(*view, AppearanceLook::light);
    savePicture(*view, QStringLiteral("ai-model-local-unsupported-light"));
}

TEST_F(AIModelViewTest, ThePickersShowWhatTheControllerHolds)
{
    credentials->key = goodKey;
    open();
    auto& picker = namedChild<QComboBox>(*view, QStringLiteral("aiOpenAIModel"));
    ASSERT_EQ(picker.count(), 2);
    EXPECT_EQ(picker.itemText(0), QStringLiteral("GPT-6 Luna"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&picker)->text(QAccessible::Name), l10n(u"Modell"));
    picker.setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test emits it to stand for that choice.
    Q_EMIT picker.activated(1);
    EXPECT_EQ(controller->openAIModel(), OpenAITextModel::luna56);

    click("aiProvider-local");
    EXPECT_EQ(controller->provider(), TextAIProvider::local);
    EXPECT_TRUE(shown("aiLocalSettings"));
    EXPECT_TRUE(namedChild<KavelButton>(*view, QStringLiteral("aiProvider-local")).isProminent());

    // Refused while a request runs: the picker shows the provider that holds.
    engine->hold = true;
    files->installed = true;
    // The refresh makes the controller notice that the model is now installed, before a request is
    // sent to the local engine.
    ASSERT_TRUE(settled(controller->refresh()));
    // The request ends up in the fake's generate(), which is on hold and returns an open future,
    // so it runs until the test answers it.
    auto running = controller->withEngine<QString>([](LocalTextAIService& e, const CancellationToken& c) {
        return e.generate(QString(), QString(), 1, c);
    });
    // The promise exists only once generate() was called, and it is used below, so the test waits
    // for it first.
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return engine->held != nullptr; }));
    // A text request shows the general busy line, unlike the key steps, which have a progress line
    // of their own.
    EXPECT_TRUE(shown("aiBusy"));
    EXPECT_FALSE(enabled("aiProvider-openai"));
    // The result goes in before finish(), because a finished promise takes no more results.
    engine->held->addResult(QString());
    engine->held->finish();
    // Waits for the request to end, so that it does not outlive the test's controller.
    ASSERT_TRUE(settled(running));
}

TEST(AIProcessingNotice, SaysWhereRequestsRunAndWhatLeavesTheComputer)
{
    ScopedLanguage language(AppLanguage::de);
    // Declared before the controller and the notice, so it is destroyed after them; the controller
    // holds plain pointers to the rig's gate and defaults.
    ControllerRig rig;
    auto controller = rig.make();
    AIProcessingNotice notice(*controller);
    showInLook(notice, AppearanceLook::light, 420);
    EXPECT_EQ(namedChild<QLabel>(notice, QStringLiteral("aiProcessingProvider")).text(), QStringLiteral("OpenAI · GPT-6 Luna"));
    EXPECT_EQ(namedChild<QLabel>(notice, QStringLiteral("aiProcessingNote")).text(),
              rendered(u"Eingabetext und ausgewählte Quellen werden an OpenAI gesendet. Audio wird lokal erkannt."));
    savePicture(notice, QStringLiteral("ai-notice-openai-light"));

    // The labels are read right after this call, with no turn of the event loop, so the notice has
    // to follow the change at once. No model is installed here: the text goes by the chosen
    // provider, not by whether it is ready.
    controller->setProvider(TextAIProvider::local);
    EXPECT_EQ(namedChild<QLabel>(notice, QStringLiteral("aiProcessingProvider")).text(), QStringLiteral("Qwen Test · llama.cpp"));
    EXPECT_EQ(namedChild<QLabel>(notice, QStringLiteral("aiProcessingNote")).text(),
              rendered(u"Einträge, Prompts und Berichte werden ausschließlich auf diesem Mac verarbeitet."));
    showInLook(notice, AppearanceLook::dark, 420);
    savePicture(notice, QStringLiteral("ai-notice-local-dark"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
