#pragma once

// What the tests of the editing operations share: a store on the fakes whose keep-changes
// question is answered from a script, and short ways to seed and read the selected day.
#include "StoreTestSupport.h"

#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreDayQueries.h"

#include <deque>

namespace kavel::test {

// Answers the keep-changes question from a queue and records every question asked. An
// unexpected question fails the test and keeps the user editing.
struct ScriptedPrompt {
    std::deque<KeepChangesAnswer> answers;
    std::vector<QString> messages;
    // The informative text under each question.
    std::vector<QString> details;

    KeepChangesPrompt prompt()
    {
        return [this](const QString& message, const QString& detail) {
            messages.push_back(message);
            details.push_back(detail);
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected question: " << message.toStdString();
                return KeepChangesAnswer::keepEditing;
            }
            const KeepChangesAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        };
    }
};

inline QString entryQuestion()
{
    return l10n(u"Änderungen am Eintrag behalten?");
}

inline QString weekQuestion()
{
    return l10n(u"Änderungen am Wocheneintrag behalten?");
}

// A store at 10:00 on `today` (Berlin), its selected day holding `blocks`.
struct EditingFixture : StoreFixture {
    ScriptedPrompt asked;
    std::unique_ptr<WorklogStore> store;

    explicit EditingFixture(std::vector<TimeBlock> blocks = {})
    {
        WorklogStoreEnvironment e = environment();
        e.askKeepChanges = asked.prompt();
        store = std::make_unique<WorklogStore>(at(today, 10), Calendar(berlin), calendarService, persistence,
                                               WorklogInitialContent::empty, false, true, backup, &defaults, e);
        if (!blocks.empty()) {
            sortInBlockOrder(blocks);
            store->setDays({{dayKey(today), std::move(blocks)}});
        }
    }

    std::vector<TimeBlock> day() const { return storeDayQueries(*store).blocks(dayKey(today)); }
    std::size_t undoSteps() const { return WorklogStoreProbe::undoStack(*store).size(); }
    std::size_t saves() const { return persistence->saved.size(); }
    std::set<CalendarEventReference> suppressed() const
    {
        const auto found = storeCalendarIntegration(*store).calendarSuppressions().find(dayKey(today));
        return found == storeCalendarIntegration(*store).calendarSuppressions().end()
                   ? std::set<CalendarEventReference>{}
                   : found->second;
    }
    std::optional<TimeBlock> find(const QUuid& id) const
    {
        for (const TimeBlock& b : day()) {
            if (b.id == id)
                return b;
        }
        return std::nullopt;
    }
};

inline TimeBlock withTimes(TimeBlock b, std::int64_t start, std::int64_t end)
{
    b.startMinute = start;
    b.endMinute = end;
    return b;
}

inline CalendarEventReference eventOf(int n)
{
    return {QStringLiteral("cal-1"), QStringLiteral("event-%1").arg(n)};
}

// A draft of a stored block as the editors open it.
inline std::shared_ptr<WeekEntryDraft> draftOf(const TimeBlock& block, QDate day = today)
{
    return std::make_shared<WeekEntryDraft>(dayKey(day), block, block);
}

} // namespace kavel::test
