#include "foundation/core/UuidText.h"

#include <array>
#include <cstring>

namespace kavel {

QString uuidText(const QUuid& id)
{
    return QString::fromLatin1(id.toByteArray(QUuid::WithoutBraces)).toUpper();
}

namespace {

// Each byte's hex value, -1 where it is no hex digit.
constexpr std::array<signed char, 256> hexValues = [] {
    std::array<signed char, 256> values{};
    values.fill(-1);
    for (int c = 0; c < 10; ++c)
        values[std::size_t('0' + c)] = static_cast<signed char>(c);
    for (int c = 0; c < 6; ++c) {
        values[std::size_t('a' + c)] = static_cast<signed char>(10 + c);
        values[std::size_t('A' + c)] = static_cast<signed char>(10 + c);
    }
    return values;
}();

// Where each of the 16 bytes' two digits begin in the hyphenated form.
constexpr std::array<qsizetype, 16> byteAt = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};

int hexValue(char16_t c)
{
    return c < hexValues.size() ? hexValues[c] : -1;
}

// By table, with no branch on the digits themselves: a log's every block id passes here on
// loading, and random hex digits defeat a branch predictor.
template <typename Text>
std::optional<QUuid> parseCanonical(Text text)
{
    if (text.size() != 36)
        return std::nullopt;
    const auto at = [&text](qsizetype i) { return char16_t(QChar(text[i]).unicode()); };
    if (at(8) != u'-' || at(13) != u'-' || at(18) != u'-' || at(23) != u'-')
        return std::nullopt;
    std::array<uchar, 16> bytes{};
    int invalid = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = hexValue(at(byteAt[i]));
        const int low = hexValue(at(byteAt[i] + 1));
        invalid |= high | low;
        bytes[i] = uchar((high & 0xf) << 4 | (low & 0xf));
    }
    if (invalid < 0)
        return std::nullopt;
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
