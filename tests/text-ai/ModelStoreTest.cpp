#include "text-ai/ModelStore.h"

#include "TextAITestSupport.h"
#include "support/LoopbackHttpServer.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/SystemErrorText.h"
#include "support/TestSupport.h"
#include "text-ai/FutureJob.h"
#include "text-ai/ModelFileCheck.h"
#include "text-ai/ModelHTTPDownloader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::HttpReply;
using test::HttpRequest;
using test::LoopbackHttpServer;

QByteArray contentOf(char fill, qsizetype size)
{
    return QByteArray(size, fill);
}

QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString gitBlob(const QByteArray& bytes)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray("blob " + QByteArray::number(bytes.size()) + '\0' + bytes), QCryptographicHash::Sha1).toHex());
}

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Files in a folder, relative, sorted; hidden ones too.
QStringList filesIn(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

const QByteArray first = contentOf('a', 300'000);
const QByteArray second = contentOf('b', 70);

ModelDescriptor twoFiles()
{
    return {QStringLiteral("Owner/Tiny-Model"), QStringLiteral("rev1"), QStringLiteral("Tiny"),
            {ModelFile{QStringLiteral("weights.gguf"), first.size(), sha256(first)},
             ModelFile{QStringLiteral("sub/notes.txt"), second.size(), std::nullopt, gitBlob(second)}}};
}

// A hub on 127.0.0.1 serving the two files; `answer` may replace any answer.
class ModelStoreTest : public ::testing::Test {
protected:
    ModelStoreTest()
        : server([this](const HttpRequest& request) {
              if (answer) {
                  if (std::optional<HttpReply> reply = answer(request))
                      return *reply;
              }
              if (request.target == "/Owner/Tiny-Model/resolve/rev1/weights.gguf")
                  return HttpReply{200, first};
              if (request.target == "/Owner/Tiny-Model/resolve/rev1/sub/notes.txt")
                  return HttpReply{200, second};
              return HttpReply{404, "missing"};
          })
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(server.isListening());
    }

    ModelStore store(std::chrono::milliseconds stall = std::chrono::seconds(20), ModelStore::Capacity capacity = nullptr)
    {
        return ModelStore(dir.path(), std::make_shared<ModelHTTPDownloader>(stall), server.url(QStringLiteral("/")),
                          std::move(capacity));
    }

    // Runs a download to its end while this thread serves the requests.
    QString download(const ModelStore& models, const ModelDescriptor& model, CancellationToken token = {})
    {
        QFuture<void> running = const_cast<ModelStore&>(models).download(
            model,
            [this](const DownloadUpdate& update) {
                QMutexLocker locker(&lock);
                updates.push_back(update);
            },
            token);
        EXPECT_TRUE(LoopbackHttpServer::waitFor([&] { return running.isFinished(); }, 30000));
        return test::outcome(running);
    }

    QStringList targets() const
    {
        QStringList out;
        for (const HttpRequest& request : server.requests())
            out << QString::fromUtf8(request.target);
        return out;
    }

    QTemporaryDir dir;
    std::function<std::optional<HttpReply>(const HttpRequest&)> answer;
    LoopbackHttpServer server;
    QMutex lock;
    std::vector<DownloadUpdate> updates;
};

TEST_F(ModelStoreTest, ADownloadStagesChecksAndPublishesTheWholeFolder)
{
    const ModelStore models = store();
    const ModelDescriptor model = twoFiles();
    ASSERT_EQ(download(models, model), QStringLiteral("ok"));
    EXPECT_EQ(targets(), (QStringList{QStringLiteral("/Owner/Tiny-Model/resolve/rev1/weights.gguf"),
                                      QStringLiteral("/Owner/Tiny-Model/resolve/rev1/sub/notes.txt")}));
    EXPECT_EQ(models.directory(model), QDir(dir.path()).filePath(QStringLiteral("tiny-model")));
    EXPECT_EQ(filesIn(models.directory(model)),
              (QStringList{QStringLiteral(".complete"), QStringLiteral("sub/notes.txt"), QStringLiteral("weights.gguf")}));
    EXPECT_FALSE(QFileInfo::exists(models.stagingDirectory(model)));
    EXPECT_TRUE(models.isReady(model));
    EXPECT_EQ(models.localBytes(model), std::uint64_t(first.size() + second.size() + 4));
    EXPECT_EQ(test::outcome(models.verifyAll(model, {})), QStringLiteral("ok"));

    // Each file is reported before its fetch, while it is checked and when it is staged.
    const std::int64_t total = first.size() + second.size();
    ASSERT_FALSE(updates.empty());
    EXPECT_EQ(updates.front(), (DownloadUpdate{0, total, QStringLiteral("weights.gguf"), false}));
    EXPECT_NE(std::find(updates.begin(), updates.end(), DownloadUpdate{first.size(), total, QStringLiteral("weights.gguf"), true}),
              updates.end());
    EXPECT_EQ(updates.back(), (DownloadUpdate{total, total, QStringLiteral("sub/notes.txt"), false}));
    for (size_t i = 1; i < updates.size(); ++i)
        EXPECT_GE(updates[i].completedBytes, updates[i - 1].completedBytes);
    EXPECT_DOUBLE_EQ(updates.back().fraction(), 1.0);
}

TEST_F(ModelStoreTest, ARedirectionIsFollowed)
{
    answer = [this](const HttpRequest& request) -> std::optional<HttpReply> {
        if (request.target.endsWith("weights.gguf"))
            return HttpReply{302, {}, {{"Location", server.url(QStringLiteral("/elsewhere/weights")).toEncoded()}}};
        if (request.target == "/elsewhere/weights")
            return HttpReply{200, first};
        return std::nullopt;
    };
    const ModelStore models = store();
    EXPECT_EQ(download(models, twoFiles()), QStringLiteral("ok"));
    EXPECT_TRUE(models.isReady(twoFiles()));
}

TEST_F(ModelStoreTest, AFailedFileLeavesTheModelFolderAndNoPartialFile)
{
    const ModelDescriptor model = twoFiles();
    // An older model of the same name stays in place through every failure.
    write(QDir(dir.path()).filePath(QStringLiteral("tiny-model/old.gguf")), "old");
    struct Row {
        const char* name;
        std::function<std::optional<HttpReply>(const HttpRequest&)> notes;
        QString error; // empty: any error text
        std::chrono::milliseconds stall = std::chrono::seconds(20);
    };
    const QString mismatch = l10n(u"The downloaded file %@ did not match its checksum and was not kept. Download the model again.", {QStringLiteral("sub/notes.txt")});
    const Row rows[] = {
        {"not found", [](const HttpRequest&) { return HttpReply{404, "gone"}; },
         QStringLiteral("Download failed for sub/notes.txt: HTTP 404.")},
        {"server error", [](const HttpRequest&) { return HttpReply{500, {}}; },
         QStringLiteral("Download failed for sub/notes.txt: HTTP 500.")},
        {"bad checksum", [](const HttpRequest&) { return HttpReply{200, contentOf('c', second.size())}; }, mismatch},
        {"short", [](const HttpRequest&) { return HttpReply{200, second.left(10)}; },
         QStringLiteral("Incomplete file: sub/notes.txt.")},
        {"cut off", [](const HttpRequest&) { return HttpReply{200, second.left(10), {}, false, second.size()}; }, {}},
        // The transfer stops where the body passes the file's size; a failed answer still tells its status.
        {"longer than the file", [](const HttpRequest&) { return HttpReply{200, second + contentOf('x', 3'000'000)}; },
         QStringLiteral("The download is larger than the file's 70 bytes.")},
        {"not found, at length", [](const HttpRequest&) { return HttpReply{404, contentOf('x', 3'000'000)}; },
         QStringLiteral("Download failed for sub/notes.txt: HTTP 404.")},
        {"stalled", [](const HttpRequest&) { return HttpReply{200, {}, {}, true}; }, {}, std::chrono::milliseconds(300)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        answer = [&row](const HttpRequest& request) -> std::optional<HttpReply> {
            if (request.target.endsWith("notes.txt"))
                return row.notes(request);
            return std::nullopt;
        };
        const ModelStore models = store(row.stall);
        const QString result = download(models, model);
        if (row.error.isEmpty())
            EXPECT_NE(result, QStringLiteral("ok"));
        else
            EXPECT_EQ(result, row.error);
        server.release(HttpReply{200, {}});
        EXPECT_EQ(filesIn(models.directory(model)), QStringList{QStringLiteral("old.gguf")});
        // Only what verified is staged.
        EXPECT_EQ(filesIn(models.stagingDirectory(model)), QStringList{QStringLiteral("weights.gguf")});
        EXPECT_FALSE(models.isReady(model));
    }
}

TEST_F(ModelStoreTest, ASecondAttemptFetchesOnlyWhatIsNotStagedYet)
{
    const ModelDescriptor model = twoFiles();
    const ModelStore models = store();
    answer = [](const HttpRequest& request) -> std::optional<HttpReply> {
        if (request.target.endsWith("notes.txt"))
            return HttpReply{404, {}};
        return std::nullopt;
    };
    ASSERT_NE(download(models, model), QStringLiteral("ok"));
    answer = nullptr;
    updates.clear();
    const qsizetype before = qsizetype(server.requests().size());
    ASSERT_EQ(download(models, model), QStringLiteral("ok"));
    EXPECT_EQ(targets().mid(before), QStringList{QStringLiteral("/Owner/Tiny-Model/resolve/rev1/sub/notes.txt")});
    // The staged file counts as done at once.
    EXPECT_EQ(updates.front().completedBytes, first.size());
    EXPECT_TRUE(models.isReady(model));

    // A staged file of the right size but other content is fetched again, without an error.
    ASSERT_NO_FATAL_FAILURE(write(QDir(models.stagingDirectory(model)).filePath(QStringLiteral("weights.gguf")),
                                  contentOf('x', first.size())));
    ASSERT_EQ(download(models, model), QStringLiteral("ok"));
    EXPECT_EQ(targets().last(), QStringLiteral("/Owner/Tiny-Model/resolve/rev1/sub/notes.txt"));
    // Fetched at the first attempt and again for the wrong staged copy, not at the second.
    EXPECT_EQ(targets().count(QStringLiteral("/Owner/Tiny-Model/resolve/rev1/weights.gguf")), 2);
    EXPECT_EQ(test::outcome(models.verifyAll(model, {})), QStringLiteral("ok"));
}

TEST_F(ModelStoreTest, AnUnsafePathStopsBeforeItsFetch)
{
    const ModelStore models = store();
    for (const char* path : {"../escape.gguf", "/etc/escape", "sub/../../escape"}) {
        ModelDescriptor model = twoFiles();
        model.files.push_back(ModelFile{QString::fromUtf8(path), 1});
        const qsizetype before = qsizetype(server.requests().size());
        EXPECT_EQ(download(models, model), QStringLiteral("Unsafe model file path.")) << path;
        EXPECT_EQ(targets().mid(before).filter(QStringLiteral("escape")), QStringList());
        EXPECT_EQ(filesIn(models.stagingDirectory(model)),
                  (QStringList{QStringLiteral("sub/notes.txt"), QStringLiteral("weights.gguf")}));
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("../escape.gguf"))));
}

