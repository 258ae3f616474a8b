/*
 * Checks the life of a BackupDocument: stamping by make(), conversion to and from JSON, validation
 * against the installed build, and the preview shown for it. Most tests start from one document
 * that passes, change a single thing and compare the outcome, so a failure points at the rule
 * concerned. Decoding checks the form of the JSON alone; the rules on content run in validated(),
 * which BackupPreview::make() also applies before it counts anything. The last tests compare error
 * texts with their translations, in the language current at the time.
 */
#include "persistence/BackupDocument.h"

#include "persistence/BackupError.h"
#include "foundation/l10n/AppLocalization.h"

#include "PersistenceTestSupport.h"
#include "support/TestSupport.h"

#include <AppInfo.h>

#include <gtest/gtest.h>

#include <QSet>

#include <cmath>
#include <limits>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Stands for the build of the running application, so that the outcomes do not depend on the build
// number the tests are compiled with.
const QString installed = QStringLiteral("99");

// Must pass validation unchanged, because the table below blames a failure on the one change it
// makes. Build 50 lies below the installed 99, so the build check stays quiet until a case raises
// it.
BackupDocument validDocument()
{
    BackupDocument d;
    // A quarter of a second has an exact binary form, so the value can be compared for equality
    // after it has gone through JSON.
    d.created = Date{762739200.25};
    d.snapshot = fullSnapshot();
    d.calendarIdentifier = QStringLiteral("cal-1");
    d.appVersion = QStringLiteral("0.9");
    d.buildNumber = QStringLiteral("50");
    return d;
}

// The two failures are kept apart because their order matters: a document that breaks two rules
// must report the one checked first.
enum class Outcome { passes, invalid, newerBuild };

// Turns the exception into a value that a table can hold. Passing nullopt for the build is not the
// same as leaving the argument out: it means that no installed build is known.
Outcome validate(const BackupDocument& d, const std::optional<QString>& current = installed)
{
    try {
        EXPECT_EQ(d.validated(current), d); // an unchanged copy
        return Outcome::passes;
    } catch (const BackupError& e) {
        if (e.kase() == BackupError::Case::invalid)
            return Outcome::invalid;
        if (e.kase() == BackupError::Case::newerBuild)
            return Outcome::newerBuild;
        // A different BackupError case is reported at once. The value returned after that merely
        // ends the function; the test has already failed.
        ADD_FAILURE() << "unexpected case " << e.what();
        return Outcome::passes;
    }
}

// Gives failures a readable outcome instead of a number.
const char* toString(Outcome o)
{
    switch (o) {
    case Outcome::passes: return "passes";
    case Outcome::invalid: return "invalid";
    case Outcome::newerBuild: return "newerBuild";
    }
    return "?";
}

QString repeated(const QString& piece, int count)
{
    return piece.repeated(count);
}

// The running number makes the ids distinct, so a list of 101 fails for its length and not for a
// repeated id.
std::vector<AIPromptTemplate> manyTemplates(int count)
{
    std::vector<AIPromptTemplate> out;
    for (int i = 0; i < count; ++i)
        out.push_back(promptTemplate(QStringLiteral("vorlage-%1").arg(i), QStringLiteral("Name"), QStringLiteral("Text")));
    return out;
}

// Refers into the document passed in, so changes through it take effect there. The first day must
// exist and hold a block, which the valid document provides; an empty day sorted in front would
// break it.
TimeBlock& firstBlock(BackupDocument& d)
{
    return d.snapshot.days.begin()->second.front();
}

