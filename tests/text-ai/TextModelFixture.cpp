#include "TextModelFixture.h"

#include <QDir>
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

} // namespace kavel::test
