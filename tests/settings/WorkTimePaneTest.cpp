// The work-time pane: the choices its pickers offer (the edge cases as one table), what each
// control sends to the store from the "Gültig ab" day, and what a picker shows for a stored
// value that is none of its choices.
#include "SettingsFixture.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "settings/NumberPicker.h"
#include "settings/WeekdayButton.h"
#include "settings/WorkTimeChoices.h"
#include "store/WorklogStoreSchedules.h"
#include "ui/controls/ControlAccessibility.h"

#include <QAccessible>
#include <QDateEdit>
#include <QLabel>
#include <QRegularExpression>
#include <QStandardItemModel>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::at;
using test::today;

// The minutes of the day from one bound to the other, both included when a step lands on them. The
// steps count from the lower bound and not from midnight: grid(515, 1430) gives 515, 530 and so on
// up to 1430.
std::vector<std::int64_t> grid(std::int64_t from, std::int64_t to, std::int64_t step = 15)
{
    std::vector<std::int64_t> out;
    for (std::int64_t m = from; m <= to; m += step)
        out.push_back(m);
    return out;
}

// Puts one value into its sorted place; the list has to be ascending already. 485 put into the
// quarter hours lands between 480 and 495.
std::vector<std::int64_t> with(std::vector<std::int64_t> values, std::int64_t extra)
{
    values.insert(std::upper_bound(values.begin(), values.end(), extra), extra);
    return values;
}

TEST(WorkTimeChoices, TheShownWindowAndThePickerChoicesFollowTheirRules)
{
    // Minutes since midnight: 08:00 to 17:00.
    const WorkWindow office{480, 1020};
    // A start may be as late as 30 minutes before the end, and an end as early as 30 minutes after
    // the start. For 480 to 1020 the starts therefore run to 990, and the ends from 510 up to
    // 1440, which is midnight.
    const struct {
        const char* name;
        std::map<std::int64_t, WorkWindow> windows;
        WorkWindow selected;
        // The steps of the starts count from midnight, so a selected start of 485 has to be added
        // as an extra entry.
        std::vector<std::int64_t> starts;
        // The steps of the ends count from the start plus 30. With a start of 485 they go from 515
        // to 1430, since 1445 would lie past midnight, and the selected 1020 has to be added
        // between 1010 and 1025.
        std::vector<std::int64_t> ends;
    } cases[] = {
        {"the default plan", {{2, office}, {3, office}}, office, grid(0, 990), grid(510, 1440)},
        {"a start off the grid", {{2, {485, 1020}}}, {485, 1020}, with(grid(0, 990), 485), with(grid(515, 1430), 1020)},
        {"Monday free: the lowest weekday, Sunday first", {{1, {600, 900}}, {3, office}}, {600, 900}, grid(0, 870),
         grid(630, 1440)},
        {"no working weekday: the fallback core hours", {}, {420, 960}, grid(0, 930), grid(450, 1440)},
        {"a window to midnight", {{2, {0, 1440}}}, {0, 1440}, grid(0, 1410), grid(30, 1440)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 420 and 960 are the fallback hours and only show in the case without any window. In the
        // case without Monday, weekday 1 is lower than 3, so 600 to 900 is chosen.
        const WorkWindow selected = WorkTimeChoices::selectedWindow({Date::distantPast(), c.windows}, 420, 960);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(WorkTimeChoices::startOptions(selected), c.starts);
        EXPECT_EQ(WorkTimeChoices::endOptions(selected), c.ends);
    }
    // A weekday's or a single day's picker offers the grid alone, never its off-grid value.
    EXPECT_EQ(WorkTimeChoices::startGrid({490, 960}), grid(0, 930));
    // The first end is 490 plus 30. The last is 1435, because the next step would be 1450 and a
    // day has 1440 minutes. The window's own end of 960 is not on these steps and is not offered.
    EXPECT_EQ(WorkTimeChoices::endGrid({490, 960}), grid(520, 1435));
    // A core start pushes the end out, a core end pulls the start in; windows keep 30 minutes.
    EXPECT_EQ(WorkTimeChoices::pushedEnd(office, 540), (WorkWindow{540, 1020}));
    // 1005 plus 30 is 1035, past the old end of 1020, so the end moves. With 540 above there is
    // room enough and the end stays.
    EXPECT_EQ(WorkTimeChoices::pushedEnd(office, 1005), (WorkWindow{1005, 1035}));
    EXPECT_EQ(WorkTimeChoices::pulledStart(office, 600), (WorkWindow{480, 600}));
    EXPECT_EQ(WorkTimeChoices::pulledStart(office, 495), (WorkWindow{465, 495}));
    // Here the picked value gives way and the other bound stays: 1010 is held back to 1020 minus
    // 30, which is 990. The next line is its mirror, where 490 is raised to 480 plus 30.
    EXPECT_EQ(WorkTimeChoices::limitedStart(office, 1010), (WorkWindow{990, 1020}));
    EXPECT_EQ(WorkTimeChoices::raisedEnd(office, 490), (WorkWindow{480, 510}));
}

// Opens the work-time pane for each test and works its pickers and buttons as a user would. What a
// control wrote is read back from the store for a particular day, mostly today, the day before and
// a day with a plan of its own. Minutes count from midnight, and weekdays from 1 for Sunday to 7
// for Saturday.
class WorkTimePaneTest : public test::SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        open(SettingsPane::workTime);
    }
    NumberPicker* picker(const QString& name) const { return find<NumberPicker>(name); }
    // The plan in force on that day, asked for at noon so that the moment lies well inside the
    // day.
    EffectiveWorkSchedule plan(QDate day) const { return storeSchedules(*store).schedule(at(day, 12)); }
    void chooseDay(const QString& field, QDate day)
    {
        auto* edit = find<QDateEdit>(field);
        ASSERT_NE(edit, nullptr);
        // Sets the date directly, without typing; settle() then gives the pane time to show the
        // plan of the new day. A failed ASSERT above only ends this helper.
        edit->setDate(day);
        settle();
    }
};