struct Case {
    const char* name;
    // A plain function pointer takes lambdas without captures only. The values they share, such as
    // inf and nan, are therefore constants at namespace scope.
    void (*mutate)(BackupDocument&);
    Outcome expected;
};

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// Limits come in pairs where possible, with the last accepted value next to the first refused one,
// such as a core start of 1410 and 1411. A new rule should get both sides, and its place in the
// order matters when it can meet a newer build.
const Case cases[] = {
    {"the valid document", [](BackupDocument&) {}, Outcome::passes},
    // 1, 2
    {"version 2", [](BackupDocument& d) { d.version = 2; }, Outcome::invalid},
    {"version 0", [](BackupDocument& d) { d.version = 0; }, Outcome::invalid},
    {"created NaN", [](BackupDocument& d) { d.created = Date{nan}; }, Outcome::invalid},
    {"created infinite", [](BackupDocument& d) { d.created = Date{-inf}; }, Outcome::invalid},
    // 3
    {"core 1410-1440", [](BackupDocument& d) { d.snapshot.coreStartMinute = 1410; d.snapshot.coreEndMinute = 1440; }, Outcome::passes},
    {"core 0-30", [](BackupDocument& d) { d.snapshot.coreStartMinute = 0; d.snapshot.coreEndMinute = 30; }, Outcome::passes},
    {"core start 1411", [](BackupDocument& d) { d.snapshot.coreStartMinute = 1411; d.snapshot.coreEndMinute = 1440; }, Outcome::invalid},
    {"core end 1441", [](BackupDocument& d) { d.snapshot.coreEndMinute = 1441; }, Outcome::invalid},
    {"core 29 minutes", [](BackupDocument& d) { d.snapshot.coreStartMinute = 600; d.snapshot.coreEndMinute = 629; }, Outcome::invalid},
    {"core start negative", [](BackupDocument& d) { d.snapshot.coreStartMinute = -1; }, Outcome::invalid},
    // Extreme minutes must not overflow on the way to "start + 30".
    {"core at the integer limits", [](BackupDocument& d) {
         // If the sum wrapped around, the largest integer plus 30 would be negative and so lie
         // below the end, and a window of no length would look long enough.
         d.snapshot.coreStartMinute = std::numeric_limits<std::int64_t>::max();
         d.snapshot.coreEndMinute = std::numeric_limits<std::int64_t>::max();
     }, Outcome::invalid},
    {"schedule window at the integer limits", [](BackupDocument& d) {
         // Schedule windows need the same care as the core window: weekday 7 is a valid key, so
         // only the minutes can cause the refusal.
         d.snapshot.workSchedules->back().windowsByWeekday[7] = {std::numeric_limits<std::int64_t>::max(),
                                                                  std::numeric_limits<std::int64_t>::max()};
     }, Outcome::invalid},
    // 4
    {"interval 15", [](BackupDocument& d) { d.snapshot.reminders.interval = 15; }, Outcome::passes},
    {"interval 60", [](BackupDocument& d) { d.snapshot.reminders.interval = 60; }, Outcome::passes},
    {"interval 20", [](BackupDocument& d) { d.snapshot.reminders.interval = 20; }, Outcome::invalid},
    {"interval 0", [](BackupDocument& d) { d.snapshot.reminders.interval = 0; }, Outcome::invalid},
    {"reminder weekday 0", [](BackupDocument& d) { d.snapshot.reminders.weekdays = {0, 2}; }, Outcome::invalid},
    {"reminder weekday 8", [](BackupDocument& d) { d.snapshot.reminders.weekdays = {8}; }, Outcome::invalid},
    {"reminder weekdays 1 and 7", [](BackupDocument& d) { d.snapshot.reminders.weekdays = {1, 7}; }, Outcome::passes},
    {"no reminder weekdays", [](BackupDocument& d) { d.snapshot.reminders.weekdays = {}; }, Outcome::passes},
    // 5
    {"working weekday 0", [](BackupDocument& d) { d.snapshot.workingWeekdays = std::set<std::int64_t>{0}; }, Outcome::invalid},
    {"working weekday 8", [](BackupDocument& d) { d.snapshot.workingWeekdays = std::set<std::int64_t>{7, 8}; }, Outcome::invalid},
    {"no working weekdays", [](BackupDocument& d) { d.snapshot.workingWeekdays = std::set<std::int64_t>{}; }, Outcome::passes},
    {"working weekdays absent", [](BackupDocument& d) { d.snapshot.workingWeekdays.reset(); }, Outcome::passes},
    // 6 and the order around it
    {"newer build", [](BackupDocument& d) { d.buildNumber = QStringLiteral("100"); }, Outcome::newerBuild},
    {"newer build with a bad quick template",
     [](BackupDocument& d) {
         // The duration of 4 would be invalid by itself, but the build is compared before the
         // quick templates are looked at. The user is then told to update and not that the file is
         // broken.
         d.buildNumber = QStringLiteral("100");
         d.snapshot.quickTemplates.front().duration = 4;
     }, Outcome::newerBuild},
    {"newer build with a bad core window",
     [](BackupDocument& d) {
         // The core window is checked before the build, so here the document counts as invalid
         // although its build is newer as well.
         d.buildNumber = QStringLiteral("100");
         d.snapshot.coreEndMinute = 1441;
     }, Outcome::invalid},
    {"newer build with bad working weekdays",
     [](BackupDocument& d) {
         // Working weekdays are the last of these checks to come before the build comparison; the
         // journal below comes after it.
         d.buildNumber = QStringLiteral("100");
         d.snapshot.workingWeekdays = std::set<std::int64_t>{9};
     }, Outcome::invalid},
    {"newer build with an invalid journal",
     [](BackupDocument& d) {
         // The same journal yields invalid under an older build, as the next group shows, so this
         // result comes from the order alone.
         d.buildNumber = QStringLiteral("100");
         d.snapshot.companionJournal = invalidJournal();
     }, Outcome::newerBuild},
    // 7, 8
    {"invalid journal", [](BackupDocument& d) { d.snapshot.companionJournal = invalidJournal(); }, Outcome::invalid},
    {"invalid statistics", [](BackupDocument& d) {
         // A bare text in the array makes the configuration invalid, while the empty array in the
         // next case is accepted.
         d.snapshot.statisticsConfiguration = statisticsConfiguration({}, QJsonArray{QStringLiteral("kunde")});
     }, Outcome::invalid},
    {"statistics without tags", [](BackupDocument& d) {
         d.snapshot.statisticsConfiguration = statisticsConfiguration({}, QJsonArray{});
     }, Outcome::passes},
    // 9
    {"100 prompt templates", [](BackupDocument& d) { d.snapshot.aiPromptTemplates = manyTemplates(100); }, Outcome::passes},
    {"101 prompt templates", [](BackupDocument& d) { d.snapshot.aiPromptTemplates = manyTemplates(101); }, Outcome::invalid},
    {"two prompt templates with one id", [](BackupDocument& d) {
         d.snapshot.aiPromptTemplates = manyTemplates(2);
         // Both ids were distinct until this copy, and two templates are far below the limit of
         // 100, so the repeated id is the sole reason for the refusal.
         d.snapshot.aiPromptTemplates->back().id = d.snapshot.aiPromptTemplates->front().id;
     }, Outcome::invalid},
    {"empty template id", [](BackupDocument& d) {
         d.snapshot.aiPromptTemplates = {promptTemplate(QString(), QStringLiteral("N"), QStringLiteral("P"))};
     }, Outcome::invalid},
    {"template id of 100 characters", [](BackupDocument& d) {
         // The id may have 1 to 100 characters; the cases around this one test 0 and 101.
         d.snapshot.aiPromptTemplates = {promptTemplate(repeated(QStringLiteral("i"), 100), QStringLiteral("N"), QStringLiteral("P"))};
     }, Outcome::passes},
    {"template id of 101 characters", [](BackupDocument& d) {
         d.snapshot.aiPromptTemplates = {promptTemplate(repeated(QStringLiteral("i"), 101), QStringLiteral("N"), QStringLiteral("P"))};
     }, Outcome::invalid},
    {"name of 120 characters, each two code units", [](BackupDocument& d) {
         // An e followed by a combining accent is one character to the reader but two code units.
         // The name has 240 units and still passes the limit of 120, so a check by QString::size()
         // would wrongly refuse it.
         d.snapshot.aiPromptTemplates = {promptTemplate(QStringLiteral("t"), repeated(QStringLiteral("e\u0301"), 120), QStringLiteral("P"))};
     }, Outcome::passes},
    {"name of 121 characters", [](BackupDocument& d) {
         d.snapshot.aiPromptTemplates = {promptTemplate(QStringLiteral("t"), repeated(QStringLiteral("n"), 121), QStringLiteral("P"))};
     }, Outcome::invalid},
    {"name of 119 characters and two blanks", [](BackupDocument& d) {
         // The length is taken with the blanks included: 1 + 119 + 1 = 121 is too long, although
         // the trimmed name would fit.
         d.snapshot.aiPromptTemplates = {
             promptTemplate(QStringLiteral("t"), QStringLiteral(" ") + repeated(QStringLiteral("n"), 119) + QStringLiteral(" "), QStringLiteral("P"))};
     }, Outcome::invalid},
    {"blank name", [](BackupDocument& d) {
         // Short enough but made of white space alone, so the test for emptiness must look at the
         // trimmed text, unlike the test for length.
         d.snapshot.aiPromptTemplates = {promptTemplate(QStringLiteral("t"), QStringLiteral(" \n\t"), QStringLiteral("P"))};
     }, Outcome::invalid},
    {"prompt of blanks", [](BackupDocument& d) {
         d.snapshot.aiPromptTemplates = {promptTemplate(QStringLiteral("t"), QStringLiteral("N"), QStringLiteral("   "))};
     }, Outcome::invalid},
    {"prompt of 12000 characters", [](BackupDocument& d) {
         // The prompt has its own limit of 12000 characters, a hundred times that of the name.
         d.snapshot.aiPromptTemplates = {promptTemplate(QStringLiteral("t"), QStringLiteral("N"), repeated(QStringLiteral("p"), 12000))};
     }, Outcome::passes},
    {"prompt of 12001 characters", [](BackupDocument& d) {
         d.snapshot.aiPromptTemplates = {promptTemplate(QStringLiteral("t"), QStringLiteral("N"), repeated(QStringLiteral("p"), 12001))};
     }, Outcome::invalid},
    // 10
    {"unknown time zone", [](BackupDocument& d) { d.snapshot.dayTimeZoneIdentifier = QStringLiteral("Mars/Base"); }, Outcome::invalid},
    {"zone known only by a link", [](BackupDocument& d) { d.snapshot.dayTimeZoneIdentifier = QStringLiteral("Etc/UTC"); }, Outcome::passes},
    {"zone under an old name", [](BackupDocument& d) { d.snapshot.dayTimeZoneIdentifier = QStringLiteral("Asia/Calcutta"); }, Outcome::passes},
    {"zone as a path", [](BackupDocument& d) { d.snapshot.dayTimeZoneIdentifier = QStringLiteral("Europe/../Europe/Berlin"); }, Outcome::invalid},
    {"no time zone", [](BackupDocument& d) { d.snapshot.dayTimeZoneIdentifier.reset(); }, Outcome::passes},
    // 11
    {"two schedules from the same day", [](BackupDocument& d) {
         // The copy keeps the same effectiveFrom, and two schedules starting on one day would
         // leave open which of them applies.
         d.snapshot.workSchedules->push_back(d.snapshot.workSchedules->back());
     }, Outcome::invalid},
    {"schedule from an infinite date", [](BackupDocument& d) { d.snapshot.workSchedules->back().effectiveFrom = Date{inf}; }, Outcome::invalid},
    {"schedule window keyed 0", [](BackupDocument& d) { d.snapshot.workSchedules->back().windowsByWeekday[0] = {480, 600}; }, Outcome::invalid},
    {"schedule window keyed 8", [](BackupDocument& d) { d.snapshot.workSchedules->back().windowsByWeekday[8] = {480, 600}; }, Outcome::invalid},
    {"schedule window 1410-1440", [](BackupDocument& d) { d.snapshot.workSchedules->back().windowsByWeekday[7] = {1410, 1440}; }, Outcome::passes},
    {"schedule window of 29 minutes", [](BackupDocument& d) { d.snapshot.workSchedules->back().windowsByWeekday[7] = {600, 629}; }, Outcome::invalid},
    // 12
    {"override on an infinite day", [](BackupDocument& d) { d.snapshot.dayWorkOverrides->insert({Date{inf}, {}}); }, Outcome::invalid},
    {"override with a reversed window", [](BackupDocument& d) {
         // From 15:00 back to 10:00. The override's day stays valid, so the window itself must be
         // what is refused.
         d.snapshot.dayWorkOverrides->begin()->second.window = WorkWindow{900, 600};
     }, Outcome::invalid},
    // 13
    {"block 0-1440", [](BackupDocument& d) { firstBlock(d).startMinute = 0; firstBlock(d).endMinute = 1440; }, Outcome::passes},
    {"block of no length", [](BackupDocument& d) { firstBlock(d).endMinute = firstBlock(d).startMinute; }, Outcome::invalid},
    {"block before midnight", [](BackupDocument& d) { firstBlock(d).startMinute = -1; }, Outcome::invalid},
    {"block past 24:00", [](BackupDocument& d) { firstBlock(d).endMinute = 1441; }, Outcome::invalid},
    {"event id without calendar id", [](BackupDocument& d) {
         // The link state is set as well, so that the missing calendar id is the one thing wrong
         // with the link.
         firstBlock(d).sourceEventIdentifier = QStringLiteral("ev");
         firstBlock(d).calendarLinkState = CalendarLinkState::linked;
     }, Outcome::invalid},
    {"calendar id without event id", [](BackupDocument& d) {
         firstBlock(d).sourceCalendarIdentifier = QStringLiteral("cal");
         firstBlock(d).calendarLinkState = CalendarLinkState::linked;
     }, Outcome::invalid},
    {"both ids without link state", [](BackupDocument& d) {
         // Ids need a link state, but not the other way round: the next case has a state without
         // ids and passes.
         firstBlock(d).sourceCalendarIdentifier = QStringLiteral("cal");
         firstBlock(d).sourceEventIdentifier = QStringLiteral("ev");
     }, Outcome::invalid},
    {"link state without ids", [](BackupDocument& d) { firstBlock(d).calendarLinkState = CalendarLinkState::detached; }, Outcome::passes},
    {"one block id on two days", [](BackupDocument& d) {
         // The copy is put on the last day to show that block ids must be unique across the whole
         // document and not just within a day.
         d.snapshot.days.rbegin()->second.push_back(firstBlock(d));
     }, Outcome::invalid},
    {"day key infinite", [](BackupDocument& d) { d.snapshot.days[Date{inf}] = {}; }, Outcome::invalid},
    // Beyond what the calendars and the date formats take: refused before a preview shows them.
    {"day key 10^17 s after 2001", [](BackupDocument& d) { d.snapshot.days[Date{1e17}] = {}; }, Outcome::invalid},
    {"day key 10^17 s before 2001", [](BackupDocument& d) { d.snapshot.days[Date{-1e17}] = {}; }, Outcome::invalid},
    {"day key in the year 10001", [](BackupDocument& d) { d.snapshot.days[Date{252455529600.0}] = {}; }, Outcome::invalid},
    {"day keys in the years 1 and 9999", [](BackupDocument& d) {
         // Both ends of the accepted range in one document. The second key is 2921573 days after 1
         // January 2001, which is 31 December 9999 in UTC.
         d.snapshot.days[Date{Date::distantPastSeconds}] = {};
         d.snapshot.days[Date{252423907200.0}] = {};
     }, Outcome::passes},
    // Settings on such days are set aside by a restore, all three alike.
    {"override 10^17 s after 2001", [](BackupDocument& d) { d.snapshot.dayWorkOverrides->insert({Date{1e17}, {}}); }, Outcome::passes},
    {"schedule from 10^17 s before 2001", [](BackupDocument& d) { d.snapshot.workSchedules->back().effectiveFrom = Date{-1e17}; }, Outcome::passes},
    // 14
    {"template of 4 minutes", [](BackupDocument& d) { d.snapshot.quickTemplates.front().duration = 4; }, Outcome::invalid},
    {"template of 241 minutes", [](BackupDocument& d) { d.snapshot.quickTemplates.front().duration = 241; }, Outcome::invalid},
    {"templates of 5 and 240 minutes", [](BackupDocument& d) {
         // The first and last quick template are two different ones, so one document covers both
         // ends of the range from 5 to 240 minutes.
         d.snapshot.quickTemplates.front().duration = 5;
         d.snapshot.quickTemplates.back().duration = 240;
     }, Outcome::passes},
    {"template title of blanks", [](BackupDocument& d) { d.snapshot.quickTemplates.front().title = QStringLiteral(" \u3000 "); }, Outcome::invalid},
    {"two templates with one id", [](BackupDocument& d) {
         d.snapshot.quickTemplates.back().id = d.snapshot.quickTemplates.front().id;
     }, Outcome::invalid},
    // not checked
    {"suppressions, styles, titles and the calendar are not checked", [](BackupDocument& d) {
         // An infinite day is refused as a key of days but accepted here. This case records which
         // fields validation leaves alone, so a new rule on one of them must change it.
         d.snapshot.calendarSuppressions[Date{inf}] = {{QString(), QString()}};
         firstBlock(d).title = QString();
         d.calendarIdentifier = QString();
         d.appVersion = QStringLiteral("?");
     }, Outcome::passes},
};

