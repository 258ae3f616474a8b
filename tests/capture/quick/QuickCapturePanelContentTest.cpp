/*
 * Drives the content of the quick capture panel through a real controller and store, with keys and
 * mouse events sent to its widgets. The fixture gives the controller a factory that builds the
 * content for the pending change, and wraps the closing callback so that a test can count how
 * often it ran. Each test shows the panel, acts on widgets found by object name, then checks the
 * panel, the store and the count. The AI state comes from flags in the fixture, which the content
 * reads through callbacks.
 */
#include "capture/quick/QuickCapturePanelContent.h"

#include "capture/CaptureTestSupport.h"
#include "capture/quick/QuickCaptureController.h"
#include "capture/range/QuickCaptureRangeView.h"
#include "reference-editor/ReferenceTextView.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSheets.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Controllers are locals of the tests, so they go before the fixture whose flags, counters and
// store their callbacks refer to.
class QuickCapturePanelContentTest : public ::testing::Test {
protected:
    CaptureFixture f;
    bool aiReady = false;
    bool aiBusy = false;
    int finished = 0;
    int entryViews = 0;
    // The callbacks read the flags when they are called, so changing aiReady or aiBusy shows on
    // the button only after refreshAI().
    QuickCaptureAI ai{[this] { return aiReady; }, [this] { return aiBusy; },
                      [] { return QStringLiteral("On this device"); },
                      [this](WorklogStore&, QWidget* parent) -> QWidget* {
                          ++entryViews;
                          auto* view = new QLabel(QStringLiteral("KI-Eingabe"), parent);
                          view->setObjectName(QStringLiteral("entryView"));
                          return view;
                      }};

    // No hot key object is passed, so the tests open the panel with show().
    std::unique_ptr<QuickCaptureController> controller()
    {
        return std::make_unique<QuickCaptureController>(
            *f.store, nullptr, false, [this] { return f.now(); }, nullptr, [] {},
            [this](WorklogStore& store, const PendingChange& change, std::function<void()> done) -> QWidget* {
                // Counts first and then passes control to the controller's own callback, so
                // finished tells a closing that went through the content.
                return new QuickCapturePanelContent(store, ai, change, [this, done] {
                    ++finished;
                    done();
                });
            });
    }

    // Searches below the current panel, so the panel must exist: after a save or a confirmed
    // Escape, panel() is null and this must not be called.
    template <typename T = QWidget>
    T* find(QuickCaptureController& c, const QString& name) { return child<T>(*c.panel(), name); }
};

TEST_F(QuickCapturePanelContentTest, SavingTheEntryFinishesAndClosesThePanel)
{
    auto c = controller();
    c->show();
    ASSERT_NE(c->panel(), nullptr);
    // Qt gives a widget the keyboard focus only in the active window, so this comes before
    // setFocus().
    QApplication::setActiveWindow(c->panel());
    auto* title = find<ReferenceTextView>(*c, QStringLiteral("newEntryTitle"));
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("Angebot schreiben"));
    // Copied by value before the click, because the proposal is needed for comparison after saving
    // has closed the panel.
    const TimeBlock candidate = storePendingChanges(*f.store).pendingChange()->candidate;
    QTest::mouseClick(find<QPushButton>(*c, QStringLiteral("confirmChange")), Qt::LeftButton);

    EXPECT_EQ(finished, 1);
    EXPECT_EQ(c->panel(), nullptr);
    EXPECT_FALSE(storeSheets(*f.store).quickCapturePresented());
    const std::vector<TimeBlock> stored = storeDayQueries(*f.store).blocks(dayKey(today));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].title, QStringLiteral("Angebot schreiben"));
    // Only the title was typed, so the stored entry must begin at the minute the store had
    // proposed.
    EXPECT_EQ(stored[0].startMinute, candidate.startMinute);
}

