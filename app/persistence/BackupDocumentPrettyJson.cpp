// The file form of a backup, streamed. A backup holds the whole log; building it as one
// QJsonObject tree first costs more than writing it. Only the parts that grow with the log (the
// days, the suppressions) are streamed here; the small members are still built by their own
// toJson(), so each type keeps one description of its members.
#include "persistence/BackupDocument.h"

#include "foundation/core/JsonPrettyWriter.h"

#include <QJsonObject>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace kavel {

namespace {

using json::PrettyWriter;

struct StreamedMember {
    QLatin1StringView key;
    std::function<void(PrettyWriter&)> write;
};

// Writes the members of `built` and the `streamed` ones together in the order a QJsonObject
// holding all of them keeps: keys ascending. `streamed` is given in that order.
void writeMerged(PrettyWriter& out, const QJsonObject& built, const std::vector<StreamedMember>& streamed)
{
    out.beginObject();
    auto next = streamed.begin();
    for (auto it = built.begin(); it != built.end(); ++it) {
        const QString key = it.key();
        for (; next != streamed.end() && QString::compare(QString(next->key), key) < 0; ++next) {
            out.key(next->key);
            next->write(out);
        }
        out.key(key);
        out.value(it.value());
    }
    for (; next != streamed.end(); ++next) {
        out.key(next->key);
        next->write(out);
    }
    out.endObject();
}

void writeOptionalString(PrettyWriter& out, QLatin1StringView key, const std::optional<QString>& text)
{
    if (text) {
        out.key(key);
        out.value(*text);
    }
}

// The members of TimeBlock::toJson in the order its QJsonObject keeps them.
void writeBlock(PrettyWriter& out, const TimeBlock& b)
{
    out.beginObject();
    if (b.calendarLinkState) {
        out.key(QLatin1StringView("calendarLinkState"));
        out.value(toText(*b.calendarLinkState));
    }
    out.key(QLatin1StringView("endMinute"));
    out.value(b.endMinute);
    out.key(QLatin1StringView("id"));
    out.value(b.id);
    out.key(QLatin1StringView("kind"));
    out.value(toText(b.kind));
    out.key(QLatin1StringView("note"));
    out.value(b.note);
    writeOptionalString(out, QLatin1StringView("sourceCalendarIdentifier"), b.sourceCalendarIdentifier);
    writeOptionalString(out, QLatin1StringView("sourceEventIdentifier"), b.sourceEventIdentifier);
    out.key(QLatin1StringView("startMinute"));
    out.value(b.startMinute);
    out.key(QLatin1StringView("title"));
    out.value(b.title);
    out.endObject();
}

// A date-keyed map as json::writeDateKeyed writes it: key and value alternating in one array.
template <typename V, typename Write>
void writeDateKeyed(PrettyWriter& out, const std::map<Date, V>& map, Write write)
{
    out.beginArray();
    for (const auto& [day, value] : map) {
        out.value(day.seconds);
        write(value);
    }
    out.endArray();
}

void writeDays(PrettyWriter& out, const WorklogDays& days)
{
    writeDateKeyed(out, days, [&](const std::vector<TimeBlock>& blocks) {
        out.beginArray();
        for (const TimeBlock& b : blocks)
            writeBlock(out, b);
        out.endArray();
    });
}

void writeSuppressions(PrettyWriter& out, const CalendarSuppressions& suppressions)
{
    writeDateKeyed(out, suppressions, [&](const std::set<CalendarEventReference>& references) {
        out.beginArray();
        for (const CalendarEventReference& r : references) {
            out.beginObject();
            out.key(QLatin1StringView("calendarIdentifier"));
            out.value(r.calendarIdentifier);
            out.key(QLatin1StringView("eventIdentifier"));
            out.value(r.eventIdentifier);
            out.endObject();
        }
        out.endArray();
    });
}

void writeSnapshot(PrettyWriter& out, const WorklogSnapshot& s)
{
    writeMerged(out, SnapshotJson::writeSettingsMembers(s),
                {{QLatin1StringView("calendarSuppressions"),
                  [&](PrettyWriter& w) { writeSuppressions(w, s.calendarSuppressions); }},
                 {QLatin1StringView("days"), [&](PrettyWriter& w) { writeDays(w, s.days); }}});
}

qsizetype expectedSize(const WorklogSnapshot& s)
{
    // About 330 bytes a block in the indented form; a good guess spares the buffer's regrowth.
    qsizetype blocks = 0;
    for (const auto& [day, list] : s.days)
        blocks += qsizetype(list.size());
    return 4096 + 360 * blocks;
}

void writeDocument(PrettyWriter& out, const BackupDocument& d)
{
    writeMerged(out, d.headerJson(),
                {{QLatin1StringView("snapshot"), [&](PrettyWriter& w) { writeSnapshot(w, d.snapshot); }}});
}

} // namespace

QByteArray BackupDocument::prettyJson(qsizetype exactSize) const
{
    PrettyWriter out(exactSize > 0 ? exactSize : expectedSize(snapshot));
    writeDocument(out, *this);
    return out.take();
}

qsizetype BackupDocument::prettyJsonSize(qsizetype limit) const
{
    PrettyWriter out = PrettyWriter::counting(limit);
    try {
        writeDocument(out, *this);
    } catch (const PrettyWriter::LimitPassed&) {
        return limit + 1;
    }
    return std::min(out.size(), limit + 1);
}

} // namespace kavel
