/*
 * Checks the JSON form of a WorklogSnapshot and its normalised form. The JSON tests decode either
 * the small document from minimalJson with one key changed, or the output of a filled snapshot,
 * often through real text by way of decodeText. They settle which keys are required, how absent,
 * null, duplicate and malformed values are treated, and that numbers survive exactly. The later
 * tests show that normalized drops empty days and sorts blocks, and leaves the other fields alone.
 */
#include "persistence/WorklogSnapshot.h"

#include "PersistenceTestSupport.h"
#include "support/TestSupport.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Together with optionalKeys this is the complete list of keys a filled snapshot writes, six and
// eight. A field added to the JSON has to be added to one of the lists as well.
const char* const requiredKeys[] = {"days", "quickTemplates", "coreStartMinute", "coreEndMinute",
                                    "calendarSuppressions", "reminders"};
// These keys are written only when the field is set, so the tests rely on fullSnapshot setting all
// eight.
const char* const optionalKeys[] = {"companionJournal", "dayTimeZoneIdentifier", "workingWeekdays", "referenceStyles",
                                    "aiPromptTemplates", "statisticsConfiguration", "workSchedules",
                                    "dayWorkOverrides"};

// The smallest document that still decodes. Tests insert a single key into it, so that a failure
// can be traced to that key.
QJsonObject minimalJson()
{
    return jsonObject(R"({"days": [], "quickTemplates": [], "coreStartMinute": 480, "coreEndMinute": 1020,
        "calendarSuppressions": [],
        "reminders": {"enabled": false, "interval": 30, "weekdays": [2, 3, 4, 5, 6], "showsDesktopCard": true}})");
}

// Goes through the parser, so the way values are written as text is tested along with the
// conversion to and from JSON objects.
WorklogSnapshot decodeText(const QByteArray& text)
{
    return WorklogSnapshot::fromJson(json::parse(text));
}

TEST(WorklogSnapshotJson, AFullSnapshotRoundTripsThroughItsJsonText)
{
    const WorklogSnapshot s = fullSnapshot();
    EXPECT_EQ(decodeText(json::compact(s.toJson())), s);
    EXPECT_EQ(decodeText(json::pretty(s.toJson())), s);
}

TEST(WorklogSnapshotJson, EveryKeyIsTheFieldNameAndAbsentOptionalsAreLeftOut)
{
    QStringList all;
    for (const char* k : requiredKeys)
        all.append(QString::fromLatin1(k));
    for (const char* k : optionalKeys)
        all.append(QString::fromLatin1(k));
    all.sort();
    QStringList written = fullSnapshot().toJson().keys();
    written.sort();
    // Comparing whole lists catches a key that is written under another name as well as one that
    // is missing.
    EXPECT_EQ(written, all);

    // All optionals absent: exactly the six required keys, never a null.
    const QJsonObject bare = WorklogSnapshot().toJson();
    QStringList six;
    for (const char* k : requiredKeys)
        six.append(QString::fromLatin1(k));
    six.sort();
    QStringList keys = bare.keys();
    keys.sort();
    EXPECT_EQ(keys, six);
    for (const QJsonValue& v : bare)
        EXPECT_FALSE(v.isNull());
}

TEST(WorklogSnapshotJson, AMissingOrNullRequiredKeyFailsTheWholeDocument)
{
    for (const char* key : requiredKeys) {
        // Starts from a complete document for each key, so that nothing but this key can make
        // decoding fail.
        QJsonObject missing = fullSnapshot().toJson();
        missing.remove(QLatin1StringView(key));
        EXPECT_THROW(WorklogSnapshot::fromJson(missing), json::JsonFormatError) << key << " missing";
        QJsonObject null = fullSnapshot().toJson();
        null.insert(QLatin1StringView(key), QJsonValue::Null);
        EXPECT_THROW(WorklogSnapshot::fromJson(null), json::JsonFormatError) << key << " null";
    }
}