TEST_F(WorkTimePaneTest, TheCoreHoursAndTheSummaryShowThePlanAndAPickSendsAWindowOfAtLeast30Minutes)
{
    EXPECT_EQ(picker(QStringLiteral("coreStartPicker"))->currentText(), QStringLiteral("08:00"));
    EXPECT_EQ(picker(QStringLiteral("coreEndPicker"))->currentText(), QStringLiteral("17:00"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("coreTimeRange"))->text(), QStringLiteral("08:00\u201317:00"));
    // 1020 minus 480 is 540 minutes. The label is built from the same two functions the check
    // uses, so the test does not depend on the language.
    EXPECT_EQ(find<QLabel>(QStringLiteral("coreTimeLength"))->text(), l10n(u"%@ Kernarbeitszeit", {TimelineLogic::durationLabel(540)}));
    // The last end is 1440, written as 24:00 and not as 00:00 of the next day.
    EXPECT_EQ(picker(QStringLiteral("coreEndPicker"))->itemText(picker(QStringLiteral("coreEndPicker"))->count() - 1),
              QStringLiteral("24:00"));

    pick(picker(QStringLiteral("coreStartPicker")), 540);
    // One pick is checked on Monday and the next on Friday, since the core hours go to all the
    // working weekdays and not to a single one.
    EXPECT_EQ(plan(today).windowsByWeekday.at(2), (WorkWindow{540, 1020}));
    pick(picker(QStringLiteral("coreEndPicker")), 600);
    EXPECT_EQ(plan(today).windowsByWeekday.at(6), (WorkWindow{540, 600}));
    // The pickers follow the stored plan at once.
    EXPECT_EQ(picker(QStringLiteral("coreEndPicker"))->currentText(), QStringLiteral("10:00"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("coreTimeRange"))->text(), QStringLiteral("09:00\u201310:00"));
    // Earlier days keep their plan.
    EXPECT_EQ(plan(today.addDays(-1)).windowsByWeekday.at(2), (WorkWindow{480, 1020}));
}

// Qt's combo box on Linux speaks its value as its name: each time picker is labelled by the
// label beside it, which a screen reader reads with it.
TEST_F(WorkTimePaneTest, EveryTimePickerIsLabelledByTheLabelBesideIt)
{
    // The core pickers and those of one weekday, Monday, stand for the two places where a start
    // and an end picker are side by side.
    for (const char* object : {"coreStartPicker", "coreEndPicker", "weekdayStart-2", "weekdayEnd-2"}) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(picker(QString::fromLatin1(object)));
        ASSERT_NE(iface, nullptr) << object;
        const auto labels = iface->relations(QAccessible::Label);
        // Exactly one label: with none, a screen reader would speak just the time, without saying
        // whether it is the start or the end.
        ASSERT_EQ(labels.size(), 1) << object;
        const QString label = labels.front().first->text(QAccessible::Name);
        EXPECT_TRUE(label == l10n(u"Beginn") || label == l10n(u"Ende")) << object << ": " << label.toStdString();
    }
}

