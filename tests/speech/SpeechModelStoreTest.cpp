/*
 * Runs downloads of a small made-up speech model against a loopback HTTP server and checks what
 * ends up on disk, what was requested and which message a failure gives. The fixture owns a
 * temporary root folder and the server; a test sets a hook to change answers, starts a download,
 * and then compares folder contents, request targets and recorded progress. Store objects are
 * rebuilt freely between steps, because what they report is read back from the folders: a hidden
 * staging folder while files arrive, then a model folder with a marker file. The last tests use
 * the shipped catalogue, load an installed fixture model into the engine, and check the default
 * hub and root.
 */
#include "speech/ModelStore.h"
#include "speech/SpeechCatalog.h"
#include "speech/SpeechEngine.h"

#include "SpeechTestSupport.h"
#include "support/LoopbackHttpServer.h"
#include "foundation/l10n/AppLocalization.h"
#include "support/TestSupport.h"
#include "text-ai/ModelHTTPDownloader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using speech::ModelDescriptor;
using speech::ModelStore;
using test::HttpReply;
using test::HttpRequest;
using test::LoopbackHttpServer;

// Gives lower-case hex, since toHex writes lower case. That matters: the store compares the text
// exactly, and a later test shows an upper-case hash being refused.
QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Creates the parent folders first, so a test can plant a file in a model or staging folder that
// does not exist yet. A failed ASSERT_TRUE returns from this helper alone; the calling test is
// marked as failed but carries on.
void put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(test::writeFile(path, bytes)) << path.toStdString();
}

// Files in a folder, relative and sorted, hidden ones too.
QStringList filesIn(const QString& folder)
{
    // A folder that does not exist yields an empty list, so comparing with an empty list cannot
    // tell a missing folder from an empty one. Tests that care about the difference use
    // QFileInfo::exists as well.
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    // The iterator promises no order. After sorting, ".complete" comes before the letters, which
    // is the order the expected lists are written in.
    out.sort();
    return out;
}

