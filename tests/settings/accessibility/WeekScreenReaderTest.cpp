// The week timeline, the day timeline and the week close as a screen reader reads them over the
// accessibility bus, in German: every card is a button it can press and move the focus to, and
// nothing it reads is in English or holds the invisible isolate characters.
#include "store/EditingTestSupport.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreWeekDrafts.h"
#include "store/WorklogStoreWeekReview.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/SkeletonDateFormat.h"
#include "foundation/core/UuidText.h"
#include "foundation/l10n/AppLocalization.h"
#include "support/AccessibilityBus.h"
#include "support/TestSupport.h"
#include "support/XServerApplication.h"
#include "timeline/accessibility/PaintedPart.h"
#include "timeline/day/DayTimelineView.h"
#include "timeline/week/WeekEntryPopover.h"
#include "timeline/week/WeekLanes.h"
#include "timeline/week/WeekTimelineView.h"
#include "ui/controls/ControlAccessibility.h"
#include "workflows/review/WeekReviewView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Each case starts from the same store in week mode: three blocks two days ago, a calendar copy
// yesterday and nothing today. Cases that look at cards call showWeek() first, since card() and
// the focus checks go through `week`, which is null until then.
class WeekScreenReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (testDisplay().isEmpty())
            KAVEL_SKIP("no X server");
        installControlAccessibility();
        QString why;
        if (!reader().start(&why))
            KAVEL_SKIP(why.toStdString());
        // Minutes count from midnight, so 480 to 540 is 08:00–09:00. The first block has a tag in
        // brackets and no note: its card must drop the brackets and read the words for a missing
        // note, while the second has a note.
        TimeBlock bare = block(1, 480, 540);
        bare.title = QStringLiteral("Angebot #[Acme]");
        TimeBlock noted = block(2, 660, 720);
        noted.note = QStringLiteral("erledigt");
        TimeBlock planned = block(3, 840, 900, BlockKind::planned);
        TimeBlock copy = calendarCopy(4, 600, 630);
        store().setDays({{dayKey(today.addDays(-2)), {bare, noted, planned}}, {dayKey(today.addDays(-1)), {copy}}});
        storeNavigation(store()).setTimelineMode(TimelineMode::week);
    }
    void TearDown() override
    {
        // Also reached after a skipped SetUp, where both pointers are null and reset() does
        // nothing. The views refer to the store of `editing` and go before it.
        week.reset();
        day.reset();
    }

    static AccessibilityBus& reader() { return AccessibilityBus::shared(); }
    WorklogStore& store() { return *editing.store; }

    WeekTimelineView& showWeek()
    {
        week = std::make_unique<WeekTimelineView>(store());
        // The clock is fixed before the window shows: today's open slot ends at this 10:00, so
        // with the real time its name and length would change from run to run.
        week->setNow(at(today, 10));
        week->resize(1400, 900);
        week->show();
        // A widget gets the keyboard focus only inside the active window; without this the focus
        // checks on the lanes could not hold.
        QApplication::setActiveWindow(week.get());
        settle();
        return *week;
    }
    static void settle()
    {
        // One round of handled events can queue further work, such as a layout after a show.
        // Effects that take longer are waited for with qWaitFor instead.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // The bus path of a card of the lanes, by its identifier.
    QString card(const QString& identifier) const
    {
        const QString lanes = AccessibilityBus::path(week->lanes());
        const int count = reader().childCount(lanes);
        for (int i = 0; i < count; ++i) {
            const QString child = reader().child(lanes, i);
            // The last part of a bus path is read as the id under which this process registered
            // the accessible object: a path ending in /17 gives id 17. The look-up works because
            // the view lives in the same process as the test.
            if (QAccessible::accessibleInterface(child.section(u'/', -1).toUInt())->text(identifierText) == identifier)
                return child;
        }
        ADD_FAILURE() << "no card " << identifier.toStdString();
        return {};
    }
    static void picture(const char* name)
    {
        const QDir pictures(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
        ASSERT_TRUE(pictures.mkpath(QStringLiteral(".")));
        settle();
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(pictures.filePath(QString::fromLatin1(name))));
    }

    // Declared before the store and the views, so German is set before they are made and stays set
    // until they are gone.
    ScopedLanguage german{AppLanguage::de};
    EditingFixture editing;
    std::unique_ptr<WeekTimelineView> week;
    std::unique_ptr<DayTimelineView> day;
};

