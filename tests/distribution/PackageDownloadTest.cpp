// Downloading a signed package from a server of the test's own, with a key pair the test makes:
// a good package is kept under its cleaned name and never made executable; a flipped byte,
// another key, a short or an oversized file are deleted and say why.
#include "distribution/PackageDownload.h"

#include "support/LoopbackHttpServer.h"
#include "TestCrypto.h"
#include "distribution/Ed25519Signature.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::HttpReply;
using test::HttpRequest;
using test::LoopbackHttpServer;

class PackageDownloadTest : public ::testing::Test {
protected:
    PackageDownloadResult download(const QByteArray& served, std::int64_t declaredSize, const QByteArray& signature,
                                   const QString& path = QStringLiteral("/files/KavelWorklog_0.2.0_amd64.deb"))
    {
        LoopbackHttpServer server{[&](const HttpRequest&) { return HttpReply{200, served}; }};
        std::optional<PackageDownloadResult> result;
        PackageDownload transfer({server.url(path), declaredSize, signature}, keys.publicKey(), folder.path(),
                                 [&](const PackageDownloadResult& r) { result = r; });
        transfer.start();
        EXPECT_TRUE(LoopbackHttpServer::waitFor([&] { return result.has_value(); }));
        return result.value_or(PackageDownloadResult{std::nullopt, QStringLiteral("(no result)")});
    }
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }

    const test::ScopedLanguage english{AppLanguage::en};
    test::Ed25519Pair keys;
    QTemporaryDir folder;
    const QByteArray package = QByteArray("!<arch>\n") + QByteArray(40'000, 'p');
};

TEST_F(PackageDownloadTest, AVerifiedPackageIsKeptUnderItsNameAndIsNotExecutable)
{
    const PackageDownloadResult result = download(package, package.size(), keys.sign(package));
    ASSERT_TRUE(result.path) << result.error.toStdString();
    EXPECT_EQ(*result.path, QDir(folder.path()).filePath(QStringLiteral("KavelWorklog_0.2.0_amd64.deb")));
    EXPECT_EQ(files(), QStringList{QStringLiteral("KavelWorklog_0.2.0_amd64.deb")});
    QFile kept(*result.path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), package);
    EXPECT_FALSE(kept.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));

    const PackageDownloadResult second = download(package, package.size(), keys.sign(package));
    ASSERT_TRUE(second.path);
    EXPECT_EQ(QFileInfo(*second.path).fileName(), u"KavelWorklog_0.2.0_amd64-2.deb") << "an earlier file stays";
}

TEST_F(PackageDownloadTest, AnythingThatFailsTheCheckIsDeletedWithItsReason)
{
    QByteArray flipped = package;
    flipped[100] = char(flipped[100] ^ 0x01);
    const test::Ed25519Pair other;
    const struct {
        const char* name;
        QByteArray served;
        std::int64_t declared;
        QByteArray signature;
        const char* error;
    } rows[] = {
        {"a flipped byte", flipped, package.size(), keys.sign(package), "The package's signature is not valid. It was deleted."},
        {"another key", package, package.size(), other.sign(package), "The package's signature is not valid. It was deleted."},
        {"a short file", package.left(1000), package.size(), keys.sign(package), "The download is shorter than announced. It was deleted."},
        {"an oversized file", package + "x", package.size(), keys.sign(package), "The download is larger than announced. It was deleted."},
    };
    for (const auto& row : rows) {
        const PackageDownloadResult result = download(row.served, row.declared, row.signature);
        EXPECT_FALSE(result.path) << row.name;
        EXPECT_EQ(result.error, QString::fromLatin1(row.error)) << row.name;
        EXPECT_TRUE(files().isEmpty()) << row.name << ": " << files().join(u' ').toStdString();
    }
}

TEST_F(PackageDownloadTest, TheNameComesFromTheLastSegmentAndStaysInTheFolder)
{
    const struct {
        const char* url;
        const char* name;
    } rows[] = {
        {"https://u.example.org/a/KavelWorklog-0.2.0.deb", "KavelWorklog-0.2.0.deb"},
        {"https://u.example.org/a/..%2F..%2F.bashrc", "bashrc"},
        {"https://u.example.org/a/.hidden", "hidden"},
        {"https://u.example.org/a/sp%20ace%C3%A9.deb", "sp_ace_.deb"},
        {"https://u.example.org/", "KavelWorklog-update"},
        {"https://u.example.org/..", "KavelWorklog-update"},
    };
    for (const auto& row : rows) {
        const QString name = PackageDownload::fileName(QUrl(QString::fromLatin1(row.url)));
        EXPECT_FALSE(name.contains(u'/')) << row.url;
        EXPECT_FALSE(name.startsWith(u'.')) << row.url;
        EXPECT_EQ(name, QString::fromLatin1(row.name)) << row.url;
    }
}

TEST_F(PackageDownloadTest, OnlyAnExactlyValidSignatureVerifies)
{
    const QByteArray message("package");
    const QByteArray good = keys.sign(message);
    EXPECT_TRUE(verifyEd25519(keys.publicKey(), good, message));
    EXPECT_FALSE(verifyEd25519(keys.publicKey(), good, QByteArray("packagE")));
    EXPECT_FALSE(verifyEd25519(keys.publicKey(), good.left(63), message));
    EXPECT_FALSE(verifyEd25519(keys.publicKey().left(31), good, message));
    EXPECT_FALSE(verifyEd25519(QByteArray(32, '\0'), good, message));
    EXPECT_FALSE(verifyEd25519File(keys.publicKey(), good, folder.filePath(QStringLiteral("missing"))));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
