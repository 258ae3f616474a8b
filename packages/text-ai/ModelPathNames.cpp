#include "text-ai/ModelPathNames.h"

#include "foundation/core/Json.h"
#include "foundation/l10n/AppLocalization.h"

#include <algorithm>

namespace kavel {

namespace {

bool isPlainPath(const QString& path)
{
    const QStringList pieces = path.split(u'/');
    return std::all_of(pieces.begin(), pieces.end(), &isPlainPathName);
}

// The most of a refused value a refusal quotes: enough to recognise it, never a line that
// widens what shows it.
constexpr qsizetype quotedLength = 64;

QString quoted(const QString& value)
{
    QString shown = value.left(quotedLength);
    if (!shown.isEmpty() && shown.back().isHighSurrogate())
        shown.chop(1);
    for (QChar& c : shown) {
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    }
    return shown.size() < value.size() ? shown + u'…' : shown;
}

// `what` is the catalogue's own member name and stays as the file spells it.
void refuse(const char* what, const QString& value)
{
    json::fail(l10n(u"%@ \"%@\" is not made of plain folder and file names",
                    {QString::fromLatin1(what), quoted(value)}));
}

} // namespace

bool isPlainPathName(const QString& name)
{
    constexpr qsizetype longestName = 255;
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..") ||
        name.toUtf8().size() > longestName)
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == u'/' || c == u'\\' || c.category() == QChar::Other_Control;
    });
}

void checkModelPathNames(const QString& repository, const QString& revision, const std::vector<ModelFile>& files)
{
    if (!isPlainPath(repository))
        refuse("repository", repository);
    if (!isPlainPathName(revision))
        refuse("revision", revision);
    for (const ModelFile& file : files) {
        if (!isPlainPath(file.path))
            refuse("file path", file.path);
    }
}

} // namespace kavel