TEST_F(WeekScreenReaderTest, AWeekCardIsAButtonThatOpensItsEntryAndTakesTheFocus)
{
    showWeek();
    const TimeBlock bare = store().allDays().at(dayKey(today.addDays(-2))).front();
    const QString path = card(QStringLiteral("weekBlock-") + uuidText(bare.id));
    EXPECT_EQ(reader().roleName(path), QStringLiteral("push button"));
    EXPECT_EQ(reader().name(path), QStringLiteral("Angebot #Acme 08:00–09:00"));
    EXPECT_EQ(reader().description(path), l10n(u"No note yet"));
    // The order matters: doAction() below takes an index into this list, and 0 must be the press.
    EXPECT_EQ(reader().actions(path), (QStringList{QStringLiteral("Press"), QStringLiteral("SetFocus")}));
    EXPECT_TRUE(reader().has(path, AccessibilityBus::State::focusable));
    EXPECT_FALSE(reader().has(path, AccessibilityBus::State::focused));

    // The focus moves to the card, and the keyboard goes on from there.
    EXPECT_TRUE(reader().grabFocus(path));
    // The lanes are the widget that holds the Qt focus; which card has it is the lanes' own state,
    // read from focusedCard(). A call over the bus may take effect later than it returns, hence
    // the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return week->lanes()->hasFocus(); }, 5000));
    EXPECT_TRUE(reader().has(path, AccessibilityBus::State::focused));
    ASSERT_TRUE(week->lanes()->focusedCard());
    EXPECT_EQ(week->lanes()->focusedCard()->block->id, bare.id);

    // The press opens the entry at once, as a single click does once its wait is over.
    EXPECT_FALSE(storeWeekDrafts(store()).weekDraft());
    EXPECT_TRUE(reader().doAction(path, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return storeWeekDrafts(store()).weekDraft() != nullptr; }, 5000));
    // An original means that the draft edits the stored entry; a draft for a new one has none, as
    // the next case checks.
    ASSERT_TRUE(storeWeekDrafts(store()).weekDraft()->original());
    EXPECT_EQ(storeWeekDrafts(store()).weekDraft()->original()->id, bare.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return week->popover() && week->popover()->isVisible(); }, 5000));
    picture("week-card-opened-by-its-action.png");
}

TEST_F(WeekScreenReaderTest, AnOpenSlotsPressOffersItsEntry)
{
    showWeek();
    // Today (Wednesday) is open from 08:00 until now, 10:00.
    const QString path = card(QStringLiteral("weekGap-") + store().dateID(at(today, 0)) + QStringLiteral("-480"));
    // From minute 480 to now, minute 600: the name says 08:00–10:00 and the description gives the
    // length of 120 minutes.
    EXPECT_EQ(reader().name(path), l10n(u"Tätigkeit fehlt") + QStringLiteral(" 08:00–10:00"));
    EXPECT_EQ(reader().description(path), TimelineLogic::durationLabel(120));
    EXPECT_TRUE(reader().has(path, AccessibilityBus::State::focusable));
    // value(0) gives an empty string for an empty list, so a card without actions fails here
    // instead of reading past the end.
    ASSERT_EQ(reader().actions(path).value(0), QStringLiteral("Press"));
    EXPECT_TRUE(reader().doAction(path, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return storeWeekDrafts(store()).weekDraft() != nullptr; }, 5000));
    EXPECT_FALSE(storeWeekDrafts(store()).weekDraft()->original());
    EXPECT_EQ(storeWeekDrafts(store()).weekDraft()->initial().startMinute, 480);
}

