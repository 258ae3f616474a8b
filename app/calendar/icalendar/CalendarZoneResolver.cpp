#include "calendar/icalendar/CalendarZoneResolver.h"

#include "calendar/system/CalendarZone.h"

#include <QRegularExpression>
#include <QStringList>

#include <libical/ical.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <mutex>

namespace kavel {

namespace {

// A zone only the calendar's own VTIMEZONE defines. libical fills its table of changes lazily,
// so conversions take turns.
class DefinedCalendarZone final : public CalendarZone {
public:
    explicit DefinedCalendarZone(icaltimezone* zone) : m_zone(zone) {}
    ~DefinedCalendarZone() override { icaltimezone_free(m_zone, 1); }
    DefinedCalendarZone(const DefinedCalendarZone&) = delete;
    DefinedCalendarZone& operator=(const DefinedCalendarZone&) = delete;

    // libical takes the offset after a gap and the later of two repeated readings; a calendar
    // reading keeps the offset from before a gap and takes the first instant. So the instant is
    // found from the offsets that hold around it.
    Date instant(QDate date, int secondOfDay) const override
    {
        const qint64 wall = (date.toJulianDay() - unixEpochJulianDay) * 86400 + secondOfDay;
        // Further than any offset from UTC: the reading's instants lie between these two offsets.
        constexpr qint64 reach = 26 * 3600;
        const std::lock_guard lock(m_mutex);
        const qint64 before = offsetAt(wall - reach);
        if (offsetAt(wall - before) == before)
            return Date::fromUnixSeconds(double(wall - before));
        const qint64 after = offsetAt(wall + reach);
        if (offsetAt(wall - after) == after)
            return Date::fromUnixSeconds(double(wall - after));
        // In a gap: the offset from before it.
        return Date::fromUnixSeconds(double(wall - before));
    }

    std::pair<QDate, int> reading(Date instant) const override
    {
        const auto unix = time_t(std::floor(instant.unixSeconds()));
        const std::lock_guard lock(m_mutex);
        const icaltimetype t = icaltime_from_timet_with_zone(unix, 0, m_zone);
        return {QDate(t.year, t.month, t.day), t.hour * 3600 + t.minute * 60 + t.second};
    }

private:
    static constexpr qint64 unixEpochJulianDay = 2440588;

    // Seconds the zone's clock is ahead of UTC at an instant. Called under the lock.
    qint64 offsetAt(qint64 unixSeconds) const
    {
        icaltimetype utc = icaltime_from_timet_with_zone(time_t(unixSeconds), 0, icaltimezone_get_utc_timezone());
        int daylight = 0;
        return icaltimezone_get_utc_offset_of_utc_time(m_zone, &utc, &daylight);
    }

    mutable std::mutex m_mutex;
    icaltimezone* m_zone;
};

std::shared_ptr<const CalendarZone> defined(icalcomponent* vtimezone)
{
    if (!vtimezone || icalcomponent_isa(vtimezone) != ICAL_VTIMEZONE_COMPONENT)
        return nullptr;
    icaltimezone* zone = icaltimezone_new();
    // The zone takes the copy over, also when it refuses it.
    if (!icaltimezone_set_component(zone, icalcomponent_new_clone(vtimezone))) {
        icaltimezone_free(zone, 1);
        return nullptr;
    }
    return std::make_shared<DefinedCalendarZone>(zone);
}

// A name of the tz database (aliases included), as ICU knows them. Qt alone would also take a
// POSIX rule ("Plus0530" reads as UTC), and a TZID must never reach the file system as a path.
std::shared_ptr<const CalendarZone> tzDatabaseZone(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_+\\-]*(/[A-Za-z0-9_+\\-]+)*$"));
    if (!plain.match(name).hasMatch())
        return nullptr;
    const QByteArray utf8 = name.toUtf8();
    icu::UnicodeString canonical;
    UBool isSystemId = false;
    UErrorCode status = U_ZERO_ERROR;
    icu::TimeZone::getCanonicalID(icu::UnicodeString::fromUTF8(utf8.constData()), canonical, isSystemId, status);
    if (U_FAILURE(status) || !isSystemId)
        return nullptr;
    QTimeZone zone(utf8);
    if (!zone.isValid()) {
        std::string id;
        canonical.toUTF8String(id);
        zone = QTimeZone(QByteArray::fromStdString(id));
    }
    return zone.isValid() ? CalendarZone::fromTimeZone(zone) : nullptr;
}

std::shared_ptr<const CalendarZone> windowsZone(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    icu::UnicodeString id;
    UErrorCode status = U_ZERO_ERROR;
    icu::TimeZone::getIDForWindowsID(icu::UnicodeString::fromUTF8(utf8.constData()), nullptr, id, status);
    if (U_FAILURE(status) || id.isEmpty())
        return nullptr;
    std::string iana;
    id.toUTF8String(iana);
    return tzDatabaseZone(QString::fromStdString(iana));
}

std::shared_ptr<const CalendarZone> resolveName(const QString& tzid)
{
    const QString name = tzid.trimmed();
    if (auto zone = tzDatabaseZone(name))
        return zone;
    // "/Europe/Berlin", a globally unique name, is the zone of that name;
    // "/freeassociation.sourceforge.net/Tzfile/Europe/Berlin" and the like: the longest tail
    // that names a zone.
    const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype first = name.startsWith(u'/') ? 0 : 1; first < parts.size(); ++first) {
        if (auto zone = tzDatabaseZone(parts.mid(first).join(u'/')))
            return zone;
    }
    return windowsZone(name);
}

} // namespace

CalendarZoneResolver::CalendarZoneResolver(Definitions definitions) : m_definitions(std::move(definitions)) {}

std::shared_ptr<const CalendarZone> CalendarZoneResolver::named(const QString& tzid)
{
    // Building a zone reads the tz database; every TZID is resolved once per process.
    static std::mutex mutex;
    static std::map<QString, std::shared_ptr<const CalendarZone>> zones;
    const std::lock_guard lock(mutex);
    const auto it = zones.find(tzid);
    if (it != zones.end())
        return it->second;
    return zones.emplace(tzid, resolveName(tzid)).first->second;
}

std::shared_ptr<const CalendarZone> CalendarZoneResolver::zone(const QString& tzid)
{
    const auto it = m_zones.find(tzid);
    if (it != m_zones.end())
        return it->second;
    std::shared_ptr<const CalendarZone> zone = named(tzid);
    if (!zone && m_definitions)
        zone = defined(m_definitions(tzid));
    return m_zones.emplace(tzid, std::move(zone)).first->second;
}

} // namespace kavel
