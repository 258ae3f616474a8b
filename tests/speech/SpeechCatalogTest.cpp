/*
 * Checks how a speech model's JSON description becomes a value, how a folder of such files becomes
 * a catalogue, and which texts are turned away on the way. Several tests write Parakeet.json or
 * one of its sisters into a temporary folder, read the folder and look at the descriptors that
 * come out. SpeechCatalog::read throws JsonFormatError on a bad file, while readOrRefuse returns
 * an empty catalogue that holds the reason. The last test reads the catalogue built into the
 * program, and it changes an environment variable that the whole process shares.
 */
#include "speech/SpeechCatalog.h"

#include "SpeechTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using speech::ModelDescriptor;

TEST(SpeechModelVariant, OnlyTheExactTextsNameAVariant)
{
    // The texts come from toText itself, so a variant added to the list is checked here without a
    // change to the test.
    for (const SpeechModelVariant variant : allSpeechModelVariants)
        EXPECT_EQ(speechModelVariantFromText(toText(variant)), variant);
    // Another case, an empty text and a trailing blank give no variant: the text is neither folded
    // nor trimmed before it is compared.
    for (const char* text : {"Standard", "", "compact ", "REVISED"})
        EXPECT_EQ(speechModelVariantFromText(QString::fromUtf8(text)), std::nullopt) << text;
}

TEST(SpeechModelDescriptor, TheFolderNamesTheVariantExceptTheStandardOne)
{
    // A descriptor without a variant shares its folder with the standard one, so the two cannot be
    // kept side by side at the same revision.
    const struct {
        std::optional<SpeechModelVariant> variant;
        const char* folder;
    } rows[] = {
        {SpeechModelVariant::compact, "parakeet-v3-compact-R7"},
        {SpeechModelVariant::standard, "parakeet-v3-R7"},
        {SpeechModelVariant::revised, "parakeet-v3-revised-R7"},
        {std::nullopt, "parakeet-v3-R7"},
    };
    for (const auto& row : rows) {
        // Variant and revision are all that is set, which shows that the folder name needs no
        // repository, display name or file list.
        ModelDescriptor model;
        model.variant = row.variant;
        model.revision = QStringLiteral("R7");
        EXPECT_EQ(model.folderName(), QString::fromUtf8(row.folder));
    }
}

