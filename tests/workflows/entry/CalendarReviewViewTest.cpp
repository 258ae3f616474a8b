// The calendar review: one card per copy under review, each decision a store step of its own.
#include "EntryFixture.h"

#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreSelection.h"
#include "ui/controls/KavelIconButton.h"
#include "ui/controls/WorklogOverlay.h"
#include "workflows/entry/CalendarReviewView.h"
#include "workflows/entry/EntryDetailView.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::block;
using test::calendarCopy;
using test::numberedId;
using test::q;

// Drives the calendar review with clicks and keys on its real controls and reads each outcome back
// from the store, so that what the view shows and what is saved are checked against each other. A
// test fills the day with setToday() first and then calls open(), which hands the review's ids to
// the store and shows a view over them. Blocks go by small numbers: numberedId() turns one into
// the block's id, and card() turns the same number into the object name of a control on that
// block's card. The review counts as running as long as CalendarReviewView::shows() says so, even
// with no card left.
class CalendarReviewViewTest : public test::EntryFixture {
protected:
    // Leaves an earlier view in place: a test that opens more than once deletes the old one
    // itself, or two views with equally named controls would sit below the window.
    CalendarReviewView& open(std::vector<int> ids)
    {
        std::vector<QUuid> review;
        for (int n : ids)
            review.push_back(numberedId(n));
        storeEditors(*store).setReviewIDs(review);
        overlay = new CalendarReviewView(*store, &window);
        overlay->show();
        QCoreApplication::processEvents();
        return *overlay;
    }
    // Keeps the order of candidates() but lists a title only if its card is shown, so a candidate
    // without a visible card is missing here. Events are processed first to let the cards settle
    // after a click.
    QStringList cardTitles()
    {
        QCoreApplication::processEvents();
        QStringList titles;
        for (const TimeBlock& b : overlay->candidates()) {
            if (shown(q("calendarReviewCard-") + uuidText(b.id)))
                titles.append(text(q("calendarReviewTitle-") + uuidText(b.id)));
        }
        return titles;
    }
    QString card(const char* button, int n) const { return q(button) + uuidText(numberedId(n)); }
    // Looks in the store and not in the view; an empty result means the block is no longer on
    // today.
    std::optional<TimeBlock> stored(int n) const
    {
        for (const TimeBlock& b : storeDayQueries(*store).blocks(today())) {
            if (b.id == numberedId(n))
                return b;
        }
        return std::nullopt;
    }

    CalendarReviewView* overlay = nullptr;
};

TEST_F(CalendarReviewViewTest, EachDecisionRemovesItsCard)
{
    // Ends at minute 1440, the end of the day, which must read 24:00 and not 00:00.
    TimeBlock third = calendarCopy(3, 780, 1440);
    third.title = q("#[Client] offsite");
    setToday({calendarCopy(1, 540, 585), calendarCopy(2, 600, 690), third, block(4, 700, 720)});
    // A review id that is no calendar copy (any more) is not listed.
    open({1, 2, 3, 4});
    EXPECT_EQ(overlay->overlay()->plainTitle(), render(u"Kalendertermine prüfen"));
    EXPECT_EQ(cardTitles(), (QStringList{q("Block 1"), q("Block 2"), q("#Client offsite")}));
    // Minutes 540 to 585 are 09:00 to 09:45, so 45 minutes; the next card's 600 to 690 make 90,
    // which switches to the form with hours, 1 and 30.
    EXPECT_EQ(text(card("calendarReviewTimes-", 1)), q("09:00–09:45 · ") + render(u"%@ Min.", {q("45")}));
    EXPECT_EQ(text(card("calendarReviewTimes-", 2)), q("10:00–11:30 · ") + render(u"%@ h %@ Min.", {q("1"), q("30")}));
    // Eleven characters are just the range, two times of five and the dash; the duration after it
    // is not compared.
    EXPECT_EQ(text(card("calendarReviewTimes-", 3)).left(11), q("13:00–24:00"));
    EXPECT_FALSE(shown(q("calendarReviewDone")));
    picture(q("calendar-review"));

    const std::size_t steps = WorklogStoreProbe::undoStack(*store).size();
    // The second card is decided first, which shows that a button acts on its own block and not on
    // the first in the list.
    click(card("calendarReviewAccept-", 2));
    EXPECT_EQ(stored(2)->kind, BlockKind::logged);
    EXPECT_EQ(cardTitles(), (QStringList{q("Block 1"), q("#Client offsite")}));
    click(card("calendarReviewPause-", 1));
    EXPECT_EQ(stored(1)->kind, BlockKind::pause);
    EXPECT_EQ(WorklogStoreProbe::undoStack(*store).size(), steps + 2) << "one undo step each";
    click(card("calendarReviewRemove-", 3));
    EXPECT_FALSE(stored(3));
    EXPECT_FALSE(storeCalendarIntegration(*store).calendarSuppressions().empty())
        << "the import does not bring it back";
    EXPECT_TRUE(cardTitles().isEmpty());
    EXPECT_TRUE(shown(q("calendarReviewDone")));
    EXPECT_TRUE(CalendarReviewView::shows(*store)) << "the review stays until it is closed";
    click(q("calendarReviewFinish"));
    EXPECT_FALSE(CalendarReviewView::shows(*store));
}