TEST_F(ModelStoreTest, AFullDiskFailsTheFileAndLeavesNoPartOfIt)
{
    const ModelStore models = store();
    // Files of this process may not grow past 100 kB; the first file needs 300 kB.
    struct Limit {
        rlimit old{};
        void (*oldHandler)(int) = nullptr;
        Limit()
        {
            getrlimit(RLIMIT_FSIZE, &old);
            oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = old;
            small.rlim_cur = 100'000;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        ~Limit()
        {
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
        }
    };
    QString result;
    {
        Limit limit;
        result = download(models, twoFiles());
    }
    EXPECT_NE(result, QStringLiteral("ok"));
    EXPECT_EQ(filesIn(models.stagingDirectory(twoFiles())), QStringList());
    EXPECT_FALSE(QFileInfo::exists(models.directory(twoFiles())));
}

TEST_F(ModelStoreTest, CancellingStopsTheDownload)
{
    const ModelStore models = store();
    CancellationToken token;
    token.cancel();
    EXPECT_EQ(download(models, twoFiles(), token), QStringLiteral("cancelled"));
    EXPECT_TRUE(server.requests().empty());

    // Cancelled while the answer is awaited.
    CancellationToken later;
    answer = [later](const HttpRequest&) -> std::optional<HttpReply> {
        later.cancel();
        return HttpReply{200, {}, {}, true};
    };
    EXPECT_EQ(download(models, twoFiles(), later), QStringLiteral("cancelled"));
    server.release(HttpReply{200, {}});
    EXPECT_EQ(filesIn(models.stagingDirectory(twoFiles())), QStringList());
}

// Fetches nothing over the network: answers every file with given bytes and status.
class CannedDownloads final : public ModelDownloading {
public:
    CannedDownloads(QByteArray bytes, int status) : m_bytes(std::move(bytes)), m_status(status) {}
    ModelDownload fetch(const QUrl& url, std::int64_t, const QString& folder, const Progress&, const CancellationToken&) override
    {
        urls.push_back(url);
        const QString path = QDir(folder).filePath(QStringLiteral(".canned"));
        write(path, m_bytes);
        return {path, m_status};
    }
    std::vector<QUrl> urls;

private:
    QByteArray m_bytes;
    int m_status;
};

TEST(ModelStore, ChecksTheFreeSpaceForTheWholeModel)
{
    QTemporaryDir dir;
    const ModelDescriptor model{QStringLiteral("o/m"), QStringLiteral("r"), QStringLiteral("Tiny"),
                                {ModelFile{QStringLiteral("a"), 5}}};
    for (const std::int64_t spare : {std::int64_t(0), std::int64_t(-1)}) {
        auto downloads = std::make_shared<CannedDownloads>("12345", 200);
        ModelStore models(dir.path(), downloads, QUrl(QStringLiteral("https://hub.invalid/base/")),
                          [spare](const QString&) { return std::optional<std::int64_t>(5 + 256'000'000 + spare); });
        EXPECT_EQ(test::outcome(models.download(model, nullptr, {})),
                  spare == 0 ? QStringLiteral("ok") : QStringLiteral("Not enough free disk space for Tiny."));
        if (spare == 0) {
            EXPECT_EQ(downloads->urls, std::vector<QUrl>{QUrl(QStringLiteral("https://hub.invalid/base/o/m/resolve/r/a"))});
        }
        models.remove(model);
    }
    // A non-HTTP answer has status 0.
    ModelStore models(dir.path(), std::make_shared<CannedDownloads>("12345", 0), QUrl(QStringLiteral("https://h.invalid/")),
                      [](const QString&) { return std::nullopt; });
    EXPECT_EQ(test::outcome(models.download(model, nullptr, {})), QStringLiteral("Download failed for a: HTTP 0."));
}

// What the store's own checks refuse reads in the interface language.
TEST(ModelStore, RefusalsAreInTheInterfaceLanguage)
{
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).filePath(QStringLiteral("models"));
    const ModelDescriptor model{QStringLiteral("o/m"), QStringLiteral("r"), QStringLiteral("Tiny"),
                                {ModelFile{QStringLiteral("a"), 5}}};
    ModelDescriptor unsafe = model;
    unsafe.files.front().path = QStringLiteral("../a");
    const auto room = [](std::int64_t bytes) {
        return [bytes](const QString&) { return std::optional<std::int64_t>(bytes); };
    };
    const auto fetching = [&](QByteArray bytes, int status, ModelStore::Capacity capacity = nullptr,
                              const QString& in = {}) {
        return ModelStore(in.isEmpty() ? root : in, std::make_shared<CannedDownloads>(std::move(bytes), status),
                          QUrl(QStringLiteral("https://hub.invalid/")), std::move(capacity));
    };
    const QString notAFolder = QDir(dir.path()).filePath(QStringLiteral("file"));
    ASSERT_NO_FATAL_FAILURE(write(notAFolder, "x"));
    const struct {
        const char* name;
        std::function<QString()> run;
        std::function<QString()> expected;
    } rows[] = {
        {"too little room", [&] { return test::outcome(fetching("12345", 200, room(256'000'000)).download(model, nullptr, {})); },
         [] { return l10n(u"Not enough free disk space for %@.", {QStringLiteral("Tiny")}); }},
        {"not HTTP", [&] { return test::outcome(fetching("12345", 0).download(model, nullptr, {})); },
         [] { return l10n(u"Download failed for %@: HTTP %@.", {QStringLiteral("a"), QStringLiteral("0")}); }},
        {"short", [&] { return test::outcome(fetching("123", 200).download(model, nullptr, {})); },
         [] { return l10n(u"Incomplete file: %@.", {QStringLiteral("a")}); }},
        {"unsafe", [&] { return test::outcome(fetching("12345", 200).download(unsafe, nullptr, {})); },
         [] { return l10n(u"Unsafe model file path."); }},
        {"not ready", [&] { return test::outcome(fetching({}, 200).verifyAll(model, {})); },
         [] { return l10n(u"Download %@ before loading it.", {QStringLiteral("Tiny")}); }},
        {"root is a file",
         [&] { return test::outcome(fetching("12345", 200, nullptr, notAFolder).download(model, nullptr, {})); },
         [&] { return l10n(u"The folder cannot be created: %@", {notAFolder + QStringLiteral(": ") + systemErrorText(ENOTDIR)}); }},
    };
    for (AppLanguage language : {AppLanguage::en, AppLanguage::de, AppLanguage::pl}) {
        const test::ScopedLanguage shown(language);
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            EXPECT_EQ(row.run(), row.expected());
        }
    }
}

