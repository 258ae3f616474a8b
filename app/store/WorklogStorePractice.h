#pragma once

#include "foundation/appearance/AppAppearanceMode.h"
#include "store/WorklogStoreEnvironment.h"

#include <QUuid>

#include <optional>
#include <set>

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// The introduction's practice store: its settings, and carrying them over into the work log. One
// per store, which holds it; reached through storePractice (see WorklogStore.h).
class WorklogStorePractice {
public:
    explicit WorklogStorePractice(WorklogStorePrivate& store) : m_store(store) {}
    WorklogStorePractice(const WorklogStorePractice&) = delete;
    WorklogStorePractice& operator=(const WorklogStorePractice&) = delete;

    bool isPracticeMode() const { return m_isPracticeMode; }
    bool practiceDictationEnabled() const { return m_practiceDictationEnabled; }
    const std::optional<AppAppearanceMode>& practiceAppearance() const { return m_practiceAppearance; }
    const std::optional<AppAppearanceMode>& practiceAppearanceChoice() const { return m_practiceAppearanceChoice; }
    void setIsPracticeMode(bool value);
    void setPracticeDictationEnabled(bool value);
    void setPracticeAppearance(std::optional<AppAppearanceMode> mode);
    void setPracticeAppearanceChoice(std::optional<AppAppearanceMode> mode);

    // What the store takes from the running system, its empty members filled in; a store made
    // beside this one (the practice) takes it over.
    const WorklogStoreEnvironment& environment() const;

    // Carries the practice store's hours (from today on) and the chosen new templates over into
    // this store and saves at once; when that save fails, puts everything back and answers false.
    bool applyPracticeSettings(const WorklogStore& practice, bool hours, const std::set<QUuid>& templates);

private:
    WorklogStorePrivate& m_store;
    bool m_isPracticeMode = false;
    bool m_practiceDictationEnabled = false;
    std::optional<AppAppearanceMode> m_practiceAppearance;
    std::optional<AppAppearanceMode> m_practiceAppearanceChoice;
};

// The practice state of a store; of a const store, one that only reads.
WorklogStorePractice& storePractice(WorklogStore& store);
const WorklogStorePractice& storePractice(const WorklogStore& store);

} // namespace kavel
