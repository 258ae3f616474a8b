/*
 * Streams JSON as indented UTF-8 text straight into a byte buffer, without building a document
 * first. Public calls go through beforeValue, which places commas, line breaks and indentation
 * from the stack of open levels, and then through the append functions, which reserve room with
 * grow and advance m_size. The same calls can also run without keeping the text: a counting writer
 * only adds up lengths, and a bounding one estimates strings instead of scanning them. Callers
 * must balance begin and end and follow each key with one value.
 */
#include "foundation/core/JsonPrettyWriter.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace kavel::json {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";
constexpr char upperHexDigits[] = "0123456789ABCDEF";

} // namespace

PrettyWriter::PrettyWriter(qsizetype expectedSize)
{
    // The buffer's size is the room available, while m_size says how much of it is written.
    m_out.resize(std::max<qsizetype>(expectedSize, 256));
}

// Throws LimitPassed once the count has passed the limit and more is to be written. The last write
// is not checked, so the final size may still lie above the limit.
PrettyWriter PrettyWriter::counting(qsizetype limit)
{
    PrettyWriter writer;
    writer.m_counting = true;
    writer.m_limit = limit;
    return writer;
}

PrettyWriter PrettyWriter::bounding()
{
    // With the largest possible limit, grow does not throw for a bounding writer.
    PrettyWriter writer = counting(std::numeric_limits<qsizetype>::max());
    writer.m_bounding = true;
    return writer;
}

// Returns where the next `extra` bytes may be written; the caller adds what it really used to
// m_size. The pointer holds only until the next grow, which may move the buffer.
char* PrettyWriter::grow(qsizetype extra)
{
    if (m_counting) {
        if (m_size > m_limit)
            throw LimitPassed{};
        // When counting, each write lands at the start of the same scratch space, which need only
        // hold the largest single request.
        if (extra > m_out.size())
            m_out.resize(extra);
        return m_out.data();
    }
    // Doubling keeps the copying in proportion to the output: with 256 bytes full, a request for
    // 10 gives 512.
    if (m_size + extra > m_out.size())
        m_out.resize(std::max(m_out.size() * 2, m_size + extra));
    return m_out.data() + m_size;
}

void PrettyWriter::append(const char* text, qsizetype size)
{
    std::memcpy(grow(size), text, size_t(size));
    m_size += size;
}

void PrettyWriter::newlineAndIndent(std::size_t depth)
{
    // One line break and four spaces per level, so depth 2 takes 9 bytes.
    const qsizetype size = 1 + 4 * qsizetype(depth);
    char* p = grow(size);
    *p = '\n';
    std::memset(p + 1, ' ', size_t(size - 1));
    m_size += size;
}

// Must run once before every key and every value, since it alone sets the separators.
void PrettyWriter::beforeValue()
{
    m_closedLast = false;
    // A value after its key stays on the key's line; the comma and indentation were already
    // written before the key.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_levels.empty())
        return;
    Level& level = m_levels.back();
    if (!level.empty)
        append(",", 1);
    level.empty = false;
    newlineAndIndent(m_levels.size());
}

void PrettyWriter::beginObject()
{
    beforeValue();
    append("{", 1);
    m_levels.push_back({true, true});
}

void PrettyWriter::beginArray()
{
    beforeValue();
    append("[", 1);
    m_levels.push_back({false, true});
}

void PrettyWriter::close(char bracket)
{
    // Popped first, so that the bracket lines up with the line that opened the container. An empty
    // array thus becomes a bracket, a line break and a bracket.
    m_levels.pop_back();
    newlineAndIndent(m_levels.size());
    append(&bracket, 1);
    // Set last; the next beforeValue clears it, so it stays true only while a closing bracket is
    // the final byte.
    m_closedLast = true;
}

void PrettyWriter::endObject()
{
    close('}');
}

void PrettyWriter::endArray()
{
    close(']');
}

void PrettyWriter::key(QLatin1StringView name)
{
    beforeValue();
    appendLatin1String(name);
    append(": ", 2);
    m_afterKey = true;
}