TEST(ModelStore, ReadinessNeedsTheExactMarkerAndEveryFileAtItsSize)
{
    QTemporaryDir dir;
    const ModelStore models(dir.path(), std::make_shared<CannedDownloads>("", 200));
    const ModelDescriptor model = twoFiles();
    const QDir folder(models.directory(model));
    EXPECT_FALSE(models.isReady(model));
    write(folder.filePath(QStringLiteral("weights.gguf")), first);
    write(folder.filePath(QStringLiteral("sub/notes.txt")), second.left(second.size() - 1));
    write(folder.filePath(QStringLiteral(".complete")), "rev1");
    EXPECT_FALSE(models.isReady(model));
    EXPECT_EQ(models.localBytes(model), std::uint64_t(first.size() + second.size() - 1 + 4));
    write(folder.filePath(QStringLiteral("sub/notes.txt")), second);
    EXPECT_TRUE(models.isReady(model));
    for (const char* marker : {"rev1\n", "REV1", ""}) {
        write(folder.filePath(QStringLiteral(".complete")), marker);
        EXPECT_FALSE(models.isReady(model)) << marker;
    }
    // No checksum is computed for readiness; verifyAll reads every byte.
    write(folder.filePath(QStringLiteral(".complete")), "rev1");
    write(folder.filePath(QStringLiteral("weights.gguf")), contentOf('z', first.size()));
    EXPECT_TRUE(models.isReady(model));
    EXPECT_EQ(test::outcome(models.verifyAll(model, {})),
              l10n(u"The model file %@ is damaged: its checksum does not match. Click “%@”, then download the model again.",
                   {QStringLiteral("weights.gguf"), l10n(u"Modell entfernen")}));
    QFile::remove(folder.filePath(QStringLiteral(".complete")));
    EXPECT_EQ(test::outcome(models.verifyAll(model, {})), QStringLiteral("Download Tiny before loading it."));

    ModelDescriptor empty = model;
    empty.files.clear();
    write(folder.filePath(QStringLiteral(".complete")), "rev1");
    EXPECT_TRUE(models.isReady(empty));
}

