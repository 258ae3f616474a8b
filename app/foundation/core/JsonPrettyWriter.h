#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <vector>

namespace kavel::json {

// Streams indented JSON into bytes, exactly as json::pretty writes the same value: four spaces a
// level, "key": value, empty containers opened and closed on two lines, doubles that hold a whole
// number up to 2^53 written as integers, and the same string escaping. It spares large documents
// the detour through QJsonObject; members must be written in the order QJsonObject keeps them
// (keys ascending in UTF-16 order).
class PrettyWriter {
public:
    explicit PrettyWriter(qsizetype expectedSize = 0);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The name of the next member of the open object.
    void key(QLatin1StringView name);
    void key(const QString& name);

    void value(const QString& text);
    void value(QLatin1StringView text);
    void value(const QUuid& id); // its canonical upper-case text
    void value(bool b);
    void value(std::int64_t i);
    void value(double d); // as a QJsonValue holding d is written
    void value(const QJsonValue& v); // any built value, objects in their own key order
    void null();

    // The finished document, with the final line break.
    QByteArray take();

private:
    struct Level {
        bool isObject = false;
        bool empty = true;
    };
    void beforeValue();
    void close(char bracket);
    void newlineAndIndent(std::size_t depth);
    void append(const char* text, qsizetype size);
    void appendInteger(std::int64_t i);
    void appendDouble(double d);
    void appendString(QStringView text);
    void appendLatin1String(QLatin1StringView text);
    char* grow(qsizetype extra);

    QByteArray m_out;
    qsizetype m_size = 0;
    std::vector<Level> m_levels;
    bool m_afterKey = false;
};

} // namespace kavel::json