// Three sizes that cannot be mixed up in sums: 200,000 and 50,000 and 8 bytes make a download of
// 250,008. Progress of 200,000 therefore means the encoder is done, 250,000 the encoder and
// decoder.
const QByteArray encoder(200'000, 'e');
const QByteArray decoder(50'000, 'd');
const QByteArray tokens = "<blk> 0\n";

// What a failed checksum says: for a file just fetched, which is not kept, and for one of a model folder.
QString fetchedMismatch(const QString& path)
{
    // The text is looked up in the language in force when this is called, so a test that switches
    // language must do so before it builds its expected strings.
    return l10n(u"The downloaded file %@ did not match its checksum and was not kept. Download the model again.", {path});
}

// The second placeholder is itself a translated text, the label of the delete button, looked up in
// the same language as the sentence around it.
QString keptMismatch(const QString& path)
{
    return l10n(u"The model file %@ is damaged: its checksum does not match. Click “%@”, then download the model again.",
                {path, l10n(u"Löschen")});
}

// The order of the files is the order in which they are requested and reported. One file sits in a
// subfolder so that nested paths are exercised too. Variant and revision decide the folder name,
// here "parakeet-v3-compact-rev9"; changing a hash or a file entry keeps the same folder.
ModelDescriptor threeFiles()
{
    return {SpeechModelVariant::compact, QStringLiteral("owner/speech"), QStringLiteral("rev9"), QStringLiteral("Tiny Speech"),
            QStringLiteral("CC-BY-4.0"),
            {ModelFile{QStringLiteral("encoder.int8.onnx"), encoder.size(), sha256(encoder)},
             ModelFile{QStringLiteral("parts/decoder.int8.onnx"), decoder.size(), sha256(decoder)},
             ModelFile{QStringLiteral("tokens.txt"), tokens.size(), sha256(tokens)}}};
}

// A hub on 127.0.0.1 serving the three files; `answer` may replace any answer.
class SpeechModelStoreTest : public ::testing::Test {
protected:
    SpeechModelStoreTest()
        : server([this](const HttpRequest& request) {
              // The hook is asked first. An empty hook, or one that returns nullopt, falls through
              // to the standard files below, so a test needs to describe just the answers it
              // changes.
              if (answer) {
                  if (std::optional<HttpReply> reply = answer(request))
                      return *reply;
              }
              const QByteArray prefix = "/owner/speech/resolve/rev9/";
              if (request.target == prefix + "encoder.int8.onnx")
                  return HttpReply{200, encoder};
              if (request.target == prefix + "parts/decoder.int8.onnx")
                  return HttpReply{200, decoder};
              if (request.target == prefix + "tokens.txt")
                  return HttpReply{200, tokens};
              // A target outside the three files gets a 404, so a wrongly built address shows up
              // as a failed download with that status.
              return HttpReply{404, "missing"};
          })
    {
    }

    // These checks live here and not in the constructor because ASSERT macros need a function
    // returning void. A fatal failure in SetUp also keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(server.isListening());
    }

    // Each call builds a new store over the same root folder. Asking a fresh store after a
    // download thus proves that the state is on disk and not in the object that did the work. A
    // capacity function replaces the free-space figure; tests that are not about disk space leave
    // it null.
    ModelStore store(ModelStore::Capacity capacity = nullptr) const
    {
        return ModelStore(dir.path(), std::make_shared<ModelHTTPDownloader>(std::chrono::seconds(20)),
                          server.url(QStringLiteral("/")), std::move(capacity));
    }

    // Runs a download to its end while this thread serves the requests.
    QString download(ModelStore models, const ModelDescriptor& model, CancellationToken token = {})
    {
        QFuture<void> running = models.download(
            model,
            [this](const DownloadUpdate& update) {
                // Progress may be reported from another thread than the one running the test, so
                // the push is guarded. Tests read the vector without the lock, after the wait
                // below has seen the future finish.
                QMutexLocker locker(&lock);
                updates.push_back(update);
            },
            token);
        // Polls and does not block on the future: the server answers on this very thread, so a
        // blocking wait would leave the requests unanswered and the download stuck.
        EXPECT_TRUE(LoopbackHttpServer::waitFor([&] { return running.isFinished(); }));
        return test::speechOutcome(running);
    }

    // Drops the address prefix. Splitting "/owner/speech/resolve/rev9/parts/decoder.int8.onnx" at
    // the slashes gives an empty field 0, "owner" as 1 and "rev9" as 4, so everything from field 5
    // on is "parts/decoder.int8.onnx". A shorter target such as "/cdn/blob-1" becomes an empty
    // string.
    QStringList targets() const
    {
        QStringList out;
        for (const HttpRequest& request : server.requests())
            out << QString::fromUtf8(request.target).section(u'/', 5);
        return out;
    }

    QTemporaryDir dir;
    // Declared before the server, whose handler reads it: members are destroyed in reverse order,
    // so the hook outlives the server.
    std::function<std::optional<HttpReply>(const HttpRequest&)> answer;
    LoopbackHttpServer server;
    QMutex lock;
    // Grows over all downloads of one test. A test that checks the updates of a second download by
    // index has to clear it first.
    std::vector<DownloadUpdate> updates;
};

TEST_F(SpeechModelStoreTest, ADownloadVerifiesEveryFileAndPublishesTheFolderWhole)
{
    const ModelStore models = store();
    const ModelDescriptor model = threeFiles();
    ASSERT_EQ(download(models, model), QStringLiteral("ok"));
    EXPECT_EQ(targets(), (QStringList{QStringLiteral("encoder.int8.onnx"), QStringLiteral("parts/decoder.int8.onnx"),
                                      QStringLiteral("tokens.txt")}));
    EXPECT_EQ(models.directory(model), QDir(dir.path()).filePath(QStringLiteral("parakeet-v3-compact-rev9")));
    EXPECT_EQ(models.stagingDirectory(model), QDir(dir.path()).filePath(QStringLiteral(".parakeet-v3-compact-rev9.partial")));
    // The marker file ".complete" appears beside the three model files, and the staging folder is
    // gone afterwards: a finished download leaves one folder, not two.
    EXPECT_EQ(filesIn(models.directory(model)),
              (QStringList{QStringLiteral(".complete"), QStringLiteral("encoder.int8.onnx"),
                           QStringLiteral("parts/decoder.int8.onnx"), QStringLiteral("tokens.txt")}));
    EXPECT_FALSE(QFileInfo::exists(models.stagingDirectory(model)));
    EXPECT_TRUE(models.isReady(model));
    // The marker counts as well. It holds the revision "rev9", 4 bytes, so the folder measures
    // 250,008 + 4 = 250,012 bytes.
    EXPECT_EQ(models.localBytes(model), std::uint64_t(model.downloadBytes() + 4));
    EXPECT_EQ(test::speechOutcome(models.verifyAll(model, {})), QStringLiteral("ok"));

    const std::int64_t total = model.downloadBytes();
    ASSERT_FALSE(updates.empty());
    EXPECT_EQ(updates.front(), (DownloadUpdate{0, total, QStringLiteral("encoder.int8.onnx"), false}));
    // One update must carry the decoder's bytes in full, 250,000 of 250,008, with the last field
    // set. It is searched for and not indexed, because the number of updates before it depends on
    // how the bytes arrive.
    EXPECT_NE(std::find(updates.begin(), updates.end(),
                        DownloadUpdate{encoder.size() + decoder.size(), total, QStringLiteral("parts/decoder.int8.onnx"), true}),
              updates.end());
    EXPECT_EQ(updates.back(), (DownloadUpdate{total, total, QStringLiteral("tokens.txt"), false}));
    // Equal neighbours are allowed: the count stays the same between the end of one file and the
    // start of the next.
    for (std::size_t i = 1; i < updates.size(); ++i)
        EXPECT_GE(updates[i].completedBytes, updates[i - 1].completedBytes);
}

TEST_F(SpeechModelStoreTest, ABadAnswerFailsWithItsTextAndKeepsWhatVerified)
{
    const ModelDescriptor model = threeFiles();
    // A model folder of the same name stays as it was through every failure.
    put(QDir(dir.path()).filePath(QStringLiteral("parakeet-v3-compact-rev9/old.onnx")), "old");
    // Each row fails at a different check on the third file. Three of 8 bytes trip the size check;
    // 8 bytes of 'x' have the right size, so the hash is what refuses them.
    const struct {
        const char* name;
        HttpReply reply;
        QString error;
    } rows[] = {
        {"not found", HttpReply{404, "gone"}, QStringLiteral("Download failed for tokens.txt: HTTP 404.")},
        {"short body", HttpReply{200, tokens.left(3)}, QStringLiteral("Incomplete file: tokens.txt.")},
        {"bad hash", HttpReply{200, QByteArray(tokens.size(), 'x')}, fetchedMismatch(QStringLiteral("tokens.txt"))},
    };
    // The rows share one root folder. From the second row on, encoder and decoder are already
    // staged by the row before, and they must still be there after each failure, while the refused
    // tokens.txt must not.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        answer = [&row](const HttpRequest& request) -> std::optional<HttpReply> {
            if (request.target.endsWith("tokens.txt"))
                return row.reply;
            return std::nullopt;
        };
        EXPECT_EQ(download(store(), model), row.error);
        EXPECT_EQ(filesIn(store().directory(model)), QStringList{QStringLiteral("old.onnx")});
        EXPECT_EQ(filesIn(store().stagingDirectory(model)),
                  (QStringList{QStringLiteral("encoder.int8.onnx"), QStringLiteral("parts/decoder.int8.onnx")}));
        EXPECT_FALSE(store().isReady(model));
    }
}

