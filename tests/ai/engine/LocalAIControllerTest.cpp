/*
 * Drives the AI controller from provider choice to key checks, requests, downloads and removal,
 * and compares its visible state with what the engines, key store and model files were asked to
 * do. A test sets the rig's shared fakes, builds a controller with make(), acts, then reads the
 * controller and the fakes' call records. Settings, keys and installed files are mostly set before
 * make(), since the controller takes up its starting state there. Work that ends later is awaited
 * with settled(), failed() or waitFor() before the checks. The last test swaps the fake cloud
 * engine for the real service, talking to a loopback server.
 */
#include "ai/engine/LocalAIController.h"

#include "ai/engine/OpenAITextService.h"
#include "foundation/core/Json.h"

#include "ai/support/AIFakes.h"
#include "ai/gate/LocalInferenceGate.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace kavel::test;
using Case = OpenAIServiceError::Case;

// Well formed: 24 characters, the sk- prefix and no white space inside. Tests that are not about
// the key's form use it so that the form check lets them through.
const QString goodKey = QStringLiteral("sk-test-0123456789abcdef");

// What a request gets when it is refused because another run is going or because the gate belongs
// to someone else; the two cases share one text.
QString busyText()
{
    return l10n(u"Eine KI-Verarbeitung läuft bereits. Bitte warte kurz oder brich sie ab.");
}

// The same sentence serves as requirement, hint, download error and request error on hardware that
// is too small.
QString hardwareText()
{
    return l10n(u"Lokale KI benötigt einen Mac mit M2 oder neuer und mindestens 32 GB Arbeitsspeicher.");
}

// GoogleTest builds a new fixture for each test, so the rig's fakes, defaults and gate start
// fresh, and calls or keys from one test never reach another.
struct ControllerTest : ::testing::Test, ControllerRig {
    // A member rather than a local, so that German stays selected while the test body builds its
    // expected texts and the controller builds its own.
    ScopedLanguage language{AppLanguage::de};

    // Runs one request that answers with the engine's text.
    static QFuture<QString> ask(LocalAIController& controller, const CancellationToken& cancellation = {})
    {
        // The fakes record this call as "generate p in 2048" and answer "answer to in", the
        // strings the tests below compare with. The body passes on the token it is handed, not the
        // caller's.
        return controller.withEngine<QString>(
            [](LocalTextAIService& e, const CancellationToken& c) { return e.generate(QStringLiteral("p"), QStringLiteral("in"), 2048, c); },
            cancellation);
    }
};

// With no stored choice and no key, the cloud is selected but the features stay closed, and a
// request fails with the same missing-key error that the hint already shows.
TEST_F(ControllerTest, AFreshStartIsTheCloudWithoutAKey)
{
    auto controller = make();
    EXPECT_EQ(controller->provider(), TextAIProvider::openai);
    EXPECT_EQ(controller->openAIModel(), OpenAITextModel::luna6);
    EXPECT_FALSE(controller->ready());
    EXPECT_FALSE(controller->canOpenFeatures());
    EXPECT_EQ(controller->availabilityHint(), OpenAIServiceError::missingKey().description());
    EXPECT_EQ(controller->providerLabel(), QStringLiteral("OpenAI · GPT-6 Luna"));

    const auto error = serviceError(failed(ask(*controller)));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCase(), Case::missingKey);
    // The engine only learnt its model; nothing was loaded.
    EXPECT_EQ(cloud->calls, QStringList{QStringLiteral("model gpt-6-luna")});
}