TEST(BackupDocumentValidation, ChecksEveryRuleInItsOrder)
{
    for (const Case& c : cases) {
        // A fresh document for each case keeps one mutation from reaching the next.
        BackupDocument d = validDocument();
        c.mutate(d);
        // One side is made a std::string so that the texts are compared; two char pointers would
        // be compared by address.
        EXPECT_EQ(toString(validate(d)), std::string(toString(c.expected))) << c.name;
    }
}

// Runs of digits are compared as numbers. As plain text "10" would sort before "9", and as a
// decimal 1.10 would be less than 1.9, yet both must count as newer. If either build is missing
// there is nothing to compare and the document passes.
TEST(BackupDocumentValidation, BuildsCompareByTheValueOfTheirDigitRuns)
{
    struct BuildCase {
        std::optional<QString> backup;
        std::optional<QString> current;
        Outcome expected;
    };
    const BuildCase builds[] = {
        {QStringLiteral("100"), QStringLiteral("99"), Outcome::newerBuild},
        {QStringLiteral("99"), QStringLiteral("99"), Outcome::passes},
        {QStringLiteral("10"), QStringLiteral("9"), Outcome::newerBuild},
        {QStringLiteral("9"), QStringLiteral("10"), Outcome::passes},
        {QStringLiteral("1.10"), QStringLiteral("1.9"), Outcome::newerBuild},
        {QStringLiteral("1.9"), QStringLiteral("1.10"), Outcome::passes},
        {std::nullopt, QStringLiteral("99"), Outcome::passes},
        {QStringLiteral("100"), std::nullopt, Outcome::passes},
    };
    for (const BuildCase& b : builds) {
        BackupDocument d = validDocument();
        d.buildNumber = b.backup;
        EXPECT_EQ(toString(validate(d, b.current)), std::string(toString(b.expected)))
            << b.backup.value_or(QStringLiteral("none")).toStdString() << " vs "
            << b.current.value_or(QStringLiteral("none")).toStdString();
    }

    BackupDocument newer = validDocument();
    newer.buildNumber = QStringLiteral("100");
    try {
        (void)newer.validated(installed);
        // Reached only if nothing was thrown; without it the test would pass when the check is
        // missing.
        ADD_FAILURE();
    } catch (const BackupError& e) {
        // The order of the payload matters, because the message names the backup's build first and
        // the installed one second.
        EXPECT_EQ(e, BackupError::newerBuild(QStringLiteral("100"), QStringLiteral("99")));
    }
    // Without an explicit build, the running application's build is the one compared.
    newer.buildNumber = AppInfo::buildNumber() + QStringLiteral("0");
    try {
        (void)newer.validated();
        ADD_FAILURE();
    } catch (const BackupError& e) {
        EXPECT_EQ(e, BackupError::newerBuild(*newer.buildNumber, AppInfo::buildNumber()));
    }
}

