/*
 * Opens the bulk entry sheet on a prepared day, works it through key presses and clicks, and
 * checks both what the labels show and what the store holds afterwards. The fixture's open() sets
 * the blocks, has the store make a draft from the day's gaps, and builds the overlay from that
 * draft, in this order. Widgets are found by object name with a row key at the end, such as
 * missing-480 for the gap starting at minute 480. Typing changes the draft, applying writes blocks
 * and ends the draft, and Escape ends it without writing. A last test checks the sheet's size
 * figures without any widget.
 */
#include "capture/bulk/BulkEntryView.h"

#include "capture/CaptureTestSupport.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "reference-editor/ReferenceTextView.h"
#include "store/WorklogStoreBulkEntry.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreUndo.h"
#include "support/TestSupport.h"
#include "ui/controls/WorklogOverlay.h"
#include "ui/palette/Palette.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

class BulkEntryViewTest : public ::testing::Test {
protected:
    // Members are built in this order, so the language is set before the store and the widgets
    // exist.
    ScopedLanguage de{AppLanguage::de};
    CaptureFixture f;
    // Declared after the fixture and therefore destroyed before it: the host and its child widgets
    // are gone while the store they refer to still lives.
    QWidget host;
    WorklogOverlay* overlay = nullptr;
    const Date yesterday = dayKey(today.addDays(-1));

    // Yesterday, 08:00-17:00: four stretches open around three entries, unless blocks are given.
    void open(std::vector<TimeBlock> blocks = {block(1, 540, 600), block(2, 660, 720), block(3, 780, 840)})
    {
        // The edit has to come before openBulkEntry, because the rows come from the gaps between
        // these blocks. The defaults leave 480-540, 600-660, 720-780 and 840-1020 open.
        editDay(*f.store, yesterday, [&](std::vector<TimeBlock>& b) { b = std::move(blocks); });
        storeSelection(*f.store).setSelectedDate(yesterday);
        storeBulkEntry(*f.store).openBulkEntry(f.now());
        // A failed ASSERT leaves open() here, before the draft is dereferenced for the overlay.
        ASSERT_TRUE(storeBulkEntry(*f.store).bulkEntryDraft());
        host.resize(900, 800);
        overlay = BulkEntryView::makeOverlay(*f.store, *storeBulkEntry(*f.store).bulkEntryDraft(), &host);
        showActive(host);
        // The first title editor asks for the focus once it is in the window.
        QCoreApplication::processEvents();
    }

    // A missing child is recorded as a test failure. Where a widget is expected to be absent, call
    // host.findChild directly instead.
    template <typename T = QWidget>
    T* find(const QString& name) { return child<T>(host, name); }
    QString text(const QString& name) { return find<QLabel>(name)->text(); }
    ReferenceTextView* title(const QString& field) { return find<ReferenceTextView>(QStringLiteral("bulkTitle-") + field); }
    // This shortcut reaches the apply step even while the apply button is disabled, which is how
    // the tests below provoke a refusal.
    void commandReturn(QWidget* w) { QTest::keyClick(w, Qt::Key_Return, Qt::ControlModifier); }
};

TEST_F(BulkEntryViewTest, FillsADayOfFourGapsInOneUndoStep)
{
    open();
    const std::vector<TimeBlock> before = storeDayQueries(*f.store).blocks(yesterday);
    EXPECT_EQ(storeBulkEntry(*f.store).bulkEntryDraft()->rows.size(), 4u);
    EXPECT_EQ(overlay->plainTitle(), l10n(u"Schnell ausf\u00fcllen \u00b7 ") + QStringLiteral("3. M\u00e4rz"));
    EXPECT_EQ(QApplication::focusWidget(), title(QStringLiteral("missing-480")));
    EXPECT_EQ(text(QStringLiteral("bulkState-missing-480")), l10n(u"Bleibt offen"));
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("bulkEntryApply"))->isEnabled());

    QTest::keyClicks(title(QStringLiteral("missing-480")), QStringLiteral("Posteingang"));
    EXPECT_EQ(text(QStringLiteral("bulkState-missing-480")), l10n(u"Wird \u00fcbernommen"));
    EXPECT_EQ(text(QStringLiteral("bulkEntryCount")), l10n(u"%@ von %@ Zeilen ge\u00e4ndert", {QStringLiteral("1"), QStringLiteral("4")}));
    // Another row gets new times only: it will be called "Tätigkeit".
    auto* end = find<QLineEdit>(QStringLiteral("bulkEnd-missing-840"));
    // Selecting first makes the typed time replace the old one instead of being added to it.
    end->selectAll();
    QTest::keyClicks(end, QStringLiteral("16:00"));
    // The row now runs from 840 to 960, hence 120 minutes.
    EXPECT_EQ(text(QStringLiteral("bulkDuration-missing-840")), TimelineLogic::durationLabel(120));
    auto* apply = find<QPushButton>(QStringLiteral("bulkEntryApply"));
    ASSERT_TRUE(apply->isEnabled());
    EXPECT_EQ(apply->text(), l10n(u"Ge\u00e4nderte \u00fcbernehmen"));
    QTest::mouseClick(apply, Qt::LeftButton);

    EXPECT_FALSE(storeBulkEntry(*f.store).bulkEntryDraft());
    const std::vector<TimeBlock> after = storeDayQueries(*f.store).blocks(yesterday);
    // Three entries from before plus the two changed rows; the two untouched gaps add nothing.
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(after[0].title, QStringLiteral("Posteingang"));
    EXPECT_EQ(after[0].startMinute, 480);
    // Index 4 is the last block by start time: 480, 540, 660, 780, 840.
    EXPECT_EQ(after[4].title, l10n(u"T\u00e4tigkeit"));
    EXPECT_EQ(after[4].endMinute, 960);
    // A single undo has to take back both new entries. If each row were its own step, one of them
    // would still be there.
    storeUndo(*f.store).undoLastTimeChange();
    EXPECT_EQ(storeDayQueries(*f.store).blocks(yesterday), before);
}

