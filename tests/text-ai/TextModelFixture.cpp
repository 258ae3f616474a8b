#include "TextModelFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace kavel::test {

QString vocabularyModel()
{
    return QString::fromUtf8(qgetenv("KAVEL_SOURCE_DIR")) + QStringLiteral("/.deps/llama-3.22.3/source/models/ggml-vocab-qwen2.gguf");
}

QString vocabularyPairs(const char* extension)
{
    return vocabularyModel() + QLatin1Char('.') + QLatin1StringView(extension);
}

TextModelShape rankedModel()
{
    return {{{"\"", 5.0f}, {"[", 4.0f}, {"]", 3.0f}, {"}", 2.0f}, {",", 1.0f}}};
}

QString writeTextModel(const QString& name, const TextModelShape& shape)
{
    static QTemporaryDir folder;
    static QHash<QString, QString> written;
    if (const auto it = written.constFind(name); it != written.constEnd())
        return *it;
    const QString path = QDir(folder.path()).filePath(name + QStringLiteral(".gguf"));
    try {
        datagen::writeTextModel(vocabularyModel(), path, shape);
    } catch (const std::runtime_error& error) {
        ADD_FAILURE() << error.what() << " (scripts/setup fetches the vocabulary)";
        return {};
    }
    written.insert(name, path);
    return path;
}

ModelDescriptor installTextModel(const QString& root, const QString& model)
{
    QFile source(model);
    EXPECT_TRUE(source.open(QIODevice::ReadOnly)) << model.toStdString();
    const QByteArray bytes = source.readAll();
    const QString file = QFileInfo(model).fileName();
    ModelDescriptor descriptor{QStringLiteral("fixture/") + QFileInfo(model).baseName(), QStringLiteral("r1"),
                               QFileInfo(model).baseName(),
                               {ModelFile{file, bytes.size(),
                                          QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()),
                                          std::nullopt}}};
    const QDir folder(QDir(root).filePath(descriptor.folderName()));
    EXPECT_TRUE(QDir().mkpath(folder.path()));
    QFile copy(folder.filePath(file));
    EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(bytes);
    QFile marker(folder.filePath(QStringLiteral(".complete")));
    EXPECT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write(descriptor.revision.toUtf8());
    return descriptor;
}

} // namespace kavel::test
