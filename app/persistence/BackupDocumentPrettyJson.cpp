// The file form of a backup, streamed. A backup holds the whole log; building it as one
// QJsonObject tree first costs more than writing it. Only the parts that grow with the log (the
// days, the suppressions) are streamed here; the small members are still built by their own
// toJson(), so each type keeps one description of its members.
#include "persistence/BackupDocument.h"

#include "foundation/core/JsonPrettyWriter.h"

#include <QJsonObject>

#include <algorithm>
#include <limits>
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

// The snapshot with `days` and `suppressions` in place of its own.
void writeSnapshot(PrettyWriter& out, const WorklogSnapshot& s, const WorklogDays& days,
                   const CalendarSuppressions& suppressions)
{
    writeMerged(out, SnapshotJson::writeSettingsMembers(s),
                {{QLatin1StringView("calendarSuppressions"),
                  [&](PrettyWriter& w) { writeSuppressions(w, suppressions); }},
                 {QLatin1StringView("days"), [&](PrettyWriter& w) { writeDays(w, days); }}});
}

qsizetype expectedSize(const WorklogSnapshot& s)
{
    // About 330 bytes a block in the indented form; a good guess spares the buffer's regrowth.
    qsizetype blocks = 0;
    for (const auto& [day, list] : s.days)
        blocks += qsizetype(list.size());
    return 4096 + 360 * blocks;
}

void writeDocument(PrettyWriter& out, const BackupDocument& d, const WorklogDays& days,
                   const CalendarSuppressions& suppressions)
{
    writeMerged(out, d.headerJson(), {{QLatin1StringView("snapshot"), [&](PrettyWriter& w) {
                                           writeSnapshot(w, d.snapshot, days, suppressions);
                                       }}});
}

void writeDocument(PrettyWriter& out, const BackupDocument& d)
{
    writeDocument(out, d, d.snapshot.days, d.snapshot.calendarSuppressions);
}

// The bytes of `d` with `days` and `suppressions` in place of its own.
qsizetype countedSize(const BackupDocument& d, const WorklogDays& days, const CalendarSuppressions& suppressions)
{
    PrettyWriter out = PrettyWriter::counting(std::numeric_limits<qsizetype>::max());
    writeDocument(out, d, days, suppressions);
    return out.size();
}

// What a day, a block, a suppressed day and a suppressed event add to a backup file besides their
// texts: at most (a block with every optional member, the widest minutes, the longest kind; the
// widest day key) and at least (a block without any, minutes of one digit, the shortest kind). Found by writing such
// parts, so that they hold whatever the writer writes.
struct Frames {
    qsizetype dayWithBlock = 0; // a day and its first block
    qsizetype widestBlock = 0;  // each further block of a day
    qsizetype narrowestBlock = 0;
    qsizetype suppressedDay = 0; // a day and its first event
    qsizetype suppressedEvent = 0; // each further event of a day
};

const Frames& frames()
{
    static const Frames f = [] {
        const BackupDocument bare;
        TimeBlock widest;
        widest.startMinute = std::numeric_limits<std::int64_t>::min();
        widest.endMinute = std::numeric_limits<std::int64_t>::min();
        for (const BlockKind kind : allBlockKinds) {
            if (toText(kind).size() > toText(widest.kind).size())
                widest.kind = kind;
        }
        widest.calendarLinkState = toText(CalendarLinkState::detached).size() > toText(CalendarLinkState::linked).size()
                                       ? CalendarLinkState::detached
                                       : CalendarLinkState::linked;
        widest.sourceCalendarIdentifier = QString();
        widest.sourceEventIdentifier = QString();
        TimeBlock narrowest;
        narrowest.startMinute = 0;
        narrowest.endMinute = 1;
        for (const BlockKind kind : allBlockKinds) {
            if (toText(kind).size() < toText(narrowest.kind).size())
                narrowest.kind = kind;
        }
        // The longest shortest form of a double, 24 characters.
        const Date wide{-2.2250738585072014e-308};
        const Date wider{-2.2250738585072019e-308};
        const auto days = [&](const WorklogDays& d) { return countedSize(bare, d, {}); };
        const auto suppressed = [&](const CalendarSuppressions& c) { return countedSize(bare, {}, c); };
        const qsizetype none = days({});
        const qsizetype one = days({{wide, {widest}}});
        Frames result;
        result.dayWithBlock = std::max(one - none, days({{wide, {widest}}, {wider, {widest}}}) - one);
        result.widestBlock = days({{wide, {widest, widest}}}) - one;
        result.narrowestBlock = days({{Date{0}, {narrowest, narrowest}}}) - days({{Date{0}, {narrowest}}}) - 1;
        // Events of one letter each, two bytes of text apiece, which the frame leaves out.
        const CalendarEventReference a{QStringLiteral("a"), QStringLiteral("a")};
        const CalendarEventReference b{QStringLiteral("b"), QStringLiteral("b")};
        const qsizetype oneEvent = suppressed({{wide, {a}}});
        result.suppressedDay = std::max(oneEvent - none, suppressed({{wide, {a}}, {wider, {a}}}) - oneEvent) - 2;
        result.suppressedEvent = suppressed({{wide, {a, b}}}) - oneEvent - 2;
        return result;
    }();
    return f;
}

qsizetype textUnits(const TimeBlock& b)
{
    return b.title.size() + b.note.size() + (b.sourceCalendarIdentifier ? b.sourceCalendarIdentifier->size() : 0) +
           (b.sourceEventIdentifier ? b.sourceEventIdentifier->size() : 0);
}

} // namespace

QByteArray BackupDocument::prettyJson() const
{
    PrettyWriter out(expectedSize(snapshot));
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

bool BackupDocument::prettyJsonFits(qsizetype limit) const
{
    // Bounds first, from the lengths of the texts and the frames of the parts that grow with the
    // log, without writing them; a UTF-16 unit takes one byte at least and six (\uXXXX) at most.
    PrettyWriter rest = PrettyWriter::bounding();
    writeDocument(rest, *this, {}, {});
    const Frames& f = frames();
    qsizetype least = rest.size();
    qsizetype most = rest.size() + rest.slack();
    for (const auto& [day, blocks] : snapshot.days) {
        most += f.dayWithBlock + f.widestBlock * std::max<qsizetype>(0, qsizetype(blocks.size()) - 1);
        for (const TimeBlock& b : blocks) {
            const qsizetype units = textUnits(b);
            least += f.narrowestBlock + units;
            most += 6 * units;
        }
    }
    for (const auto& [day, references] : snapshot.calendarSuppressions) {
        most += f.suppressedDay + f.suppressedEvent * std::max<qsizetype>(0, qsizetype(references.size()) - 1);
        for (const CalendarEventReference& r : references) {
            const qsizetype units = r.calendarIdentifier.size() + r.eventIdentifier.size();
            least += units;
            most += 6 * units;
        }
    }
    if (most <= limit)
        return true;
    if (least > limit)
        return false;
    return prettyJsonSize(limit) <= limit;
}

} // namespace kavel
