/*
 * Drives the local dictation settings pane with simulated clicks and compares what it shows with
 * the state of the engine behind it. A test sets up model files and catalogue as it needs them,
 * builds the engine with make() and then puts the pane over it; that order matters, because the
 * pane is constructed from a reference to the engine. Widgets are found by object name, and waits
 * run the event loop until the engine reaches a phase. Much of the state is shared through the
 * fixture, so the fakes, the stored defaults and the offered variants can be changed between
 * steps.
 */
#include "dictation/LocalDictationSettings.h"

#include "DictationSettingsFixture.h"
#include "TinyModelHub.h"
#include "dictation/ControllerEntryDictation.h"
#include "dictation/DictationRecoveryView.h"
#include "dictation/SpeechModelTestView.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/ByteCountText.h"
#include "foundation/l10n/PercentText.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QRegularExpression>

#include <algorithm>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::rendered;
using Phase = LocalDictation::Phase;

// Adds a window and the pane in it to the engine fixture. The window is a member and owns the pane
// as its child, while `view` is a plain pointer to it, so a test that deletes the pane midway also
// has to clear or replace that pointer.
class LocalDictationSettingsTest : public test::DictationSettingsFixture<> {
protected:
    void SetUp() override
    {
        DictationSettingsFixture<>::SetUp();
        host.resize(620, 900);
    }
    void TearDown() override
    {
        // The window is closed before the base teardown runs, since that destroys the controller:
        // the pane is hidden while the engine it refers to still exists.
        view = nullptr;
        host.close();
        DictationSettingsFixture<>::TearDown();
    }
    // The settings in a window of their own.
    LocalDictationSettings& open()
    {
        // Needs make() first, because speech() dereferences the controller. A test that opens a
        // second pane deletes the first one before it builds a new engine, as the old pane would
        // otherwise keep a reference to the destroyed one.
        view = new LocalDictationSettings(speech(), &host);
        // Links are collected instead of opened, so a click on one leaves the desktop alone and
        // the test can look at the address.
        view->openLink = [this](const QUrl& address) { opened.push_back(address); };
        view->resize(620, 900);
        host.show();
        QCoreApplication::processEvents();
        return *view;
    }
    // text() runs pending events before it reads the label, so a status or note read right after a
    // click includes updates the pane had queued.
    QString status() const { return text(*view, QStringLiteral("localDictationStatus")); }
    QString note() const { return text(*view, QStringLiteral("localDictationStatusNote")); }
    // The failure card, and whether it stands in the model test or above it.
    QWidget* failureCard() const
    {
        QCoreApplication::processEvents();
        // More than one recovery view can carry this name, one inside the model test and one above
        // it, so the lookup goes by visibility. isVisibleTo() asks whether the card would show if
        // the pane did, which keeps hidden candidates out; null means that no failure is on
        // display.
        for (auto* card : view->findChildren<DictationRecoveryView*>(QStringLiteral("localDictationError")))
            if (card->isVisibleTo(view))
                return card;
        return nullptr;
    }
    static bool insideTest(QWidget* widget)
    {
        // Walks from the card up through its parents; meeting the model test's view on the way
        // means the card sits inside it.
        for (QWidget* w = widget; w; w = w->parentWidget())
            if (qobject_cast<SpeechModelTestView*>(w))
                return true;
        return false;
    }

    // Declared before the window, so German is in force when the window is built and stays so
    // until after it is destroyed. Tests that need another language put a narrower scope inside
    // this one.
    test::ScopedLanguage german{AppLanguage::de};
    QWidget host;
    LocalDictationSettings* view = nullptr;
    std::vector<QUrl> opened;
};

