#include "distribution/MarkdownDocument.h"

#include "foundation/core/Unicode.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace kavel {

namespace {

using Block = MarkdownDocument::Block;

// Blanks are the tab and the Unicode space separators; line breaks never reach a line.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimmedOfBlanks(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin);
}

// "\s" must mean any whitespace, not only ASCII.
const QRegularExpression& imagePattern()
{
    static const QRegularExpression re(QStringLiteral(R"(^(!)\[([^\]]*)\]\(([^)]+)\)$)"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

const QRegularExpression& headingPattern()
{
    static const QRegularExpression re(QStringLiteral(R"(^(#{1,6})\s+(.+)$)"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

std::optional<QString> readUtf8(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    // fromUtf8 would replace invalid sequences silently.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

MarkdownDocument::MarkdownDocument(QString name, ResourceBundle bundle, std::vector<Block> blocks)
    : m_resourceName(std::move(name)), m_bundle(std::move(bundle)), m_blocks(std::move(blocks))
{
}

MarkdownDocument MarkdownDocument::load(const QString& name, const ResourceBundle& bundle)
{
    const QString path = bundle.path(name, QStringLiteral("md"));
    std::optional<QString> text = path.isEmpty() ? std::nullopt : readUtf8(path);
    if (!text)
        text = QStringLiteral("# ") + name + QStringLiteral("\n\nThe documentation could not be loaded.");
    return MarkdownDocument(name, bundle, parse(*text));
}

MarkdownDocument MarkdownDocument::fromText(const QString& text)
{
    return MarkdownDocument(QString(), ResourceBundle(QString()), parse(text));
}

std::vector<Block> MarkdownDocument::parse(const QString& text)
{
    std::vector<Block> blocks;
    std::int64_t next = 0;
    QStringList pending;
    const auto append = [&](Block block) {
        block.index = next++;
        blocks.push_back(std::move(block));
    };
    const auto flushParagraph = [&] {
        if (!pending.isEmpty()) {
            const QString paragraph = unicode::trimmed(pending.join(u' '));
            if (!paragraph.isEmpty())
                append(Block{.kind = Block::Kind::paragraph, .text = paragraph});
        }
        pending.clear();
    };
    QString normalized = text;
    if (normalized.contains(u'\r'))
        normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The patterns only run on lines that start as they must: most lines are text.
    const auto matches = [](const QRegularExpression& pattern, QStringView line,
                            bool possible) -> std::optional<QRegularExpressionMatch> {
        if (!possible)
            return std::nullopt;
        QRegularExpressionMatch match = pattern.match(line);
        return match.hasMatch() ? std::optional(std::move(match)) : std::nullopt;
    };
    const QList<QStringView> lines = unicode::splitLines(normalized);
    blocks.reserve(std::size_t(lines.size()));
    for (const QStringView raw : lines) {
        const QStringView line = trimmedOfBlanks(raw);
        if (line.isEmpty()) {
            flushParagraph();
        } else if (line == u"---" || line == u"***") {
            flushParagraph();
            append(Block{.kind = Block::Kind::divider});
        } else if (const auto image = matches(imagePattern(), line, line.startsWith(u"![") && line.endsWith(u')'))) {
            flushParagraph();
            append(Block{.kind = Block::Kind::image, .alt = image->captured(2), .source = image->captured(3)});
        } else if (const auto heading = matches(headingPattern(), line, line.startsWith(u'#'))) {
            flushParagraph();
            append(Block{.kind = Block::Kind::heading, .level = int(heading->capturedLength(1)),
                         .text = trimmedOfBlanks(heading->capturedView(2)).toString()});
        } else if (line.startsWith(u"> ")) {
            flushParagraph();
            append(Block{.kind = Block::Kind::quote, .text = line.sliced(2).toString()});
        } else if (line.startsWith(u"- ") || line.startsWith(u"* ")) {
            flushParagraph();
            append(Block{.kind = Block::Kind::bullet, .text = line.sliced(2).toString()});
        } else {
            pending.append(line.toString());
        }
    }
    flushParagraph();
    return blocks;
}

QString MarkdownDocument::title() const
{
    for (const Block& b : m_blocks) {
        if (b.isHeading(1))
            return b.text;
    }
    return m_resourceName;
}

std::vector<Block> MarkdownDocument::intro() const
{
    std::vector<Block> result;
    for (const Block& b : m_blocks) {
        if (b.isHeading(2))
            break;
        if (!b.isHeading(1))
            result.push_back(b);
    }
    return result;
}

std::vector<Block> MarkdownDocument::mainBlocks() const
{
    auto last = std::find_if(m_blocks.rbegin(), m_blocks.rend(), [](const Block& b) { return b.kind == Block::Kind::divider; });
    if (last == m_blocks.rend())
        return m_blocks;
    return std::vector<Block>(m_blocks.begin(), std::prev(last.base()));
}

std::vector<MarkdownDocument::Section> MarkdownDocument::sections() const
{
    std::vector<Section> result;
    std::optional<Section> open;
    for (const Block& b : mainBlocks()) {
        if (b.isHeading(1))
            continue;
        if (b.isHeading(2)) {
            if (open)
                result.push_back(std::move(*open));
            open = Section{b.text, b.text, {}};
        } else if (open) {
            open->blocks.push_back(b);
        }
    }
    if (open)
        result.push_back(std::move(*open));
    return result;
}

std::vector<Block> MarkdownDocument::footer() const
{
    auto last = std::find_if(m_blocks.rbegin(), m_blocks.rend(), [](const Block& b) { return b.kind == Block::Kind::divider; });
    if (last == m_blocks.rend())
        return {};
    return std::vector<Block>(last.base(), m_blocks.end());
}

std::optional<QImage> MarkdownDocument::image(const QString& source) const
{
    if (source.startsWith(QStringLiteral("sf-symbol:")))
        return std::nullopt;
    QString path = source;
    while (path.startsWith(u'<') || path.startsWith(u'>'))
        path.remove(0, 1);
    while (path.endsWith(u'<') || path.endsWith(u'>'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString directory = slash < 0 ? QString() : path.left(slash);
    const QString file = path.mid(slash + 1);
    const qsizetype dot = file.lastIndexOf(u'.');
    const QString base = dot <= 0 ? file : file.left(dot);
    const QString extension = dot <= 0 ? QString() : file.mid(dot + 1);
    const QString resource = m_bundle.path(base, extension, directory);
    if (resource.isEmpty())
        return std::nullopt;
    QImage image(resource);
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace kavel
