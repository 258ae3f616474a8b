#include "ai/model/AIContract.h"
#include "ai/model/AIReferenceInfo.h"
#include "ai/model/AISource.h"
#include "ai/model/AITimeTotals.h"

#include "foundation/core/Json.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;

AISource source(std::optional<QString> note)
{
    return {u"s12"_s, u"2026-03-04"_s, u"08:05"_s, u"24:00"_s, u"logged"_s, u"Review #[Kunde  Alpha] / Abnahme"_s,
            std::move(note), {u"#kunde alpha"_s, u"@vertrieb"_s}};
}

TEST(AISource, WritesTheNoteOnlyWhenTheReportHasNotes)
{
    EXPECT_EQ(AIContract::json(source(std::nullopt).toJson(), true),
              uR"({"date":"2026-03-04","end":"24:00","id":"s12","references":["#kunde alpha","@vertrieb"],"start":"08:05","status":"logged","title":"Review #[Kunde  Alpha] / Abnahme"})"_s);
    EXPECT_EQ(AIContract::json(source(u""_s).toJson(), true),
              uR"({"date":"2026-03-04","end":"24:00","id":"s12","note":"","references":["#kunde alpha","@vertrieb"],"start":"08:05","status":"logged","title":"Review #[Kunde  Alpha] / Abnahme"})"_s);
    AISource bare = source(std::nullopt);
    bare.references.clear();
    EXPECT_TRUE(bare.toJson().value(u"references"_s).isArray());

    for (const AISource& s : {source(std::nullopt), source(u""_s), source(u"Notiz @[Mira]"_s), bare})
        EXPECT_EQ(AISource::fromJson(json::parse(AIContract::json(s.toJson(), false).toUtf8())), s);
    EXPECT_EQ(AISource::fromJson(json::parse(R"({"id":"s1","date":"d","start":"a","end":"b","status":"pause","title":"t","note":null,"references":[]})"))
                  .note,
              std::nullopt);
    for (const char* bad : {R"({"id":"s1","date":"d","start":"a","end":"b","status":"pause","title":"t"})",
                            R"({"id":"s1","date":"d","start":"a","end":"b","status":"pause","references":[]})",
                            R"({"id":"s1","date":"d","start":"a","end":"b","status":"pause","title":"t","references":[1]})",
                            R"({"id":"s1","date":"d","start":"a","end":"b","status":"pause","title":"t","note":3,"references":[]})"})
        EXPECT_THROW(AISource::fromJson(json::parse(bad)), json::JsonFormatError) << bad;
}

TEST(AIReferenceInfo, WritesTheTokenEscapedAndTheRoleFromTheProjectList)
{
    const std::set<QString> projects{u"#kunde alpha"_s, u"@mira"_s};
    const struct {
        WorklogReference reference;
        AIReferenceInfo info;
    } cases[] = {
        {{ReferenceKind::project, u" Kunde  Alpha "_s}, {u"#kunde alpha"_s, u"#[Kunde Alpha]"_s, u"project"_s}},
        {{ReferenceKind::project, u"KUNDE\tALPHA"_s}, {u"#kunde alpha"_s, u"#[KUNDE ALPHA]"_s, u"project"_s}},
        {{ReferenceKind::project, u"Intern"_s}, {u"#intern"_s, u"#[Intern]"_s, u"tag"_s}},
        {{ReferenceKind::project, u"A]B\\C"_s}, {u"#a]b\\c"_s, u"#[A\\]B\\\\C]"_s, u"tag"_s}},
        // A person is a person even when a project id of the same text is configured.
        {{ReferenceKind::person, u"Mira"_s}, {u"@mira"_s, u"@[Mira]"_s, u"person"_s}},
        // Composition and case stay as written in the token, not in the id.
        {{ReferenceKind::person, u"Re\u0301ka"_s}, {u"@r\u00E9ka"_s, u"@[Re\u0301ka]"_s, u"person"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference.name.toStdString());
        const AIReferenceInfo info = AIReferenceInfo::make(c.reference, projects);
        EXPECT_EQ(info, c.info);
        EXPECT_EQ(AIReferenceInfo::fromJson(info.toJson()), info);
    }
    EXPECT_EQ(AIContract::json(cases[3].info.toJson(), true),
              uR"({"id":"#a]b\\c","role":"tag","token":"#[A\\]B\\\\C]"})"_s);
    EXPECT_THROW(AIReferenceInfo::fromJson(json::parse(R"({"id":"#a","token":"#[a]"})")), json::JsonFormatError);
}

TEST(AITimeTotals, TellsFiveOfTheSummaryFields)
{
    TimeSummary summary;
    summary.worked = 480;
    summary.recorded = 510;
    summary.planned = 60;
    summary.paused = 45;
    summary.parallel = 15;
    summary.pauseConflict = 5;
    summary.missing = 30;
    summary.unreviewed = 2;
    const AITimeTotals totals = AITimeTotals::from(summary);
    EXPECT_EQ(totals, (AITimeTotals{480, 510, 45, 60, 15}));
    EXPECT_EQ(AIContract::json(totals.toJson(), true),
              uR"({"parallelMinutes":15,"pausedMinutes":45,"plannedMinutes":60,"recordedMinutes":510,"workedMinutes":480})"_s);
    EXPECT_EQ(AITimeTotals::fromJson(totals.toJson()), totals);
    EXPECT_THROW(AITimeTotals::fromJson(json::parse(R"({"workedMinutes":1.5,"recordedMinutes":0,"pausedMinutes":0,"plannedMinutes":0,"parallelMinutes":0})")),
                 json::JsonFormatError);
    EXPECT_THROW(AITimeTotals::fromJson(json::parse(R"({"workedMinutes":1,"recordedMinutes":0,"pausedMinutes":0,"plannedMinutes":0})")),
                 json::JsonFormatError);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
