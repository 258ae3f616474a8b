#include "text-ai/ModelDescriptor.h"

#include "foundation/core/Json.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

TEST(ModelDescriptor, FolderNameIsTheRepositorysLastPieceInLowerCase)
{
    struct Row {
        const char* repository;
        const char* folder;
    };
    const Row rows[] = {
        {"Owner/Qwen-Model-GGUF", "qwen-model-gguf"},
        {"Owner/Qwen-Model-GGUF/", "qwen-model-gguf"},
        {"Single-Piece", "single-piece"},
        {"", "local-text-model"},
        {"///", "local-text-model"},
    };
    for (const Row& row : rows) {
        ModelDescriptor d;
        d.repository = QString::fromUtf8(row.repository);
        EXPECT_EQ(d.folderName(), QString::fromUtf8(row.folder)) << row.repository;
    }
}

TEST(ModelDescriptor, DownloadBytesAddsEveryFile)
{
    ModelDescriptor d;
    EXPECT_EQ(d.downloadBytes(), 0);
    d.files = {ModelFile{QStringLiteral("a"), 5'000'000'000}, ModelFile{QStringLiteral("b/c"), 7}};
    EXPECT_EQ(d.downloadBytes(), 5'000'000'007);
}

TEST(ModelDescriptor, DecodesStrictlyWithOptionalChecksums)
{
    const ModelDescriptor d = ModelDescriptor::decode(R"({"repository":"o/n","revision":"r1","name":"N","extra":1,
        "files":[{"path":"a.gguf","bytes":12},{"path":"b","bytes":3,"sha256":"ab","gitBlob":"cd"}]})");
    ASSERT_EQ(d.files.size(), 2u);
    EXPECT_EQ(d.files[0], (ModelFile{QStringLiteral("a.gguf"), 12, std::nullopt, std::nullopt}));
    EXPECT_EQ(d.files[1], (ModelFile{QStringLiteral("b"), 3, QStringLiteral("ab"), QStringLiteral("cd")}));
    EXPECT_EQ(d.revision, QStringLiteral("r1"));

    const char* broken[] = {
        R"({"repository":"o/n","revision":"r","name":"N","files":[{"path":"a"}]})",
        R"({"repository":"o/n","revision":"r","name":"N","files":[{"path":"a","bytes":"1"}]})",
        R"({"repository":"o/n","revision":"r","files":[]})",
        R"({"repository":"o/n","revision":"r","name":"N"})",
        R"({"repository":"o/n","revision":"r","name":"N","files":[{"bytes":1}]})",
        // A size the download could never match, and sizes whose sum would not fit.
        R"({"repository":"o/n","revision":"r","name":"N","files":[{"path":"a","bytes":-5}]})",
        R"({"repository":"o/n","revision":"r","name":"N","files":[{"path":"a","bytes":4611686018427387904},
            {"path":"b","bytes":4611686018427387904}]})",
    };
    for (const char* text : broken)
        EXPECT_THROW(ModelDescriptor::decode(text), json::JsonFormatError) << text;
}

TEST(ModelDescriptor, EncodingLeavesAbsentChecksumsOut)
{
    const ModelFile file{QStringLiteral("a"), 1, QStringLiteral("00"), std::nullopt};
    const QJsonObject o = file.toJson();
    EXPECT_FALSE(o.contains(QStringLiteral("gitBlob")));
    EXPECT_EQ(o.value(QStringLiteral("sha256")).toString(), QStringLiteral("00"));
    EXPECT_EQ(ModelFile::fromJson(o), file);

    const ModelDescriptor d{QStringLiteral("o/n"), QStringLiteral("r"), QStringLiteral("N"), {file}};
    EXPECT_EQ(ModelDescriptor::fromJson(d.toJson()), d);
}

// The model folder is named after the repository's last piece and the staging folder after the
// revision: a catalogue whose values would lead out of the models' root is refused, while the plain
// decoding keeps reading them as they stand.
TEST(ModelDescriptor, ACatalogueWhoseValuesAreNoPlainNamesIsRefused)
{
    const auto catalogue = [](const char* repository, const char* revision, const char* path) {
        const ModelDescriptor d{QString::fromUtf8(repository), QString::fromUtf8(revision), QStringLiteral("N"),
                                {ModelFile{QString::fromUtf8(path), 1}}};
        return QJsonDocument(d.toJson()).toJson();
    };
    EXPECT_EQ(ModelDescriptor::decodeCatalogue(catalogue("Owner/Model-GGUF", "0123abc", "sub/model.Q4.gguf")).repository,
              QStringLiteral("Owner/Model-GGUF"));
    const struct {
        const char* repository;
        const char* revision;
        const char* path;
    } refused[] = {
        {"owner/..", "r", "m.gguf"},    {"..", "r", "m.gguf"},         {"owner/./m", "r", "m.gguf"},
        {"owner/m/", "r", "m.gguf"},    {"", "r", "m.gguf"},           {"owner\\..", "r", "m.gguf"},
        {"owner/m", "r/..", "m.gguf"},  {"owner/m", "", "m.gguf"},     {"owner/m", "r\n", "m.gguf"},
        {"owner/m", "r", "/m.gguf"},    {"owner/m", "r", "a/../m.gguf"},
    };
    for (const auto& row : refused) {
        const QByteArray bytes = catalogue(row.repository, row.revision, row.path);
        EXPECT_THROW(ModelDescriptor::decodeCatalogue(bytes), json::JsonFormatError) << bytes.constData();
        EXPECT_NO_THROW(ModelDescriptor::decode(bytes)) << bytes.constData();
    }
}

TEST(ModelDescriptor, TheShippedDescriptorNamesOneCheckedModelFile)
{
    const ModelDescriptor& d = ModelDescriptor::qwen();
    // The resource itself decodes, so the built-in one is not the empty fallback.
    QFile resource(QStringLiteral(":/KavelTextAI_KavelTextAI.bundle/Qwen.json"));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    EXPECT_EQ(ModelDescriptor::decode(resource.readAll()), d);
    EXPECT_FALSE(d.name.isEmpty());
    EXPECT_EQ(d.revision.size(), 40);
    ASSERT_EQ(d.files.size(), 1u);
    EXPECT_TRUE(d.files[0].path.endsWith(QStringLiteral(".gguf")));
    EXPECT_GT(d.files[0].bytes, 1'000'000'000);
    ASSERT_TRUE(d.files[0].sha256.has_value());
    EXPECT_EQ(d.files[0].sha256->size(), 64);
    EXPECT_EQ(*d.files[0].sha256, d.files[0].sha256->toLower());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
