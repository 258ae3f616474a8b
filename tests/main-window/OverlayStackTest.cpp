// The overlay table: one chain overlay by precedence, the search beside it, identities, focus.
#include "WindowFixture.h"

#include "main-window/OverlayStack.h"
#include "main-window/SectionContent.h"
#include "onboarding/model/OnboardingState.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreWeekReview.h"

#include "workflows/model/AIAvailability.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::at;
using test::block;
using test::today;

// Checks which overlays the window shows for a given store state, and when it builds, keeps or
// replaces their views. Four of the tests open the window with the application's rows but swap
// each view factory for a plain widget, so the rows' names and precedence stay real while the
// content is trivial. They change the store, call settle() and then look at the section content.
// The row table is also asked directly, without a window, and the last test uses the real report
// view.
class OverlayStackTest : public test::WindowFixture {
protected:
    // The application's rows, each given a plain view that takes the focus.
    std::vector<OverlayRow> rowsWithViews()
    {
        // A copy, so the factories replaced below stay within the test and the application's table
        // keeps its own.
        std::vector<OverlayRow> rows = overlayRows();
        for (OverlayRow& row : rows) {
            row.view = [this](const OverlayContext&, QWidget* parent) {
                ++built;
                auto* overlay = new QWidget(parent);
                auto* field = new QLineEdit(overlay);
                field->setObjectName(QStringLiteral("overlayField"));
                field->setFocus();
                return overlay;
            };
        }
        return rows;
    }
    // The shown overlays, bottom to top.
    QStringList shown() const
    {
        QStringList rowNames;
        for (const OverlayRow& row : overlayRows())
            rowNames << row.name;
        QStringList names;
        // Qt keeps child widgets in stacking order, the topmost last, so the names come out bottom
        // to top without sorting.
        for (QObject* child : view->sectionContent()->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget && rowNames.contains(widget->objectName()) && widget->isVisible())
                names << widget->objectName();
        }
        return names;
    }
    // Counts the views made by the replaced factories. A count tells a new view from a kept one
    // even if the new widget happens to get the old one's address.
    int built = 0;
};

TEST_F(OverlayStackTest, TheHighestRowOfTheChainIsTheOnlyOneShown)
{
    open(QSize(1280, 800), rowsWithViews());
    putBlocks(today, {block(1, 540, 600)});
    storeSheets(*store).setReportPresented(true);
    settle();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("reportOverlay")});
    storePendingChanges(*store).beginEntry(QStringLiteral("Draft"), 600, 660);
    // An empty list is enough to make the review row hold; only std::nullopt ends the review, as
    // further down.
    storeEditors(*store).setReviewIDs(std::vector<QUuid>{});
    settle();
    // Three states hold at this point, the report, the change and the review, and still just one
    // view is shown.
    EXPECT_EQ(shown(), QStringList{QStringLiteral("entryEditorOverlay")});
    // While quick capture edits the change the chain goes on to the next row that holds.
    storeSheets(*store).setQuickCapturePresented(true);
    settle();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("calendarReviewView")});
    EXPECT_TRUE(mainOverlayPresented(*store));
    storeSheets(*store).setQuickCapturePresented(false);
    // Only the change and the review are withdrawn. The report's state stayed set while it was
    // covered, so its row is the next to hold and it returns without being presented again.
    storePendingChanges(*store).cancelPendingChange();
    storeEditors(*store).setReviewIDs(std::nullopt);
    settle();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("reportOverlay")});
}

TEST_F(OverlayStackTest, TheSearchStandsBesideTheChainAboveAllButTheOnboarding)
{
    open(QSize(1280, 800), rowsWithViews());
    storeSheets(*store).setReportPresented(true);
    storeSheets(*store).setSearchPresented(true);
    settle();
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("reportOverlay"), QStringLiteral("searchOverlay")}));
    ASSERT_NE(storeIntroduction(*store).introduction(), nullptr);
    storeIntroduction(*store).introduction()->setIsPresented(true);
    settle();
    // The onboarding takes the report's place in the chain, while the search, which is no part of
    // the chain, stays and now lies beneath it.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("searchOverlay"), QStringLiteral("onboardingOverlay")}));
}

