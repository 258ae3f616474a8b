// The one table of the overlays shown over the section content. Adding an overlay's view is
// setting its row's `view`; nothing else of the window changes.
#include "main-window/OverlayRow.h"

#include "capture/bulk/BulkEntryView.h"
#include "foundation/core/UuidText.h"
#include "main-window/ContentViewState.h"
#include "onboarding/model/OnboardingState.h"
#include "store/WorklogStoreBulkEntry.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreWeekReview.h"
#include "ui/controls/WorklogOverlay.h"
#include "workflows/entry/CalendarReviewView.h"
#include "workflows/entry/EntryDetailView.h"
#include "workflows/entry/EntryEditorOverlay.h"
#include "workflows/reports/ReportView.h"
#include "workflows/review/WeekReviewView.h"
#include "workflows/search/WorklogSearchView.h"

namespace kavel {

namespace {

bool never(const WorklogStore&)
{
    return false;
}

// Blocks input in the three rows that edit an entry or a bulk draft while a data operation is
// active; their views stay visible.
bool whileDataOperation(const WorklogStore& store)
{
    return storeDataOperations(store).dataOperationActive();
}

std::optional<QString> noIdentity(const WorklogStore&)
{
    return std::nullopt;
}

// Shared by the table and mainOverlayPresented(), so both judge the onboarding alike.
bool onboardingShown(const WorklogStore& store)
{
    return storeIntroduction(store).introduction() && storeIntroduction(store).introduction()->isPresented();
}

// A session alone is not enough: on any route but `review` the row does not hold and the chain
// goes on to the next one.
bool weekReviewShown(const WorklogStore& store)
{
    return storeWeekReview(store).weekReviewSession() &&
           storeWeekReview(store).weekReviewSession()->route == WeekReviewSession::Route::review;
}

// Views that read the window's clock follow it while they stand.
template <typename View>
View* followingNow(View* view, ContentViewState& state)
{
    // The view is the connection's context object, so the connection ends when the view is
    // destroyed and the lambda cannot reach a dead view.
    QObject::connect(&state, &ContentViewState::nowChanged, view, [view, &state] { view->setNow(state.now()); });
    return view;
}

QWidget* onboarding(const OverlayContext& c, QWidget* parent)
{
    // Without a builder this returns null while the row's condition still holds, so the chain
    // stops here and shows nothing, not even a lower row.
    return c.onboardingView ? c.onboardingView(c.store, parent) : nullptr;
}

QWidget* entryEditor(const OverlayContext& c, QWidget* parent)
{
    return new EntryEditorOverlay(c.store, parent);
}

QWidget* bulkEntry(const OverlayContext& c, QWidget* parent)
{
    // The draft may be dereferenced because the stack builds a view only right after the row's
    // condition held, and that condition requires a draft.
    return BulkEntryView::makeOverlay(c.store, *storeBulkEntry(c.store).bulkEntryDraft(), parent);
}

QWidget* entryDetail(const OverlayContext& c, QWidget* parent)
{
    return new EntryDetailView(c.store, parent);
}

QWidget* calendarReview(const OverlayContext& c, QWidget* parent)
{
    return new CalendarReviewView(c.store, parent);
}

QWidget* report(const OverlayContext& c, QWidget* parent)
{
    // The time is handed over once: unlike the two views below, the report is not connected to the
    // clock and gets no later setNow() from here.
    return new ReportView(c.store, c.state.now(), storeWeekReview(c.store).weekReportContext(), c.aiReport, parent);
}

QWidget* weekReview(const OverlayContext& c, QWidget* parent)
{
    return followingNow(new WeekReviewView(c.store, c.state.now(), parent), c.state);
}

QWidget* search(const OverlayContext& c, QWidget* parent)
{
    return followingNow(new WorklogSearchView(c.store, c.state.now(), parent), c.state);
}

// The push order is the precedence of the chain. With a pending change and a report both present,
// only the editor shows; the report is built once the change is gone. The z-index does not affect
// that choice; it only places the search among the chain: at 150 it stands above the editors at
// 100 and below the onboarding at 200.
std::vector<OverlayRow> buildRows()
{
    std::vector<OverlayRow> rows;
    rows.push_back({QStringLiteral("onboardingOverlay"), true, onboardingShown, noIdentity, 200, never, onboarding});
    // A pending change does not show the editor while quick capture is presented; in that time the
    // rows below get their turn.
    rows.push_back({QStringLiteral("entryEditorOverlay"), true,
                    [](const WorklogStore& s) {
                        return storePendingChanges(s).pendingChange() && !storeSheets(s).quickCapturePresented();
                    },
                    [](const WorklogStore& s) -> std::optional<QString> {
                        // Safe to dereference only because the identity is asked for after the
                        // condition held. A candidate with another id gives a new identity and so
                        // a newly built editor.
                        return uuidText(storePendingChanges(s).pendingChange()->candidate.id);
                    },
                    100, whileDataOperation, entryEditor});
    rows.push_back({QStringLiteral("bulkEntryOverlay"), true,
                    [](const WorklogStore& s) { return storeBulkEntry(s).bulkEntryDraft().has_value(); },
                    [](const WorklogStore& s) -> std::optional<QString> {
                        return uuidText(storeBulkEntry(s).bulkEntryDraft()->id);
                    },
                    100, whileDataOperation, bulkEntry});
    // Needs the block and its draft, since the block alone does not make the row hold. The
    // identity is the block's id, so expanding another block replaces the view.
    rows.push_back(
        {QStringLiteral("entryDetailView"), true,
         [](const WorklogStore& s) { return storeEditors(s).expandedBlock() && storeEditors(s).expandedDraft(); },
         [](const WorklogStore& s) -> std::optional<QString> { return uuidText(storeEditors(s).expandedBlock()->id); },
         90, whileDataOperation, entryDetail});
    rows.push_back({QStringLiteral("calendarReviewView"), true,
                    [](const WorklogStore& s) { return storeEditors(s).reviewIDs().has_value(); }, noIdentity, 80,
                    never, calendarReview});
    rows.push_back({QStringLiteral("reportOverlay"), true,
                    [](const WorklogStore& s) { return storeSheets(s).reportPresented(); }, noIdentity, 80, never,
                    report});
    rows.push_back({QStringLiteral("weekReviewOverlay"), true, weekReviewShown, noIdentity, 80, never, weekReview});
    // Outside the chain, so the search can stand beside any chain row and neither blocks one nor
    // is blocked.
    rows.push_back({QStringLiteral("searchOverlay"), false,
                    [](const WorklogStore& s) { return storeSheets(s).searchPresented(); }, noIdentity, 150, never,
                    search});
    return rows;
}

} // namespace

const std::vector<OverlayRow>& overlayRows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<OverlayRow> rows = buildRows();
    return rows;
}

// The index counts the whole table, including the rows outside the chain that are skipped here, so
// it can be used directly on `rows`.
std::optional<std::size_t> chainRowShown(const std::vector<OverlayRow>& rows, const WorklogStore& store)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].inChain && rows[i].condition(store))
            return i;
    }
    return std::nullopt;
}

// Asks the store directly and not the table, so a condition changed in a row must be considered
// here as well. The tests are broader in places: a pending change counts even while quick capture
// keeps the editor away, and an expanded block counts by its id alone, without a draft.
bool mainOverlayPresented(const WorklogStore& store)
{
    return onboardingShown(store) || storePendingChanges(store).pendingChange() ||
           storeBulkEntry(store).bulkEntryDraft() || storeEditors(store).expandedBlockID() ||
           storeEditors(store).reviewIDs() || storeSheets(store).searchPresented() ||
           storeSheets(store).reportPresented() || weekReviewShown(store);
}

} // namespace kavel