// Stored values are matched case by case: "Local" and "GPT-5.6-luna" differ from known names in
// case alone, yet count as unknown and fall back to the cloud and the default model.
TEST_F(ControllerTest, StoredChoicesAreReadExactly)
{
    const struct {
        const char* provider;
        const char* model;
        TextAIProvider expectedProvider;
        OpenAITextModel expectedModel;
    } rows[] = {
        {"local", "gpt-5.6-luna", TextAIProvider::local, OpenAITextModel::luna56},
        {"Local", "GPT-5.6-luna", TextAIProvider::openai, OpenAITextModel::luna6},
        {"openai", "gpt-6-luna", TextAIProvider::openai, OpenAITextModel::luna6},
    };
    // Both settings are overwritten before a new controller is made, so no row inherits a choice
    // from the one before it.
    for (const auto& row : rows) {
        defaults.setString(LocalAIController::providerKey, QString::fromLatin1(row.provider));
        defaults.setString(LocalAIController::openAIModelKey, QString::fromLatin1(row.model));
        auto controller = make();
        EXPECT_EQ(controller->provider(), row.expectedProvider) << row.provider;
        EXPECT_EQ(controller->openAIModel(), row.expectedModel) << row.model;
    }
}

// Too little hardware leaves ready() false but canOpenFeatures() true, unlike a cloud without a
// key, where both are false.
TEST_F(ControllerTest, UnsupportedHardwareBlocksTheLocalModelButNotTheWindows)
{
    defaults.setString(LocalAIController::providerKey, QStringLiteral("local"));
    // The provider argument is left empty so that the stored "local" decides.
    auto controller = make(std::nullopt, smallHardware);
    EXPECT_EQ(controller->hardwareRequirement(), hardwareText());
    EXPECT_EQ(controller->availabilityHint(), hardwareText());
    EXPECT_TRUE(controller->canOpenFeatures());
    EXPECT_FALSE(controller->ready());

    // The refusal is immediate: the error is there without waiting, and the store is never asked
    // to download.
    controller->download();
    EXPECT_EQ(controller->error(), hardwareText());
    EXPECT_FALSE(controller->downloading());
    EXPECT_EQ(files->downloads, 0);
    EXPECT_EQ(validationText(failed(ask(*controller))), hardwareText());
    // Not even an "unload" is recorded, because the request is turned away before a run begins; a
    // run that fails later does leave one.
    EXPECT_TRUE(engine->calls.isEmpty());
}

TEST_F(ControllerTest, AMalformedKeyIsRefusedWithoutARequest)
{
    auto controller = make();
    // One broken rule each: 19 characters are too few, a space stands inside, the prefix is wrong,
    // and 3 + 4094 = 4097 characters are one too many.
    const QString refused[] = {QStringLiteral("sk-45678901234567890").left(19), QStringLiteral("sk-0123456789 abcdefgh"),
                               QStringLiteral("ab-0123456789abcdefgh"), u"sk-" + QString(4094, u'x')};
    for (const QString& key : refused) {
        const QFuture<bool> checked = controller->checkKey(key, true);
        ASSERT_TRUE(settled(checked));
        EXPECT_FALSE(checked.result());
        EXPECT_EQ(controller->error(), OpenAIServiceError::invalidKey().description());
    }
    EXPECT_TRUE(validator.keys.empty());
    // 4096 characters, with white space around them, pass the form.
    EXPECT_TRUE(controller->checkKey(u"  sk-" + QString(4093, u'x') + u"\n", false).result());
    // The raw text has 4099 characters: two spaces, 3 + 4093 of key and a line break. It passes
    // because the white space is removed before the length is checked, and the validator receives
    // the trimmed 4096.
    ASSERT_EQ(validator.keys.size(), 1u);
    EXPECT_EQ(validator.keys.front().size(), 4096);
}