TEST(WorklogSnapshotJson, AMissingOrNullOptionalKeyGivesAnAbsentFieldWithNoDefault)
{
    for (const char* key : optionalKeys) {
        for (const bool asNull : {false, true}) {
            QJsonObject o = fullSnapshot().toJson();
            if (asNull)
                o.insert(QLatin1StringView(key), QJsonValue::Null);
            else
                o.remove(QLatin1StringView(key));
            const WorklogSnapshot s = WorklogSnapshot::fromJson(o);
            // Writing it again leaves exactly that key out.
            EXPECT_FALSE(s.toJson().contains(QLatin1StringView(key))) << key << (asNull ? " null" : " missing");
            // Fourteen keys less the one taken out. Had decoding filled in a default, that key
            // would have been written again.
            EXPECT_EQ(s.toJson().size(), 13) << key;
        }
    }
    const WorklogSnapshot minimal = WorklogSnapshot::fromJson(minimalJson());
    EXPECT_FALSE(minimal.companionJournal);
    EXPECT_FALSE(minimal.dayTimeZoneIdentifier);
    EXPECT_FALSE(minimal.workingWeekdays);
    EXPECT_FALSE(minimal.referenceStyles);
    EXPECT_FALSE(minimal.aiPromptTemplates);
    EXPECT_FALSE(minimal.statisticsConfiguration);
    EXPECT_FALSE(minimal.workSchedules);
    EXPECT_FALSE(minimal.dayWorkOverrides);
}

TEST(WorklogSnapshotJson, WrongTypesAndBrokenNestedValuesFail)
{
    struct Case {
        const char* key;
        QJsonValue value;
    };
    // Values are not converted: the text "480" is no number, 480.5 is not rounded and true is not
    // 1. In the rows that begin with 0.0 the date is valid, so it is the value behind it that must
    // be rejected.
    const Case cases[] = {
        {"coreStartMinute", QStringLiteral("480")},
        {"coreStartMinute", 480.5},
        {"coreEndMinute", true},
        {"days", QJsonObject{}},
        {"days", QJsonArray{QStringLiteral("not a date"), QJsonArray{}}},
        {"days", QJsonArray{0.0, QJsonObject{}}},
        {"days", QJsonArray{0.0, QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("kein-uuid")}}}}},
        {"quickTemplates", QJsonObject{}},
        {"quickTemplates", QJsonArray{QJsonObject{{QStringLiteral("title"), QStringLiteral("ohne id")}}}},
        {"calendarSuppressions", QJsonArray{0.0, QJsonObject{}}},
        {"reminders", QJsonArray{}},
        {"reminders", QJsonObject{{QStringLiteral("enabled"), true}}},
        {"dayTimeZoneIdentifier", 5},
        {"workingWeekdays", QJsonArray{2, QStringLiteral("3")}},
        {"workingWeekdays", QJsonObject{}},
        {"referenceStyles", QJsonArray{}},
        {"referenceStyles", QJsonObject{{QStringLiteral("#x"), QJsonObject{{QStringLiteral("color"), QStringLiteral("Sage")}}}}},
        {"aiPromptTemplates", QJsonObject{}},
        {"statisticsConfiguration", QJsonObject{}},
        {"workSchedules", QJsonArray{QJsonObject{}}},
        {"dayWorkOverrides", QJsonObject{}},
        {"companionJournal", QJsonObject{{QStringLiteral("version"), 1}}},
    };
    for (const Case& c : cases) {
        QJsonObject o = minimalJson();
        // Replaces the valid value if the minimal document has this key and adds the key
        // otherwise.
        o.insert(QLatin1StringView(c.key), c.value);
        EXPECT_THROW(WorklogSnapshot::fromJson(o), json::JsonFormatError)
            << c.key << " = " << json::compact(c.value).toStdString();
    }
    EXPECT_THROW(WorklogSnapshot::fromJson(QJsonArray{}), json::JsonFormatError);
}

