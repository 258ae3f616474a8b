// The one table of the overlays shown over the section content. Adding an overlay's view is
// setting its row's `view`; nothing else of the window changes.
#include "main-window/OverlayRow.h"

#include "foundation/core/UuidText.h"
#include "onboarding/model/OnboardingState.h"
#include "store/WorklogStore.h"

namespace kavel {

namespace {

bool never(const WorklogStore&)
{
    return false;
}

bool whileDataOperation(const WorklogStore& store)
{
    return store.dataOperationActive();
}

std::optional<QString> noIdentity(const WorklogStore&)
{
    return std::nullopt;
}

bool onboardingShown(const WorklogStore& store)
{
    return store.introduction() && store.introduction()->isPresented();
}

bool weekReviewShown(const WorklogStore& store)
{
    return store.weekReviewSession() && store.weekReviewSession()->route == WeekReviewSession::Route::review;
}

std::vector<OverlayRow> buildRows()
{
    std::vector<OverlayRow> rows;
    rows.push_back({QStringLiteral("onboardingOverlay"), true, onboardingShown, noIdentity, 200, never, {}});
    rows.push_back({QStringLiteral("entryEditorOverlay"), true,
                    [](const WorklogStore& s) { return s.pendingChange() && !s.quickCapturePresented(); },
                    [](const WorklogStore& s) -> std::optional<QString> {
                        return uuidText(s.pendingChange()->candidate.id);
                    },
                    100, whileDataOperation, {}});
    rows.push_back({QStringLiteral("bulkEntryOverlay"), true,
                    [](const WorklogStore& s) { return s.bulkEntryDraft().has_value(); },
                    [](const WorklogStore& s) -> std::optional<QString> { return uuidText(s.bulkEntryDraft()->id); },
                    100, whileDataOperation, {}});
    rows.push_back({QStringLiteral("entryDetailOverlay"), true,
                    [](const WorklogStore& s) { return s.expandedBlock() && s.expandedDraft(); },
                    [](const WorklogStore& s) -> std::optional<QString> { return uuidText(s.expandedBlock()->id); },
                    90, whileDataOperation, {}});
    rows.push_back({QStringLiteral("calendarReviewOverlay"), true,
                    [](const WorklogStore& s) { return s.reviewIDs().has_value(); }, noIdentity, 80, never, {}});
    rows.push_back({QStringLiteral("reportOverlay"), true,
                    [](const WorklogStore& s) { return s.reportPresented(); }, noIdentity, 80, never, {}});
    rows.push_back({QStringLiteral("weekReviewOverlay"), true, weekReviewShown, noIdentity, 80, never, {}});
    rows.push_back({QStringLiteral("searchOverlay"), false,
                    [](const WorklogStore& s) { return s.searchPresented(); }, noIdentity, 150, never, {}});
    return rows;
}

} // namespace

const std::vector<OverlayRow>& overlayRows()
{
    static const std::vector<OverlayRow> rows = buildRows();
    return rows;
}

std::optional<std::size_t> chainRowShown(const std::vector<OverlayRow>& rows, const WorklogStore& store)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].inChain && rows[i].condition(store))
            return i;
    }
    return std::nullopt;
}

bool mainOverlayPresented(const WorklogStore& store)
{
    return onboardingShown(store) || store.pendingChange() || store.bulkEntryDraft() || store.expandedBlockID() ||
           store.reviewIDs() || store.searchPresented() || store.reportPresented() || weekReviewShown(store);
}

} // namespace kavel