TEST_F(BulkEntryViewTest, InvalidTimesAndRefusalsShowUntilTheNextChange)
{
    open();
    // Nothing changed: the store says so.
    commandReturn(title(QStringLiteral("missing-480")));
    EXPECT_EQ(text(QStringLiteral("bulkEntryError")), l10n(u"Noch keine Zeile ge\u00e4ndert."));

    auto* start = find<QLineEdit>(QStringLiteral("bulkStart-missing-600"));
    start->selectAll();
    // 75 is no valid minute, so the row has a text but no usable time.
    QTest::keyClicks(start, QStringLiteral("9:75"));
    // Looked up directly because the label must be gone, and the fixture's lookup would count that
    // as a failure.
    EXPECT_EQ(host.findChild<QLabel*>(QStringLiteral("bulkEntryError")), nullptr) << "a change clears the refusal";
    EXPECT_EQ(text(QStringLiteral("bulkState-missing-600")), l10n(u"Zeit pr\u00fcfen"));
    EXPECT_EQ(text(QStringLiteral("bulkValidation-missing-600")), l10n(u"Bitte g\u00fcltige Zeiten als HH:MM eingeben."));
    EXPECT_EQ(text(QStringLiteral("bulkDuration-missing-600")), QStringLiteral("\u2013"));
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("bulkEntryApply"))->isEnabled());

    // The shortcut comes from a different row than the faulty one: one invalid row holds back the
    // whole sheet.
    commandReturn(title(QStringLiteral("missing-480")));
    EXPECT_EQ(text(QStringLiteral("bulkEntryError")),
              l10n(u"Bitte die markierten Zeiten korrigieren. Es wurde noch nichts \u00fcbernommen."));
    ASSERT_TRUE(storeBulkEntry(*f.store).bulkEntryDraft()) << "everything typed survives";
    // Row 1 is the second gap, 600-660. The draft keeps the raw text, not a parsed time, so the
    // user can go on correcting it.
    EXPECT_EQ(storeBulkEntry(*f.store).bulkEntryDraft()->rows[1].start, QStringLiteral("9:75"));

    // A data operation holds the sheet still.
    storeDataOperations(*f.store).setDataOperationActive(true);
    EXPECT_FALSE(find(QStringLiteral("bulkEntryWindow"))->isEnabled());
    storeDataOperations(*f.store).setDataOperationActive(false);
    EXPECT_TRUE(find(QStringLiteral("bulkEntryWindow"))->isEnabled());

    // Escape discards without asking; the log is as it was.
    const std::vector<TimeBlock> before = storeDayQueries(*f.store).blocks(yesterday);
    // Sent while the row still holds the invalid time, so discarding doesn't depend on valid
    // input.
    QTest::keyClick(start, Qt::Key_Escape);
    EXPECT_FALSE(storeBulkEntry(*f.store).bulkEntryDraft());
    EXPECT_FALSE(storeBulkEntry(*f.store).bulkEntryError());
    EXPECT_EQ(storeDayQueries(*f.store).blocks(yesterday), before);
    EXPECT_TRUE(f.questions.isEmpty());
}