TEST_F(QuickCapturePanelContentTest, EscapeAsksBeforeDroppingATypedTitle)
{
    auto c = controller();
    c->show();
    QApplication::setActiveWindow(c->panel());
    auto* title = find<ReferenceTextView>(*c, QStringLiteral("newEntryTitle"));
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("Telefonat"));
    // One reply for each Escape below, used in order: the first keeps the panel open, the second
    // lets it close with nothing stored.
    f.answers = {KeepChangesAnswer::keepEditing, KeepChangesAnswer::discard};
    QTest::keyClick(title, Qt::Key_Escape);
    ASSERT_NE(c->panel(), nullptr);
    EXPECT_EQ(f.questions.size(), 1);
    QTest::keyClick(title, Qt::Key_Escape);
    EXPECT_EQ(c->panel(), nullptr);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(storeDayQueries(*f.store).blocks(dayKey(today)).empty());
}

TEST_F(QuickCapturePanelContentTest, EscapeInOpenSuggestionsClosesOnlyThem)
{
    auto c = controller();
    c->show();
    QApplication::setActiveWindow(c->panel());
    auto* title = find<ReferenceTextView>(*c, QStringLiteral("newEntryTitle"));
    title->setFocus();
    // The hash starts a tag, which opens the suggestions. The first Escape then belongs to them,
    // so no question is asked although the title already holds text.
    QTest::keyClicks(title, QStringLiteral("#an"));
    ASSERT_NE(title->suggestionPanel(), nullptr);
    QTest::keyClick(title, Qt::Key_Escape);
    EXPECT_EQ(title->suggestionPanel(), nullptr);
    ASSERT_NE(c->panel(), nullptr);
    EXPECT_TRUE(f.questions.isEmpty());
    c->cancel();
}

TEST_F(QuickCapturePanelContentTest, AIButtonFollowsTheControllerAndRangeBarTheFields)
{
    auto c = controller();
    c->show();
    auto* button = find<QPushButton>(*c, QStringLiteral("aiQuickCaptureOpen"));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->toolTip(), QStringLiteral("On this device"));
    auto* content = c->panel()->findChild<QuickCapturePanelContent*>();
    // Ready but busy: the button needs both a ready AI and an idle one, so it has to stay disabled
    // here.
    aiReady = true;
    aiBusy = true;
    content->refreshAI();
    EXPECT_FALSE(button->isEnabled());
    aiBusy = false;
    content->refreshAI();
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(storeSheets(*f.store).aiEntriesPresented());
    // The panel presents the entry window in a sheet of its own; closing the sheet lowers the flag.
    auto* sheet = c->panel()->findChild<QDialog*>(QStringLiteral("aiEntrySheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(entryViews, 1);
    EXPECT_NE(sheet->findChild<QLabel*>(QStringLiteral("entryView")), nullptr);
    sheet->reject();
    EXPECT_FALSE(storeSheets(*f.store).aiEntriesPresented());

    // The store proposes 09:30-10:00 at 10:00 on an empty day; dragging the bar moves both fields.
    QuickCaptureRangeView* bar = content->rangeBar();
    ASSERT_NE(bar, nullptr);
    auto* start = find<QLineEdit>(*c, QStringLiteral("startTimeField"));
    auto* end = find<QLineEdit>(*c, QStringLiteral("endTimeField"));
    EXPECT_EQ(start->text(), QStringLiteral("09:30"));
    ASSERT_TRUE(bar->range());
    QWidget* middle = bar->part(QuickCaptureLogic::Edge::move);
    // Converts minutes to pixels from the track's real width, so the drag means 15 minutes
    // whatever size the panel has. The fraction int() cuts off is less than a pixel, and the bar's
    // five-minute steps absorb it.
    const double pointsPerMinute = double(middle->parentWidget()->width()) / double(bar->visibleWindow().length());
    const int dx = int(15 * pointsPerMinute);
    const QPoint from = middle->rect().center();
    QTest::mousePress(middle, Qt::LeftButton, {}, from);
    QTest::mouseMove(middle, from + QPoint(dx, 0));
    QTest::mouseRelease(middle, Qt::LeftButton, {}, from + QPoint(dx, 0));
    EXPECT_EQ(start->text(), QStringLiteral("09:45"));
    EXPECT_EQ(end->text(), QStringLiteral("10:15"));

    // Typing in the fields moves the bar.
    end->selectAll();
    QTest::keyClicks(end, QStringLiteral("11:00"));
    // Minutes since midnight: the dragged start 09:45 is 9 * 60 + 45 = 585, and the typed end
    // 11:00 is 660.
    EXPECT_EQ(bar->range(), (MinuteRange{585, 660}));
    c->cancel();
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