TEST(SpeechModelDescriptor, DecodesStrictlyAndWritesBackOnlyWhatIsGiven)
{
    // The first size does not fit in 32 bits, so a narrower type anywhere between the JSON and the
    // sum would show. The unknown member "extra" has to be passed over, and a null digest has to
    // count as none.
    const QByteArray text = R"({"variant":"revised","repository":"o/r","revision":"abc","name":"Model","license":"CC-BY-4.0",
        "extra":1,"files":[{"path":"a/b.onnx","bytes":5000000000,"sha256":null},{"path":"t.txt","bytes":3,"gitBlob":"ff"}]})";
    const ModelDescriptor model = ModelDescriptor::decode(text);
    EXPECT_EQ(model.variant, SpeechModelVariant::revised);
    EXPECT_EQ(model.license, QStringLiteral("CC-BY-4.0"));
    ASSERT_EQ(model.files.size(), 2u);
    // Built from path and size alone, so equality also proves that the null sha256 left no digest
    // behind.
    EXPECT_EQ(model.files[0], (ModelFile{QStringLiteral("a/b.onnx"), 5'000'000'000}));
    EXPECT_EQ(model.downloadBytes(), 5'000'000'003);
    // A digest that is not there is left out of the written object; it does not come back as null.
    const QJsonObject first = model.toJson().value(QStringLiteral("files")).toArray().first().toObject();
    EXPECT_FALSE(first.contains(QStringLiteral("sha256")));
    EXPECT_FALSE(first.contains(QStringLiteral("gitBlob")));
    EXPECT_EQ(ModelDescriptor::fromJson(model.toJson()), model);

    // The remaining checks change a copy: without a variant the member is not written at all, and
    // an empty file list adds up to 0 bytes.
    ModelDescriptor plain = model;
    plain.variant.reset();
    EXPECT_FALSE(plain.toJson().contains(QStringLiteral("variant")));
    plain.files.clear();
    EXPECT_EQ(plain.downloadBytes(), 0);

    // The faults in turn: a size given as text, no file list, no license, and a variant spelled
    // with a capital. The empty file list in the last two is not what fails, since the catalogue
    // tests below have such lists accepted.
    for (const char* broken : {
             R"({"repository":"o/r","revision":"abc","name":"M","license":"L","files":[{"path":"a","bytes":"5"}]})",
             R"({"repository":"o/r","revision":"abc","name":"M","license":"L"})",
             R"({"repository":"o/r","revision":"abc","name":"M","files":[]})",
             R"({"variant":"Standard","repository":"o/r","revision":"abc","name":"M","license":"L","files":[]})",
         }) {
        EXPECT_THROW(ModelDescriptor::decode(broken), json::JsonFormatError) << broken;
    }
}

TEST(SpeechCatalog, EachFileServesTheVariantItIsNamedFor)
{
    // One folder serves both halves of the test: first two good files, then a third that spoils
    // the read.
    QTemporaryDir dir;
    // The standard file claims another variant: it still serves the standard one, and its folder
    // follows its own claim.
    ASSERT_TRUE(test::writeFile(QDir(dir.path()).filePath(QStringLiteral("Parakeet.json")),
                                R"({"variant":"compact","repository":"o/r","revision":"r1","name":"P","license":"L","files":[]})"));
    ASSERT_TRUE(test::writeFile(QDir(dir.path()).filePath(QStringLiteral("ParakeetRevised.json")),
                                R"({"repository":"o/r2","revision":"r2","name":"P2","license":"L","files":[]})"));
    const SpeechCatalog catalog = SpeechCatalog::read(dir.path());
    // Parakeet.json claims to be compact, yet the compact place stays empty because no
    // ParakeetCompact.json exists so far.
    EXPECT_EQ(catalog.model(SpeechModelVariant::compact), std::nullopt);
    ASSERT_TRUE(catalog.parakeet());
    EXPECT_EQ(catalog.parakeet()->name, QStringLiteral("P"));
    EXPECT_EQ(catalog.parakeet()->folderName(), QStringLiteral("parakeet-v3-compact-r1"));
    EXPECT_EQ(catalog.model(SpeechModelVariant::revised)->repository, QStringLiteral("o/r2"));

    // This file lacks the required members. It fails the read of the whole folder, although the
    // two files beside it are still good.
    ASSERT_TRUE(test::writeFile(QDir(dir.path()).filePath(QStringLiteral("ParakeetCompact.json")), R"({"name":"broken"})"));
    EXPECT_THROW(SpeechCatalog::read(dir.path()), json::JsonFormatError);
}

// The model folder is the root joined with the revision, and a failed download deletes it: a
// catalogue whose values would lead anywhere else is refused, naming its file and the value.
TEST(SpeechCatalog, ACatalogueWhoseValuesAreNoPlainNamesIsRefused)
{
    // 128 letters of two UTF-8 bytes each make 256 bytes, so this name is refused only if the
    // limit counts bytes and not characters.
    std::string twoByteNames;
    for (int i = 0; i < 128; ++i)
        twoByteNames += "\u00e9";
    // The last member is a text the refusal has to contain. It is mostly the offending value;
    // where that is empty, or too long or unprintable to quote in full, it may be the name of the
    // member or the value as the message shortens it.
    const struct {
        std::string repository;
        std::string revision;
        std::string path;
        std::string named;
    } rows[] = {
        {"o/r", "main/..", "t.txt", "main/.."},
        {"o/r", "..", "t.txt", "\"..\""},
        {"o/r", "a\\b", "t.txt", "a\\b"},
        {"o/r", "", "t.txt", "revision"},
        {"o/..", "r1", "t.txt", "o/.."},
        {"/o/r", "r1", "t.txt", "/o/r"},
        {"o/r", "r1", "../t.txt", "../t.txt"},
        {"o/r", "r1", "a//t.txt", "a//t.txt"},
        {"o/r", "r1", "a/t\n.txt", "file path"},
        // Longer than a file name may be (256 bytes): quoted in part, so that the refusal stays
        // one short line, and without its control characters.
        {"o/r", std::string(4000, 'r'), "t.txt", "revision \"" + std::string(64, 'r') + "\u2026\""},
        {"o/r", twoByteNames, "t.txt", "revision"},
        {"o/r", "r1", "a/t\x01.txt", "a/t\ufffd.txt"},
    };
    for (const auto& row : rows) {
        // A new folder for each row keeps a file from one row out of the next one's read.
        QTemporaryDir dir;
        const QJsonObject file{{QStringLiteral("path"), QString::fromStdString(row.path)}, {QStringLiteral("bytes"), 3}};
        const QJsonObject model{{QStringLiteral("repository"), QString::fromStdString(row.repository)},
                                {QStringLiteral("revision"), QString::fromStdString(row.revision)},
                                {QStringLiteral("name"), QStringLiteral("P")},
                                {QStringLiteral("license"), QStringLiteral("L")},
                                {QStringLiteral("files"), QJsonArray{file}}};
        // QJsonDocument escapes the backslash and the control characters, so the file is valid
        // JSON and the refusal is about the value, not the syntax.
        ASSERT_TRUE(test::writeFile(QDir(dir.path()).filePath(QStringLiteral("Parakeet.json")),
                                    QJsonDocument(model).toJson()));
        // The exception is caught by hand because its message is examined, which EXPECT_THROW does
        // not allow.
        try {
            (void)SpeechCatalog::read(dir.path());
            ADD_FAILURE() << "accepted: " << row.repository << " " << row.revision << " " << row.path;
        } catch (const json::JsonFormatError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("Parakeet.json"), std::string::npos) << message;
            EXPECT_NE(message.find(row.named), std::string::npos) << message;
            // The message holds the path of the temporary folder, whose length depends on the
            // machine, so it is taken off before the rest is measured. The row with 4000 letters
            // passes only because its value is cut to 64.
            EXPECT_LT(QString::fromStdString(message).size() - dir.path().size(), 160) << message;
        }
    }
}

// A name of 255 bytes is as long as a file name may be; a refused folder offers nothing and keeps
// the reason, naming its file.
TEST(SpeechCatalog, ANameOfAFileNamesLengthIsTakenAndARefusedFolderTellsWhy)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Parakeet.json"));
    // Both halves write to the same path, so the second read finds the longer revision in place of
    // the accepted one.
    const auto write = [&](const QString& revision) {
        const QJsonObject model{{QStringLiteral("repository"), QStringLiteral("o/r")},
                                {QStringLiteral("revision"), revision},
                                {QStringLiteral("name"), QStringLiteral("P")},
                                {QStringLiteral("license"), QStringLiteral("L")},
                                {QStringLiteral("files"), QJsonArray{}}};
        return test::writeFile(path, QJsonDocument(model).toJson());
    };
    // The letter takes one byte in UTF-8, so 255 of them are 255 bytes and one more goes over the
    // limit.
    ASSERT_TRUE(write(QString(255, u'r')));
    const SpeechCatalog taken = SpeechCatalog::readOrRefuse(dir.path());
    EXPECT_EQ(taken.refusal(), std::nullopt);
    ASSERT_TRUE(taken.parakeet());
    EXPECT_EQ(taken.parakeet()->revision, QString(255, u'r'));

    ASSERT_TRUE(write(QString(256, u'r')));
    const SpeechCatalog refused = SpeechCatalog::readOrRefuse(dir.path());
    // Callers see an ordinary empty catalogue here; the refusal is what tells it from a folder
    // that offers nothing.
    EXPECT_TRUE(refused.entries().empty());
    ASSERT_TRUE(refused.refusal());
    // The straight quotation mark belongs to the English sentence, so this check relies on the
    // interface being in English.
    EXPECT_TRUE(refused.refusal()->startsWith(path + QStringLiteral(": revision \""))) << refused.refusal()->toStdString();
}

// The refusal is the program's own sentence, in the interface language; the member it names stays
// as the file spells it.
TEST(SpeechCatalog, TheRefusalSpeaksTheInterfaceLanguage)
{
    QTemporaryDir dir;
    const QJsonObject model{{QStringLiteral("repository"), QStringLiteral("o/..")},
                            {QStringLiteral("revision"), QStringLiteral("r1")},
                            {QStringLiteral("name"), QStringLiteral("P")},
                            {QStringLiteral("license"), QStringLiteral("L")},
                            {QStringLiteral("files"), QJsonArray{}}};
    ASSERT_TRUE(test::writeFile(QDir(dir.path()).filePath(QStringLiteral("Parakeet.json")), QJsonDocument(model).toJson()));
    const struct {
        AppLanguage language;
        const char* sentence;
    } rows[] = {
        {AppLanguage::en, "repository \"o/..\" is not made of plain folder and file names"},
        {AppLanguage::de, "repository \u201eo/..\u201c besteht nicht aus einfachen Ordner- und Dateinamen"},
        {AppLanguage::fr, "repository \u00ab o/.. \u00bb n\u2019est pas fait de simples noms de dossiers et de fichiers"},
        {AppLanguage::pl, "repository \u201eo/..\u201d nie sk\u0142ada si\u0119 ze zwyk\u0142ych nazw folder\u00f3w i plik\u00f3w"},
    };
    for (const auto& row : rows) {
        // Set before the folder is read and kept until the refusal has been compared, so both
        // happen in the row's language.
        test::ScopedLanguage language(row.language);
        const SpeechCatalog refused = SpeechCatalog::readOrRefuse(dir.path());
        ASSERT_TRUE(refused.refusal());
        // Only the end is compared, because the path of the temporary folder stands in front of
        // the sentence.
        EXPECT_TRUE(refused.refusal()->endsWith(QStringLiteral(": ") + QString::fromUtf8(row.sentence)))
            << refused.refusal()->toStdString();
    }
}

TEST(SpeechCatalog, TheInstalledCatalogueOffersThePinnedStandardModelOnly)
{
    // Kept in a name of its own because the expected folder name below ends with it too.
    const QString revision = QStringLiteral("2bda32ec70b097a55adaa07d9a7173915b43cc78");
    // Written out in full so that a change of the shipped model has to be made here as well. The
    // four sizes add up to 670,478,772 bytes.
    const ModelDescriptor pinned{
        SpeechModelVariant::standard,
        QStringLiteral("csukuangfj/sherpa-onnx-nemo-parakeet-tdt-0.6b-v3-int8"),
        revision,
        QStringLiteral("Parakeet TDT 0.6B v3"),
        QStringLiteral("CC-BY-4.0"),
        {ModelFile{QStringLiteral("encoder.int8.onnx"), 652'184'281,
                   QStringLiteral("acfc2b4456377e15d04f0243af540b7fe7c992f8d898d751cf134c3a55fd2247")},
         ModelFile{QStringLiteral("decoder.int8.onnx"), 11'845'275,
                   QStringLiteral("179e50c43d1a9de79c8a24149a2f9bac6eb5981823f2a2ed88d655b24248db4e")},
         ModelFile{QStringLiteral("joiner.int8.onnx"), 6'355'277,
                   QStringLiteral("3164c13fc2821009440d20fcb5fdc78bff28b4db2f8d0f0b329101719c0948b3")},
         ModelFile{QStringLiteral("tokens.txt"), 93'939,
                   QStringLiteral("d58544679ea4bc6ac563d1f545eb7d474bd6cfa467f0a6e2c1dc1c7d37e3c35d")}}};

    // A path that begins with ":/" is a Qt resource, compiled into the binary, so no folder on
    // disk is needed.
    const SpeechCatalog installed = SpeechCatalog::read(QStringLiteral(":/KavelSpeech_KavelSpeech.bundle"));
    ASSERT_EQ(installed.entries().size(), 1u);
    ASSERT_TRUE(installed.parakeet());
    EXPECT_EQ(*installed.parakeet(), pinned);
    EXPECT_EQ(installed.model(SpeechModelVariant::compact), std::nullopt);
    EXPECT_EQ(installed.model(SpeechModelVariant::revised), std::nullopt);
    // The size the settings show and the free-space test takes: the four files together.
    EXPECT_EQ(installed.parakeet()->downloadBytes(), 652'184'281 + 11'845'275 + 6'355'277 + 93'939);
    EXPECT_EQ(installed.parakeet()->folderName(), QStringLiteral("parakeet-v3-") + revision);

    // A value inherited from the shell would redirect the default folder, so it is cleared before
    // the default is asked for.
    qunsetenv("KAVELWORKLOG_SPEECH_CATALOG");
    EXPECT_EQ(SpeechCatalog::defaultFolder(), QStringLiteral(":/KavelSpeech_KavelSpeech.bundle"));
    EXPECT_EQ(SpeechCatalog::shared().parakeet(), pinned);
    // defaultFolder only names the folder, so the one given here need not exist.
    qputenv("KAVELWORKLOG_SPEECH_CATALOG", "/somewhere/else");
    EXPECT_EQ(SpeechCatalog::defaultFolder(), QStringLiteral("/somewhere/else"));
    // Later tests in this process would otherwise get the other folder. The checks above are
    // EXPECTs, which do not leave the test early, so this line is reached even when one of them
    // fails.
    qunsetenv("KAVELWORKLOG_SPEECH_CATALOG");
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