// Here the first file fails, so nothing has been verified that would be worth resuming. The root
// must then be completely empty, in contrast to a failure at the third file, which keeps the
// staging folder.
TEST_F(SpeechModelStoreTest, ADownloadRefusedBeforeAnyFileVerifiedLeavesNoHiddenFolder)
{
    // The store's failures are the interface's own texts.
    const test::ScopedLanguage german(AppLanguage::de);
    const ModelDescriptor model = threeFiles();
    // Hidden entries must be listed, since the staging folder starts with a dot and would
    // otherwise go unnoticed.
    const auto everything = [this] {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const struct {
        const char* name;
        HttpReply reply;
        QString error;
    } rows[] = {
        {"bad hash", HttpReply{200, QByteArray(encoder.size(), 'x')}, fetchedMismatch(QStringLiteral("encoder.int8.onnx"))},
        {"not found", HttpReply{404, "gone"},
         l10n(u"Download failed for %@: HTTP %@.", {QStringLiteral("encoder.int8.onnx"), QStringLiteral("404")})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        answer = [&row](const HttpRequest& request) -> std::optional<HttpReply> {
            if (request.target.endsWith("encoder.int8.onnx"))
                return row.reply;
            return std::nullopt;
        };
        EXPECT_EQ(download(store(), model), row.error);
        EXPECT_EQ(everything(), QStringList());
        EXPECT_EQ(store().localBytes(model), 0u);
    }
}

// The earlier name carries the revision twice, "-rev9-rev9.partial". The store still counts such a
// folder, takes verified files from it and deletes it.
TEST_F(SpeechModelStoreTest, AStagingFolderOfTheEarlierNameIsGoneOnFromAndRemovedWithTheModel)
{
    const ModelDescriptor model = threeFiles();
    const QString former = QDir(dir.path()).filePath(QStringLiteral(".parakeet-v3-compact-rev9-rev9.partial"));
    put(QDir(former).filePath(QStringLiteral("encoder.int8.onnx")), encoder);
    EXPECT_EQ(store().localBytes(model), std::uint64_t(encoder.size()));
    ASSERT_EQ(download(store(), model), QStringLiteral("ok"));
    // The encoder is not requested again, which shows that the copy planted under the earlier name
    // was used.
    EXPECT_EQ(targets(), (QStringList{QStringLiteral("parts/decoder.int8.onnx"), QStringLiteral("tokens.txt")}));
    EXPECT_FALSE(QFileInfo::exists(former));
    EXPECT_TRUE(store().isReady(model));

    // Planted again after a finished download, so that removal has to find the earlier name by
    // itself.
    put(QDir(former).filePath(QStringLiteral("encoder.int8.onnx")), "left over");
    store().remove(model);
    EXPECT_FALSE(QFileInfo::exists(former));
    EXPECT_FALSE(QFileInfo::exists(store().directory(model)));
}

TEST_F(SpeechModelStoreTest, ARedirectionIsFollowedToTheFile)
{
    // The first answer has no body, just a Location with an absolute address on the same server.
    // The second target lies outside the model's path, so the file must be stored under its path
    // in the model and not under the name in the redirected address.
    answer = [this](const HttpRequest& request) -> std::optional<HttpReply> {
        if (request.target.endsWith("encoder.int8.onnx"))
            return HttpReply{302, {}, {{"Location", server.url(QStringLiteral("/cdn/blob-1")).toEncoded()}}};
        if (request.target == "/cdn/blob-1")
            return HttpReply{200, encoder};
        return std::nullopt;
    };
    EXPECT_EQ(download(store(), threeFiles()), QStringLiteral("ok"));
    EXPECT_TRUE(store().isReady(threeFiles()));
}

TEST_F(SpeechModelStoreTest, AStopInTheThirdFileResumesThere)
{
    const ModelDescriptor model = threeFiles();
    CancellationToken stop;
    // The hook holds a copy of the token, yet cancelling it stops the running download, since
    // copies share one state. Cancelling from inside the third request fixes the moment: two files
    // are verified and the third has been asked for.
    answer = [stop](const HttpRequest& request) -> std::optional<HttpReply> {
        if (!request.target.endsWith("tokens.txt"))
            return std::nullopt;
        stop.cancel();
        return HttpReply{200, {}, {}, true};
    };
    ASSERT_EQ(download(store(), model, stop), QStringLiteral("cancelled"));
    // Lets go of the answer left pending by the cancelled request before the next download uses
    // the same server.
    server.release(HttpReply{200, {}});
    EXPECT_EQ(filesIn(store().stagingDirectory(model)),
              (QStringList{QStringLiteral("encoder.int8.onnx"), QStringLiteral("parts/decoder.int8.onnx")}));

    answer = nullptr;
    updates.clear();
    // The server's request list keeps growing, so the earlier requests are skipped by their count
    // to see what the second download asked for.
    const qsizetype before = targets().size();
    ASSERT_EQ(download(store(), model), QStringLiteral("ok"));
    EXPECT_EQ(targets().mid(before), QStringList{QStringLiteral("tokens.txt")});
    const std::int64_t total = model.downloadBytes();
    // Guards the three indexed reads below. Files already staged are reported without a transfer:
    // 200,000 after the encoder, 250,000 after the decoder, and 250,000 again as tokens.txt
    // starts.
    ASSERT_GE(updates.size(), 3u);
    EXPECT_EQ(updates[0], (DownloadUpdate{encoder.size(), total, QStringLiteral("encoder.int8.onnx"), false}));
    EXPECT_EQ(updates[1], (DownloadUpdate{encoder.size() + decoder.size(), total, QStringLiteral("parts/decoder.int8.onnx"), false}));
    EXPECT_EQ(updates[2], (DownloadUpdate{encoder.size() + decoder.size(), total, QStringLiteral("tokens.txt"), false}));
    EXPECT_TRUE(store().isReady(model));
}

TEST_F(SpeechModelStoreTest, UnsafePathsAndForeignHostsAreRefusedBeforeAnyTransfer)
{
    // Covers an absolute path, a climb at the start, and a climb hidden behind a harmless first
    // part. The bad entry goes in front of the list and must be refused before the server sees a
    // request.
    for (const char* path : {"/etc/passwd", "../escape", "parts/../../escape"}) {
        ModelDescriptor model = threeFiles();
        model.files.insert(model.files.begin(), ModelFile{QString::fromUtf8(path), 1});
        EXPECT_EQ(download(store(), model), QStringLiteral("Unsafe model file path.")) << path;
    }
    EXPECT_TRUE(server.requests().empty());
    // Only a part that is exactly ".." climbs.
    ModelDescriptor dotted = threeFiles();
    dotted.files[2].path = QStringLiteral("..tokens.txt");
    answer = [](const HttpRequest& request) -> std::optional<HttpReply> {
        if (request.target.endsWith("..tokens.txt"))
            return HttpReply{200, tokens};
        return std::nullopt;
    };
    EXPECT_EQ(download(store(), dotted), QStringLiteral("ok"));

    // Plain http goes to loopback addresses only.
    const ModelStore remote(dir.path(), nullptr, QUrl(QStringLiteral("http://192.0.2.1/")));
    EXPECT_EQ(download(remote, threeFiles()),
              QStringLiteral("The model address is not allowed: http://192.0.2.1/owner/speech/resolve/rev9/encoder.int8.onnx"));
}

TEST_F(SpeechModelStoreTest, TheFreeSpaceMustHoldTheModelAndAMargin)
{
    ModelDescriptor big = threeFiles();
    // 600,000,000 bytes plus a margin of 256,000,000 make 856,000,000. With 850,000,000 free the
    // model itself would fit but the margin would not, so it is refused; exactly 856,000,000 is
    // enough.
    big.files = {ModelFile{QStringLiteral("weights.onnx"), 600'000'000}};
    const auto capacity = [](std::int64_t free) {
        return [free](const QString&) { return std::optional<std::int64_t>(free); };
    };
    EXPECT_EQ(download(store(capacity(850'000'000)), big), QStringLiteral("Not enough free disk space for Tiny Speech."));
    EXPECT_TRUE(server.requests().empty());
    // Enough room: the transfer is tried (and the server has no such file).
    EXPECT_EQ(download(store(capacity(856'000'000)), big), QStringLiteral("Download failed for weights.onnx: HTTP 404."));
}

TEST_F(SpeechModelStoreTest, ReadinessAndVerificationFollowTheDisk)
{
    const ModelStore models = store();
    const ModelDescriptor model = threeFiles();
    EXPECT_EQ(test::speechOutcome(models.verifyAll(model, {})), QStringLiteral("Download Tiny Speech before loading it."));
    ASSERT_EQ(download(models, model), QStringLiteral("ok"));
    const QDir folder(models.directory(model));
    // The marker has to equal the revision byte for byte. A trailing newline, another revision or
    // an empty file each make the model not ready, even though all model files are in place.
    for (const char* marker : {"rev9\n", "rev8", ""}) {
        put(folder.filePath(QStringLiteral(".complete")), marker);
        EXPECT_FALSE(models.isReady(model)) << marker;
    }
    put(folder.filePath(QStringLiteral(".complete")), "rev9");
    // Same size, other bytes: ready by size, refused when verified.
    put(folder.filePath(QStringLiteral("tokens.txt")), QByteArray(tokens.size(), 'y'));
    EXPECT_TRUE(models.isReady(model));
    EXPECT_EQ(test::speechOutcome(models.verifyAll(model, {})), keptMismatch(QStringLiteral("tokens.txt")));
    // A hash written in upper case never matches.
    put(folder.filePath(QStringLiteral("tokens.txt")), tokens);
    // The folder name does not depend on hashes, so this changed descriptor checks the same files
    // on disk as the original one.
    ModelDescriptor upper = model;
    upper.files[2].sha256 = upper.files[2].sha256->toUpper();
    EXPECT_EQ(test::speechOutcome(models.verifyAll(upper, {})), keptMismatch(QStringLiteral("tokens.txt")));
    EXPECT_EQ(test::speechOutcome(models.verifyAll(model, {})), QStringLiteral("ok"));

    // Removing leaves other revisions alone.
    put(QDir(dir.path()).filePath(QStringLiteral("parakeet-v3-compact-rev8/encoder.int8.onnx")), "older");
    // Puts a staging folder next to the installed one, so that a single removal has both to
    // delete.
    put(QDir(models.stagingDirectory(model)).filePath(QStringLiteral("encoder.int8.onnx")), "partial");
    models.remove(model);
    EXPECT_FALSE(QFileInfo::exists(models.directory(model)));
    EXPECT_FALSE(QFileInfo::exists(models.stagingDirectory(model)));
    EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("parakeet-v3-compact-rev8/encoder.int8.onnx"))));
    // Removing a model that is already gone must be harmless.
    EXPECT_NO_THROW(models.remove(model));
}