// The time of creation is passed in and not read from the clock, so it can be compared exactly.
// Version and builds come from make() itself.
TEST(BackupDocument, MakeStampsVersionOneAndTheRunningBuild)
{
    const BackupDocument d = BackupDocument::make(fullSnapshot(), QStringLiteral("cal"), Date{1.5});
    EXPECT_EQ(d.version, 1);
    EXPECT_EQ(d.created, Date{1.5});
    EXPECT_EQ(d.snapshot, fullSnapshot());
    EXPECT_EQ(d.appVersion, AppInfo::shortVersion());
    EXPECT_EQ(d.buildNumber, AppInfo::buildNumber());
    // A document made by the running build carries that same build, and equal builds pass, so an
    // export can be restored by the application that wrote it.
    EXPECT_NO_THROW((void)d.validated());
}

TEST(BackupDocument, JsonKeepsTheFieldsAndDecodingDoesNotValidate)
{
    BackupDocument d = validDocument();
    // Version 7 would fail validation but must survive the round trip below, which shows that
    // fromJson() leaves that judgement to validated().
    d.version = 7;
    const QJsonObject o = d.toJson();
    EXPECT_EQ(o.value(QStringLiteral("created")).toDouble(), 762739200.25);
    // Goes through the printed text and the parser, so it also covers how numbers and strings are
    // written, unlike the direct conversion further down.
    EXPECT_EQ(BackupDocument::fromJson(json::parse(json::pretty(o))), d);

    BackupDocument bare = validDocument();
    bare.calendarIdentifier.reset();
    bare.appVersion.reset();
    bare.buildNumber.reset();
    // Absent optional fields are left out of the object and not written as null. QJsonObject
    // returns its keys sorted, so the list can be compared in a fixed order.
    QStringList keys = bare.toJson().keys();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("created"), QStringLiteral("snapshot"), QStringLiteral("version")}));
    EXPECT_EQ(BackupDocument::fromJson(bare.toJson()), bare);

    // These three fields are required; the optional ones may be missing, as the bare document has
    // just shown.
    for (const char* key : {"version", "created", "snapshot"}) {
        QJsonObject missing = o;
        missing.remove(QLatin1StringView(key));
        EXPECT_THROW(BackupDocument::fromJson(missing), json::JsonFormatError) << key;
    }
    QJsonObject wrong = o;
    // A build number is text, so the number 100 is refused and not converted. An optional field
    // may be absent, but not of the wrong type.
    wrong.insert(QStringLiteral("buildNumber"), 100);
    EXPECT_THROW(BackupDocument::fromJson(wrong), json::JsonFormatError);
    // Starts again from the good object; otherwise the bad build number would still cause the
    // exception and hide whether the version is checked.
    wrong = o;
    wrong.insert(QStringLiteral("version"), 1.5);
    EXPECT_THROW(BackupDocument::fromJson(wrong), json::JsonFormatError);
}

