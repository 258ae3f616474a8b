/*
 * Writes instants as localized dates by one of two routes: a table of ready patterns handed to
 * DatePatternWriter, or ICU, where a pattern is looked up, cached and run through a formatter
 * built for the call. `format` tries the table first and turns to ICU for what it lacks; ranges
 * and medium dates start at ICU. The ICU route works with a fixed offset taken from Qt and a
 * Gregorian calendar. When ICU refuses, a single date falls back to ISO form and a range to two
 * single dates. The two pattern caches are shared between threads, each behind its own mutex.
 */
#include "foundation/core/SkeletonDateFormat.h"

#include "foundation/core/Calendar.h"
#include "foundation/core/DatePatternWriter.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <unicode/datefmt.h>
#include <unicode/dtitvfmt.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include <unicode/uversion.h>

#include <memory>
#include <optional>

namespace kavel {

namespace {

icu::UnicodeString toIcu(QStringView text)
{
    // Both sides hold UTF-16, so the units are taken over as they are. The length is passed
    // because a view need not end in a null, and this constructor copies, so the result may
    // outlive `text`.
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& s)
{
    // ICU's buffer need not be null-terminated either, hence the explicit length.
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

// Building a pattern generator loads the locale's CLDR data, far dearer than formatting; a report
// writes one label per day, so the best pattern is kept per locale and skeleton.
std::optional<icu::UnicodeString> bestPattern(const icu::Locale& locale, QStringView skeleton)
{
    static QMutex mutex;
    static QHash<QString, icu::UnicodeString> cache;
    // Both parts decide the pattern, so both are in the key: "de|dMMMy" and "en|dMMMy" are
    // separate entries.
    const QString key = QString::fromLatin1(locale.getName()) + QLatin1Char('|') + skeleton;
    // Held while the generator is built too, so that threads asking for the same new pattern build
    // it once; the result is copied out before the lock is released, as a later insert may move
    // the entries.
    QMutexLocker lock(&mutex);
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    // A failure is not cached: the next call for this pair tries again.
    if (U_FAILURE(status) || !generator)
        return std::nullopt;
    const icu::UnicodeString pattern = generator->getBestPattern(toIcu(skeleton), status);
    if (U_FAILURE(status))
        return std::nullopt;
    cache.insert(key, pattern);
    return pattern;
}

// A fixed zone with the offset Qt's zone gives at the instant, not ICU's zone of the same name: ICU
// carries zone data of its own, older than the system's that Qt and the program's days follow, so
// its own zone could name another day (Cairo's clocks at midnight in the summer of 2024, say).
std::unique_ptr<icu::TimeZone> icuZone(const QTimeZone& zone, Date instant)
{
    const QDateTime at = instant.toDateTime();
    const int offsetSeconds = at.isValid() ? zone.offsetFromUtc(at) : zone.standardTimeOffset(QDateTime());
    // ICU counts offsets in milliseconds: two hours east is 7200 seconds, passed as 7200000. The
    // zone carries no daylight-saving rules, so it holds for this one instant and must not be
    // reused for another.
    return std::make_unique<icu::SimpleTimeZone>(offsetSeconds * 1000, icu::UnicodeString::fromUTF8(zone.id().constData()));
}

// The pattern of the locale's medium date style, cached like the skeleton patterns.
std::optional<icu::UnicodeString> mediumPattern(const icu::Locale& locale)
{
    static QMutex mutex;
    static QHash<QString, icu::UnicodeString> cache;
    const QString key = QString::fromLatin1(locale.getName());
    QMutexLocker lock(&mutex);
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    const std::unique_ptr<icu::DateFormat> style(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, locale));
    // Only SimpleDateFormat can tell its pattern. The cast of a null pointer is null as well, so a
    // style ICU could not create ends in the same return.
    const auto* simple = dynamic_cast<const icu::SimpleDateFormat*>(style.get());
    if (!simple)
        return std::nullopt;
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    cache.insert(key, pattern);
    return pattern;
}

// The day `zone` shows at the instant, in the same form for every locale; empty when QDateTime
// cannot hold the instant.
QString isoFallback(Date instant, const QTimeZone& zone)
{
    const QDateTime at = instant.toDateTime();
    return at.isValid() ? at.toTimeZone(zone).date().toString(Qt::ISODate) : QString();
}

} // namespace

namespace {

// The last step shared by skeletons and the medium style. A missing pattern means ICU failed
// earlier, and it ends in the ISO date like the failures here.
QString formatWithPattern(Date instant, const std::optional<icu::UnicodeString>& pattern, const icu::Locale& locale,
                          const QTimeZone& zone)
{
    if (!pattern)
        return isoFallback(instant, zone);
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(*pattern, locale, status);
    if (U_FAILURE(status))
        return isoFallback(instant, zone);
    // The Gregorian calendar whatever calendar the locale would choose.
    auto calendar = std::make_unique<icu::GregorianCalendar>(icuZone(zone, instant).release(), locale, status);
    if (U_FAILURE(status))
        return isoFallback(instant, zone);
    // The formatter owns the calendar from here on, and the calendar owns the zone. Without this
    // step the fields would be computed in ICU's default zone and the locale's own calendar.
    formatter.adoptCalendar(calendar.release());

    icu::UnicodeString text;
    // UDate is a double of milliseconds since 1970, so the seconds are scaled by 1000.
    formatter.format(UDate(instant.unixSeconds() * 1000.0), text);
    return fromIcu(text);
}

} // namespace

namespace detail {

namespace {

// What ICU 72's pattern generator gives for the skeletons of the window's headers, the menu bar,
// the week and day views, reports and statistics, in the interface languages.
constexpr SkeletonPattern skeletonPatterns[] = {
    {u"en", u"EEEE", u"cccc"},
    {u"en", u"EEEdMMM", u"EEE, MMM d"},
    {u"en", u"EEEEdMMM", u"EEEE, MMM d"},
    {u"en", u"EEEEdMMMM", u"EEEE, MMMM d"},
    {u"en", u"yEEEEdMMMM", u"EEEE, MMMM d, y"},
    {u"en", u"dMMM", u"MMM d"},
    {u"en", u"MMMd", u"MMM d"},
    {u"en", u"dMMMM", u"MMMM d"},
    {u"en", u"dMMMy", u"MMM d, y"},
    {u"en", u"yMMMd", u"MMM d, y"},
    {u"en", u"yMMMM", u"MMMM y"},
    {u"en", u"d", u"d"},
    {u"en", u"y", u"y"},
    {u"en_US", u"yMMMd", u"MMM d, y"},
    {u"de", u"EEEE", u"cccc"},
    {u"de", u"EEEdMMM", u"EEE, d. MMM"},
    {u"de", u"EEEEdMMM", u"EEEE, d. MMM"},
    {u"de", u"EEEEdMMMM", u"EEEE, d. MMMM"},
    {u"de", u"yEEEEdMMMM", u"EEEE, d. MMMM y"},
    {u"de", u"dMMM", u"d. MMM"},
    {u"de", u"MMMd", u"d. MMM"},
    {u"de", u"dMMMM", u"d. MMMM"},
    {u"de", u"dMMMy", u"d. MMM y"},
    {u"de", u"yMMMd", u"d. MMM y"},
    {u"de", u"yMMMM", u"MMMM y"},
    {u"de", u"d", u"d"},
    {u"de", u"y", u"y"},
    {u"fr", u"EEEE", u"EEEE"},
    {u"fr", u"EEEdMMM", u"EEE d MMM"},
    {u"fr", u"EEEEdMMM", u"EEEE d MMM"},
    {u"fr", u"EEEEdMMMM", u"EEEE d MMMM"},
    {u"fr", u"yEEEEdMMMM", u"EEEE d MMMM y"},
    {u"fr", u"dMMM", u"d MMM"},
    {u"fr", u"MMMd", u"d MMM"},
    {u"fr", u"dMMMM", u"d MMMM"},
    {u"fr", u"dMMMy", u"d MMM y"},
    {u"fr", u"yMMMd", u"d MMM y"},
    {u"fr", u"yMMMM", u"MMMM y"},
    {u"fr", u"d", u"d"},
    {u"fr", u"y", u"y"},
    {u"pl", u"EEEE", u"cccc"},
    {u"pl", u"EEEdMMM", u"EEE, d MMM"},
    {u"pl", u"EEEEdMMM", u"EEEE, d MMM"},
    {u"pl", u"EEEEdMMMM", u"EEEE, d MMMM"},
    {u"pl", u"yEEEEdMMMM", u"EEEE, d MMMM y"},
    {u"pl", u"dMMM", u"d MMM"},
    {u"pl", u"MMMd", u"d MMM"},
    {u"pl", u"dMMMM", u"d MMMM"},
    {u"pl", u"dMMMy", u"d MMM y"},
    {u"pl", u"yMMMd", u"d MMM y"},
    {u"pl", u"yMMMM", u"LLLL y"},
    {u"pl", u"d", u"d"},
    {u"pl", u"y", u"y"},
};

} // namespace

std::span<const SkeletonPattern> tabledSkeletonPatterns()
{
    return skeletonPatterns;
}

bool tableServes(int icuMajorVersion)
{
    // The major number alone decides, so minor releases of the tabled version keep using the
    // table.
    return icuMajorVersion == tabledIcuMajorVersion;
}

int icuMajorVersion()
{
    UVersionInfo version{};
    // Asks the library loaded at run time; the version macros of the headers would only tell what
    // the program was built against.
    u_getVersion(version);
    return version[0];
}

std::optional<QString> tabledSkeletonFormat(Date instant, QStringView skeleton, QStringView localeIdentifier,
                                            const QTimeZone& zone)
{
    for (const SkeletonPattern& row : skeletonPatterns) {
        // Both texts must match exactly. "en_GB" is not served by the "en" rows, and "dMMM" and
        // "MMMd" need a row each although their patterns agree; whatever finds no row is left to
        // ICU.
        if (row.skeleton == skeleton && row.localeIdentifier == localeIdentifier)
            return DatePatternWriter::write(row.pattern, Calendar(zone).localDate(instant),
                                            QLocale(localeIdentifier.toString()));
    }
    return std::nullopt;
}

QString icuSkeletonFormat(Date instant, QStringView skeleton, QStringView localeIdentifier, const QTimeZone& zone)
{
    // The temporary byte array lives until the constructor has finished, and the locale keeps its
    // own copy of the name.
    const icu::Locale locale(localeIdentifier.toString().toLatin1().constData());
    return formatWithPattern(instant, bestPattern(locale, skeleton), locale, zone);
}

} // namespace detail

QString SkeletonDateFormat::format(Date instant, QStringView skeleton, QStringView localeIdentifier,
                                   const QTimeZone& zone)
{
    if (!instant.isFinite())
        return QString();
    // Worked out once, at the first call, since the ICU version cannot change while the process
    // runs; the initialization of a local static is thread-safe.
    static const bool tabled = detail::tableServes(detail::icuMajorVersion());
    // No text means either another ICU version or a pair outside the table, and both go on to ICU
    // below.
    if (std::optional<QString> text =
            tabled ? detail::tabledSkeletonFormat(instant, skeleton, localeIdentifier, zone) : std::nullopt)
        return *std::move(text);
    return detail::icuSkeletonFormat(instant, skeleton, localeIdentifier, zone);
}

QString SkeletonDateFormat::interval(Date from, Date to, QStringView skeleton, QStringView localeIdentifier,
                                     const QTimeZone& zone)
{
    if (!from.isFinite() || !to.isFinite())
        return QString();
    // The fallback for each ICU failure below. It repeats shared fields: March 3 to 9 through
    // "MMMd" in "en" gives "Mar 3–Mar 9".
    const auto joined = [&] {
        QString text = format(from, skeleton, localeIdentifier, zone);
        text += QChar(u'\u2013');
        text += format(to, skeleton, localeIdentifier, zone);
        return text;
    };
    const icu::Locale locale(localeIdentifier.toString().toLatin1().constData());
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateIntervalFormat> formatter(
        icu::DateIntervalFormat::createInstance(toIcu(skeleton), locale, status));
    // Checked before the formatter is touched, as it may be null.
    if (U_FAILURE(status) || !formatter)
        return joined();
    // The zone of the lower bound: a range of days is written in the zone its days were made in.
    formatter->adoptTimeZone(icuZone(zone, from).release());
    // The Gregorian calendar whatever calendar the locale would choose, as `format` has it.
    icu::GregorianCalendar lower(locale, status);
    icu::GregorianCalendar upper(locale, status);
    if (U_FAILURE(status))
        return joined();
    lower.adoptTimeZone(icuZone(zone, from).release());
    upper.adoptTimeZone(icuZone(zone, to).release());
    // ICU functions do nothing when handed a status that already failed, so the one check after
    // formatting covers both setTime calls as well.
    lower.setTime(UDate(from.unixSeconds() * 1000.0), status);
    upper.setTime(UDate(to.unixSeconds() * 1000.0), status);
    icu::UnicodeString text;
    icu::FieldPosition position(icu::FieldPosition::DONT_CARE);
    formatter->format(lower, upper, text, position, status);
    if (U_FAILURE(status))
        return joined();
    return fromIcu(text);
}

QString SkeletonDateFormat::mediumDate(Date instant, QStringView localeIdentifier, const QTimeZone& zone)
{
    if (!instant.isFinite())
        return QString();
    // A medium style is no skeleton, so the table is never asked. Without a pattern,
    // formatWithPattern writes the ISO date.
    const icu::Locale locale(localeIdentifier.toString().toLatin1().constData());
    return formatWithPattern(instant, mediumPattern(locale), locale, zone);
}

} // namespace kavel
