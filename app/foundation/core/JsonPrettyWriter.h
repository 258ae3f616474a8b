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

    // What a counting writer throws once the bytes it counted pass its limit.
    struct LimitPassed {};
    // A writer that keeps none of the bytes the same calls would write, only their number
    // (size()), in a few kilobytes whatever the document's size; it throws LimitPassed soon
    // after that number passes `limit`, so that a document too large is never walked whole.
    static PrettyWriter counting(qsizetype limit);
    // A counting writer that takes every text at its fewest bytes, one per UTF-16 unit, without
    // reading it: size() is then at most, and size() + slack() at least, what writing gives.
    static PrettyWriter bounding();
    qsizetype slack() const { return m_slack; }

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
    // The bytes take() would give now.
    qsizetype size() const;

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
    void appendStringPiece(QStringView text);
    void appendLatin1String(QLatin1StringView text);
    char* grow(qsizetype extra);

    QByteArray m_out;
    qsizetype m_size = 0;
    std::vector<Level> m_levels;
    bool m_afterKey = false;
    // The last bytes were a closing bracket: take() ends them with a line break.
    bool m_closedLast = false;
    // Counting: every write goes to the start of m_out, which is overwritten by the next.
    bool m_counting = false;
    qsizetype m_limit = 0;
    // Bounding: what the texts counted at one byte a unit may take beyond that.
    bool m_bounding = false;
    qsizetype m_slack = 0;
};

} // namespace kavel::json