// --- preview and labels

BackupDocument documentWithDays(const std::vector<std::pair<Date, int>>& days)
{
    BackupDocument d = validDocument();
    d.snapshot.days.clear();
    // The counter runs on across the days and is not reset, since a block id used on two days
    // would make the document invalid.
    int n = 100;
    for (const auto& [day, count] : days) {
        // Looking up the day creates it even when the count is 0, which is how the tests get a day
        // without entries.
        auto& list = d.snapshot.days[day];
        // The start minute repeats after 140 blocks so that large counts stay within the day:
        // block 139 runs from 1390 to 1395 and block 140 starts at 0 again. Blocks may overlap, so
        // this passes validation.
        for (int i = 0; i < count; ++i, ++n)
            list.push_back(makeBlock(n, 10 * (i % 140), 10 * (i % 140) + 5));
    }
    return d;
}

// Builds the expected label with separate singular texts for exactly 1; 0 takes the plural.
// QString::number adds no group separators, so 1234 stays 1234 whatever the language.
QString countLabel(std::int64_t days, std::int64_t entries)
{
    const QString d = days == 1 ? l10n(u"1 Tag") : l10n(u"%@ Tage", {QString::number(days)});
    const QString e = entries == 1 ? l10n(u"1 Eintrag") : l10n(u"%@ Einträge", {QString::number(entries)});
    return d + QStringLiteral(" · ") + e;
}