// The second argument of checkKey() asks for the key to be stored if the check succeeds. Busy and
// checking states last from the call until the validator answers.
TEST_F(ControllerTest, ASavedKeyIsCheckedStoredAndAnnounced)
{
    auto controller = make();
    // Keeps the validator's answer open, so the state during the check can be looked at;
    // held->finish() below lets it end with success.
    validator.hold = true;
    QFuture<bool> checked = controller->checkKey(u" " + goodKey + u"\n", true);
    EXPECT_TRUE(controller->busy());
    EXPECT_TRUE(controller->checkingKey());
    // Nothing else runs meanwhile.
    controller->setProvider(TextAIProvider::local);
    EXPECT_EQ(controller->provider(), TextAIProvider::openai);
    // A request made during a key check carries no validation text, so it does not end with the
    // busy sentence that a second request during a run receives.
    EXPECT_EQ(validationText(failed(ask(*controller))), std::nullopt);

    validator.held->finish();
    ASSERT_TRUE(settled(checked));
    EXPECT_TRUE(checked.result());
    // The pasted key had a space before it and a line break after it; what is stored is the
    // trimmed form.
    EXPECT_EQ(credentials->key, goodKey);
    EXPECT_FALSE(controller->busy());
    EXPECT_FALSE(controller->checkingKey());
    EXPECT_TRUE(controller->apiKeyConfigured());
    EXPECT_TRUE(controller->ready());
    EXPECT_TRUE(controller->canOpenFeatures());
    EXPECT_EQ(controller->keyCheckSuccess(),
              l10n(u"Key gespeichert · OpenAI-Verbindung erfolgreich") + QStringLiteral(" · GPT-6 Luna"));
    EXPECT_EQ(controller->availabilityHint(), QStringLiteral("OpenAI · GPT-6 Luna"));
}

// A refusal counts against the configured key when that key itself was checked. Trying out a
// different key that is refused must leave the working one usable.
TEST_F(ControllerTest, OnlyTheStoredKeyIsMarkedRejected)
{
    credentials->key = goodKey;
    auto controller = make();
    ASSERT_TRUE(controller->ready());

    // A new key refused is not stored and marks nothing.
    validator.outcome = OpenAIServiceError::http(401);
    EXPECT_FALSE(controller->checkKey(QStringLiteral("sk-another-key-00000000"), true).result());
    EXPECT_EQ(controller->error(), OpenAIServiceError::http(401).description());
    EXPECT_FALSE(controller->apiKeyRejected());
    EXPECT_EQ(credentials->key, goodKey);

    // The same 401 now concerns the stored key: it sets the mark, closes the features and becomes
    // the hint.
    const QFuture<bool> verified = controller->verifyStoredAPIKey();
    ASSERT_TRUE(settled(verified));
    EXPECT_FALSE(verified.result());
    EXPECT_TRUE(controller->apiKeyRejected());
    EXPECT_FALSE(controller->ready());
    EXPECT_FALSE(controller->canOpenFeatures());
    EXPECT_EQ(controller->availabilityHint(), OpenAIServiceError::http(401).description());
    // A request with a marked key fails with the code the check had returned, rather than with a
    // missing-key error.
    const auto refused = serviceError(failed(ask(*controller)));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code(), 401);

    // Another model clears the lines but not the mark.
    controller->setOpenAIModel(OpenAITextModel::luna56);
    EXPECT_EQ(controller->error(), std::nullopt);
    EXPECT_TRUE(controller->apiKeyRejected());
    EXPECT_EQ(defaults.stringValue(LocalAIController::openAIModelKey), QStringLiteral("gpt-5.6-luna"));

    // With no outcome set the validator accepts again, and a successful check of the stored key is
    // what lifts the mark. The success text lacks the "Key gespeichert" part, since nothing was
    // saved.
    validator.outcome.reset();
    EXPECT_TRUE(controller->verifyStoredAPIKey().result());
    EXPECT_FALSE(controller->apiKeyRejected());
    EXPECT_TRUE(controller->ready());
    EXPECT_EQ(controller->keyCheckSuccess(), l10n(u"OpenAI-Verbindung erfolgreich") + QStringLiteral(" · GPT-5.6 Luna"));
}