TEST_F(LocalDictationSettingsTest, TheSwitchAndTheListAnswerOnlyWhileTheEngineIsIdle)
{
    install(SpeechModelVariant::standard);
    make();
    open();
    // The references are kept for the whole test, so the checks below also show that the pane
    // updates these same widgets as the engine changes.
    auto& enabled = test::namedChild<QCheckBox>(*view, QStringLiteral("localDictationEnabled"));
    auto& microphone = test::namedChild<QComboBox>(*view, QStringLiteral("localDictationMicrophone"));
    EXPECT_TRUE(enabled.isChecked());
    EXPECT_EQ(status(), rendered(u"Modell heruntergeladen"));
    EXPECT_EQ(note(), rendered(u"Einsatzbereit: Dieses Modell wird für das lokale Diktieren verwendet."));
    EXPECT_FALSE(shown(*view, QStringLiteral("localDictationDownload")));

    // Off and on again, stored by the engine; the ready model stays for the test.
    QTest::mouseClick(&enabled, Qt::LeftButton, {}, QPoint(6, enabled.height() / 2));
    EXPECT_FALSE(speech().enabled());
    EXPECT_EQ(defaults.boolValue(LocalDictation::enabledKey), false);
    EXPECT_EQ(note(), rendered(u"Für den Modelltest bereit. Lokales Diktieren ist ausgeschaltet."));
    EXPECT_TRUE(test::namedChild<QWidget>(*view, QStringLiteral("localDictationTestRecord")).isEnabled());
    QTest::mouseClick(&enabled, Qt::LeftButton, {}, QPoint(6, enabled.height() / 2));
    EXPECT_TRUE(speech().enabled());

    // Choosing a card selects its variant, which is not downloaded.
    click(*view, QStringLiteral("localDictationModel-compact"));
    EXPECT_EQ(speech().selectedVariant(), SpeechModelVariant::compact);
    EXPECT_EQ(status(), rendered(u"Modell nicht heruntergeladen"));
    EXPECT_EQ(text(*view, QStringLiteral("localDictationDownload")), rendered(u"Ausgewähltes Modell laden"));
    // The size in the sentence is left open: X goes in for it and section() keeps what stands
    // before the first X, here "Einmaliger Download: ". The comparison therefore covers the start
    // of the note and not the number.
    EXPECT_TRUE(note().startsWith(rendered(u"Einmaliger Download: %@. Eine Internetverbindung wird nur zum Herunterladen benötigt.",
                                           {QStringLiteral("X")}).section(u'X', 0, 0)));
    EXPECT_FALSE(test::namedChild<QWidget>(*view, QStringLiteral("localDictationTestRecord")).isEnabled());
    EXPECT_TRUE(shown(*view, QStringLiteral("localDictationTestHint")));
    picture(*view, QStringLiteral("local-dictation-settings-not-downloaded"));
    click(*view, QStringLiteral("localDictationModel-standard"));
    ASSERT_TRUE(speech().modelReady());

    // While a test records nothing of the list reacts, and the status row offers to cancel.
    click(*view, QStringLiteral("localDictationTestRecord"));
    ASSERT_TRUE(phaseIs(Phase::recording));
    QCoreApplication::processEvents();
    EXPECT_FALSE(enabled.isEnabled());
    EXPECT_FALSE(microphone.isEnabled());
    // Sent with mouseClick() directly, because the fixture's click() fails the test on a disabled
    // widget, and here the point is that the click lands and changes nothing.
    QTest::mouseClick(&test::namedChild<QWidget>(*view, QStringLiteral("localDictationModel-revised")), Qt::LeftButton);
    QTest::mouseClick(&test::namedChild<QWidget>(*view, QStringLiteral("localDictationDelete-standard")), Qt::LeftButton);
    EXPECT_EQ(speech().selectedVariant(), SpeechModelVariant::standard);
    EXPECT_TRUE(speech().modelReady());
    EXPECT_EQ(status(), speech().phaseLabel());
    EXPECT_TRUE(shown(*view, QStringLiteral("localDictationCancel")));
    click(*view, QStringLiteral("localDictationCancel"));
    ASSERT_TRUE(phaseIs(Phase::idle));
    // Cancelling has to remove the recording as well; leftRecordings() lists the files in the
    // temporary folder that carry the engine's recording prefix.
    EXPECT_TRUE(leftRecordings().isEmpty());
    EXPECT_TRUE(enabled.isEnabled());
}