TEST(BackupPreview, ADocumentWithoutEntriesHasNoPeriod)
{
    for (const AppLanguage language : {AppLanguage::en, AppLanguage::fr}) {
        // Must be in place before both the preview and the expected texts are made, because l10n()
        // renders in the language current at the call.
        ScopedLanguage scope(language);
        BackupDocument d = documentWithDays({{midnight("Europe/Berlin", 2025, 1, 1), 0}});
        // Without prompt templates the count of templates comes from the two quick templates
        // alone.
        d.snapshot.aiPromptTemplates.reset();
        const BackupPreview p = BackupPreview::make(d, installed);
        // The document does have a day key, but a day without entries is not counted.
        EXPECT_EQ(p.dayCount, 0);
        EXPECT_EQ(p.entryCount, 0);
        EXPECT_EQ(p.templateCount, 2);
        EXPECT_EQ(p.period, l10n(u"Noch keine Einträge"));
        EXPECT_EQ(p.countLabel(), l10n(u"%@ Tage", {QStringLiteral("0")}) + QStringLiteral(" · ") +
                                      l10n(u"%@ Einträge", {QStringLiteral("0")}));
        EXPECT_EQ(p.document, d);
    }
}

TEST(BackupPreview, CountsDaysWithEntriesAndShowsTheirPeriod)
{
    const Date first = midnight("Europe/Berlin", 2025, 3, 7);
    const Date empty = midnight("Europe/Berlin", 2025, 3, 9);
    const Date last = midnight("Europe/Berlin", 2025, 3, 12);

    // The empty day comes after the one with an entry. If it counted, the period would become a
    // range and contain the dash checked below.
    const BackupPreview oneDay = BackupPreview::make(documentWithDays({{first, 1}, {empty, 0}}), installed);
    EXPECT_EQ(oneDay.dayCount, 1);
    EXPECT_EQ(oneDay.entryCount, 1);
    EXPECT_EQ(oneDay.templateCount, 3); // two quick templates and one prompt template
    EXPECT_FALSE(oneDay.period.contains(QStringLiteral(" – ")));
    EXPECT_TRUE(oneDay.period.contains(QStringLiteral("7"))) << oneDay.period.toStdString();
    EXPECT_EQ(oneDay.countLabel(), l10n(u"1 Tag") + QStringLiteral(" · ") + l10n(u"1 Eintrag"));

    // The last day is given first, yet the period must start with the earlier one. The entries add
    // up to 1233 + 1 = 1234.
    const BackupPreview twoDays = BackupPreview::make(documentWithDays({{last, 1233}, {empty, 0}, {first, 1}}), installed);
    EXPECT_EQ(twoDays.dayCount, 2);
    EXPECT_EQ(twoDays.entryCount, 1234);
    EXPECT_EQ(twoDays.countLabel(), countLabel(2, 1234));
    // The expected text takes its end from the result itself, so this checks that the range starts
    // exactly like the single day and has one separator after it; the next line checks the end.
    EXPECT_EQ(twoDays.period, oneDay.period + QStringLiteral(" – ") + twoDays.period.section(QStringLiteral(" – "), 1));
    EXPECT_TRUE(twoDays.period.section(QStringLiteral(" – "), 1).contains(QStringLiteral("12")));
    // Both previews show the same counts and period, so the id does not stand for what is
    // displayed.
    EXPECT_NE(BackupPreview::make(documentWithDays({{first, 1}}), installed).id, oneDay.id);
}