// What the user is told to do about a damaged model file is the card's button that removes the model.
TEST(ModelStore, ADamagedFileNamesTheButtonThatRemovesTheModel)
{
    QTemporaryDir dir;
    const ModelStore models(dir.path(), std::make_shared<CannedDownloads>("", 200));
    const ModelDescriptor model = twoFiles();
    const QDir folder(models.directory(model));
    write(folder.filePath(QStringLiteral("weights.gguf")), contentOf('z', first.size()));
    write(folder.filePath(QStringLiteral("sub/notes.txt")), second);
    write(folder.filePath(QStringLiteral(".complete")), "rev1");
    for (AppLanguage language : {AppLanguage::en, AppLanguage::de, AppLanguage::fr, AppLanguage::pl}) {
        const test::ScopedLanguage shown(language);
        const QString message = test::outcome(models.verifyAll(model, {}));
        SCOPED_TRACE(message.toStdString());
        EXPECT_TRUE(message.contains(QStringLiteral("weights.gguf")));
        EXPECT_TRUE(message.contains(l10n(u"Modell entfernen")));
    }
}

TEST(ModelStore, ChecksumsFollowTheDescriptor)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("f"));
    write(path, {});
    // git's id of the empty blob.
    EXPECT_EQ(test::outcome(FutureJob::inPool<void>([&] {
                  ModelFileCheck::verify(path, ModelFile{QStringLiteral("f"), 0, std::nullopt,
                                                         QStringLiteral("e69de29bb2d1d6434b8b29ae775ad8c2e48c5391")},
                                         {}, ModelFileCheck::Checked::kept, u"Modell entfernen");
              })),
              QStringLiteral("ok"));
    write(path, "anything");
    EXPECT_EQ(test::outcome(FutureJob::inPool<void>([&] {
                  ModelFileCheck::verify(path, ModelFile{QStringLiteral("f"), 8}, {}, ModelFileCheck::Checked::kept,
                                         u"Modell entfernen");
              })),
              QStringLiteral("ok"));
    // Hexadecimal is compared as written: upper case does not match.
    EXPECT_EQ(test::outcome(FutureJob::inPool<void>([&] {
                  ModelFileCheck::verify(path, ModelFile{QStringLiteral("f"), 8, sha256("anything").toUpper()}, {},
                                         ModelFileCheck::Checked::kept, u"Modell entfernen");
              })),
              l10n(u"The model file %@ is damaged: its checksum does not match. Click “%@”, then download the model again.",
                   {QStringLiteral("f"), l10n(u"Modell entfernen")}));
}