// What the user is told to do about a damaged model file is the model's button that deletes it.
TEST_F(SpeechModelStoreTest, ADamagedFileNamesTheButtonThatDeletesTheModel)
{
    const ModelStore models = store();
    const ModelDescriptor model = threeFiles();
    ASSERT_EQ(download(models, model), QStringLiteral("ok"));
    put(QDir(models.directory(model)).filePath(QStringLiteral("tokens.txt")), QByteArray(tokens.size(), 'y'));
    // Verification runs again for each language, because the message is translated when the
    // failure happens. The button label is then looked up in that same language and has to occur
    // in the message.
    for (AppLanguage language : {AppLanguage::en, AppLanguage::de, AppLanguage::fr, AppLanguage::pl}) {
        const test::ScopedLanguage shown(language);
        const QString message = test::speechOutcome(models.verifyAll(model, {}));
        SCOPED_TRACE(message.toStdString());
        EXPECT_TRUE(message.contains(QStringLiteral("tokens.txt")));
        EXPECT_TRUE(message.contains(l10n(u"Löschen")));
    }
}

TEST_F(SpeechModelStoreTest, TheShippedModelComesFromItsRevisionAndOtherBytesAreRefused)
{
    const std::optional<ModelDescriptor> shipped =
        SpeechCatalog::read(QStringLiteral(":/KavelSpeech_KavelSpeech.bundle")).parakeet();
    ASSERT_TRUE(shipped);
    const auto capacity = [](std::int64_t free) {
        return [free](const QString&) { return std::optional<std::int64_t>(free); };
    };
    // Tests both sides of the limit with the real size: one byte less than download plus margin is
    // refused before any request, and the exact sum is accepted in the loop below.
    const std::int64_t needed = shipped->downloadBytes() + 256'000'000;
    EXPECT_EQ(download(store(capacity(needed - 1)), *shipped),
              QStringLiteral("Not enough free disk space for ") + shipped->name + u'.');
    EXPECT_TRUE(server.requests().empty());

    const QByteArray prefix = "/" + shipped->repository.toUtf8() + "/resolve/" + shipped->revision.toUtf8() + "/";
    for (const ModelFile& file : shipped->files) {
        SCOPED_TRACE(file.path.toStdString());
        // The encoder is too big to serve here; a shorter entry with its pinned hash still shows
        // that this hash is what the bytes are held to.
        ModelFile entry = file;
        // The size is cut to at most 1,000,000 and the server sends exactly that many bytes. The
        // size check therefore passes, and the pinned hash is left as the reason for the refusal.
        entry.bytes = std::min<std::int64_t>(entry.bytes, 1'000'000);
        ModelDescriptor one = *shipped;
        one.files = {entry};
        const QByteArray target = prefix + file.path.toUtf8();
        answer = [target, size = entry.bytes](const HttpRequest& request) -> std::optional<HttpReply> {
            if (request.target == target)
                return HttpReply{200, QByteArray(qsizetype(size), 'w')};
            return std::nullopt;
        };
        const ModelStore models = store(capacity(needed));
        EXPECT_EQ(download(models, one), fetchedMismatch(file.path));
        ASSERT_FALSE(server.requests().empty());
        // Requests of earlier rounds are still in the list, so the last one is compared. It proves
        // that repository, revision and path of the catalogue form the address.
        EXPECT_EQ(server.requests().back().target, target);
        EXPECT_FALSE(QFileInfo::exists(models.directory(one)));
        EXPECT_EQ(filesIn(models.stagingDirectory(one)), QStringList());
    }
}

