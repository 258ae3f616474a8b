#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace kavel {

// The typed key-value store for settings. Values keep their type: Boolean (bool), integer
// (qlonglong), double, string (QString), data (QByteArray), arrays (QVariantList) and
// dictionaries (QVariantMap) come back as what was stored, so that callers can tell "not a
// Boolean" from false. Keys are used unchanged.
class Defaults {
public:
    virtual ~Defaults() = default;

    virtual QVariant value(const QString& key) const = 0; // invalid QVariant when absent
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
    virtual QStringList keys() const = 0;

    bool contains(const QString& key) const { return value(key).isValid(); }
    // Typed reads: a value of another type reads as absent (an int stored as int or qlonglong
    // both count as integer).
    std::optional<bool> boolValue(const QString& key) const;
    std::optional<qint64> integerValue(const QString& key) const;
    std::optional<double> doubleValue(const QString& key) const;
    std::optional<QString> stringValue(const QString& key) const;
    std::optional<QByteArray> dataValue(const QString& key) const;
    std::optional<QVariantList> arrayValue(const QString& key) const;
    std::optional<QVariantMap> dictionaryValue(const QString& key) const;

    void setBool(const QString& key, bool v) { setValue(key, QVariant(v)); }
    void setInteger(const QString& key, qint64 v) { setValue(key, QVariant(qlonglong(v))); }
    void setDouble(const QString& key, double v) { setValue(key, QVariant(v)); }
    void setString(const QString& key, const QString& v) { setValue(key, QVariant(v)); }
    void setData(const QString& key, const QByteArray& v) { setValue(key, QVariant(v)); }
    void setStringArray(const QString& key, const QStringList& v);

    // The process-wide store the application uses. Unless one was installed, the first use
    // creates the file-backed store in the XDG config folder.
    static Defaults& standard();
    static void installStandard(std::unique_ptr<Defaults> defaults);
};

// Only in memory: for tests and stores that must not touch the user's settings.
class MemoryDefaults final : public Defaults {
public:
    QVariant value(const QString& key) const override { return m_values.value(key); }
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override { m_values.remove(key); }
    QStringList keys() const override { return m_values.keys(); }

private:
    QVariantMap m_values;
};

// A JSON file that records each value with its type, rewritten atomically on every change.
// An unreadable or corrupt file starts empty and is replaced by the next write.
class FileDefaults final : public Defaults {
public:
    explicit FileDefaults(QString path);

    QVariant value(const QString& key) const override { return m_values.value(key); }
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    QStringList keys() const override { return m_values.keys(); }

    const QString& path() const { return m_path; }
    // Default location: $XDG_CONFIG_HOME/KavelWorklog/defaults.json.
    static QString standardPath();

private:
    void write() const;

    QString m_path;
    QVariantMap m_values;
};

} // namespace kavel