TEST(ModelStore, RemovesBothFoldersAndLeavesAnotherRevisionsStaging)
{
    QTemporaryDir dir;
    const ModelStore models(dir.path(), std::make_shared<CannedDownloads>("", 200));
    const ModelDescriptor model = twoFiles();
    EXPECT_NO_THROW(models.remove(model));
    ModelDescriptor older = model;
    older.revision = QStringLiteral("rev0");
    write(QDir(models.directory(model)).filePath(QStringLiteral("weights.gguf")), "w");
    write(QDir(models.stagingDirectory(model)).filePath(QStringLiteral("x")), "xy");
    write(QDir(models.stagingDirectory(older)).filePath(QStringLiteral("x")), "old");
    EXPECT_EQ(models.localBytes(model), 3u);
    models.remove(model);
    EXPECT_FALSE(QFileInfo::exists(models.directory(model)));
    EXPECT_FALSE(QFileInfo::exists(models.stagingDirectory(model)));
    EXPECT_TRUE(QFileInfo::exists(models.stagingDirectory(older)));
    EXPECT_EQ(ModelStore::defaultRoot(QStringLiteral("/data/KavelWorklog")), QStringLiteral("/data/KavelWorklog/TextModels"));
}

TEST(ModelHTTPDownloader, FetchesOverHttpsOrFromThisMachineOnly)
{
    const std::pair<const char*, bool> rows[] = {
        {"https://huggingface.co/o/m/resolve/r/f", true}, {"http://127.0.0.1:8080/f", true},
        {"http://[::1]/f", true},                         {"http://example.org/f", false},
        {"http://192.168.1.2/f", false},                  {"ftp://127.0.0.1/f", false},
        {"file:///etc/passwd", false},                    {"https://user:secret@huggingface.co/f", false},
    };
    for (const auto& [url, allowed] : rows)
        EXPECT_EQ(ModelHTTPDownloader::isAllowed(QUrl(QString::fromUtf8(url))), allowed) << url;
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