TEST_F(LocalDictationSettingsTest, ModelFilesAreFetchedResumedAndDeletedFromThePane)
{
    test::TinyModelHub hub;
    ASSERT_TRUE(hub.isReady());
    make(hub.url());
    open();
    EXPECT_FALSE(shown(*view, QStringLiteral("localDictationDelete-standard")));
    EXPECT_EQ(text(*view, QStringLiteral("localDictationStorageTotal")),
              rendered(u"Gespeicherte Modelldateien: %@", {byteCountText(0)}));

    // What the progress row shows is the engine's progress, cut to whole percent.
    std::vector<QString> mismatches;
    // Counts the checks made while downloading, so that an empty list of mismatches cannot come
    // from a handler that was not reached in that phase.
    int downloadingViews = 0;
    QObject::connect(&speech(), &LocalDictation::changed, view, [&] {
        if (speech().phase() != Phase::downloading)
            return;
        // The pane may apply the change through the event loop, so pending events run first.
        // Progress is read after them, which makes both sides of the comparison belong to the same
        // moment. A progress of 0.379 becomes int(37.9), so 37 percent is expected.
        QCoreApplication::processEvents();
        ++downloadingViews;
        const QString percent = percentText(int(speech().progress() * 100), 0, AppLocalization::shared().language());
        const auto* bar = view->findChild<QProgressBar*>(QStringLiteral("localDictationProgress"));
        const QList<QLabel*> labels = view->findChildren<QLabel*>();
        const bool percentShown = std::any_of(labels.begin(), labels.end(),
                                              [&](QLabel* l) { return l->text() == percent && l->isVisibleTo(view); });
        if (!bar->isVisibleTo(view) || !percentShown)
            mismatches.push_back(percent);
    });

    // Set before the download starts, so that it stops between the two files: the model file has
    // come in and the token file is held back. That gives a steady state with progress above zero
    // to check and to picture.
    hub.holdTokens = true;
    click(*view, QStringLiteral("localDictationDownload"));
    EXPECT_EQ(status(), rendered(u"Modell wird heruntergeladen"));
    EXPECT_TRUE(shown(*view, QStringLiteral("localDictationCancel")));
    EXPECT_FALSE(shown(*view, QStringLiteral("localDictationDownload")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub.tokensHeld && speech().progress() > 0; }, 20000));
    picture(*view, QStringLiteral("local-dictation-settings-downloading"));
    // The held request now gets its answer, but the token file is still missing on the hub, so the
    // engine returns to idle with a failure and not with a ready model.
    hub.releaseTokens();
    ASSERT_TRUE(phaseIs(Phase::idle));
    QCoreApplication::processEvents();
    EXPECT_GT(downloadingViews, 0);
    // The message is built only when the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(mismatches.empty()) << mismatches.front().toStdString();

    // The failed download keeps its checked file, shows why above the test, and offers to go on.
    QWidget* card = failureCard();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(insideTest(card));
    EXPECT_EQ(text(*view, QStringLiteral("localDictationDownload")), rendered(u"Download fortsetzen"));
    EXPECT_EQ(note(), rendered(u"Download unterbrochen. Bereits geprüfte Dateien werden beim Fortsetzen wiederverwendet."));
    // The model file alone was completed, so its size is what the pane should report as the
    // partial download.
    const QString partial = byteCountText(hub.model.size());
    EXPECT_EQ(text(*view, QStringLiteral("localDictationDelete-standard")), rendered(u"Löschen"));
    EXPECT_TRUE(shown(*view, QStringLiteral("localDictationDelete-standard")));
    const auto storageLines = [&] {
        QStringList lines;
        for (QLabel* label : view->findChildren<QLabel*>())
            if (label->isVisibleTo(view) && (label->text().contains(partial)))
                lines << label->text();
        return lines;
    };
    EXPECT_TRUE(storageLines().contains(rendered(u"Unvollständiger Download: %@", {partial}))) << storageLines().join(u'|').toStdString();
    picture(*view, QStringLiteral("local-dictation-settings-interrupted"));

    // The hub now has the token file, so the second attempt can finish from what the first one
    // left.
    hub.tokensMissing = false;
    click(*view, QStringLiteral("localDictationDownload"));
    ASSERT_TRUE(phaseIs(Phase::idle));
    ASSERT_TRUE(speech().modelReady());
    EXPECT_EQ(failureCard(), nullptr);
    EXPECT_EQ(status(), rendered(u"Modell heruntergeladen"));
    EXPECT_FALSE(shown(*view, QStringLiteral("localDictationDownload")));
    // Every file of the folder counts, its completion marker too.
    ASSERT_GE(speech().totalModelBytes(), std::uint64_t(hub.model.size() + hub.tokens.size()));
    const QString whole = byteCountText(std::int64_t(speech().totalModelBytes()));
    EXPECT_EQ(test::namedChild<QWidget>(*view, QStringLiteral("localDictationModel-standard")).accessibleDescription(),
              rendered(u"Ausgewählt"));
    EXPECT_EQ(test::namedChild<QWidget>(*view, QStringLiteral("localDictationModel-compact")).accessibleDescription(),
              rendered(u"Nicht ausgewählt"));
    EXPECT_EQ(text(*view, QStringLiteral("localDictationStorageTotal")), rendered(u"Gespeicherte Modelldateien: %@", {whole}));

    // Deleting asks nothing, also for the selected model.
    click(*view, QStringLiteral("localDictationDelete-standard"));
    // Checked straight after the click: the phase has already moved on by then, so the wait for
    // idle below cannot be satisfied by the idle state from before the deletion.
    EXPECT_EQ(speech().phase(), Phase::removing);
    ASSERT_TRUE(phaseIs(Phase::idle));
    QCoreApplication::processEvents();
    EXPECT_FALSE(speech().modelReady());
    EXPECT_FALSE(shown(*view, QStringLiteral("localDictationDelete-standard")));
    EXPECT_EQ(text(*view, QStringLiteral("localDictationDownload")), rendered(u"Ausgewähltes Modell laden"));
}