// What a reader reads of the week and of a day, dumped whole: the status words are German.
TEST_F(WeekScreenReaderTest, ATreeDumpOfTheWeekAndTheDayHoldsNoEnglishStatusWord)
{
    showWeek();
    QStringList dump = reader().tree(AccessibilityBus::path(week.get()));
    week.reset();
    storeNavigation(store()).setTimelineMode(TimelineMode::day);
    storeSelection(store()).setSelectedDate(dayKey(today.addDays(-2)));
    day = std::make_unique<DayTimelineView>(store());
    day->setNow(at(today, 10));
    day->resize(1000, 900);
    day->show();
    settle();
    dump << reader().tree(AccessibilityBus::path(day.get()));
    // The two dumps are searched together, because the day shown has the planned block and one
    // without a note, while the calendar copy lies a day later and comes from the week.
    const QString all = dump.join(u'\n');
    for (const char* english : {"Calendar import", "Planned, not yet recorded", "No note yet"})
        EXPECT_FALSE(all.contains(QString::fromLatin1(english))) << english << " in\n" << all.toStdString();
    // The German words are there instead, for the planned block and the calendar copy.
    for (const char16_t* key : {u"Planned, not yet recorded", u"Calendar import", u"No note yet"})
        EXPECT_TRUE(all.contains(l10n(key))) << QString::fromUtf16(key).toStdString() << " in\n" << all.toStdString();
}

TEST_F(WeekScreenReaderTest, TheWeekCloseReadsTitlesWithoutIsolatesAndEachCompletionSaysItsDay)
{
    storeWeekReview(store()).openWeekReview();
    QWidget window;
    window.resize(900, 900);
    // Owned by `window`, which goes at the end of the body, while the fixture's store still
    // stands. No layout holds it, hence the size set by hand.
    auto* review = new WeekReviewView(store(), at(today, 10), &window);
    review->resize(window.size());
    window.show();
    QApplication::setActiveWindow(&window);
    settle();
    const QStringList dump = reader().tree(AccessibilityBus::path(&window));
    const QString all = dump.join(u'\n');
    // U+2066 to U+2069 are the Unicode marks that open and close a bidirectional isolate; they
    // show nothing but would stand in the text a reader gets.
    for (const QChar isolate : {QChar(0x2066), QChar(0x2067), QChar(0x2068), QChar(0x2069)})
        EXPECT_FALSE(all.contains(isolate)) << all.toStdString();
    // The planned block and the calendar copy stand there by their titles.
    EXPECT_TRUE(all.contains(QStringLiteral("'Block 3'"))) << all.toStdString();

    QStringList names;
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->objectName().startsWith(u"weekReviewGap-"))
            continue;
        const QString name = reader().name(AccessibilityBus::path(button));
        EXPECT_TRUE(name.startsWith(l10n(u"Ergänzen"))) << name.toStdString();
        names << name;
    }
    // With fewer than two names the uniqueness check below would prove nothing.
    ASSERT_GE(names.size(), 2);
    // No two say the same: each names the day and the time it completes.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << names.join(u'\n').toStdString();
    // Each day's quick fill-in says which day it fills.
    QStringList fills;
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->objectName().startsWith(u"weekReviewBulk-"))
            continue;
        // The prefix weekReviewBulk- is 15 characters long: weekReviewBulk-2026-03-02 leaves
        // 2026-03-02, the day in ISO form.
        const QDate filled = QDate::fromString(button->objectName().mid(15), Qt::ISODate);
        ASSERT_TRUE(filled.isValid()) << button->objectName().toStdString();
        const QString name = reader().name(AccessibilityBus::path(button));
        EXPECT_EQ(name, l10n(u"%@ · %@", {l10n(u"Tag schnell ausfüllen"),
                                          SkeletonDateFormat::format(dayKey(filled), u"EEEEdMMM", u"de",
                                                                     store().calendar().timeZone())}));
        fills << name;
    }
    ASSERT_GE(fills.size(), 2);
    EXPECT_EQ(QSet<QString>(fills.begin(), fills.end()).size(), fills.size()) << fills.join(u'\n').toStdString();
    picture("week-close-over-the-bus.png");
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