// An invitation's title is someone else's text: an override in it, or in a reference of it, ends
// with it, and a control character in it leaves no box.
TEST_F(CalendarReviewViewTest, AnInvitationsTitleEndsWithItself)
{
    TimeBlock invitation = calendarCopy(1, 540, 585);
    // U+202E turns the direction of the text after it and stands inside the reference; U+0007 is a
    // control character. The expected text keeps the override but wraps both the reference and the
    // whole title in U+2068 and U+2069, whose closing mark ends its effect.
    invitation.title = QString::fromUtf16(u"@[\u202ETom] Rechnung\u0007 prüfen");
    setToday({invitation});
    open({1});
    QWidget* card = window.findChild<QWidget*>(q("calendarReviewCard-") + uuidText(numberedId(1)));
    ASSERT_NE(card, nullptr);
    // Joined without a separator, so the title is also found when it is drawn in several pieces.
    const QString drawn = test::drawnTextsWithin(*card).join(QString());
    EXPECT_TRUE(drawn.contains(QString::fromUtf16(u"\u2068\u2068@\u202ETom\u2069 Rechnung prüfen\u2069")))
        << drawn.toStdString();
    EXPECT_FALSE(drawn.contains(QChar(0x0007))) << drawn.toStdString();
    picture(q("calendar-review-direction-override-de"));
}

TEST_F(CalendarReviewViewTest, EditingEndsTheReviewAndOpensTheDetails)
{
    setToday({calendarCopy(1, 540, 600), calendarCopy(2, 600, 660)});
    open({1, 2});
    click(card("calendarReviewEdit-", 2));
    EXPECT_FALSE(CalendarReviewView::shows(*store));
    ASSERT_TRUE(EntryDetailView::shows(*store));
    EXPECT_EQ(storeEditors(*store).expandedBlock()->id, numberedId(2));
    // A second, temporary view over the same draft, made only to read its title.
    EXPECT_EQ(EntryDetailView(*store, &window).overlay()->plainTitle(), render(u"Kalendertermin · lokale Kopie"));
    EXPECT_EQ(stored(1)->kind, BlockKind::calendar) << "the other copy stays undecided";
}

TEST_F(CalendarReviewViewTest, ReturnEscapeAndTheCloseControlOnlyEndTheReview)
{
    setToday({calendarCopy(1, 540, 600)});
    // Every round starts the review anew, since the round before ended it, and deletes its view
    // before the next open().
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        open({1});
        if (way == 0)
            QTest::keyClick(overlay->overlay(), Qt::Key_Return);
        else if (way == 1)
            QTest::keyClick(overlay->overlay(), Qt::Key_Escape);
        else
            QTest::mouseClick(overlay->overlay()->closeButton(), Qt::LeftButton);
        EXPECT_FALSE(CalendarReviewView::shows(*store));
        // Still a calendar copy: Return does not accept the entry, and no way of closing decides
        // anything.
        EXPECT_EQ(stored(1)->kind, BlockKind::calendar);
        delete overlay;
    }
    // Another selected day: nothing of the review is on it.
    open({1});
    // The review's ids stay as they were set, but the candidates come from the selected day, so
    // none is left on the day before.
    storeSelection(*store).setSelectedDate(test::dayKey(test::today.addDays(-1)));
    EXPECT_TRUE(overlay->candidates().empty());
    EXPECT_TRUE(shown(q("calendarReviewDone")));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