// A refused catalogue offers nothing, and the pane says why, naming the file and the value.
TEST_F(LocalDictationSettingsTest, ARefusedCatalogueShowsItsReason)
{
    // Both values are set before make(), which copies them into the engine's parts; changing them
    // afterwards would not reach an engine that is already built.
    offered = {};
    // The run of 64 letters has no space to break at, which makes the reason a hard case for the
    // width check below.
    catalogueRefusal = QStringLiteral("/usr/share/kavelworklog/speech/Parakeet.json: revision \"") + QString(64, u'r') +
                       QStringLiteral("…\" is not made of plain folder and file names");
    make();
    open();
    EXPECT_EQ(status(), rendered(u"Modell nicht verfügbar"));
    EXPECT_EQ(note(), rendered(u"Der Katalog der Sprachmodelle ist fehlerhaft und bietet kein Modell an: %@", {*catalogueRefusal}));
    EXPECT_FALSE(shown(*view, QStringLiteral("localDictationDownload")));
    // The reason wraps within the pane.
    EXPECT_LE(view->sizeHint().width(), 620);
    picture(*view, QStringLiteral("local-dictation-settings-catalogue-refused"));
}

TEST_F(LocalDictationSettingsTest, AVariantTheCatalogueDoesNotOfferShowsAsNotAvailableWithNoDownload)
{
    offered = {SpeechModelVariant::standard};
    make();
    open();
    for (const char* variant : {"compact", "revised"}) {
        SCOPED_TRACE(variant);
        // The same word serves as the ending of the object names and as the text from which the
        // variant is parsed.
        const QString raw = QString::fromLatin1(variant);
        EXPECT_FALSE(test::namedChild<QWidget>(*view, QStringLiteral("localDictationModel-") + raw).isEnabled());
        EXPECT_EQ(text(*view, QStringLiteral("localDictationModelSize-") + raw), rendered(u"Nicht verfügbar"));
        // Tried in two ways, by a click on the disabled card and by a direct call to the engine,
        // so the refusal is shown to hold in the engine too and not just in the pane.
        QTest::mouseClick(&test::namedChild<QWidget>(*view, QStringLiteral("localDictationModel-") + raw), Qt::LeftButton);
        speech().selectModel(*speechModelVariantFromText(raw));
        EXPECT_EQ(speech().selectedVariant(), SpeechModelVariant::standard);
    }
    picture(*view, QStringLiteral("local-dictation-settings-variants-not-offered"));

    // A choice stored while the variant was on offer stays, and offers nothing to download.
    defaults.setString(LocalDictation::modelKey, QStringLiteral("compact"));
    // The pane goes before make() replaces the engine under it. The stored defaults belong to the
    // fixture and outlast the first engine, so the new one starts with "compact" as its stored
    // choice although the catalogue still offers just the standard model.
    delete view;
    view = nullptr;
    make();
    open();
    ASSERT_EQ(speech().selectedVariant(), SpeechModelVariant::compact);
    EXPECT_EQ(status(), rendered(u"Modell nicht verfügbar"));
    EXPECT_EQ(note(), speech().notOfferedText());
    EXPECT_EQ(note(), rendered(u"Dieses Sprachmodell ist noch nicht verfügbar. Wähle ein anderes Modell."));
    EXPECT_FALSE(shown(*view, QStringLiteral("localDictationDownload")));
    // The stored choice does not lock the pane: picking a variant that is on offer brings the
    // download back.
    click(*view, QStringLiteral("localDictationModel-standard"));
    EXPECT_EQ(speech().selectedVariant(), SpeechModelVariant::standard);
    EXPECT_TRUE(shown(*view, QStringLiteral("localDictationDownload")));
}

// The store's checks and the network speak English: the pane tells the failure in the interface
// language with their words as its detail, and never the file's address. The download's own
// words are in the interface language.
TEST_F(LocalDictationSettingsTest, AFailedDownloadSaysSoInTheInterfaceLanguage)
{
    const speech::ModelDescriptor model = test::tinyModel(SpeechModelVariant::standard);
    const std::int64_t modelBytes = model.files.front().bytes;
    std::optional<test::HttpReply> reply;
    // The handler reads `reply` when a request comes in, so a row takes effect by setting it
    // before its download. The row without a reply is pointed at another address, so the empty
    // optional is not dereferenced for it.
    test::LoopbackHttpServer hub([&reply](const test::HttpRequest&) { return *reply; });
    ASSERT_TRUE(hub.isListening());
    for (const AppLanguage shownLanguage : {AppLanguage::de, AppLanguage::en, AppLanguage::fr}) {
        const test::ScopedLanguage language{shownLanguage};
        // Built inside the language scope, so the expected details are rendered in the language
        // under test. The first reply is 10 bytes long, short of the size the descriptor gives;
        // the second goes 4096 bytes beyond it.
        const struct {
            const char* name;
            std::optional<test::HttpReply> reply; // none: nothing answers
            QString detail;                       // empty: the network's words, whatever they are
        } rows[] = {
            {"wrong size", test::HttpReply{200, QByteArray(10, 'm')}, rendered(u"Incomplete file: %@.", {QStringLiteral("model.onnx")})},
            {"too large", test::HttpReply{200, QByteArray(modelBytes + 4096, 'm')},
             rendered(u"The download is larger than the file's %@ bytes.", {QString::number(modelBytes)})},
            {"no connection", std::nullopt, QString()},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ' ' + toText(shownLanguage).toStdString());
            reply = row.reply;
            // Port 9 of the loopback address takes no connection.
            make(row.reply ? hub.url(QStringLiteral("/")) : QUrl(QStringLiteral("http://127.0.0.1:9/")));
            speech().download();
            ASSERT_TRUE(phaseIs(Phase::idle));
            ASSERT_TRUE(speech().error().has_value());
            const QString shownText = *speech().error();
            // The sentence up to its placeholder, found by putting X there and cutting at it. The
            // network's own words vary, so for the row without a detail the test asks for this
            // start and for some text after it.
            const QString prefix = rendered(u"Das Sprachmodell konnte nicht heruntergeladen werden: %@", {QStringLiteral("X")})
                                       .section(u'X', 0, 0);
            EXPECT_TRUE(shownText.startsWith(prefix)) << shownText.toStdString();
            if (!row.detail.isEmpty())
                EXPECT_EQ(shownText, rendered(u"Das Sprachmodell konnte nicht heruntergeladen werden: %@", {row.detail}));
            else
                EXPECT_GT(shownText.size(), prefix.size()) << "the network's words";
            // "resolve/" is part of the path a model file is fetched from, so finding it would
            // mean that the address had leaked into the message.
            EXPECT_FALSE(shownText.contains(QStringLiteral("resolve/"))) << shownText.toStdString();
        }
        // Opened after the rows, so the pane shows the failure of the last one, where nothing
        // answered. It is deleted at the end of the round because the next language builds new
        // engines.
        open();
        ASSERT_NE(failureCard(), nullptr);
        picture(*view, QStringLiteral("local-dictation-settings-download-failed-") + toText(shownLanguage));
        delete view;
        view = nullptr;
    }
}

