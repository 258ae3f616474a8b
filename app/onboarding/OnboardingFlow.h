#pragma once

#include "foundation/appearance/AppAppearanceMode.h"
#include "onboarding/OnboardingDictation.h"
#include "onboarding/model/GuidedStation.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>

namespace kavel {

class AppAppearance;
class OnboardingState;
class WorklogStore;

// What the onboarding window remembers while it is shown, and every step the user takes in it:
// starting, declining and restarting the tour, the setup station's choices, moving between the
// stations, and leaving through the summary. The station and the progress belong to the real
// store's introduction; the choices made at the stations land in the practice store, and only
// `finish(true)` copies the picked ones into the real store. GUI thread only; `changed` fires
// whenever one of the remembered values changes.
class OnboardingFlow final : public QObject {
    Q_OBJECT
public:
    // `store` is the real store; its introduction drives the flow. `appearance` is the
    // application's: the practice starts in the look it shows, and a kept choice is set on it.
    // `dictation` keeps the shortcuts changed in the practice apart until the summary decides.
    OnboardingFlow(WorklogStore& store, AppAppearance& appearance, OnboardingDictation dictation = {},
                   QObject* parent = nullptr);
    ~OnboardingFlow() override;

    WorklogStore& store() const { return m_store; }
    OnboardingState& introduction() const { return *m_introduction; }
    // The practice store while a practice runs; null otherwise.
    WorklogStore* practice() const;
    // The station the user is on.
    const GuidedStation& station() const;
    // The tour runs: a practice store is installed and active.
    bool practising() const;

    // --- What the stations remember
    // The working days or hours were changed at the setup station.
    bool hoursChosen() const { return m_hoursChosen; }
    const QString& start() const { return m_start; }
    const QString& end() const { return m_end; }
    void setStart(const QString& text);
    void setEnd(const QString& text);
    // The user asked to connect a calendar.
    bool showCalendar() const { return m_showCalendar; }
    // The user picked an entry of the calendar picker: a calendar or none.
    bool calendarChoiceConfirmed() const { return m_calendarChoiceConfirmed; }
    bool dictationOptedIn() const { return m_dictationOptedIn; }
    const OnboardingDictation& dictation() const { return m_dictation; }
    // The catalogue key of the message under the setup station and the summary; none when all is well.
    const std::optional<QString>& error() const { return m_error; }

    // --- The summary's choices, preset once per exit request
    bool keepAppearance() const { return m_keepAppearance; }
    bool keepHours() const { return m_keepHours; }
    bool keepCalendar() const { return m_keepCalendar; }
    bool keepShortcuts() const { return m_keepShortcuts; }
    // The practice changed the dictation shortcuts, so the summary offers to keep them.
    bool shortcutsChanged() const;
    const std::set<QUuid>& keptTemplates() const { return m_keptTemplates; }
    bool summaryPrepared() const { return m_summaryPrepared; }
    void setKeepAppearance(bool keep);
    void setKeepHours(bool keep);
    void setKeepCalendar(bool keep);
    void setKeepShortcuts(bool keep);
    void setTemplateKept(const QUuid& id, bool keep);

    // --- The invitation
    // Starts or resumes the tour on a fresh practice store, the setup's hours typed as the real
    // store's core hours.
    void begin();
    // "No thanks": the introduction closes for good, the demo offer with it.
    void decline();
    // Back to the first station with nothing completed, then begin().
    void restart();

    // --- The setup station
    // Checks the typed hours and gives them to `store`; false with the message when they are no
    // times at least 30 minutes apart within the day.
    bool applyHours(WorklogStore& store);
    void toggleWeekday(int weekday);
    // The practice is shown in that look from now on; the summary offers to keep it.
    void chooseAppearance(AppAppearanceMode mode);
    // Shows the calendar connection and asks the practice's calendar for access.
    void connectCalendar();
    void confirmCalendarChoice();

    // --- The activity station
    // Opens the entry editor for a new 30-minute entry at the start of the practice's core hours.
    void createActivity();
    void findEntry();
    // Dictation may serve the practice only while the user opts in.
    void setDictationOptedIn(bool value);

    // --- Moving between the stations
    // Something is being edited in the practice: the tour waits for it.
    static bool hasOpenEditor(const WorklogStore& store);
    // The setup station holds the user until a calendar, or none, is chosen from a list that
    // access granted and that is loading or offers calendars.
    bool requiresCalendarChoice(const WorklogStore& store) const;
    // Whether Next (Finish on the last station) can be pressed.
    bool canGoNext() const;
    // Whether Back is offered.
    bool canGoBack() const;
    // Goes to the station, clamped to the four.
    void move(std::int64_t station);
    // Records the station as completed and goes on; on the last station asks to leave.
    void next();
    void back();
    // "Exit onboarding": the summary takes the practice's place.
    void requestExit();

    // --- The summary
    // Presets the choices from the practice, once per exit request.
    void prepareSummary();
    // Leaves the practice, copying the picked settings into the real store with `keep`. A keep
    // whose save fails changes nothing and stays in the summary with the message.
    void finish(bool keep);
    // Back to the station the user left.
    void continueOnboarding();

    // The window stops showing the tour: the practice goes, the introduction stays presented.
    void disappear();

Q_SIGNALS:
    void changed();

private:
    template <typename T>
    void assign(T& field, T value);
    void setError(std::optional<QString> key);

    WorklogStore& m_store;
    AppAppearance& m_appearance;
    OnboardingDictation m_dictation;
    std::shared_ptr<OnboardingState> m_introduction;
    bool m_hoursChosen = false;
    QString m_start = QStringLiteral("08:00");
    QString m_end = QStringLiteral("17:00");
    bool m_showCalendar = false;
    bool m_calendarChoiceConfirmed = false;
    bool m_dictationOptedIn = false;
    bool m_keepAppearance = false;
    bool m_keepHours = false;
    bool m_keepCalendar = false;
    bool m_keepShortcuts = false;
    std::set<QUuid> m_keptTemplates;
    bool m_summaryPrepared = false;
    std::optional<QString> m_error;
};

} // namespace kavel
