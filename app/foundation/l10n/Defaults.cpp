/*
 * Keeps settings as typed values under string keys, in memory or mirrored to a JSON file. A value
 * being set is first brought to a canonical type, then encoded with a type tag; loading runs the
 * reverse, so an integer, a double and a string come back as what they were. The file store reads
 * its file once at construction and afterwards rewrites it whole from its map on a change.
 */
#include "foundation/l10n/Defaults.h"
#include "foundation/core/OwnFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <mutex>

namespace kavel {

namespace {

// Bool is left out on purpose of typing: a stored true must not read as the integer 1.
bool isInteger(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::UInt || t == QMetaType::ULongLong ||
           t == QMetaType::Long || t == QMetaType::Short;
}

// Normalises the few loose types callers may hand in, so that the stored type is one of the
// seven the store knows.
QVariant canonical(const QVariant& v)
{
    // Has to run before encodeTyped, which knows LongLong and Double but neither Int nor Float.
    if (isInteger(v))
        return QVariant(v.toLongLong());
    if (v.typeId() == QMetaType::Float)
        return QVariant(v.toDouble());
    if (v.typeId() == QMetaType::QStringList)
        return QVariant(QVariantList(v.toList()));
    if (v.typeId() == QMetaType::QVariantList) {
        QVariantList out;
        // Elements are normalised too, so an Int inside a list or map is stored as a LongLong.
        for (const QVariant& e : v.toList())
            out.append(canonical(e));
        return out;
    }
    if (v.typeId() == QMetaType::QVariantMap) {
        QVariantMap out;
        const QVariantMap in = v.toMap();
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(it.key(), canonical(it.value()));
        return out;
    }
    return v;
}

// Typed JSON form: {"t": "bool"|"int"|"double"|"string"|"data"|"array"|"dict", "v": ...}.
QJsonValue encodeTyped(const QVariant& v)
{
    QJsonObject o;
    switch (v.typeId()) {
    case QMetaType::Bool: o.insert(u"t", QStringLiteral("bool")); o.insert(u"v", v.toBool()); break;
    // Written as decimal text to keep all 64 bits: as a double, 9007199254740993 would come back
    // as 9007199254740992.
    case QMetaType::LongLong: o.insert(u"t", QStringLiteral("int")); o.insert(u"v", QString::number(v.toLongLong())); break;
    case QMetaType::Double: o.insert(u"t", QStringLiteral("double")); o.insert(u"v", v.toDouble()); break;
    case QMetaType::QString: o.insert(u"t", QStringLiteral("string")); o.insert(u"v", v.toString()); break;
    case QMetaType::QByteArray:
        o.insert(u"t", QStringLiteral("data"));
        // JSON has no type for raw bytes, and Base64 keeps them within ASCII.
        o.insert(u"v", QString::fromLatin1(v.toByteArray().toBase64()));
        break;
    case QMetaType::QVariantList: {
        QJsonArray a;
        for (const QVariant& e : v.toList())
            a.append(encodeTyped(e));
        o.insert(u"t", QStringLiteral("array"));
        o.insert(u"v", a);
        break;
    }
    case QMetaType::QVariantMap: {
        QJsonObject d;
        const QVariantMap m = v.toMap();
        for (auto it = m.begin(); it != m.end(); ++it)
            d.insert(it.key(), encodeTyped(it.value()));
        o.insert(u"t", QStringLiteral("dict"));
        o.insert(u"v", d);
        break;
    }
    default: return QJsonValue(); // not storable
    }
    return o;
}

// Needs both the tag and the matching JSON kind, and answers an invalid QVariant otherwise. An
// "int" whose value is the number 5 rather than the text "5" is thus not read.
QVariant decodeTyped(const QJsonValue& value)
{
    const QJsonObject o = value.toObject();
    const QString t = o.value(u"t").toString();
    const QJsonValue v = o.value(u"v");
    if (t == u"bool" && v.isBool())
        return v.toBool();
    if (t == u"int" && v.isString()) {
        bool ok = false;
        // Text that is no number, or lies outside 64 bits such as "9223372036854775808", clears
        // ok.
        const qlonglong i = v.toString().toLongLong(&ok);
        return ok ? QVariant(i) : QVariant();
    }
    if (t == u"double" && v.isDouble())
        return v.toDouble();
    if (t == u"string" && v.isString())
        return v.toString();
    if (t == u"data" && v.isString())
        return QByteArray::fromBase64(v.toString().toLatin1());
    if (t == u"array" && v.isArray()) {
        QVariantList out;
        for (const QJsonValue& e : v.toArray()) {
            const QVariant d = decodeTyped(e);
            // One unreadable element discards the whole array, so a list never comes back
            // shortened with its positions shifted; dictionaries follow the same rule.
            if (!d.isValid())
                return {};
            out.append(d);
        }
        return out;
    }
    if (t == u"dict" && v.isObject()) {
        QVariantMap out;
        const QJsonObject d = v.toObject();
        for (auto it = d.begin(); it != d.end(); ++it) {
            const QVariant e = decodeTyped(it.value());
            if (!e.isValid())
                return {};
            out.insert(it.key(), e);
        }
        return out;
    }
    return {};
}

// Guards the pointer below, not the calls made later on the instance it holds.
std::mutex standardMutex;
std::unique_ptr<Defaults> standardInstance;

} // namespace

std::optional<bool> Defaults::boolValue(const QString& key) const
{
    const QVariant v = value(key);
    // The typed readers check the type instead of converting: the string "true" or the integer 1
    // gives no bool, and an absent value can be told from false.
    return v.typeId() == QMetaType::Bool ? std::optional(v.toBool()) : std::nullopt;
}

std::optional<qint64> Defaults::integerValue(const QString& key) const
{
    const QVariant v = value(key);
    return isInteger(v) ? std::optional(qint64(v.toLongLong())) : std::nullopt;
}

std::optional<double> Defaults::doubleValue(const QString& key) const
{
    const QVariant v = value(key);
    // An integer does not pass as a double: a value set as 3 is found by integerValue, one set as
    // 3.0 only here.
    return v.typeId() == QMetaType::Double ? std::optional(v.toDouble()) : std::nullopt;
}

std::optional<QString> Defaults::stringValue(const QString& key) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QString ? std::optional(v.toString()) : std::nullopt;
}

