/*
 * Keeps the tag sets and saved views consistent when a reference is renamed, checks them, and
 * converts them to and from JSON. Reading accepts any strings as ids, so a caller that needs the
 * rules kept must call isValid() on the result. Renaming does not check the new id either.
 */
#include "statistics/model/StatisticsConfiguration.h"

#include "foundation/core/Json.h"
#include "foundation/core/Unicode.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <limits>

namespace kavel {

namespace {

void rename(std::set<QString>& ids, const QString& from, const QString& to)
{
    // The new id is added only where the old one was present. If the set already holds the new id,
    // the two merge into one.
    if (ids.erase(from) > 0)
        ids.insert(to);
}

// The marker, then at least one more character, and at most `maxLength` characters in all.
bool hasForm(const QString& id, QChar marker, qsizetype maxLength)
{
    if (!id.startsWith(marker))
        return false;
    // Counted in user-perceived characters, marker included: "#" has 1 and fails, "#a" has 2 and
    // passes. A marker followed by just a combining mark is still one character and fails too.
    const qsizetype length = unicode::graphemeCount(id);
    return length >= 2 && length <= maxLength;
}

bool allHaveForm(const std::set<QString>& ids, QChar marker, qsizetype maxLength)
{
    return std::all_of(ids.begin(), ids.end(), [&](const QString& id) { return hasForm(id, marker, maxLength); });
}

QJsonArray writeIDs(const std::set<QString>& ids)
{
    QJsonArray a;
    // The set is sorted, so equal sets give the same array whatever the order of insertion.
    for (const QString& id : ids)
        a.append(id);
    return a;
}

std::set<QString> readIDs(const QJsonObject& o, QLatin1StringView key)
{
    std::set<QString> out;
    // Repeated ids in the array collapse into one. The key doubles as the name passed along with
    // each element; data() carries no length, so the key must come from a zero-terminated literal.
    for (const QJsonValue& v : json::requireArray(o, key))
        out.insert(json::asString(v, key.data()));
    return out;
}

} // namespace

void StatisticsConfiguration::renameReference(const QString& from, const QString& to)
{
    // A tag can be in both sets, so both are updated, and the saved queries follow so that their
    // filters keep pointing at the renamed reference.
    rename(projectTagIDs, from, to);
    rename(meetingTagIDs, from, to);
    for (SavedStatisticsView& view : savedViews)
        view.query.renameReference(from, to);
}

bool StatisticsConfiguration::isValid() const
{
    // Ids inside saved queries have no upper length, unlike the two tag sets with their limit of
    // 1024.
    constexpr qsizetype unlimited = std::numeric_limits<qsizetype>::max();
    if (!allHaveForm(projectTagIDs, u'#', 1024) || !allHaveForm(meetingTagIDs, u'#', 1024))
        return false;
    QSet<QUuid> ids;
    for (const SavedStatisticsView& view : savedViews) {
        if (ids.contains(view.id))
            return false;
        ids.insert(view.id);
    }
    for (const SavedStatisticsView& view : savedViews) {
        if (unicode::isBlank(view.name) || unicode::graphemeCount(view.name) > 100)
            return false;
        const StatisticsQuery& q = view.query;
        if (!q.customStart.isFinite() || !q.customEnd.isFinite())
            return false;
        if (!allHaveForm(q.projectIDs, u'#', unlimited) || !allHaveForm(q.tagIDs, u'#', unlimited) ||
            !allHaveForm(q.personIDs, u'@', unlimited))
            return false;
    }
    return true;
}

QJsonObject StatisticsConfiguration::toJson() const
{
    return {
        {QStringLiteral("projectTagIDs"), writeIDs(projectTagIDs)},
        {QStringLiteral("meetingTagIDs"), writeIDs(meetingTagIDs)},
        {QStringLiteral("savedViews"), json::writeList(savedViews, [](const SavedStatisticsView& v) { return v.toJson(); })},
    };
}

StatisticsConfiguration StatisticsConfiguration::fromJson(const QJsonValue& value)
{
    using namespace json;
    const QJsonObject o = asObject(value, "StatisticsConfiguration");
    StatisticsConfiguration c;
    c.projectTagIDs = readIDs(o, QLatin1StringView("projectTagIDs"));
    c.meetingTagIDs = readIDs(o, QLatin1StringView("meetingTagIDs"));
    c.savedViews = readList<SavedStatisticsView>(required(o, QLatin1StringView("savedViews")),
                                                 [](const QJsonValue& v) { return SavedStatisticsView::fromJson(v); },
                                                 "savedViews");
    return c;
}

} // namespace kavel