void PrettyWriter::key(const QString& name)
{
    beforeValue();
    appendString(name);
    append(": ", 2);
    m_afterKey = true;
}

void PrettyWriter::value(const QString& text)
{
    beforeValue();
    appendString(text);
}

void PrettyWriter::value(QLatin1StringView text)
{
    beforeValue();
    appendLatin1String(text);
}

void PrettyWriter::value(const QUuid& id)
{
    beforeValue();
    // The 36 characters of uuidText, without building the QString.
    const uchar bytes[16] = {uchar(id.data1 >> 24), uchar(id.data1 >> 16), uchar(id.data1 >> 8), uchar(id.data1),
                             uchar(id.data2 >> 8),  uchar(id.data2),       uchar(id.data3 >> 8), uchar(id.data3),
                             id.data4[0],           id.data4[1],           id.data4[2],          id.data4[3],
                             id.data4[4],           id.data4[5],           id.data4[6],          id.data4[7]};
    // 32 hex digits, 4 dashes and 2 quotes. The dashes go before bytes 4, 6, 8 and 10, which gives
    // groups of 8-4-4-4-12 digits.
    char* p = grow(38);
    *p++ = '"';
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *p++ = '-';
        *p++ = upperHexDigits[bytes[i] >> 4];
        *p++ = upperHexDigits[bytes[i] & 0xf];
    }
    *p = '"';
    m_size += 38;
}

void PrettyWriter::value(bool b)
{
    beforeValue();
    if (b)
        append("true", 4);
    else
        append("false", 5);
}

void PrettyWriter::value(std::int64_t i)
{
    beforeValue();
    appendInteger(i);
}

void PrettyWriter::value(double d)
{
    beforeValue();
    appendDouble(d);
}

void PrettyWriter::null()
{
    beforeValue();
    append("null", 4);
}

// Recurses through arrays and objects, so the nesting of the value sets the depth of the call
// stack.
void PrettyWriter::value(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        value(v.toBool());
        break;
    case QJsonValue::Double: {
        // QJsonValue keeps whole numbers as integers and writes them so; its CBOR form tells which.
        const QCborValue stored = QCborValue::fromJsonValue(v);
        // An integer above 2^53, such as 9007199254740993, would lose its last digit as a double.
        if (stored.isInteger())
            value(std::int64_t(stored.toInteger()));
        else
            value(stored.toDouble());
        break;
    }
    case QJsonValue::String:
        value(v.toString());
        break;
    case QJsonValue::Array: {
        beginArray();
        for (const QJsonValue& element : v.toArray())
            value(element);
        endArray();
        break;
    }
    case QJsonValue::Object: {
        beginObject();
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            key(it.key());
            value(it.value());
        }
        endObject();
        break;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        null();
        break;
    }
}

void PrettyWriter::appendInteger(std::int64_t i)
{
    // The longest value, -9223372036854775808, takes exactly 20 characters.
    char* p = grow(20);
    m_size += std::to_chars(p, p + 20, i).ptr - p;
}

void PrettyWriter::appendDouble(double d)
{
    // JSON has no infinity or NaN. Testing this first also keeps both away from the integer cast
    // below.
    if (!std::isfinite(d)) {
        append("null", 4);
        return;
    }
    // QJsonValue stores a whole double of at most 2^53 as an integer (minus zero as 0).
    if (std::trunc(d) == d && std::fabs(d) <= 9007199254740992.0) {
        // So 3.0 is written as 3, while 0.1 takes the shortest form that reads back to the same
        // double.
        appendInteger(std::int64_t(d));
        return;
    }
    const QByteArray text = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
    append(text.constData(), text.size());
}

void PrettyWriter::appendLatin1String(QLatin1StringView text)
{
    // Callers pass plain ASCII names and enumeration texts; anything else takes the full path.
    for (const char c : text) {
        // The whole text is checked before the first byte is written, so switching to appendString
        // leaves no partial output behind.
        if (uchar(c) < 0x20 || uchar(c) >= 0x80 || c == '"' || c == '\\') {
            appendString(QString(text));
            return;
        }
    }
    char* p = grow(text.size() + 2);
    *p = '"';
    std::memcpy(p + 1, text.data(), size_t(text.size()));
    p[text.size() + 1] = '"';
    m_size += text.size() + 2;
}