// The controller hangs a callback on the key store and follows keys that appear or vanish without
// going through checkKey() or removeAPIKey().
TEST_F(ControllerTest, AKeyTheStoreLearnsOfLaterMakesTheCloudReady)
{
    auto controller = make();
    ASSERT_TRUE(credentials->presenceChanged);
    EXPECT_FALSE(controller->apiKeyConfigured());
    QSignalSpy changes(controller.get(), &LocalAIController::changed);

    // The keyring's first answer, or a key saved elsewhere.
    credentials->key = goodKey;
    // Changing the fake's key announces nothing by itself, so the test calls the callback as a
    // store would.
    credentials->presenceChanged();
    EXPECT_TRUE(controller->apiKeyConfigured());
    EXPECT_TRUE(controller->ready());
    EXPECT_TRUE(controller->canOpenFeatures());
    // More than zero rather than an exact number: how often the controller signals for one change
    // is left open.
    EXPECT_GT(changes.count(), 0);

    credentials->key.clear();
    credentials->presenceChanged();
    EXPECT_FALSE(controller->apiKeyConfigured());
    EXPECT_FALSE(controller->ready());

    // A store that outlives its controller calls no one.
    controller.reset();
    // The store is shared and lives on, so the controller has to take its callback back when it is
    // destroyed; one left behind would reach a dead object.
    EXPECT_FALSE(credentials->presenceChanged);
}

TEST_F(ControllerTest, KeyStoreFailuresAreShownAndChangeNothing)
{
    credentials->key = goodKey;
    auto controller = make();
    // A key that cannot be read cannot be checked: the store's error is shown and the validator is
    // never asked.
    credentials->readFailure = OpenAIServiceError::keychain(4);
    EXPECT_FALSE(controller->verifyStoredAPIKey().result());
    EXPECT_EQ(controller->error(), OpenAIServiceError::keychain(4).description());
    EXPECT_TRUE(validator.keys.empty());

    // After a failed removal the key still counts as configured. The second, successful removal
    // also clears the error line.
    credentials->removeFailure = OpenAIServiceError::keychain(4);
    controller->removeAPIKey();
    EXPECT_TRUE(controller->apiKeyConfigured());
    credentials->removeFailure.reset();
    controller->removeAPIKey();
    EXPECT_FALSE(controller->apiKeyConfigured());
    EXPECT_EQ(controller->error(), std::nullopt);
    EXPECT_FALSE(controller->ready());
    EXPECT_EQ(controller->availabilityHint(), OpenAIServiceError::missingKey().description());
}

// A run is bracketed by load and unload, and the engine is told its model again just before
// loading. The refused request of the first test left one "model" line; a run that goes through
// leaves two.
TEST_F(ControllerTest, ARequestLoadsRunsAndUnloadsTheChosenEngineOnce)
{
    credentials->key = goodKey;
    defaults.setString(LocalAIController::openAIModelKey, QStringLiteral("gpt-5.6-luna"));
    auto controller = make();
    const QFuture<QString> answer = ask(*controller);
    ASSERT_EQ(failed(answer), nullptr);
    EXPECT_EQ(answer.result(), QStringLiteral("answer to in"));
    EXPECT_EQ(cloud->calls, (QStringList{QStringLiteral("model gpt-5.6-luna"), QStringLiteral("model gpt-5.6-luna"),
                                         QStringLiteral("load /models/qwen"), QStringLiteral("generate p in 2048"),
                                         QStringLiteral("unload")}));
    EXPECT_FALSE(controller->busy());
    // The cloud takes no gate and no model files.
    EXPECT_EQ(files->verifications, 0);
    EXPECT_EQ(gate.owner(), std::nullopt);
}