// With no model on disk a model failure says that none is downloaded, and the download is offered
// once: in the pane by its status row, on a card without that row (the dictation's alert) by the
// card. Once the model is there, the card's advice is the one for a downloaded model.
TEST_F(LocalDictationSettingsTest, AModelFailureWithoutAModelSaysSoAndOffersOneDownload)
{
    make();
    // Nothing is installed, so the recording is refused at once: the reason can be read on the
    // next line without a wait.
    speech().startRecording(false);
    ASSERT_EQ(speech().recoveryReason(), DictationRecoveryReason::model);
    ASSERT_EQ(speech().localBytes(), 0);
    open();
    // Looked up afresh at each use, since a change of language or of the model's state may replace
    // the card.
    const auto card = [this] { return static_cast<QWidget*>(failureCard()); };
    ASSERT_NE(card(), nullptr);
    // A card outside the pane, with no status row beside it. As a local object it is destroyed
    // before TearDown() takes away the engine it was given.
    DictationRecoveryView alone(speech(), speech().microphones(), *speech().error(), [] {});
    alone.resize(470, alone.sizeHint().height());
    alone.show();
    // The language changes while both cards are already on screen, so they have to translate
    // themselves again; the events run first to let them do so.
    for (const AppLanguage shownLanguage : {AppLanguage::de, AppLanguage::pl}) {
        const test::ScopedLanguage language{shownLanguage};
        QCoreApplication::processEvents();
        const QString none = rendered(u"Das ausgewählte Sprachmodell ist noch nicht heruntergeladen.");
        EXPECT_EQ(text(*card(), QStringLiteral("dictationRecoveryHint")), none);
        EXPECT_TRUE(shown(*view, QStringLiteral("localDictationDownload")));
        EXPECT_FALSE(shown(*card(), QStringLiteral("dictationRecoveryModel")));
        EXPECT_EQ(text(alone, QStringLiteral("dictationRecoveryHint")), none);
        EXPECT_TRUE(shown(alone, QStringLiteral("dictationRecoveryModel")));
        picture(*view, QStringLiteral("local-dictation-settings-no-model-failure-") + toText(shownLanguage));
    }

    // The files are put on disk without the engine taking part, so it has to read the folder again
    // before it can call the model ready. The earlier failure stays on display, and its advice
    // changes with the model's state.
    install(SpeechModelVariant::standard);
    const QFuture<void> refreshed = speech().refreshModels();
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed.isFinished(); }, 20000));
    ASSERT_TRUE(speech().modelReady());
    QCoreApplication::processEvents();
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(text(*card(), QStringLiteral("dictationRecoveryHint")),
              rendered(u"Prüfe das heruntergeladene Sprachmodell in den Diktier-Einstellungen."));
    EXPECT_FALSE(shown(*view, QStringLiteral("localDictationDownload")));
    EXPECT_TRUE(shown(*card(), QStringLiteral("dictationRecoveryRetry")));
}