TEST(WorklogSnapshotJson, FlatDateKeyedArraysNeedPairsAndTheLaterDuplicateWins)
{
    const Date day = midnight("Europe/Berlin", 2025, 3, 3);
    const Date other = midnight("Europe/Berlin", 2025, 3, 4);
    const QJsonObject first = makeBlock(1, 480, 540).toJson();
    const QJsonObject second = makeBlock(2, 600, 660).toJson();
    const QJsonObject override = DayWorkOverride{WorkWindow{600, 700}}.toJson();
    const QJsonObject reference = CalendarEventReference{QStringLiteral("c"), QStringLiteral("e")}.toJson();

    struct Map {
        const char* key;
        QJsonValue value;
    };
    // The three date-keyed fields share one flat layout, date, value, date, value, and differ only
    // in what a value looks like.
    const Map maps[] = {{"days", QJsonArray{first}}, {"calendarSuppressions", QJsonArray{reference}},
                        {"dayWorkOverrides", override}};
    for (const Map& m : maps) {
        QJsonObject odd = minimalJson();
        // Three elements leave the last date without a value. Ignoring it would lose data without
        // notice, so the whole document is rejected.
        odd.insert(QLatin1StringView(m.key), QJsonArray{day.seconds, m.value, other.seconds});
        EXPECT_THROW(WorklogSnapshot::fromJson(odd), json::JsonFormatError) << m.key;
        QJsonObject pairs = minimalJson();
        // The later date comes first, which is allowed; the two pairs are written back as four
        // elements.
        pairs.insert(QLatin1StringView(m.key), QJsonArray{other.seconds, m.value, day.seconds, m.value});
        const QJsonObject written = WorklogSnapshot::fromJson(pairs).toJson();
        EXPECT_EQ(written.value(QLatin1StringView(m.key)).toArray().size(), 4) << m.key;
        QJsonObject empty = minimalJson();
        empty.insert(QLatin1StringView(m.key), QJsonArray{});
        EXPECT_NO_THROW(WorklogSnapshot::fromJson(empty)) << m.key;
    }
    EXPECT_TRUE(WorklogSnapshot::fromJson(minimalJson()).days.empty());

    QJsonObject o = minimalJson();
    // Three pairs for two dates. The second list for the same day replaces the first, so the day
    // ends with block 2 alone. This differs from re-keying, which merges the blocks of keys that
    // meet on one day.
    o.insert(QStringLiteral("days"), QJsonArray{other.seconds, QJsonArray{first}, day.seconds, QJsonArray{first},
                                                day.seconds, QJsonArray{second}});
    // An override without a window comes first and one from 600 to 700 second; the second must
    // win.
    o.insert(QStringLiteral("dayWorkOverrides"),
             QJsonArray{day.seconds, DayWorkOverride{}.toJson(), day.seconds, override});
    const WorklogSnapshot s = WorklogSnapshot::fromJson(o);
    ASSERT_EQ(s.days.size(), 2u);
    EXPECT_EQ(s.days.at(day), std::vector<TimeBlock>{makeBlock(2, 600, 660)});
    EXPECT_EQ(s.days.at(other), std::vector<TimeBlock>{makeBlock(1, 480, 540)});
    EXPECT_EQ(s.dayWorkOverrides->at(day), (DayWorkOverride{WorkWindow{600, 700}}));
    EXPECT_EQ(s.dayWorkOverrides->size(), 1u);
}

TEST(WorklogSnapshotJson, SetsCollapseDuplicatesAndUnknownKeysAreIgnored)
{
    const Date day = midnight("Europe/Berlin", 2025, 3, 3);
    QJsonObject o = minimalJson();
    const QJsonObject ref = CalendarEventReference{QStringLiteral("c"), QStringLiteral("e")}.toJson();
    // The same event listed twice is no error; the set keeps it once.
    o.insert(QStringLiteral("calendarSuppressions"), QJsonArray{day.seconds, QJsonArray{ref, ref}});
    o.insert(QStringLiteral("workingWeekdays"), QJsonArray{6, 2, 2, 4});
    // A key the decoder does not know must not stop it from reading the rest.
    o.insert(QStringLiteral("somethingNewer"), QJsonObject{{QStringLiteral("x"), 1}});
    const WorklogSnapshot s = WorklogSnapshot::fromJson(o);
    EXPECT_EQ(s.calendarSuppressions.at(day).size(), 1u);
    EXPECT_EQ(s.workingWeekdays, (std::set<std::int64_t>{2, 4, 6}));
}

