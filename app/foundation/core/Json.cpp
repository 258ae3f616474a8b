/*
 * Turns bytes into Qt's JSON values and back, and reads typed values out of them without any
 * silent conversion. A document enters through parse, members are picked with required or
 * optional, and the as... functions check the type before converting. The optional... readers
 * chain these two steps, so an absent member gives nullopt while one of the wrong type still
 * throws. Mismatches go through wrongType to fail, the one place here that throws. No state is
 * kept between calls.
 */
#include "foundation/core/Json.h"

#include "foundation/core/UuidText.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>

namespace kavel::json {

void fail(const QString& what)
{
    throw JsonFormatError(what);
}

namespace {

// Being noreturn, it lets callers carry on below the check with the type established. The message
// reads like "count: expected integer", so `what` must be zero-terminated.
[[noreturn]] void wrongType(const char* what, const char* expected)
{
    fail(QLatin1StringView(what) + QStringLiteral(": expected ") + QLatin1StringView(expected));
}

} // namespace

QJsonValue parse(const QByteArray& bytes)
{
    QJsonParseError error{};
    // Wrap so that top-level scalars parse too.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + bytes + QByteArray("]"), &error);
    // The brackets also let through text with no value or with several: empty input parses as []
    // and "1,2" as two elements. Requiring exactly one element rejects both.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        fail(QStringLiteral("not JSON: ") + error.errorString());
    return doc.array().at(0);
}

QByteArray compact(const QJsonValue& value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // The value travels in a one-element array, whose two brackets are cut off again: [true]
    // becomes true.
    QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QByteArray pretty(const QJsonValue& value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented);
    // A scalar has nothing to indent, so both forms agree for it.
    return compact(value);
}

QJsonObject asObject(const QJsonValue& v, const char* what)
{
    if (!v.isObject())
        wrongType(what, "object");
    return v.toObject();
}

QJsonArray asArray(const QJsonValue& v, const char* what)
{
    if (!v.isArray())
        wrongType(what, "array");
    return v.toArray();
}

QString asString(const QJsonValue& v, const char* what)
{
    if (!v.isString())
        wrongType(what, "string");
    return v.toString();
}

bool asBool(const QJsonValue& v, const char* what)
{
    if (!v.isBool())
        wrongType(what, "Boolean");
    return v.toBool();
}

std::int64_t asInteger(const QJsonValue& v, const char* what)
{
    if (!v.isDouble())
        wrongType(what, "integer");
    // QJsonValue keeps integers that fit into 64 bits exactly; a fractional or out-of-range
    // number has no integer form.
    constexpr qint64 sentinel = std::numeric_limits<qint64>::min();
    // The sentinel is itself a valid integer, so getting it back is ambiguous. For 1.5 the double
    // differs from -2^63 and the read fails; a stored -2^63 compares equal and is returned.
    const qint64 i = v.toInteger(sentinel);
    if (i == sentinel) {
        const double d = v.toDouble();
        if (d != -9223372036854775808.0)
            wrongType(what, "integer");
    }
    return i;
}

int asInt32(const QJsonValue& v, const char* what)
{
    const std::int64_t i = asInteger(v, what);
    // Checked before narrowing: 2147483648 fails here instead of wrapping to a negative int.
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        wrongType(what, "32-bit integer");
    return int(i);
}

double asDouble(const QJsonValue& v, const char* what)
{
    if (!v.isDouble())
        wrongType(what, "number");
    return v.toDouble();
}

QUuid asUuid(const QJsonValue& v, const char* what)
{
    const auto id = parseUuid(asString(v, what));
    if (!id)
        wrongType(what, "UUID text");
    return *id;
}

// The number becomes the Date's seconds, the counterpart of fromDate; fractions are kept.
Date asDate(const QJsonValue& v, const char* what)
{
    return Date{asDouble(v, what)};
}

QJsonValue required(const QJsonObject& o, QLatin1StringView key)
{
    const auto it = o.constFind(key);
    if (it == o.constEnd())
        fail(QStringLiteral("missing member ") + key);
    // Null gets its own message, so that a member present without a value can be told from a
    // missing one.
    if (it->isNull())
        fail(QStringLiteral("null member ") + key);
    return *it;
}

std::optional<QJsonValue> optional(const QJsonObject& o, QLatin1StringView key)
{
    const auto it = o.constFind(key);
    if (it == o.constEnd() || it->isNull() || it->isUndefined())
        return std::nullopt;
    return *it;
}

// The key's data doubles as the label in error messages and is read up to its terminating zero, so
// pass literals, not slices of a longer text. This holds for the other optional readers too.
std::optional<QString> optionalString(const QJsonObject& o, QLatin1StringView k)
{
    const auto v = optional(o, k);
    return v ? std::optional(asString(*v, k.data())) : std::nullopt;
}

std::optional<bool> optionalBool(const QJsonObject& o, QLatin1StringView k)
{
    const auto v = optional(o, k);
    return v ? std::optional(asBool(*v, k.data())) : std::nullopt;
}

std::optional<std::int64_t> optionalInteger(const QJsonObject& o, QLatin1StringView k)
{
    const auto v = optional(o, k);
    return v ? std::optional(asInteger(*v, k.data())) : std::nullopt;
}

std::optional<double> optionalDouble(const QJsonObject& o, QLatin1StringView k)
{
    const auto v = optional(o, k);
    return v ? std::optional(asDouble(*v, k.data())) : std::nullopt;
}

std::optional<QUuid> optionalUuid(const QJsonObject& o, QLatin1StringView k)
{
    const auto v = optional(o, k);
    return v ? std::optional(asUuid(*v, k.data())) : std::nullopt;
}

std::optional<Date> optionalDate(const QJsonObject& o, QLatin1StringView k)
{
    const auto v = optional(o, k);
    return v ? std::optional(asDate(*v, k.data())) : std::nullopt;
}

QJsonValue fromUuid(const QUuid& id)
{
    return QJsonValue(uuidText(id));
}

std::int64_t integerKey(const QString& name)
{
    // Decimal digits with an optional leading minus; nothing else (no "+", no spaces).
    bool ok = false;
    // For "-12" the digits start at 1. The size check below then rejects both "" and a lone "-".
    const qsizetype digitsFrom = name.startsWith(u'-') ? 1 : 0;
    if (name.size() > digitsFrom) {
        ok = true;
        for (qsizetype i = digitsFrom; i < name.size(); ++i)
            ok = ok && name[i] >= u'0' && name[i] <= u'9';
    }
    // toLongLong clears ok again when the digits exceed 64 bits, so such a key fails too. Leading
    // zeros pass: "007" gives 7.
    const qlonglong value = ok ? name.toLongLong(&ok) : 0;
    if (!ok)
        fail(QStringLiteral("not a decimal key: ") + name);
    return value;
}

} // namespace kavel::json
