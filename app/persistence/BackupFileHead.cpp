#include "persistence/BackupFileHead.h"

#include "persistence/BackupDocument.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

namespace kavel {

namespace {

// Enough for the members before the snapshot as this program writes them, whatever the calendar's
// identifier; and for the end of the file.
constexpr qint64 headBytes = 64 * 1024;
constexpr qint64 tailBytes = 64;

using Verdict = BackupFileHead::Verdict;

// One JSON value in text (a string or a number) read by the JSON library, so that escapes and the
// number grammar are the library's.
std::optional<QJsonValue> jsonValue(const QByteArray& token)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson('[' + token + ']', &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}

// Walks the top-level object's members up to "created", each of them a string or a number.
class HeadReader {
public:
    HeadReader(QByteArray bytes, bool whole) : m_bytes(std::move(bytes)), m_whole(whole) {}

    BackupFileHead read(const std::optional<QString>& installedBuild)
    {
        skipSpace();
        if (atEnd())
            return end();
        if (m_bytes[m_at++] != '{')
            return {Verdict::noBackup, std::nullopt};
        std::optional<QString> build;
        for (;;) {
            skipSpace();
            if (atEnd())
                return end();
            if (m_bytes[m_at] != '"')
                return {Verdict::noBackup, std::nullopt}; // "}" too: a document without "created"
            const std::optional<QByteArray> keyToken = stringToken();
            if (!keyToken)
                return end();
            const std::optional<QJsonValue> key = jsonValue(*keyToken);
            if (!key || !key->isString())
                return {Verdict::noBackup, std::nullopt};
            skipSpace();
            if (atEnd())
                return end();
            if (m_bytes[m_at++] != ':')
                return {Verdict::noBackup, std::nullopt};
            skipSpace();
            if (atEnd())
                return end();
            const char first = m_bytes[m_at];
            // An object or an array (the snapshot, or a member this program does not write) before
            // "created": the file is not in the sorted form.
            if (first == '{' || first == '[')
                return {Verdict::undecided, std::nullopt};
            const std::optional<QByteArray> token = first == '"' ? stringToken() : plainToken();
            if (!token)
                return end();
            const std::optional<QJsonValue> value = jsonValue(*token);
            if (!value)
                return {Verdict::noBackup, std::nullopt};
            const QString name = key->toString();
            if (name == QLatin1StringView("created")) {
                if (!value->isDouble() || !std::isfinite(value->toDouble()))
                    return {Verdict::noBackup, std::nullopt};
                if (build && installedBuild && compareBuildNumbers(*build, *installedBuild) > 0)
                    return {Verdict::noBackup, std::nullopt};
                return {Verdict::backup, Date{value->toDouble()}};
            }
            if (name == QLatin1StringView("buildNumber") || name == QLatin1StringView("appVersion") ||
                name == QLatin1StringView("calendarIdentifier")) {
                if (!value->isString())
                    return {Verdict::undecided, std::nullopt};
                if (name == QLatin1StringView("buildNumber"))
                    build = value->toString();
            }
            skipSpace();
            if (atEnd())
                return end();
            if (m_bytes[m_at++] != ',')
                return {Verdict::noBackup, std::nullopt};
        }
    }

private:
    bool atEnd() const { return m_at >= m_bytes.size(); }
    // Where the bytes ran out: the file ends there (cut short), or the head did.
    BackupFileHead end() const { return {m_whole ? Verdict::noBackup : Verdict::undecided, std::nullopt}; }

    void skipSpace()
    {
        while (!atEnd() && (m_bytes[m_at] == ' ' || m_bytes[m_at] == '\n' || m_bytes[m_at] == '\r' ||
                            m_bytes[m_at] == '\t'))
            ++m_at;
    }
    // From the opening quote to the closing one, escapes included; none when the bytes end first.
    std::optional<QByteArray> stringToken()
    {
        const qsizetype start = m_at++;
        while (!atEnd()) {
            const char c = m_bytes[m_at++];
            if (c == '\\')
                ++m_at;
            else if (c == '"')
                return m_bytes.sliced(start, m_at - start);
        }
        return std::nullopt;
    }
    // A number or a literal: up to the next separator; none when the bytes end first.
    std::optional<QByteArray> plainToken()
    {
        const qsizetype start = m_at;
        while (!atEnd() && m_bytes[m_at] != ',' && m_bytes[m_at] != '}' && m_bytes[m_at] != ' ' &&
               m_bytes[m_at] != '\n' && m_bytes[m_at] != '\r' && m_bytes[m_at] != '\t')
            ++m_at;
        if (atEnd())
            return std::nullopt;
        return m_bytes.sliced(start, m_at - start);
    }

    QByteArray m_bytes;
    bool m_whole;
    qsizetype m_at = 0;
};

// A whole document ends with its object's brace; a file written in the sorted form ends with
// "version", which only 1 passes.
bool endsAsADocument(const QByteArray& trimmed)
{
    if (!trimmed.endsWith('}'))
        return false;
    static const QRegularExpression version(QStringLiteral("\"version\"\\s*:\\s*(-?[0-9.eE+]+)\\s*\\}$"));
    const QRegularExpressionMatch match = version.match(QString::fromLatin1(trimmed));
    return !match.hasMatch() || match.captured(1) == QLatin1StringView("1");
}

// The last bytes of the file before any trailing white space, read backwards; none when it cannot
// be read.
std::optional<QByteArray> endOf(QFile& file, qint64 size)
{
    QByteArray kept;
    for (qint64 end = size; end > 0;) {
        const qint64 start = std::max<qint64>(0, end - headBytes);
        if (!file.seek(start))
            return std::nullopt;
        QByteArray chunk = file.read(end - start);
        if (file.error() != QFileDevice::NoError || chunk.size() != end - start)
            return std::nullopt;
        chunk += kept;
        const QByteArray trimmed = chunk.trimmed();
        if (!trimmed.isEmpty())
            return trimmed.right(tailBytes);
        kept.clear();
        end = start;
    }
    return QByteArray();
}

} // namespace

BackupFileHead BackupFileHead::read(const QString& path, qint64 maximumSize, const std::optional<QString>& installedBuild)
{
    const BackupFileHead noBackup{Verdict::noBackup, std::nullopt};
    if (!QFileInfo(path).isFile())
        return noBackup;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return noBackup;
    const qint64 size = file.size();
    if (size <= 0 || size > maximumSize)
        return noBackup;
    const QByteArray head = file.read(std::min(size, headBytes));
    if (file.error() != QFileDevice::NoError)
        return noBackup;
    BackupFileHead result = HeadReader(head, head.size() == size).read(installedBuild);
    if (result.verdict != Verdict::backup)
        return result;
    const std::optional<QByteArray> tail = endOf(file, size);
    return tail && endsAsADocument(*tail) ? result : noBackup;
}

} // namespace kavel