// The gate is held and busy() is true for the whole run, and both are given back whether the run
// ends with an answer, an engine error or files that fail verification.
TEST_F(ControllerTest, ALocalRequestVerifiesTheFilesHoldsTheGateAndGivesEverythingBackOnFailure)
{
    files->installed = true;
    auto controller = make(TextAIProvider::local);
    ASSERT_TRUE(controller->ready());
    engine->hold = true;
    const QFuture<QString> first = ask(*controller);
    // The request reaches generate() only after the files are verified and the engine is loaded,
    // so the test runs the event loop until the fake holds an open answer.
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return engine->held != nullptr; }));
    EXPECT_EQ(files->verifications, 1);
    EXPECT_TRUE(gate.owner().has_value());
    EXPECT_TRUE(controller->busy());
    EXPECT_EQ(validationText(failed(ask(*controller))), busyText());

    // The exception has to be set before finish(): a finished promise takes no more results or
    // errors.
    engine->held->setException(std::make_exception_ptr(TextAIError::contextTooLong()));
    engine->held->finish();
    EXPECT_TRUE(throws<TextAIError>(failed(first)));
    EXPECT_EQ(engine->calls.last(), QStringLiteral("unload"));
    EXPECT_FALSE(controller->busy());
    EXPECT_EQ(gate.owner(), std::nullopt);

    engine->hold = false;
    const QFuture<QString> second = ask(*controller);
    ASSERT_EQ(failed(second), nullptr);
    EXPECT_EQ(second.result(), QStringLiteral("answer to in"));

    // Damaged files: the store's error, and the engine is never loaded.
    files->verifyFailure = TextAIError::message(QStringLiteral("Checksum mismatch"));
    // Cleared so that the list shows this run alone. It then holds a single "unload": cleanup runs
    // even though the failed verification came before any load.
    engine->calls.clear();
    const std::exception_ptr damaged = failed(ask(*controller));
    EXPECT_TRUE(throws<TextAIError>(damaged));
    EXPECT_EQ(engine->calls, QStringList{QStringLiteral("unload")});
    EXPECT_EQ(gate.owner(), std::nullopt);
}

// The gate is shared with other local inference. A refused request must neither signal a change
// nor release a gate it does not own, so the dictation's id is still there afterwards.
TEST_F(ControllerTest, ARequestWhileTheDictationHoldsTheGateIsBusyAndTouchesNothing)
{
    files->installed = true;
    auto controller = make(TextAIProvider::local);
    const QUuid dictation = QUuid::createUuid();
    ASSERT_TRUE(gate.acquire(dictation));
    QSignalSpy changes(controller.get(), &LocalAIController::changed);
    EXPECT_EQ(validationText(failed(ask(*controller))), busyText());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(engine->calls.isEmpty());
    EXPECT_EQ(gate.owner(), dictation);
}

// A cancellation wins over a result that is already there: the answer is dropped, and the engine
// and gate are still given back.
TEST_F(ControllerTest, ACancellationAfterTheBodyLosesItsResult)
{
    files->installed = true;
    auto controller = make(TextAIProvider::local);
    const CancellationToken cancellation;
    const QFuture<QString> answer = controller->withEngine<QString>(
        [cancellation](LocalTextAIService& e, const CancellationToken& c) {
            // The controller waits for the future that then() returns, so the token is already
            // cancelled when the text reaches it. Copies of a token share one state, which is why
            // cancelling the captured copy works.
            return e.generate(QStringLiteral("p"), QStringLiteral("in"), 10, c).then(QtFuture::Launch::Sync, [cancellation](QString text) {
                cancellation.cancel();
                return text;
            });
        },
        cancellation);
    EXPECT_TRUE(throws<TextAICancelled>(failed(answer)));
    EXPECT_EQ(engine->calls.last(), QStringLiteral("unload"));
    EXPECT_FALSE(controller->busy());
    EXPECT_EQ(gate.owner(), std::nullopt);

    // Cancelled before it began: nothing is loaded.
    engine->calls.clear();
    // The token stays cancelled for good, so using it again gives a request that was cancelled
    // from the start.
    EXPECT_TRUE(throws<TextAICancelled>(failed(ask(*controller, cancellation))));
    EXPECT_EQ(engine->calls, QStringList{QStringLiteral("unload")});
}