// A model damaged on disk after the start (a file cut short) is not shown ready: neither when
// the pane comes into view again, nor once a recording found it damaged.
TEST_F(LocalDictationSettingsTest, AModelDamagedOnDiskLosesItsReadyMarkAndOffersTheDownload)
{
    install(SpeechModelVariant::standard);
    make();
    open();
    const QString raw = toText(SpeechModelVariant::standard);
    // Looks for a visible symbol inside the model's card by its accessible name, so the mark is
    // checked in the form that assistive technology gets too.
    const auto readyMark = [&] {
        QCoreApplication::processEvents();
        auto& card = test::namedChild<QWidget>(*view, QStringLiteral("localDictationModel-") + raw);
        for (auto* symbol : card.findChildren<QWidget*>())
            if (symbol->accessibleName() == rendered(u"Modell heruntergeladen") && symbol->isVisibleTo(view))
                return true;
        return false;
    };
    ASSERT_TRUE(readyMark());
    const auto damage = [&] {
        const speech::ModelStore models(storeRoot());
        QFile model(QDir(models.directory(test::tinyModel(SpeechModelVariant::standard))).filePath(u"model.onnx"_qs));
        ASSERT_TRUE(model.open(QIODevice::ReadWrite));
        // Takes 7 bytes off the end and leaves the completion marker in place, so a check that
        // trusted the marker alone would still call the model ready.
        ASSERT_TRUE(model.resize(model.size() - 7));
    };
    const auto damagedShown = [&] {
        // The wait stands first in the chain, so the rest is looked at once the engine has noticed
        // the damage. The stored size is read after it too and is therefore that of the shortened
        // file.
        return QTest::qWaitFor([&] { return !speech().modelReady(); }, 20000) && !readyMark() &&
               shown(*view, QStringLiteral("localDictationDownload")) &&
               text(*view, QStringLiteral("localDictationStored-") + raw) ==
                   l10n(u"Unvollständiger Download: %@",
                        {byteCountText(std::int64_t(speech().storedBytes().at(SpeechModelVariant::standard)))});
    };

    // Damaged while the pane was away: shown again, it reads the disk.
    host.hide();
    damage();
    host.show();
    EXPECT_TRUE(damagedShown());

    // Damaged while the pane shows: the recording that finds it says so, and the card follows.
    ASSERT_TRUE(QDir(speech::ModelStore(storeRoot()).directory(test::tinyModel(SpeechModelVariant::standard))).removeRecursively());
    install(SpeechModelVariant::standard);
    const QFuture<void> refreshed = speech().refreshModels();
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed.isFinished(); }, 20000));
    ASSERT_TRUE(readyMark());
    damage();
    // Nobody has told the engine of the damage, so it still counts the model as ready and the test
    // records. The damage comes to light when the recording is processed, hence the processing
    // reason below.
    click(*view, QStringLiteral("localDictationTestRecord"));
    ASSERT_TRUE(phaseIs(Phase::recording));
    speech().finish();
    ASSERT_TRUE(phaseIs(Phase::idle));
    EXPECT_EQ(speech().recoveryReason(), DictationRecoveryReason::processing);
    EXPECT_TRUE(damagedShown());
}

