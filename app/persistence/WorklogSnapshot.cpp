/*
 * Turns a whole work log into JSON and back, and brings a snapshot into its normal form. The
 * writers and readers of single fields come in pairs that must change together, since the
 * database's metadata record uses them too. toJson starts from the settings members and adds the
 * two that grow with the log; fromJson takes the object apart member by member. Normalising is a
 * step of its own that neither of them runs.
 */
#include "persistence/WorklogSnapshot.h"

#include "foundation/core/Json.h"

namespace kavel {

using namespace json;

namespace SnapshotJson {

QJsonArray writeDays(const WorklogDays& days)
{
    // Two levels: the outer call handles the date keys, the lambda one day's list of blocks.
    return writeDateKeyed(days, [](const std::vector<TimeBlock>& blocks) {
        return writeList(blocks, [](const TimeBlock& b) { return b.toJson(); });
    });
}

WorklogDays readDays(const QJsonValue& v)
{
    return readDateKeyed<std::vector<TimeBlock>>(v, [](const QJsonValue& list) {
        return readList<TimeBlock>(list, [](const QJsonValue& b) { return TimeBlock::fromJson(b); });
    }, "days");
}

QJsonArray writeSuppressions(const CalendarSuppressions& s)
{
    return writeDateKeyed(s, [](const std::set<CalendarEventReference>& refs) {
        QJsonArray a;
        for (const CalendarEventReference& r : refs)
            a.append(r.toJson());
        return a;
    });
}

CalendarSuppressions readSuppressions(const QJsonValue& v)
{
    return readDateKeyed<std::set<CalendarEventReference>>(v, [](const QJsonValue& list) {
        std::set<CalendarEventReference> out;
        // The set drops repeats: a list that names references A, B, A reads as the two references
        // A and B.
        for (const QJsonValue& r : asArray(list, "calendarSuppressions"))
            out.insert(CalendarEventReference::fromJson(r));
        return out;
    }, "calendarSuppressions");
}

QJsonArray writeWeekdays(const std::set<std::int64_t>& w)
{
    QJsonArray a;
    // The set hands the numbers over in ascending order. The cast is needed where std::int64_t is
    // long: QJsonValue takes a qint64, which is long long, and a plain long would fit several of
    // its constructors equally well.
    for (std::int64_t d : w)
        a.append(qint64(d));
    return a;
}

std::set<std::int64_t> readWeekdays(const QJsonValue& v)
{
    std::set<std::int64_t> out;
    for (const QJsonValue& d : asArray(v, "workingWeekdays"))
        out.insert(asInteger(d, "workingWeekdays"));
    return out;
}

QJsonObject writeReferenceStyles(const std::map<QString, ReferenceStyle>& s)
{
    QJsonObject o;
    for (const auto& [key, style] : s)
        o.insert(key, style.toJson());
    return o;
}

std::map<QString, ReferenceStyle> readReferenceStyles(const QJsonValue& v)
{
    std::map<QString, ReferenceStyle> out;
    const QJsonObject o = asObject(v, "referenceStyles");
    // The style's key is the member name itself, so unlike the date-keyed fields this one is an
    // object and not an array.
    for (auto it = o.begin(); it != o.end(); ++it)
        out.insert_or_assign(it.key(), ReferenceStyle::fromJson(it.value()));
    return out;
}

QJsonArray writePromptTemplates(const std::vector<AIPromptTemplate>& t)
{
    return writeList(t, [](const AIPromptTemplate& p) { return p.toJson(); });
}

std::vector<AIPromptTemplate> readPromptTemplates(const QJsonValue& v)
{
    return readList<AIPromptTemplate>(v, [](const QJsonValue& p) { return AIPromptTemplate::fromJson(p); },
                                      "aiPromptTemplates");
}

QJsonArray writeSchedules(const std::vector<EffectiveWorkSchedule>& s)
{
    return writeList(s, [](const EffectiveWorkSchedule& e) { return e.toJson(); });
}

std::vector<EffectiveWorkSchedule> readSchedules(const QJsonValue& v)
{
    return readList<EffectiveWorkSchedule>(v, [](const QJsonValue& e) { return EffectiveWorkSchedule::fromJson(e); },
                                           "workSchedules");
}

QJsonArray writeOverrides(const std::map<Date, DayWorkOverride>& o)
{
    return writeDateKeyed(o, [](const DayWorkOverride& d) { return d.toJson(); });
}

std::map<Date, DayWorkOverride> readOverrides(const QJsonValue& v)
{
    return readDateKeyed<DayWorkOverride>(v, [](const QJsonValue& d) { return DayWorkOverride::fromJson(d); },
                                          "dayWorkOverrides");
}

} // namespace SnapshotJson

using namespace SnapshotJson;

// The copy is a temporary, so the call picks the rvalue overload below rather than this one again,
// and the caller's snapshot stays untouched.
WorklogSnapshot WorklogSnapshot::normalized() const&
{
    return WorklogSnapshot(*this).normalized();
}

// Empties the snapshot it is called on into the result, so that snapshot must not be read
// afterwards without a new value.
WorklogSnapshot WorklogSnapshot::normalized() &&
{
    WorklogSnapshot out = std::move(*this);
    // The loop header has no increment, because erase already returns the next entry. With Monday
    // holding no blocks and Tuesday holding two, Monday is erased, the iterator stands on Tuesday,
    // and Tuesday is sorted and then stepped over.
    for (auto it = out.days.begin(); it != out.days.end();) {
        if (it->second.empty()) {
            it = out.days.erase(it);
        } else {
            // Sorting changes only the day's value, not its key, so the iterator stays valid.
            sortInBlockOrder(it->second);
            ++it;
        }
    }
    // An empty set suppresses nothing, just as a missing day does. Dropping it lets two snapshots
    // that differ only in this compare equal.
    std::erase_if(out.calendarSuppressions, [](const auto& entry) { return entry.second.empty(); });
    return out;
}

QJsonObject SnapshotJson::writeSettingsMembers(const WorklogSnapshot& s)
{
    QJsonObject o;
    // These three members are written even when the list is empty or the minutes are the defaults,
    // because fromJson requires them.
    o.insert(QStringLiteral("quickTemplates"), writeList(s.quickTemplates, [](const QuickTemplate& t) { return t.toJson(); }));
    o.insert(QStringLiteral("coreStartMinute"), fromInteger(s.coreStartMinute));
    o.insert(QStringLiteral("coreEndMinute"), fromInteger(s.coreEndMinute));
    writeSharedFields(o, s);
    return o;
}

QJsonObject WorklogSnapshot::toJson() const
{
    QJsonObject o = writeSettingsMembers(*this);
    // QJsonObject keeps its members sorted by key, so adding these last does not put them last in
    // the output.
    o.insert(QStringLiteral("days"), writeDays(days));
    o.insert(QStringLiteral("calendarSuppressions"), writeSuppressions(calendarSuppressions));
    return o;
}

WorklogSnapshot WorklogSnapshot::fromJson(const QJsonValue& value)
{
    const QJsonObject o = asObject(value, "WorklogSnapshot");
    WorklogSnapshot s;
    // Read in declaration order: the first failure is the one reported.
    if (const auto v = optional(o, QLatin1StringView("companionJournal")))
        s.companionJournal = CompanionJournal::fromJson(*v);
    s.days = readDays(required(o, QLatin1StringView("days")));
    s.quickTemplates = readList<QuickTemplate>(required(o, QLatin1StringView("quickTemplates")),
                                               [](const QJsonValue& t) { return QuickTemplate::fromJson(t); },
                                               "quickTemplates");
    // Both minutes are assigned from the object, so the struct's defaults of 480 and 1020 do not
    // fill in for a missing member.
    s.coreStartMinute = requireInteger(o, QLatin1StringView("coreStartMinute"));
    s.coreEndMinute = requireInteger(o, QLatin1StringView("coreEndMinute"));
    s.calendarSuppressions = readSuppressions(required(o, QLatin1StringView("calendarSuppressions")));
    s.reminders = ReminderSettings::fromJson(required(o, QLatin1StringView("reminders")));
    s.dayTimeZoneIdentifier = optionalString(o, QLatin1StringView("dayTimeZoneIdentifier"));
    if (const auto v = optional(o, QLatin1StringView("workingWeekdays")))
        s.workingWeekdays = readWeekdays(*v);
    if (const auto v = optional(o, QLatin1StringView("referenceStyles")))
        s.referenceStyles = readReferenceStyles(*v);
    if (const auto v = optional(o, QLatin1StringView("aiPromptTemplates")))
        s.aiPromptTemplates = readPromptTemplates(*v);
    if (const auto v = optional(o, QLatin1StringView("statisticsConfiguration")))
        s.statisticsConfiguration = StatisticsConfiguration::fromJson(*v);
    if (const auto v = optional(o, QLatin1StringView("workSchedules")))
        s.workSchedules = readSchedules(*v);
    if (const auto v = optional(o, QLatin1StringView("dayWorkOverrides")))
        s.dayWorkOverrides = readOverrides(*v);
    // Returned as read: empty days and the order of the blocks are left for normalized() to
    // settle.
    return s;
}

} // namespace kavel