// The body runs the caller's code and may throw instead of returning a future. withEngine() must
// turn that into a failed future and still clean up, or the controller would stay busy and keep
// the gate.
TEST_F(ControllerTest, ABodyThatThrowsBeforeItsFutureEndsTheRunWithItsError)
{
    files->installed = true;
    auto controller = make(TextAIProvider::local);
    // The return type is spelled out because a body that only throws would otherwise be deduced as
    // returning void.
    const QFuture<QString> thrown = controller->withEngine<QString>(
        [](LocalTextAIService&, const CancellationToken&) -> QFuture<QString> { throw TextAIError::contextTooLong(); });
    EXPECT_TRUE(throws<TextAIError>(failed(thrown)));
    EXPECT_EQ(engine->calls.last(), QStringLiteral("unload"));
    EXPECT_FALSE(controller->busy());
    EXPECT_EQ(gate.owner(), std::nullopt);

    // The controller takes the next request as if nothing had happened.
    const QFuture<QString> next = ask(*controller);
    ASSERT_EQ(failed(next), nullptr);
    EXPECT_EQ(next.result(), QStringLiteral("answer to in"));
}

// Reports may arrive late or out of order. The bar rises within one download, and a report
// belonging to an earlier download is ignored.
TEST_F(ControllerTest, ALateReportOfACancelledDownloadDoesNotMoveTheNextBar)
{
    auto controller = make(TextAIProvider::local);
    controller->download();
    ASSERT_TRUE(controller->downloading());
    // Copied because the second download() replaces files->progress; the copy still speaks for the
    // first download.
    const TextModelFiles::Progress firstReports = files->progress;
    firstReports(0.4);
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return controller->progress() == 0.4; }));
    // The store may deliver reports out of order: the bar never moves back.
    firstReports(0.3);
    // Lets the queued report arrive. Without it the check below would pass simply because 0.3 had
    // not been delivered yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->progress(), 0.4);

    // Settings only while no download runs.
    controller->setProvider(TextAIProvider::openai);
    controller->remove();
    EXPECT_EQ(controller->provider(), TextAIProvider::local);
    EXPECT_EQ(files->removals, 0);

    controller->cancelDownload();
    EXPECT_TRUE(files->cancellation.isCancelled());
    // Cancelling marks the token; the download counts as running until the store ends it, which
    // the fake does on this call. A cancelled download leaves no error.
    files->cancelDownload();
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !controller->downloading(); }));
    EXPECT_EQ(controller->error(), std::nullopt);

    controller->download();
    EXPECT_EQ(controller->progress(), 0.0);
    // 0.9 lies above the new bar's 0.0, so the rule against moving back would let it through. It
    // has to be refused for coming from the first download.
    firstReports(0.9);
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->progress(), 0.0);
    files->progress(0.5);
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return controller->progress() == 0.5; }));

    files->finishDownload();
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !controller->downloading(); }));
    EXPECT_TRUE(controller->ready());
    EXPECT_EQ(controller->localBytes(), 2'500'000'000u);
    EXPECT_EQ(controller->availabilityHint(), QStringLiteral("Qwen Test · llama.cpp"));
}

// The store's own message is put in place of %@ in the controller's sentence, so the user reads
// both what failed and why.
TEST_F(ControllerTest, AFailedDownloadShowsTheStoresTextAsItsDetail)
{
    auto controller = make(TextAIProvider::local);
    controller->download();
    files->finishDownload(TextAIError::message(QStringLiteral("Not enough free disk space for Qwen Test.")));
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !controller->downloading(); }));
    EXPECT_EQ(controller->error(), l10n(u"Das KI-Modell konnte nicht heruntergeladen werden: %@",
                                        {QStringLiteral("Not enough free disk space for Qwen Test.")}));
    EXPECT_FALSE(controller->ready());
}

// Removal runs on after remove() returns, hence the waits for busy() to end. The engine is told to
// unload even though no request had loaded it here.
TEST_F(ControllerTest, RemovingTheModelUnloadsDeletesAndRefreshes)
{
    files->installed = true;
    files->bytes = 2'500'000'000;
    auto controller = make(TextAIProvider::local);
    ASSERT_TRUE(controller->ready());
    controller->remove();
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !controller->busy(); }));
    EXPECT_EQ(engine->calls, QStringList{QStringLiteral("unload")});
    EXPECT_EQ(files->removals, 1);
    EXPECT_EQ(controller->localBytes(), 0u);
    EXPECT_FALSE(controller->ready());
    EXPECT_EQ(controller->availabilityHint(), l10n(u"Lade das lokale KI-Modell in den Einstellungen herunter."));

    files->removeFailure = TextAIError::message(QStringLiteral("The model could not be deleted."));
    controller->remove();
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !controller->busy(); }));
    // Unlike a failed download, a failed removal shows the store's message alone, without a
    // sentence around it.
    EXPECT_EQ(controller->error(), QStringLiteral("The model could not be deleted."));
}