void PrettyWriter::appendString(QStringView text)
{
    if (m_bounding) {
        // A unit is at least one byte and at most six (\uXXXX); a pair of surrogates four.
        m_size += text.size() + 2;
        // Together with m_size this brackets the true length. One "é" adds 3 to m_size and 5 to
        // m_slack, and its real length with quotes is 4.
        m_slack += 5 * text.size();
        return;
    }
    append("\"", 1);
    // In pieces, so that a text of any length needs a few kilobytes more (a counting writer's
    // scratch stays small); a pair of surrogates is never split between two pieces.
    constexpr qsizetype piece = 4096;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype to = std::min(text.size(), from + piece);
        // The piece grows to 4097 units rather than cutting a pair, whose halves would otherwise
        // be written as two lone escapes.
        if (to < text.size() && text[to - 1].isHighSurrogate() && text[to].isLowSurrogate())
            ++to;
        appendStringPiece(text.sliced(from, to - from));
        from = to;
    }
    append("\"", 1);
}

void PrettyWriter::appendStringPiece(QStringView text)
{
    // At most six bytes per UTF-16 unit (\uXXXX).
    char* const start = grow(text.size() * 6);
    char* p = start;
    const char16_t* s = text.utf16();
    const char16_t* const end = s + text.size();
    while (s != end) {
        const char16_t u = *s++;
        if (u < 0x80) {
            if (u >= 0x20 && u != '"' && u != '\\') {
                *p++ = char(u);
                continue;
            }
            *p++ = '\\';
            switch (u) {
            case '"': *p++ = '"'; break;
            case '\\': *p++ = '\\'; break;
            case 0x08: *p++ = 'b'; break;
            case 0x0c: *p++ = 'f'; break;
            case 0x0a: *p++ = 'n'; break;
            case 0x0d: *p++ = 'r'; break;
            case 0x09: *p++ = 't'; break;
            default:
                *p++ = 'u';
                *p++ = '0';
                *p++ = '0';
                *p++ = hexDigits[u >> 4];
                *p++ = hexDigits[u & 0xf];
            }
        } else if (u < 0x800) {
            *p++ = char(0xc0 | (u >> 6));
            *p++ = char(0x80 | (u & 0x3f));
        } else if (!QChar::isSurrogate(u)) {
            *p++ = char(0xe0 | (u >> 12));
            *p++ = char(0x80 | ((u >> 6) & 0x3f));
            *p++ = char(0x80 | (u & 0x3f));
        } else if (QChar::isHighSurrogate(u) && s != end && QChar::isLowSurrogate(*s)) {
            const char32_t c = QChar::surrogateToUcs4(u, *s++);
            *p++ = char(0xf0 | (c >> 18));
            *p++ = char(0x80 | ((c >> 12) & 0x3f));
            *p++ = char(0x80 | ((c >> 6) & 0x3f));
            *p++ = char(0x80 | (c & 0x3f));
        } else {
            // A lone surrogate has no UTF-8 form: it is kept as an escape.
            *p++ = '\\';
            *p++ = 'u';
            *p++ = hexDigits[(u >> 12) & 0xf];
            *p++ = hexDigits[(u >> 8) & 0xf];
            *p++ = hexDigits[(u >> 4) & 0xf];
            *p++ = hexDigits[u & 0xf];
        }
    }
    m_size += p - start;
}

qsizetype PrettyWriter::size() const
{
    // Counts the line break that take adds after a closing bracket, so that both agree on the
    // length.
    return m_size + (m_closedLast ? 1 : 0);
}

QByteArray PrettyWriter::take()
{
    // Drops the unused room first, so that back() sees the last written byte. A top-level scalar
    // gets no line break; a string ends in its quote, even when its text ends in a bracket.
    m_out.truncate(m_size);
    if (m_size > 0 && (m_out.back() == '}' || m_out.back() == ']'))
        m_out.append('\n');
    m_size = 0;
    return std::move(m_out);
}

} // namespace kavel::json