TEST_F(LocalDictationSettingsTest, TheModelTestComparesVariantsOnOneRecordingInTheirListOrder)
{
    install(SpeechModelVariant::standard);
    install(SpeechModelVariant::compact);
    make();
    open();
    EXPECT_FALSE(shown(*view, QStringLiteral("localDictationTestCompare")));
    EXPECT_FALSE(shown(*view, QStringLiteral("localDictationTestClear")));
    EXPECT_EQ(text(*view, QStringLiteral("localDictationTestRecord")), rendered(u"Mikrofontest starten"));

    click(*view, QStringLiteral("localDictationTestRecord"));
    ASSERT_TRUE(phaseIs(Phase::recording));
    // 7.75 seconds are int(7.75 / 0.25 + 0.5) = 31 steps of 250 ms. The status shows whole seconds
    // cut down, so 7 and not 8.
    advance(7.75);
    QCoreApplication::processEvents();
    EXPECT_EQ(text(*view, QStringLiteral("localDictationTestRecordingStatus")),
              rendered(u"%@: Aufnahme %@ / 20 s", {rendered(u"Standardmodell"), QStringLiteral("7")}));
    EXPECT_EQ(text(*view, QStringLiteral("localDictationInputHint")), rendered(u"Mikrofonsignal erkannt"));
    // The fake's level drops while recording goes on, and a single quarter-second step is enough
    // for the hint to follow it.
    recorder->current.level = 0.03;
    advance(0.25);
    EXPECT_EQ(text(*view, QStringLiteral("localDictationInputHint")),
              rendered(u"Kein Signal: Sprich und prüfe Mikrofon und Stummschaltung."));
    EXPECT_FALSE(shown(*view, QStringLiteral("localDictationTestRecord")));
    picture(*view, QStringLiteral("local-dictation-settings-test-recording"));
    click(*view, QStringLiteral("localDictationTestStop"));
    ASSERT_TRUE(phaseIs(Phase::idle));
    QCoreApplication::processEvents();
    ASSERT_TRUE(speech().trial().audioURL);
    // Copied out, because clearing the test later resets the trial while the path is still needed
    // to show that the file is gone.
    const QString kept = *speech().trial().audioURL;
    EXPECT_TRUE(QFile::exists(kept));

    // The other variant on the same recording; its card goes first, as in the list.
    EXPECT_EQ(text(*view, QStringLiteral("localDictationTestRecord")), rendered(u"Neu aufnehmen"));
    click(*view, QStringLiteral("localDictationModel-compact"));
    EXPECT_EQ(text(*view, QStringLiteral("localDictationTestCompare")), rendered(u"Mit %@ vergleichen", {rendered(u"Kompakt")}));
    // A transcript of its own for the second run, so that its result card can be told from the
    // first one's.
    recognizer->transcript = QStringLiteral("ja ja");
    click(*view, QStringLiteral("localDictationTestCompare"));
    ASSERT_TRUE(phaseIs(Phase::idle));
    QCoreApplication::processEvents();
    // The path given to the recognizer is the one kept from the first run, so both variants heard
    // the same recording.
    EXPECT_EQ(recognizer->transcribed.back(), kept);
    auto* compact = view->findChild<QWidget*>(QStringLiteral("localDictationTestResult-compact"));
    auto* standard = view->findChild<QWidget*>(QStringLiteral("localDictationTestResult-standard"));
    ASSERT_TRUE(compact && standard);
    EXPECT_TRUE(compact->isVisibleTo(view) && standard->isVisibleTo(view));
    EXPECT_FALSE(shown(*view, QStringLiteral("localDictationTestResult-revised")));
    // The compact result came second but stands higher, so the cards follow the order of the list
    // and not the order of the runs.
    EXPECT_LT(compact->y(), standard->y());
    // The text is escaped first and X replaced after that; the other way round, the digits'
    // pattern would be escaped as well and match nothing but itself. The time is measured, so the
    // form alone is checked: "Erkennung: 0.42 s" matches, "Erkennung: 0.4 s" does not.
    const QRegularExpression time(QStringLiteral("^") + QRegularExpression::escape(rendered(u"Erkennung: %@ s", {QStringLiteral("X")})).replace(u'X', QStringLiteral("\\d+\\.\\d\\d")) + u'$');
    QStringList texts;
    for (QLabel* label : compact->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("ja ja")) && texts.contains(rendered(u"Kompakt"))) << texts.join(u'|').toStdString();
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [&](const QString& t) { return time.match(t).hasMatch(); }), 1)
        << texts.join(u'|').toStdString();
    // A result card is as tall as its texts need, with the settings at the height they ask for.
    view->resize(620, view->heightForWidth(620));
    QCoreApplication::processEvents();
    for (QLabel* label : compact->findChildren<QLabel*>())
        EXPECT_GE(label->height(), label->heightForWidth(label->width()) > 0 ? label->heightForWidth(label->width()) : label->sizeHint().height())
            << label->text().toStdString();
    picture(*view, QStringLiteral("local-dictation-settings-results"));

    click(*view, QStringLiteral("localDictationTestClear"));
    EXPECT_FALSE(QFile::exists(kept));
    EXPECT_FALSE(shown(*view, QStringLiteral("localDictationTestResult-compact")));
    EXPECT_FALSE(shown(*view, QStringLiteral("localDictationTestCompare")));
}