// The choice is stored before setProvider() returns, while ready() follows once the new provider's
// state has been read; so the first is checked directly and the second awaited.
TEST_F(ControllerTest, SwitchingTheProviderStoresItAndRefreshes)
{
    credentials->key = goodKey;
    files->installed = true;
    auto controller = make();
    ASSERT_TRUE(controller->ready());
    controller->setProvider(TextAIProvider::local);
    EXPECT_EQ(defaults.stringValue(LocalAIController::providerKey), QStringLiteral("local"));
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return controller->ready(); }));
    EXPECT_EQ(controller->providerLabel(), QStringLiteral("Qwen Test · llama.cpp"));
}

// Building the controller, refreshing it and choosing a model must cause no network traffic, even
// with a stored key; the user's request then causes exactly one call.
TEST_F(ControllerTest, WithTheRealCloudEngineNothingIsSentBeforeTheUsersOwnRequest)
{
    // Declared before the controller, so it is destroyed after it and can answer as long as the
    // service may ask.
    LoopbackHttpServer server([](const HttpRequest& request) {
        const QString input =
            json::asObject(json::parse(request.body)).value(u"input").toArray()[1].toObject().value(u"content").toString();
        // The input is pasted in unquoted, so it must itself be JSON: {"day":1} becomes
        // {"echo":{"day":1}}. The echo proves that the user's text made the whole way out and
        // back.
        const QJsonObject part{{QStringLiteral("type"), QStringLiteral("output_text")},
                               {QStringLiteral("text"), QString(QStringLiteral("{\"echo\":") + input + u'}')}};
        return HttpReply{200, json::compact(QJsonObject{
                                  {QStringLiteral("status"), QStringLiteral("completed")},
                                  {QStringLiteral("model"), QStringLiteral("gpt-6-luna")},
                                  {QStringLiteral("output"), QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("message")},
                                                                                    {QStringLiteral("content"), QJsonArray{part}}}}}})};
    });
    credentials->key = goodKey;
    auto transport = std::make_shared<OpenAIURLTransport>();
    LocalAIController::Parts parts;
    parts.engine = engine;
    parts.cloudEngine = std::make_shared<OpenAITextService>(credentials, OpenAITextModel::luna6, transport, server.url(QString()));
    parts.credentials = credentials;
    // The key check gets the loopback address too; otherwise a check started by mistake would go
    // out to the network and never show up in the server's list.
    parts.keyValidator = [transport, url = server.url(QString())](const QString& key, OpenAITextModel textModel,
                                                                  const CancellationToken& c) {
        return OpenAITextService::checkAPIKey(key, textModel, transport, c, url);
    };
    parts.models = files;
    parts.model = model;
    parts.hardware = capableHardware;
    // Gate and preferences are passed by address. They belong to the fixture, which outlives the
    // local controller.
    parts.gate = &gate;
    parts.preferences = &defaults;
    LocalAIController controller(std::move(parts));
    settled(controller.refresh());
    controller.setOpenAIModel(OpenAITextModel::luna6);
    ASSERT_TRUE(controller.ready());
    EXPECT_TRUE(server.requests().empty());

    const QFuture<QString> answer = controller.withEngine<QString>([](LocalTextAIService& e, const CancellationToken& c) {
        return e.generate(QStringLiteral("p"), QStringLiteral("{\"day\":1}"), 2048, c);
    });
    ASSERT_EQ(failed(answer), nullptr);
    EXPECT_EQ(answer.result(), QStringLiteral("{\"echo\":{\"day\":1}}"));
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(controller.busy());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
