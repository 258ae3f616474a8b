#pragma once

#include "foundation/core/Date.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

// Strict reading and writing helpers shared by every persisted JSON form: a missing required
// member, a wrong JSON type, null where a value is required or an unknown enumeration text
// fails the whole document by throwing JsonFormatError. A missing or null optional is absent;
// unknown members are ignored.
namespace kavel::json {

class JsonFormatError : public std::runtime_error {
public:
    explicit JsonFormatError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

[[noreturn]] void fail(const QString& what);

// --- whole documents
QJsonValue parse(const QByteArray& bytes); // any top-level value
QByteArray compact(const QJsonValue& value);
// Pretty-printed with sorted keys (QJsonObject keeps its keys sorted).
QByteArray pretty(const QJsonValue& value);

// --- single values
QJsonObject asObject(const QJsonValue& v, const char* what = "value");
QJsonArray asArray(const QJsonValue& v, const char* what = "value");
QString asString(const QJsonValue& v, const char* what = "value");
bool asBool(const QJsonValue& v, const char* what = "value");
// A JSON number without fractional part that fits into 64 bits.
std::int64_t asInteger(const QJsonValue& v, const char* what = "value");
int asInt32(const QJsonValue& v, const char* what = "value");
// Any JSON number.
double asDouble(const QJsonValue& v, const char* what = "value");
QUuid asUuid(const QJsonValue& v, const char* what = "value");
Date asDate(const QJsonValue& v, const char* what = "value");

// --- members
QJsonValue required(const QJsonObject& o, QLatin1StringView key);
// Missing or null gives nullopt.
std::optional<QJsonValue> optional(const QJsonObject& o, QLatin1StringView key);

inline QString requireString(const QJsonObject& o, QLatin1StringView k) { return asString(required(o, k), k.data()); }
inline bool requireBool(const QJsonObject& o, QLatin1StringView k) { return asBool(required(o, k), k.data()); }
inline std::int64_t requireInteger(const QJsonObject& o, QLatin1StringView k) { return asInteger(required(o, k), k.data()); }
inline int requireInt32(const QJsonObject& o, QLatin1StringView k) { return asInt32(required(o, k), k.data()); }
inline double requireDouble(const QJsonObject& o, QLatin1StringView k) { return asDouble(required(o, k), k.data()); }
inline QUuid requireUuid(const QJsonObject& o, QLatin1StringView k) { return asUuid(required(o, k), k.data()); }
inline Date requireDate(const QJsonObject& o, QLatin1StringView k) { return asDate(required(o, k), k.data()); }
inline QJsonObject requireObject(const QJsonObject& o, QLatin1StringView k) { return asObject(required(o, k), k.data()); }
inline QJsonArray requireArray(const QJsonObject& o, QLatin1StringView k) { return asArray(required(o, k), k.data()); }

std::optional<QString> optionalString(const QJsonObject& o, QLatin1StringView k);
std::optional<bool> optionalBool(const QJsonObject& o, QLatin1StringView k);
std::optional<std::int64_t> optionalInteger(const QJsonObject& o, QLatin1StringView k);
std::optional<double> optionalDouble(const QJsonObject& o, QLatin1StringView k);
std::optional<QUuid> optionalUuid(const QJsonObject& o, QLatin1StringView k);
std::optional<Date> optionalDate(const QJsonObject& o, QLatin1StringView k);

// Enumerations: `fromText` maps a text to std::optional<E>.
template <typename FromText>
auto asEnum(const QJsonValue& v, FromText fromText, const char* what = "value")
{
    const auto e = fromText(asString(v, what));
    if (!e)
        fail(QStringLiteral("unknown text for ") + QLatin1StringView(what));
    return *e;
}
template <typename FromText>
auto requireEnum(const QJsonObject& o, QLatin1StringView k, FromText fromText)
{
    return asEnum(required(o, k), fromText, k.data());
}
template <typename FromText>
auto optionalEnum(const QJsonObject& o, QLatin1StringView k, FromText fromText)
    -> std::optional<std::decay_t<decltype(*fromText(QString()))>>
{
    const auto v = optional(o, k);
    if (!v)
        return std::nullopt;
    return asEnum(*v, fromText, k.data());
}

// --- writing
QJsonValue fromUuid(const QUuid& id);
inline QJsonValue fromDate(Date d) { return QJsonValue(d.seconds); }
inline QJsonValue fromInteger(std::int64_t i) { return QJsonValue(qint64(i)); }
template <typename T>
void putOptional(QJsonObject& o, QLatin1StringView k, const std::optional<T>& v)
{
    if (v)
        o.insert(k, QJsonValue(*v));
}

// --- lists: every element read by `read`, any failure fails the list.
template <typename T, typename Read>
std::vector<T> readList(const QJsonValue& v, Read read, const char* what = "list")
{
    const QJsonArray a = asArray(v, what);
    std::vector<T> out;
    out.reserve(size_t(a.size()));
    for (const QJsonValue& e : a)
        out.push_back(read(e));
    return out;
}
template <typename T, typename Write>
QJsonArray writeList(const std::vector<T>& list, Write write)
{
    QJsonArray a;
    for (const T& e : list)
        a.append(write(e));
    return a;
}

// --- maps keyed by a date: one flat array alternating key and value. An odd length fails;
// a later duplicate key wins.
template <typename V, typename Read>
std::map<Date, V> readDateKeyed(const QJsonValue& v, Read read, const char* what = "date-keyed map")
{
    const QJsonArray a = asArray(v, what);
    if (a.size() % 2 != 0)
        fail(QStringLiteral("odd length of ") + QLatin1StringView(what));
    std::map<Date, V> out;
    for (qsizetype i = 0; i < a.size(); i += 2)
        out.insert_or_assign(asDate(a.at(i), what), read(a.at(i + 1)));
    return out;
}
template <typename V, typename Write>
QJsonArray writeDateKeyed(const std::map<Date, V>& map, Write write)
{
    QJsonArray a;
    for (const auto& [key, value] : map) {
        a.append(fromDate(key));
        a.append(write(value));
    }
    return a;
}

// --- maps with integer keys: an object whose member names are the decimal keys. A name that
// is not a decimal integer fails.
std::int64_t integerKey(const QString& name);
template <typename V, typename Read>
std::map<std::int64_t, V> readIntegerKeyed(const QJsonValue& v, Read read, const char* what = "integer-keyed map")
{
    const QJsonObject o = asObject(v, what);
    std::map<std::int64_t, V> out;
    for (auto it = o.begin(); it != o.end(); ++it)
        out.insert_or_assign(integerKey(it.key()), read(it.value()));
    return out;
}
template <typename V, typename Write>
QJsonObject writeIntegerKeyed(const std::map<std::int64_t, V>& map, Write write)
{
    QJsonObject o;
    for (const auto& [key, value] : map)
        o.insert(QString::number(key), write(value));
    return o;
}

// Reads a whole document with `read`, turning any format failure into std::nullopt.
template <typename Read>
auto decode(const QByteArray& bytes, Read read) -> std::optional<decltype(read(QJsonValue()))>
{
    try {
        return read(parse(bytes));
    } catch (const JsonFormatError&) {
        return std::nullopt;
    }
}

} // namespace kavel::json
