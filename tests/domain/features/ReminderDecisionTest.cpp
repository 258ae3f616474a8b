#include "domain/features/ReminderDecision.h"

#include "foundation/core/Calendar.h"
#include "support/TestSupport.h"
#include "foundation/l10n/AppLocalization.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

const Calendar berlin(QTimeZone("Europe/Berlin"));
const QDate monday(2026, 3, 2);

Date minute(std::int64_t m, QDate day = monday)
{
    return berlin.date(day, m);
}

OpenSlot missing(std::int64_t start, std::int64_t end, const QString& hint = QStringLiteral("old"))
{
    return OpenSlot{start, end, hint, OpenSlotKind::missing()};
}

TimeBlock calendarCopy(std::int64_t start, std::int64_t end)
{
    TimeBlock b;
    b.id = QUuid::createUuid();
    b.startMinute = start;
    b.endMinute = end;
    b.kind = BlockKind::calendar;
    return b;
}

ReminderDecision decisionFor(OpenSlot slot)
{
    return ReminderDecision{berlin.startOfDay(monday), std::move(slot)};
}

TEST(ReminderDecision, MissingTimeShrinksToWhatIsStillOpen)
{
    const ReminderDecision decision = decisionFor(missing(480, 540));
    struct Case {
        std::vector<OpenSlot> slots;
        std::int64_t now;
        std::optional<OpenSlot> expected;
    };
    const Case cases[] = {
        {{missing(500, 560, QStringLiteral("new"))}, 560, missing(500, 540, QStringLiteral("new"))},
        {{missing(535, 560)}, 560, std::nullopt},         // only 5 minutes left
        {{missing(530, 560)}, 560, missing(530, 540)},    // exactly 10 minutes still count
        {{missing(470, 600)}, 520, missing(480, 520)},    // never reaches past now
        {{}, 560, std::nullopt},                          // filled in completely
        // The first slot in the given order that leaves 10 minutes wins; review slots are skipped.
        {{OpenSlot{480, 540, QStringLiteral("r"), OpenSlotKind::calendarReview({QUuid::createUuid()})},
          missing(485, 490), missing(520, 540, QStringLiteral("b")), missing(480, 500, QStringLiteral("a"))},
         560, missing(520, 540, QStringLiteral("b"))},
    };
    for (const Case& c : cases) {
        const auto refreshed = decision.refreshed(minute(c.now), c.slots, {}, berlin);
        ASSERT_EQ(refreshed.has_value(), c.expected.has_value()) << c.now;
        if (refreshed) {
            EXPECT_EQ(refreshed->day, decision.day);
            EXPECT_EQ(refreshed->slot, *c.expected);
        }
    }
}

TEST(ReminderDecision, CalendarReviewKeepsTheCopiesThatAreStillFinishedAndUnreviewed)
{
    TimeBlock first = calendarCopy(540, 600);
    TimeBlock second = calendarCopy(600, 660);
    TimeBlock third = calendarCopy(700, 720);
    const QString hint = QStringLiteral("review");
    const ReminderDecision decision =
        decisionFor(OpenSlot{540, 720, hint, OpenSlotKind::calendarReview({first.id, second.id, third.id})});
    const TimeBlock unrelated = calendarCopy(400, 450);

    // Order follows the blocks; the bounds span the collected copies.
    auto refreshed = decision.refreshed(minute(730), {}, {unrelated, third, first, second}, berlin);
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(refreshed->slot, (OpenSlot{540, 720, hint, OpenSlotKind::calendarReview({third.id, first.id, second.id})}));

    // One reviewed, one moved past now: only the first remains.
    second.kind = BlockKind::logged;
    third.endMinute = 760;
    refreshed = decision.refreshed(minute(730), {}, {first, second, third, unrelated}, berlin);
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(refreshed->slot, (OpenSlot{540, 600, hint, OpenSlotKind::calendarReview({first.id})}));

    first.kind = BlockKind::logged;
    EXPECT_FALSE(decision.refreshed(minute(730), {}, {first, second, third, unrelated}, berlin));
    EXPECT_FALSE(decision.refreshed(minute(730), {}, {}, berlin));
}

TEST(ReminderDecision, NoLongerAppliesOnAnotherDay)
{
    const TimeBlock copy = calendarCopy(540, 600);
    const ReminderDecision review =
        decisionFor(OpenSlot{540, 600, QString(), OpenSlotKind::calendarReview({copy.id})});
    const ReminderDecision gap = decisionFor(missing(480, 540));
    const Date tomorrow = minute(620, monday.addDays(1));
    EXPECT_FALSE(review.refreshed(tomorrow, {}, {copy}, berlin));
    EXPECT_FALSE(gap.refreshed(tomorrow, {missing(480, 540)}, {}, berlin));
    EXPECT_TRUE(review.refreshed(minute(620), {}, {copy}, berlin));
}

TEST(ReminderDecision, TextsAreRenderedInTheLanguageOfTheMoment)
{
    const ReminderDecision gap = decisionFor(missing(480, 525));
    const ReminderDecision review =
        decisionFor(OpenSlot{540, 600, QString(), OpenSlotKind::calendarReview({QUuid::createUuid()})});

    for (AppLanguage language : {AppLanguage::en, AppLanguage::de, AppLanguage::fr, AppLanguage::pl}) {
        const test::ScopedLanguage scoped(language);
        EXPECT_EQ(gap.title(), l10n(u"%@ Minuten sind noch offen.", {QStringLiteral("45")}));
        EXPECT_TRUE(gap.title().contains(QStringLiteral("45")));
        EXPECT_EQ(gap.actionTitle(), l10n(u"Jetzt ergänzen"));
        EXPECT_EQ(review.title(), l10n(u"Abgeschlossenen Termin prüfen"));
        EXPECT_EQ(review.actionTitle(), l10n(u"Termin prüfen"));
    }
    const test::ScopedLanguage french(AppLanguage::fr);
    EXPECT_NE(review.title(), QStringLiteral("Abgeschlossenen Termin prüfen")); // translated, not the key
}

} // namespace
} // namespace kavel