TEST_F(WorkTimePaneTest, AnEditFromAnEarlierDayAppliesUpToTheNextPlanAndTwoEditsOfOneDayLeaveOnePlan)
{
    // A plan already stored for a week from now is the limit that the edit made further down must
    // not cross.
    storeSchedules(*store).setCoreHours(600, 960, at(today.addDays(7), 12));
    chooseDay(QStringLiteral("scheduleEffectiveDate"), today.addDays(-7));
    // The pickers show the plan in force on the chosen day, a week ago, and not the later one that
    // starts at 10:00.
    EXPECT_EQ(picker(QStringLiteral("coreStartPicker"))->currentText(), QStringLiteral("08:00"));
    pick(picker(QStringLiteral("coreStartPicker")), 450);
    pick(picker(QStringLiteral("coreStartPicker")), 465);
    // Three days around the edit: today has the second pick of 465, the day a week ahead keeps its
    // own plan, and the day before the chosen one keeps the old hours.
    EXPECT_EQ(plan(today).windowsByWeekday.at(3), (WorkWindow{465, 1020}));
    EXPECT_EQ(plan(today.addDays(7)).windowsByWeekday.at(3), (WorkWindow{600, 960}));
    EXPECT_EQ(plan(today.addDays(-8)).windowsByWeekday.at(3), (WorkWindow{480, 1020}));
    // Counts the plans that start on the chosen day. The second pick has to replace the first, so
    // two entries for one day would be an error even if the plan in force came out right.
    std::size_t fromThatDay = 0;
    for (const EffectiveWorkSchedule& s : storeSchedules(*store).workSchedules())
        fromThatDay += s.effectiveFrom == test::dayKey(today.addDays(-7)) ? 1 : 0;
    EXPECT_EQ(fromThatDay, 1u);
}

TEST_F(WorkTimePaneTest, AYearTypedIntoTheDayIsKeptWhileThePlanChangesBetweenTheKeys)
{
    auto* edit = find<QDateEdit>(QStringLiteral("scheduleEffectiveDate"));
    ASSERT_NE(edit, nullptr);
    edit->setFocus(Qt::MouseFocusReason);
    // Only the year is typed, so the month and the day have to stay those of today.
    edit->setSelectedSection(QDateTimeEdit::YearSection);
    int n = 0;
    for (QChar key : QStringLiteral("2020")) {
        QTest::keyClick(edit, key.toLatin1());
        // The store's plan changes (another window saving it): the pane renders again.
        storeSchedules(*store).setCoreHours(480 + 15 * ++n, 1020, at(today.addDays(30), 12));
        settle();
    }
    // If a rendering wrote the day in use back into the field between two keys, the half-typed
    // year would be lost and another date would stand here.
    EXPECT_EQ(edit->date(), QDate(2020, 3, 4)) << edit->text().toStdString();
    // The day typed is the one the plan is edited from (a Wednesday, as today is).
    pick(picker(QStringLiteral("coreStartPicker")), 450);
    EXPECT_EQ(plan(QDate(2020, 3, 4)).windowsByWeekday.at(3), (WorkWindow{450, 1020}));
}

// A day written into the single day's field by assistive technology is the day its buttons act on,
// and the field shows it: a day that does not exist leaves the one in use standing.
TEST_F(WorkTimePaneTest, TheSingleDaysButtonsActOnTheDayItsFieldShowsAfterAWrite)
{
    // Called before the field's accessible interface is asked for, so that what it installs is in
    // place for that query.
    installControlAccessibility();
    auto* edit = find<QDateEdit>(QStringLiteral("scheduleExceptionDate"));
    ASSERT_NE(edit, nullptr);
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(edit);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->editableTextInterface(), nullptr);
    // Replaces the whole text in one go, from position 0 to its full length, and not key by key as
    // typing would.
    const auto write = [&](const QString& text) {
        field->editableTextInterface()->replaceText(0, field->textInterface()->characterCount(), text);
        settle();
    };
    // A day, month and year in the field's own order and separators.
    const auto written = [&](const QString& day, const QString& month, const QString& year) {
        QString text = edit->displayFormat();
        text.replace(QRegularExpression(QStringLiteral("d+")), QStringLiteral("<d>"));
        text.replace(QRegularExpression(QStringLiteral("M+")), QStringLiteral("<M>"));
        text.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("<y>"));
        return text.replace(QStringLiteral("<d>"), day).replace(QStringLiteral("<M>"), month).replace(QStringLiteral("<y>"), year);
    };
    const QDate march(2027, 3, 15);
    write(written(QStringLiteral("15"), QStringLiteral("03"), QStringLiteral("2027")));
    EXPECT_EQ(edit->date(), march);
    // Kept as the reference for the refused texts: the field has to return to exactly this text
    // and not merely keep its date.
    const QString shown = edit->text();
    // Three kinds of refusal: a day the calendar does not have, text that is no date, and a date
    // without its year.
    for (const QString& refused : {written(QStringLiteral("31"), QStringLiteral("02"), QStringLiteral("2027")),
                                   QStringLiteral("abc"), written(QStringLiteral("15"), QStringLiteral("03"), QString())}) {
        SCOPED_TRACE(refused.toStdString());
        write(refused);
        EXPECT_EQ(edit->text(), shown);
        EXPECT_EQ(edit->date(), march);
    }
    click(QStringLiteral("exceptionDayOff"));
    // An override that holds nullopt is a stored day off, while nullopt on its own means that the
    // day has no override.
    EXPECT_EQ(storeSchedules(*store).dayWorkOverride(at(march, 12)), (DayWorkOverride{std::nullopt}));
    // The last day of that February is where a 31 moved back to the nearest real day would have
    // landed, so nothing may be stored there.
    EXPECT_EQ(storeSchedules(*store).dayWorkOverride(at(QDate(2027, 2, 28), 12)), std::nullopt);
    EXPECT_EQ(edit->text(), shown);
}