TEST(WorklogSnapshotJson, AnAbsentListAndAnEmptyListStayApart)
{
    WorklogSnapshot absent;
    WorklogSnapshot empty;
    // The optional is set but holds an empty list. Writing it must keep the key with an empty
    // array, or it would come back as absent.
    empty.aiPromptTemplates = std::vector<AIPromptTemplate>{};
    EXPECT_NE(absent, empty);
    const WorklogSnapshot decoded = decodeText(json::compact(empty.toJson()));
    // Fatal on purpose, since the next line dereferences the optional.
    ASSERT_TRUE(decoded.aiPromptTemplates);
    EXPECT_TRUE(decoded.aiPromptTemplates->empty());
    EXPECT_EQ(decoded, empty);
    EXPECT_EQ(decodeText(json::compact(absent.toJson())), absent);
}

TEST(WorklogSnapshotJson, NumbersRoundTripExactly)
{
    // Dates are doubles with fractions, minutes are 64-bit integers: neither may change on the way.
    const double dates[] = {0.1, 762739200.123456789, -978307200.000001, 1.0e-300, 4.0e9 + 0.5,
                            Date::distantPastSeconds, std::nextafter(762739200.0, 1.0e12)};
    // The last date is the next double above 762739200, about 0.00000012 larger, and is lost if
    // too few digits are written. The distant past must come back bit for bit as well, because it
    // is recognised as a fixed value.
    for (const double d : dates) {
        WorklogSnapshot s;
        s.days[Date{d}] = {makeBlock(1, 0, 30)};
        s.dayWorkOverrides = std::map<Date, DayWorkOverride>{{Date{d}, {}}};
        EffectiveWorkSchedule w;
        w.effectiveFrom = Date{d};
        s.workSchedules = std::vector<EffectiveWorkSchedule>{w};
        const WorklogSnapshot back = decodeText(json::pretty(s.toJson()));
        ASSERT_EQ(back.days.size(), 1u);
        // Printed in hexadecimal on failure, because two neighbouring doubles can look the same in
        // shortened decimal form.
        EXPECT_EQ(back.days.begin()->first.seconds, d) << std::hexfloat << d;
        EXPECT_EQ(back.workSchedules->front().effectiveFrom.seconds, d);
        EXPECT_EQ(back, s);
    }
    // 2^53 + 1 is 9007199254740993, which a double cannot hold; passing through one would give
    // 9007199254740992. The values -5 and 1440 lie outside a day's minutes and show that decoding
    // does not clamp.
    for (const std::int64_t minute : {std::int64_t(-5), std::int64_t(1440), (std::int64_t(1) << 53) + 1,
                                      std::numeric_limits<std::int64_t>::max()}) {
        WorklogSnapshot s;
        s.coreStartMinute = minute;
        // Negating the largest 64-bit value still fits; the smallest is not in the list because
        // its negation would overflow.
        s.coreEndMinute = -minute;
        const WorklogSnapshot back = decodeText(json::compact(s.toJson()));
        EXPECT_EQ(back.coreStartMinute, minute);
        EXPECT_EQ(back.coreEndMinute, -minute);
    }
}

TEST(WorklogSnapshotJson, ACopyIsIndependentOfItsOriginal)
{
    const WorklogSnapshot original = fullSnapshot();
    WorklogSnapshot copy = original;
    // Changes a value deep inside a map, and the next line one inside an optional list, so that
    // storage shared between the two snapshots would show.
    copy.days.begin()->second.front().title = QStringLiteral("geändert");
    copy.workSchedules->front().windowsByWeekday.clear();
    // Compared with a newly built snapshot, because a second copy could have changed along with
    // the original.
    EXPECT_EQ(original, fullSnapshot());
    EXPECT_NE(copy, original);
}