TEST_F(BulkEntryViewTest, OverlappingRowsAndConfirmedCopies)
{
    open({block(1, 540, 600), calendarCopy(2, 720, 780)});
    // Two changed rows that overlap each other list each other.
    QTest::keyClicks(title(QStringLiteral("missing-480")), QStringLiteral("Lesen"));
    auto* end = find<QLineEdit>(QStringLiteral("bulkEnd-missing-480"));
    end->selectAll();
    // 10:30 is minute 630, so this row reaches 30 minutes into the one starting at 600. It also
    // runs across the recorded entry 540-600, which is why the other row is checked for the name
    // "Lesen" as well.
    QTest::keyClicks(end, QStringLiteral("10:30"));
    QTest::keyClicks(title(QStringLiteral("missing-600")), QStringLiteral("Schreiben"));
    EXPECT_FALSE(text(QStringLiteral("bulkOverlaps-missing-480")).isEmpty());
    EXPECT_TRUE(text(QStringLiteral("bulkOverlaps-missing-600")).contains(QStringLiteral("Lesen")));
    // An overlap doesn't block applying; the button only says what will happen.
    EXPECT_EQ(find<QPushButton>(QStringLiteral("bulkEntryApply"))->text(),
              l10n(u"Mit \u00dcberschneidungen \u00fcbernehmen"));

    // Only a calendar row has the switch; ticking it alone takes the copy over.
    const QString copy = QStringLiteral("calendar-") + uuidText(numberedId(2));
    EXPECT_EQ(host.findChild<QCheckBox*>(QStringLiteral("bulkConfirm-missing-480")), nullptr);
    // Clicks near the top left corner, on the box itself. The default would be the widget's
    // centre, which can miss the clickable part of a wide check box.
    QTest::mouseClick(find<QCheckBox>(QStringLiteral("bulkConfirm-") + copy), Qt::LeftButton,
                      {}, QPoint(4, 4));
    EXPECT_EQ(text(QStringLiteral("bulkState-") + copy), l10n(u"Wird \u00fcbernommen"));
}

TEST_F(BulkEntryViewTest, TextsFollowTheDarkLookTheSheetIsShownIn)
{
    // Set before open(), so the sheet is built and shown under the dark palette.
    host.setPalette(Palette::qtPalette(AppearanceLook::dark));
    open({block(1, 540, 600), calendarCopy(2, 720, 780)});
    // Finds a label by its shown text and returns the first match, so each text asked for should
    // occur just once in the sheet.
    const auto colourOf = [this](const QString& text) {
        for (QLabel* label : host.findChildren<QLabel*>()) {
            if (label->text() == text)
                return label->palette().color(QPalette::WindowText);
        }
        // A lambda that returns a value can't use a fatal ASSERT. The failure is recorded and the
        // invalid colour returned.
        ADD_FAILURE() << text.toStdString();
        return QColor();
    };
    EXPECT_EQ(colourOf(l10n(u"Offene Zeiten erg\u00e4nzen")), Palette::ink.resolve(AppearanceLook::dark));
    EXPECT_EQ(colourOf(l10n(u"Ge\u00e4nderte Zeilen und ausdr\u00fccklich best\u00e4tigte Termine werden "
                            u"\u00fcbernommen. Alles andere bleibt offen.")),
              Palette::muted.resolve(AppearanceLook::dark));
    EXPECT_EQ(colourOf(l10n(u"Kalendertermin")), Palette::muted.resolve(AppearanceLook::dark));
    // The copy's title and note are typed on the dark card: light text, not the light look's ink.
    const QString copy = QStringLiteral("calendar-") + uuidText(numberedId(2));
    for (const QString& editor : QStringList{QStringLiteral("bulkTitle-") + copy, QStringLiteral("bulkNote-") + copy}) {
        SCOPED_TRACE(editor.toStdString());
        // Lightness runs from 0 to 255, so above 200 is clearly light without fixing an exact
        // colour.
        EXPECT_GT(find<ReferenceTextView>(editor)->palette().color(QPalette::Text).lightness(), 200);
    }
}

TEST(BulkEntrySheetSize, FollowsTheOfferedSpace)
{
    // A width of 700 gives 660, while 1200 gives only 780: the sheet doesn't keep growing with the
    // space. The list height falls from 450 to 180 as the height goes from 800 to 400.
    EXPECT_EQ(BulkEntryView::sheetWidth({700, 800}), 660);
    EXPECT_EQ(BulkEntryView::rowListHeight({700, 800}), 450);
    EXPECT_EQ(BulkEntryView::sheetWidth({1200, 400}), 780);
    EXPECT_EQ(BulkEntryView::rowListHeight({1200, 400}), 180);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