TEST_F(WorkTimePaneTest, AWeekdayButtonTogglesItsDayAndTheLastOneOffLeavesAPlanWithoutWindows)
{
    auto* saturday = find<WeekdayButton>(QStringLiteral("workingDay-7"));
    ASSERT_NE(saturday, nullptr);
    EXPECT_FALSE(saturday->isWorking());
    EXPECT_EQ(saturday->accessibleDescription(), l10n(u"Arbeitsfrei"));
    click(QStringLiteral("workingDay-7"));
    // A day that becomes a working day takes over the core hours, here 08:00 to 17:00.
    EXPECT_EQ(plan(today).windowsByWeekday.at(7), (WorkWindow{480, 1020}));
    EXPECT_TRUE(saturday->isWorking());
    EXPECT_NE(find(QStringLiteral("weekdayStart-7")), nullptr);
    // Sunday is left out because it is free already; a click would turn it on.
    for (const int weekday : {2, 3, 4, 5, 6, 7})
        click(QStringLiteral("workingDay-%1").arg(weekday));
    // A plan without any window is stored as it is and is not replaced by a default.
    EXPECT_TRUE(plan(today).windowsByWeekday.empty());
    for (const int weekday : {1, 2, 3, 4, 5, 6, 7})
        EXPECT_EQ(find(QStringLiteral("weekdayStart-%1").arg(weekday)), nullptr);
    // Without a working weekday the core hours show the fallback and change nothing.
    EXPECT_EQ(picker(QStringLiteral("coreStartPicker"))->currentData().toLongLong(),
              storeSchedules(*store).coreStartMinute());
    // With no weekday to apply it to, a picked time has nowhere to go and must not create a
    // window.
    pick(picker(QStringLiteral("coreStartPicker")), 420);
    EXPECT_TRUE(plan(today).windowsByWeekday.empty());
}

TEST_F(WorkTimePaneTest, AStoredValueOffTheGridStandsDisabledInItsPlaceAndARefillWritesNothing)
{
    // 490 is 08:10, off the quarter hours, and weekday 4 is Wednesday.
    storeSchedules(*store).setWorkWindow({490, 960}, 4, fixture.clock);
    settle();
    NumberPicker* start = picker(QStringLiteral("weekdayStart-4"));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->currentText(), QStringLiteral("08:10"));
    // The cast matters: findData compares variants, and the picker's entries are read as long long
    // values elsewhere in these tests.
    const int own = start->findData(qlonglong(490));
    // findData gives -1 when nothing matches, which would make the neighbours below meaningless.
    ASSERT_GE(own, 0);
    EXPECT_EQ(start->itemText(own - 1), QStringLiteral("08:00"));
    EXPECT_EQ(start->itemText(own + 1), QStringLiteral("08:15"));
    auto* items = qobject_cast<QStandardItemModel*>(start->model());
    ASSERT_NE(items, nullptr);
    // The odd time is there to be shown and cannot be chosen; its neighbours on the grid can.
    EXPECT_FALSE(items->item(own)->isEnabled());
    EXPECT_TRUE(items->item(own + 1)->isEnabled());

    // Every refill of the pickers (a language change, another plan change) writes nothing.
    const std::vector<EffectiveWorkSchedule> before = storeSchedules(*store).workSchedules();
    AppLocalization::shared().setLanguage(AppLanguage::fr);
    AppLocalization::shared().setLanguage(AppLanguage::en);
    // Changes a single day and not a plan, so the pane renders again while the list of plans has
    // to stay the same. Its 485 is off the grid too and shows as 08:05.
    storeSchedules(*store).setDayWorkOverride(DayWorkOverride{WorkWindow{485, 1000}}, fixture.clock);
    settle();
    EXPECT_EQ(storeSchedules(*store).workSchedules(), before);
    EXPECT_EQ(storeSchedules(*store).dayWorkOverride(fixture.clock), (DayWorkOverride{WorkWindow{485, 1000}}));
    EXPECT_EQ(picker(QStringLiteral("exceptionStartPicker"))->currentText(), QStringLiteral("08:05"));

    pick(start, 540);
    // A real choice is still written after all the refills, and the end keeps its stored 960.
    EXPECT_EQ(plan(today).windowsByWeekday.at(4), (WorkWindow{540, 960}));
}