TEST(BackupPreview, ShowsTheDaysInTheZoneOfTheDayKeys)
{
    // Auckland's midnight of 7 March is still 6 March in most other zones.
    BackupDocument d = documentWithDays({{midnight("Pacific/Auckland", 2025, 3, 7), 2}});
    // Without this the day key would be read in another zone. Midnight in Auckland on 7 March is
    // 11:00 UTC on 6 March.
    d.snapshot.dayTimeZoneIdentifier = QStringLiteral("Pacific/Auckland");
    const BackupPreview p = BackupPreview::make(d, installed);
    EXPECT_TRUE(p.period.contains(QStringLiteral("7"))) << p.period.toStdString();
    // Neither the month nor the year contains a 6, so that digit could come only from the wrong
    // day.
    EXPECT_FALSE(p.period.contains(QStringLiteral("6"))) << p.period.toStdString();
}

// A preview is made only for a document that could be restored, and the error passes through with
// its case intact, so a newer build can still be told from a broken file.
TEST(BackupPreview, FailsExactlyWhenTheDocumentFailsValidation)
{
    BackupDocument d = validDocument();
    // The core window must end by 1440, so 2000 is refused whatever the build.
    d.snapshot.coreEndMinute = 2000;
    EXPECT_THROW(BackupPreview::make(d, installed), BackupError);
    d = validDocument();
    d.buildNumber = QStringLiteral("100");
    try {
        (void)BackupPreview::make(d, installed);
        ADD_FAILURE();
    } catch (const BackupError& e) {
        EXPECT_EQ(e.kase(), BackupError::Case::newerBuild);
    }
}

