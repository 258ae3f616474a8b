#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>

typedef struct icalcomponent_impl icalcomponent;

namespace kavel {

class CalendarZone;

// Turns the TZIDs of calendar items into zones, one zone per TZID. Names of the tz database come
// first, also behind a leading "/" (a globally unique name) or a path prefix some servers put
// before them; then Windows names (through ICU); then the VTIMEZONE the item's calendar defines.
// One resolver serves one calendar text or one read; named zones are shared by the whole process.
class CalendarZoneResolver {
public:
    // The VTIMEZONE for a TZID, or null; the resolver copies what it keeps.
    using Definitions = std::function<icalcomponent*(const QString& tzid)>;

    explicit CalendarZoneResolver(Definitions definitions = {});

    // Null for a TZID nothing resolves: the value then reads as floating.
    std::shared_ptr<const CalendarZone> zone(const QString& tzid);

    // The zone of the tz database a TZID names, directly or as a Windows name; null for none.
    static std::shared_ptr<const CalendarZone> named(const QString& tzid);

private:
    Definitions m_definitions;
    std::map<QString, std::shared_ptr<const CalendarZone>> m_zones;
};

} // namespace kavel