TEST_F(WorkTimePaneTest, TheSingleDayButtonsSetAndRemoveTheDaysOwnWindow)
{
    // Today is a Wednesday, so three days later is a Saturday, which the default plan leaves free.
    const QDate saturday = today.addDays(3);
    chooseDay(QStringLiteral("scheduleExceptionDate"), saturday);
    click(QStringLiteral("exceptionOwnWindow"));
    // A free Saturday takes the window the core hours show.
    EXPECT_EQ(storeSchedules(*store).dayWorkOverride(at(saturday, 12)), (DayWorkOverride{WorkWindow{480, 1020}}));
    EXPECT_TRUE(showing(QStringLiteral("exceptionStartPicker")));
    pick(picker(QStringLiteral("exceptionEndPicker")), 720);
    // Picking an end changes only the end; the start of 480 copied from the core hours stays.
    EXPECT_EQ(storeSchedules(*store).dayWorkOverride(at(saturday, 12)), (DayWorkOverride{WorkWindow{480, 720}}));
    click(QStringLiteral("exceptionDayOff"));
    // The day off replaces the window stored before it, and the window's pickers give way to a
    // note.
    EXPECT_EQ(storeSchedules(*store).dayWorkOverride(at(saturday, 12)), (DayWorkOverride{std::nullopt}));
    EXPECT_TRUE(showing(QStringLiteral("exceptionDayOffNote")));
    EXPECT_FALSE(showing(QStringLiteral("exceptionStartPicker")));
    click(QStringLiteral("exceptionWeeklyPlan"));
    // Going back to the weekly plan removes the override altogether, which is not the same as
    // storing a day off.
    EXPECT_EQ(storeSchedules(*store).dayWorkOverride(at(saturday, 12)), std::nullopt);
    EXPECT_FALSE(showing(QStringLiteral("exceptionDayOffNote")));

    // A working Wednesday copies its own window of the plan in force then.
    storeSchedules(*store).setWorkWindow({540, 900}, 4, at(today.addDays(-100), 12));
    chooseDay(QStringLiteral("scheduleExceptionDate"), today);
    click(QStringLiteral("exceptionOwnWindow"));
    EXPECT_EQ(storeSchedules(*store).dayWorkOverride(fixture.clock), (DayWorkOverride{WorkWindow{540, 900}}));
}

TEST_F(WorkTimePaneTest, ResettingStoresTheDefaultPlanFromTheChosenDayAndKeepsTheSingleDays)
{
    // The core hours and the working Saturday below both differ from the default, so the reset has
    // to undo a changed window as well as an added day.
    storeSchedules(*store).setCoreHours(600, 900, at(today.addDays(-100), 12));
    storeSchedules(*store).setDayWorkOverride(DayWorkOverride{std::nullopt}, at(today.addDays(2), 12));
    click(QStringLiteral("workingDay-7"));
    click(QStringLiteral("restoreWorkTimeDefaults"));
    // Comparing the whole map also shows that Saturday is gone; looking up Monday to Friday one by
    // one would miss it.
    EXPECT_EQ(plan(today).windowsByWeekday,
              (std::map<std::int64_t, WorkWindow>{{2, {480, 1020}}, {3, {480, 1020}}, {4, {480, 1020}},
                                                  {5, {480, 1020}}, {6, {480, 1020}}}));
    // The reset starts a plan today and does not rewrite the one before, so yesterday keeps 10:00
    // to 15:00.
    EXPECT_EQ(plan(today.addDays(-1)).windowsByWeekday.at(2), (WorkWindow{600, 900}));
    EXPECT_EQ(storeSchedules(*store).dayWorkOverride(at(today.addDays(2), 12)), (DayWorkOverride{std::nullopt}));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