// --- normalisation

TEST(WorklogSnapshotNormalized, DropsEmptyDaysAndEmptySuppressionSets)
{
    const Date day = midnight("Europe/Berlin", 2025, 3, 3);
    const Date emptyDay = midnight("Europe/Berlin", 2025, 3, 4);
    WorklogSnapshot with;
    with.days[day] = {makeBlock(1, 480, 540)};
    with.days[emptyDay] = {};
    with.calendarSuppressions[emptyDay] = {};
    WorklogSnapshot without;
    without.days[day] = {makeBlock(1, 480, 540)};

    // Comparison looks at the stored form, so an empty day counts as a difference until both sides
    // are normalised.
    EXPECT_NE(with, without);
    EXPECT_EQ(with.normalized(), without);
    EXPECT_EQ(with.normalized(), without.normalized());
}

TEST(WorklogSnapshotNormalized, SortsEachDayStablyByStartEndAndIdText)
{
    // Text order of the ids differs from QUuid's own order here: the NCS-variant id
    // "FFFFFFFF-..." sorts before "00000000-...-8000-..." as a QUuid, but after it as text.
    TimeBlock low = makeBlock(0, 600, 660);
    low.id = idFromText("00000000-0000-4000-8000-000000000001");
    TimeBlock high = makeBlock(0, 600, 660);
    high.id = idFromText("FFFFFFFF-0000-4000-0000-000000000000");
    // The two blocks share start, end and id and differ only in title, so nothing but a stable
    // sort keeps "erst" before "dann".
    TimeBlock sameA = makeBlock(7, 700, 760);
    sameA.title = QStringLiteral("erst");
    TimeBlock sameB = makeBlock(7, 700, 760);
    sameB.title = QStringLiteral("dann");
    const TimeBlock early = makeBlock(9, 480, 600);
    const TimeBlock earlyShort = makeBlock(8, 480, 540);

    const Date day = midnight("Europe/Berlin", 2025, 3, 3);
    WorklogSnapshot s;
    s.days[day] = {sameA, high, early, sameB, low, earlyShort};
    s.quickTemplates = {{numberedId(52), QStringLiteral("Z"), 30}, {numberedId(51), QStringLiteral("A"), 30}};
    const WorklogSnapshot n = s.normalized();
    // Both early blocks start at 480, and the one ending at 540 precedes the one ending at 600.
    // Low and high tie on 600 to 660 and are ordered by id text, "0" before "F". The last two tie
    // completely and keep their input order.
    EXPECT_EQ(n.days.at(day), (std::vector<TimeBlock>{earlyShort, early, low, high, sameA, sameB}));
    // Normalising a second time must change nothing, or comparing normalised snapshots would be
    // unreliable.
    EXPECT_EQ(n.normalized(), n);
    // Nothing else is sorted, clamped or de-duplicated.
    EXPECT_EQ(n.quickTemplates, s.quickTemplates);
}

TEST(WorklogSnapshotNormalized, LeavesEveryOtherFieldAsItIs)
{
    WorklogSnapshot s = fullSnapshot();
    // Neither minute lies within a day, yet normalising must pass both on; it is no validation
    // step.
    s.coreStartMinute = -20;
    s.coreEndMinute = 5000;
    // A duplicated schedule must stay in the list. Appending an element of the same vector is
    // allowed even if the vector has to grow.
    s.workSchedules->push_back(s.workSchedules->front());
    WorklogSnapshot expected = s;
    // Sorting the blocks is the only change expected here, which relies on fullSnapshot holding no
    // empty days or empty suppression sets.
    for (auto& [day, blocks] : expected.days)
        sortInBlockOrder(blocks);
    EXPECT_EQ(s.normalized(), expected);
}

} // namespace
} // namespace kavel