std::optional<QByteArray> Defaults::dataValue(const QString& key) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QByteArray ? std::optional(v.toByteArray()) : std::nullopt;
}

std::optional<QVariantList> Defaults::arrayValue(const QString& key) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QVariantList ? std::optional(v.toList()) : std::nullopt;
}

std::optional<QVariantMap> Defaults::dictionaryValue(const QString& key) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QVariantMap ? std::optional(v.toMap()) : std::nullopt;
}

void Defaults::setStringArray(const QString& key, const QStringList& v)
{
    // Built as a list of string variants, the same shape a loaded array has.
    QVariantList list;
    for (const QString& s : v)
        list.append(s);
    setValue(key, list);
}

Defaults& Defaults::standard()
{
    // Held while the file is read, so that two threads asking first cannot each create a store.
    std::lock_guard lock(standardMutex);
    if (!standardInstance)
        standardInstance = std::make_unique<FileDefaults>(FileDefaults::standardPath());
    return *standardInstance;
}

void Defaults::installStandard(std::unique_ptr<Defaults> defaults)
{
    // Installed before the first standard() call, this keeps the file store from being created at
    // all; later, it destroys the held store and ends references to it.
    std::lock_guard lock(standardMutex);
    standardInstance = std::move(defaults);
}

void MemoryDefaults::setValue(const QString& key, const QVariant& value)
{
    // Canonical here as well, so that a value reads back with the same type as from the file
    // store. An invalid value leaves the earlier entry in place.
    const QVariant v = canonical(value);
    if (!v.isValid() || encodeTyped(v).isUndefined())
        return;
    m_values.insert(key, v);
}

FileDefaults::FileDefaults(QString path) : m_path(std::move(path))
{
    QFile file(m_path);
    // A file that cannot be opened, as on a first start, leaves the store empty; text that is no
    // JSON object does the same below.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QVariant v = decodeTyped(it.value());
        // Entries that do not decode are skipped one by one and the rest still load. Since write()
        // builds the file from the map alone, a skipped entry is gone from it after the next
        // write.
        if (v.isValid())
            m_values.insert(it.key(), v);
    }
}

QString FileDefaults::standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/KavelWorklog/defaults.json");
}

void FileDefaults::setValue(const QString& key, const QVariant& value)
{
    const QVariant v = canonical(value);
    const QJsonValue encoded = encodeTyped(v);
    if (!v.isValid() || encoded.isUndefined())
        return;
    // A value set to what the file holds already (several are, at every start) costs no write:
    // each write makes a file and syncs it to disk. Compared as written, so that the types stay apart.
    const auto held = m_values.constFind(key);
    // The integer 1 encodes as tag "int" with text "1", the double 1.0 as tag "double" with number
    // 1, so going from one to the other is written although QVariant's own comparison finds them
    // equal.
    if (held != m_values.cend() && encodeTyped(*held) == encoded)
        return;
    m_values.insert(key, v);
    write();
}

void FileDefaults::remove(const QString& key)
{
    // Removing a key that is not held costs no write.
    if (m_values.remove(key) > 0)
        write();
}

void FileDefaults::write() const
{
    QJsonObject root;
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        root.insert(it.key(), encodeTyped(it.value()));
    (void)makeOwnFolders(QFileInfo(m_path).absolutePath());
    // The folder is made first because QSaveFile creates none. It writes to a temporary file that
    // replaces the old one only at commit, so an interrupted write leaves the previous settings
    // whole.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    // Without this call the new content would be thrown away when the file object is destroyed.
    file.commit();
}

} // namespace kavel
