#include "foundation/core/UuidText.h"

#include <array>
#include <cstring>

namespace kavel {

QString uuidText(const QUuid& id)
{
    return QString::fromLatin1(id.toByteArray(QUuid::WithoutBraces)).toUpper();
}

namespace {

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Read digit by digit: a log's every block id passes here on loading.
template <typename Text>
std::optional<QUuid> parseCanonical(Text text)
{
    if (text.size() != 36)
        return std::nullopt;
    std::array<uchar, 16> bytes{};
    std::size_t nibble = 0;
    for (qsizetype i = 0; i < 36; ++i) {
        const char16_t c = QChar(text[i]).unicode();
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return std::nullopt;
            continue;
        }
        const int value = hexValue(c);
        if (value < 0)
            return std::nullopt;
        bytes[nibble / 2] = uchar(bytes[nibble / 2] << 4 | value);
        ++nibble;
    }
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

} // namespace

std::optional<QUuid> parseUuid(QStringView text)
{
    return parseCanonical(text);
}

std::optional<QUuid> parseUuid(QLatin1StringView text)
{
    return parseCanonical(text);
}

int compareUuidText(const QUuid& a, const QUuid& b)
{
    if (a.data1 != b.data1)
        return a.data1 < b.data1 ? -1 : 1;
    if (a.data2 != b.data2)
        return a.data2 < b.data2 ? -1 : 1;
    if (a.data3 != b.data3)
        return a.data3 < b.data3 ? -1 : 1;
    const int tail = std::memcmp(a.data4, b.data4, 8);
    return tail < 0 ? -1 : (tail > 0 ? 1 : 0);
}

bool uuidTextLess(const QUuid& a, const QUuid& b)
{
    return compareUuidText(a, b) < 0;
}

} // namespace kavel