TEST_F(LocalDictationSettingsTest, FailuresShowWhereTheyBelongAndAStrandedTranscriptIsCopied)
{
    install(SpeechModelVariant::standard);
    make();
    open();
    // A test that hears nothing says so inside the test, and its retry records a test again.
    recognizer->transcript = QString();
    click(*view, QStringLiteral("localDictationTestRecord"));
    ASSERT_TRUE(phaseIs(Phase::recording));
    speech().finish();
    ASSERT_TRUE(phaseIs(Phase::idle));
    ASSERT_TRUE(speech().errorInModelTest());
    QWidget* card = failureCard();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(insideTest(card));
    picture(*view, QStringLiteral("local-dictation-settings-test-failure"));
    // The search starts at the card and not at the pane, so the retry button pressed is the one on
    // this card.
    click(*card, QStringLiteral("dictationRecoveryRetry"));
    ASSERT_TRUE(phaseIs(Phase::recording)) << int(speech().phase()) << " " << speech().error().value_or(QString()).toStdString();
    EXPECT_TRUE(speech().isTesting());
    speech().cancel();
    ASSERT_TRUE(phaseIs(Phase::idle));

    // A dictation's transcript its field refused (the field changed meanwhile): shown above the
    // test, and copied alone.
    auto* field = new QLineEdit(&host);
    field->setGeometry(0, 0, 200, 24);
    field->show();
    // Keyboard focus needs an active window, and the dictation below goes to the focused field, so
    // both are in place before canDictate() is awaited.
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->canDictate(); }, 5000));
    recognizer->transcript = QStringLiteral("ja ja ja");
    // Keeps the recognizer from answering until release(), which leaves a gap in which the field
    // can change between the end of the recording and the arrival of the transcript.
    recognizer->hold = true;
    controller->startDictation(DictationShortcutTarget::focused);
    ASSERT_TRUE(phaseIs(Phase::recording));
    controller->stopDictation();
    // Waits until the recognizer really holds the request; the edit below then falls after the
    // dictation has stopped and before its text arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(recognizer->held); }, 20000));
    field->setText(QStringLiteral("geändert"));
    recognizer->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return speech().recoveredText().has_value(); }, 20000));
    ASSERT_TRUE(phaseIs(Phase::idle));
    QCoreApplication::processEvents();
    EXPECT_EQ(text(*view, QStringLiteral("localDictationRecoveredText")), QStringLiteral("ja ja ja"));
    // The clipboard starts out with HTML and a format of the test's own, so the checks can tell a
    // full replacement from plain text added to old content. setMimeData() takes ownership of the
    // object.
    auto* before = new QMimeData;
    before->setHtml(QStringLiteral("<b>alt</b>"));
    before->setData(QStringLiteral("application/x-kavel-test"), "x");
    QGuiApplication::clipboard()->setMimeData(before);
    click(*view, QStringLiteral("localDictationCopyTranscript"));
    const QMimeData* after = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->text(), QStringLiteral("ja ja ja"));
    EXPECT_FALSE(after->hasHtml());
    EXPECT_FALSE(after->hasFormat(QStringLiteral("application/x-kavel-test")));

    // A dictation's failure stands above the test.
    recorder->startFailure = QStringLiteral("Das Mikrofon ist belegt.");
    recognizer->hold = false;
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->canDictate(); }, 5000));
    controller->startDictation(DictationShortcutTarget::focused);
    // Waits for the error and the idle phase together, as idle alone could already be true before
    // the dictation has begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return speech().error().has_value() && speech().phase() == Phase::idle; }, 20000));
    ASSERT_FALSE(speech().errorInModelTest());
    card = failureCard();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(insideTest(card));
    picture(*view, QStringLiteral("local-dictation-settings-failure"));
}

TEST_F(LocalDictationSettingsTest, ClosingTheEntryWindowsSettingsEndsTheTestAndTheLinksOpenTheirPages)
{
    install(SpeechModelVariant::standard);
    make();
    ControllerEntryDictation entry(*controller);
    QWidget* made = entry.makeSettings(&host);
    // The pane is made by the entry window's side here and not by open(), so the cast confirms its
    // type and `view` is set for the lookups that follow.
    view = qobject_cast<LocalDictationSettings*>(made);
    ASSERT_NE(view, nullptr);
    view->openLink = [this](const QUrl& address) { opened.push_back(address); };
    view->resize(570, 900);
    host.show();
    click(*view, QStringLiteral("localDictationTestRecord"));
    ASSERT_TRUE(phaseIs(Phase::recording));
    speech().finish();
    ASSERT_TRUE(phaseIs(Phase::idle));
    ASSERT_TRUE(speech().trial().audioURL);
    const QString kept = *speech().trial().audioURL;

    click(*view, QStringLiteral("localDictationModelPage"));
    click(*view, QStringLiteral("localDictationLicence"));
    // An assertion and not an expectation, because the next lines index the list.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened[0].toString().endsWith(QStringLiteral("/kavel/tiny"))) << opened[0].toString().toStdString();
    EXPECT_EQ(opened[1], QUrl(QStringLiteral("https://creativecommons.org/licenses/by/4.0/")));

    // The popover closes: the test recording goes with it.
    view->hide();
    // No events run between hiding the pane and this check, so the file has to be gone by the time
    // hide() returns.
    EXPECT_FALSE(QFile::exists(kept));
    EXPECT_FALSE(speech().trial().audioURL);
}

TEST_F(LocalDictationSettingsTest, PicturesOfTheStates)
{
    install(SpeechModelVariant::standard);
    make();
    open();
    picture(*view, QStringLiteral("local-dictation-settings-ready"));
    click(*view, QStringLiteral("localDictationTestRecord"));
    ASSERT_TRUE(phaseIs(Phase::recording));
    speech().finish();
    ASSERT_TRUE(phaseIs(Phase::idle));
    picture(*view, QStringLiteral("local-dictation-settings-kept-test"));
    // The revised model is not installed, and make() without an address points downloads at a
    // loopback port that takes no connection. The download therefore fails without a hub and gives
    // the last picture its failure, with the recorded test still there from before.
    speech().selectModel(SpeechModelVariant::revised);
    speech().download();
    ASSERT_TRUE(phaseIs(Phase::idle));
    picture(*view, QStringLiteral("local-dictation-settings-download-failed"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