TEST(BackupError, DescriptionsAreRenderedInTheCurrentLanguage)
{
    for (const AppLanguage language : {AppLanguage::en, AppLanguage::de, AppLanguage::pl}) {
        ScopedLanguage scope(language);
        // The expected text is looked up under the same language as the description. Its two
        // placeholders are filled in order, first the build of the backup and then the installed
        // one.
        EXPECT_EQ(BackupError::newerBuild(QStringLiteral("100"), QStringLiteral("99")).description(),
                  l10n(u"Diese Sicherung stammt aus Build %@. Installiere mindestens diesen Build; aktuell ist Build %@ "
                       u"installiert. Deine vorhandenen Daten bleiben unverändert.",
                       {QStringLiteral("100"), QStringLiteral("99")}));
        // The payload follows the rendered first sentence directly and is not rendered again.
        EXPECT_EQ(BackupError::database(QStringLiteral("Die Datenbank ist zurzeit nicht verfügbar.")).description(),
                  l10n(u"Die vorhandenen Daten konnten nicht sicher übernommen werden. ") +
                      QStringLiteral("Die Datenbank ist zurzeit nicht verfügbar."));
        EXPECT_EQ(BackupError::invalid().description(),
                  l10n(u"Diese Datei ist keine gültige KavelWorklog-Sicherung oder verwendet eine neuere Version."));
        EXPECT_EQ(BackupError::tooLarge().description(),
                  l10n(u"Die Sicherung überschreitet die unterstützte Größe von 32 MiB. Sie kann nicht exportiert oder "
                       u"wiederhergestellt werden. Die vorhandenen Daten bleiben unverändert."));
    }
    // The payload is appended without a separator, so this text has to bring its own blank. A
    // lookup that trimmed it would run the two sentences together.
    EXPECT_TRUE(l10n(u"Die vorhandenen Daten konnten nicht sicher übernommen werden. ").endsWith(u' '));
}

// Another library's error (SQLite's own English words) reads as the detail it is, in the
// language's "Details:", where the full-disk banner shows it.
TEST(BackupError, AnotherLibrarysErrorIsDescribedAsItsDetails)
{
    for (const AppLanguage language : {AppLanguage::en, AppLanguage::de, AppLanguage::fr}) {
        ScopedLanguage scope(language);
        const std::runtime_error full("database or disk is full");
        // The foreign message stays in English in all three languages; only the label around it is
        // translated.
        EXPECT_EQ(describe(full), l10n(u"Details: %@", {QStringLiteral("database or disk is full")}));
    }
}

} // namespace
} // namespace kavel