TEST_F(OverlayStackTest, AnotherCandidateBuildsTheEditorAnewAndTheSameKeepsIt)
{
    open(QSize(1280, 800), rowsWithViews());
    putBlocks(today, {block(1, 540, 600)});
    storePendingChanges(*store).beginEntry(QStringLiteral("Draft"), 600, 660);
    settle();
    QWidget* editor = view->sectionContent()->overlays()->viewOf(QStringLiteral("entryEditorOverlay"));
    ASSERT_NE(editor, nullptr);
    // A copy of the change with another title but otherwise the same candidate. The title must not
    // count towards the view's identity, or each typed letter that reaches the store would rebuild
    // the editor under the user's hands.
    PendingChange same = *storePendingChanges(*store).pendingChange();
    same.candidate.title = QStringLiteral("Draft, typed on");
    storePendingChanges(*store).setPendingChange(same);
    settle();
    EXPECT_EQ(view->sectionContent()->overlays()->viewOf(QStringLiteral("entryEditorOverlay")), editor);
    const int before = built;
    storePendingChanges(*store).cancelPendingChange();
    // There is no settle() between the cancelling and the new entry, so the exchange of one
    // candidate for another has to cost exactly one build.
    storePendingChanges(*store).beginEntry(QStringLiteral("Other"), 700, 760);
    settle();
    EXPECT_EQ(built, before + 1);
    // Disabled while a data operation runs; the report would stay enabled.
    storeDataOperations(*store).setDataOperationActive(true);
    settle();
    // Looked up afresh, because the pointer in editor belongs to the view that the second
    // candidate replaced.
    EXPECT_FALSE(view->sectionContent()->overlays()->viewOf(QStringLiteral("entryEditorOverlay"))->isEnabled());
    EXPECT_FALSE(view->sectionContent()->timelineLayer()->isEnabled());
}

TEST_F(OverlayStackTest, ClosingTheLastOverlayGivesTheFocusBack)
{
    open(QSize(1280, 800), rowsWithViews());
    QWidget* search = find(QStringLiteral("searchButton"));
    // QApplication reports a focus widget only within an active window; without this the assertion
    // below would fail before the overlay is even opened.
    view->activateWindow();
    search->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), search);
    storeSheets(*store).setReportPresented(true);
    settle();
    EXPECT_NE(QApplication::focusWidget(), search);
    storeSheets(*store).setReportPresented(false);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), search);
}

TEST_F(OverlayStackTest, TheApplicationsRowsFollowTheStoreStates)
{
    const std::vector<OverlayRow>& rows = overlayRows();
    const auto chain = [&]() -> QString {
        // chainRowShown gives an index into the rows it was handed, or nothing when no row holds;
        // the empty string stands for the latter.
        const std::optional<std::size_t> row = chainRowShown(rows, *store);
        return row ? rows[*row].name : QString();
    };
    EXPECT_EQ(chain(), QString());
    EXPECT_FALSE(mainOverlayPresented(*store));
    // An expanded block without its draft shows nothing but still counts as covered.
    putBlocks(today, {block(1, 540, 600)});
    storeEditors(*store).setExpandedBlockID(block(1, 540, 600).id);
    EXPECT_EQ(chain(), QString());
    EXPECT_TRUE(mainOverlayPresented(*store));
    storeEditors(*store).setExpandedBlockID(std::nullopt);
    // A week review off its own route is neither shown nor counted.
    storeNavigation(*store).setTimelineMode(TimelineMode::week);
    storeWeekReview(*store).openWeekReview();
    ASSERT_TRUE(storeWeekReview(*store).weekReviewSession().has_value());
    EXPECT_EQ(chain(), QStringLiteral("weekReviewOverlay"));
    // The session is a copy, so the changed route counts only once it is set back into the store.
    WeekReviewSession session = *storeWeekReview(*store).weekReviewSession();
    session.route = WeekReviewSession::Route::editor;
    storeWeekReview(*store).setWeekReviewSession(session);
    EXPECT_EQ(chain(), QString());
    EXPECT_FALSE(mainOverlayPresented(*store));
}

// Gives fixed answers. The hint "ready" is what the test later reads as the button's tooltip,
// which shows that the window passed this very object on to the report overlay.
class ReadyAI final : public AIAvailability {
public:
    bool canOpenFeatures() const override { return true; }
    bool busy() const override { return false; }
    QString availabilityHint() const override { return QStringLiteral("ready"); }
};

// The window hands its AI availability and the AI report's sheet on to the report overlay.
TEST_F(OverlayStackTest, TheReportOverlayGetsTheWindowsAIReport)
{
    // The first window refers to both locals, so they are declared before it, and a second window
    // takes its place before they go out of scope.
    ReadyAI ai;
    std::vector<Date> openedAt;
    ContentViewServices s = services();
    s.ai = &ai;
    s.aiReportView = [&openedAt](WorklogStore&, const WorklogReport&, Date now, QWidget* parent) {
        openedAt.push_back(now);
        return new QDialog(parent);
    };
    view = std::make_unique<ContentView>(*store, s);
    view->resize(1280, 800);
    view->show();
    storeSheets(*store).setReportPresented(true);
    settle();
    auto* button = find<QAbstractButton>(QStringLiteral("aiReportOpen"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->toolTip(), QStringLiteral("ready"));
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    // One click makes exactly one call, and the time handed over is the fixture's clock.
    EXPECT_EQ(openedAt, std::vector<Date>{fixture.clock});

    // A window without the AI report's sheet offers no button.
    storeSheets(*store).setReportPresented(false);
    open();
    storeSheets(*store).setReportPresented(true);
    settle();
    // The overlay is checked first, so that the missing button below cannot simply mean a missing
    // report.
    ASSERT_TRUE(showing(QStringLiteral("reportOverlay")));
    EXPECT_EQ(find(QStringLiteral("aiReportOpen")), nullptr);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