TEST_F(SpeechModelStoreTest, AModelOfATestCatalogueInstallsAndLoads)
{
    const QString tinyModel = QStringLiteral(KAVEL_SPEECH_FIXTURES "/tiny-ctc");
    QJsonArray files;
    std::map<QByteArray, QByteArray> served;
    // Size and hash are computed from the fixture files themselves, so replacing a fixture needs
    // no change here.
    for (const char* name : {"model.onnx", "tokens.txt"}) {
        QFile file(QDir(tinyModel).filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = file.readAll();
        files.append(QJsonObject{{QStringLiteral("path"), QString::fromUtf8(name)},
                                 {QStringLiteral("bytes"), qint64(bytes.size())},
                                 {QStringLiteral("sha256"), sha256(bytes)}});
        served.emplace(QByteArray("/owner/speech/resolve/rev9/") + name, bytes);
    }
    const QJsonObject entry{{QStringLiteral("variant"), QStringLiteral("standard")},
                            {QStringLiteral("repository"), QStringLiteral("owner/speech")},
                            {QStringLiteral("revision"), QStringLiteral("rev9")},
                            {QStringLiteral("name"), QStringLiteral("Tiny Speech")},
                            {QStringLiteral("license"), QStringLiteral("CC-BY-4.0")},
                            {QStringLiteral("files"), files}};
    QTemporaryDir catalogue;
    put(QDir(catalogue.path()).filePath(QStringLiteral("Parakeet.json")), QJsonDocument(entry).toJson());
    const std::optional<ModelDescriptor> model = SpeechCatalog::read(catalogue.path()).parakeet();
    ASSERT_TRUE(model);
    // Always returns a reply, also for unknown targets. The address prefix is the same as that of
    // the made-up files, so falling through would serve the 8-byte tokens.txt in place of a
    // missing one.
    answer = [served](const HttpRequest& request) -> std::optional<HttpReply> {
        const auto found = served.find(request.target);
        return found == served.end() ? HttpReply{404, "missing"} : HttpReply{200, found->second};
    };

    const ModelStore models = store();
    ASSERT_EQ(download(models, *model), QStringLiteral("ok"));
    // The standard variant adds no part of its own to the name: "parakeet-v3-rev9", against
    // "parakeet-v3-compact-rev9" for the compact one.
    EXPECT_EQ(models.directory(*model), QDir(dir.path()).filePath(QStringLiteral("parakeet-v3-rev9")));
    EXPECT_EQ(test::speechOutcome(models.verifyAll(*model, {})), QStringLiteral("ok"));
    SpeechEngine engine;
    ASSERT_EQ(test::speechOutcome(engine.load(models.directory(*model), SpeechModelVariant::standard)), QStringLiteral("ok"));
    QFuture<QString> words = engine.transcribe(QStringLiteral(KAVEL_SPEECH_FIXTURES "/ja.wav"), {});
    // The outcome is checked before the result is read, because QFuture::result rethrows an
    // exception stored in the future.
    ASSERT_EQ(test::speechOutcome(words), QStringLiteral("ok"));
    EXPECT_EQ(words.result(), QStringLiteral("ja ja ja"));
}

// Needs no fixture: both functions are static and just build a value, and nothing is contacted.
// The variable is set before the call that reads it and unset afterwards, since the environment is
// shared by all tests of the process.
TEST(SpeechModelStore, TheHubAndTheRootComeFromTheSettings)
{
    qputenv("KAVELWORKLOG_SPEECH_HUB", "http://127.0.0.1:9/hub/");
    EXPECT_EQ(ModelStore::defaultHub(), QUrl(QStringLiteral("http://127.0.0.1:9/hub/")));
    qunsetenv("KAVELWORKLOG_SPEECH_HUB");
    EXPECT_EQ(ModelStore::defaultRoot(QStringLiteral("/data/KavelWorklog")), QStringLiteral("/data/KavelWorklog/SpeechModels"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
