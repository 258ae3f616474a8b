#pragma once

#include "onboarding/model/GuidedStation.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>

namespace kavel {

class Defaults;
class GuidedMeetingPreviewModel;
class WorklogStore;

// The state of the guided introduction: whether it occupies the main window, whether it was
// ever decided, how far the user got, and the practice session on its separate store. Every
// work-log store owns one; only the main store's, made on the standard defaults, persists.
// Lives on the GUI thread; every change signal fires only when the value really changed.
class OnboardingState final : public QObject {
    Q_OBJECT
public:
    static inline const QString statusKey = QStringLiteral("KavelWorklog.onboarding.v1");
    static inline const QString stationKey = QStringLiteral("KavelWorklog.guided.v4.station");
    static inline const QString completedKey = QStringLiteral("KavelWorklog.guided.v4.completed");
    static inline const QString skippedKey = QStringLiteral("KavelWorklog.guided.v4.skipped");
    static inline const QString startedStatus = QStringLiteral("started");
    static inline const QString completeStatus = QStringLiteral("complete");
    static constexpr int lastStation = 3;

    // Without `defaults` nothing is read or written. With them the status, the station and the
    // two sets are loaded; out-of-range or malformed values are repaired, and the repaired
    // station is written back at once.
    explicit OnboardingState(Defaults* defaults, QObject* parent = nullptr);
    ~OnboardingState() override;

    Defaults* defaults() const { return m_defaults; }
    // The defaults key of the status.
    const QString& key() const { return statusKey; }

    // None: never shown or decided; "started": shown; "complete": finished, declined or closed
    // because data already existed.
    const std::optional<QString>& status() const { return m_status; }
    bool isPresented() const { return m_isPresented; }
    // Index into GuidedStation::all(), always 0 to 3.
    int station() const { return m_station; }
    const std::set<int>& completed() const { return m_completed; }
    const std::set<int>& skipped() const { return m_skipped; }
    // The practice store while a practice session runs; clearing it discards that store.
    const std::shared_ptr<WorklogStore>& practice() const { return m_practice; }
    // A request to leave the practice; the onboarding window answers it with the summary.
    bool exitRequested() const { return m_exitRequested; }
    const std::shared_ptr<GuidedMeetingPreviewModel>& meetingPreview() const { return m_meetingPreview; }
    // The practice shows the overview page (station 0).
    bool overview() const { return m_overview; }
    // A practice session runs.
    bool active() const { return m_active; }

    // These setters only store (and notify); nothing is persisted by them.
    void setStatus(std::optional<QString> status);
    void setIsPresented(bool value);
    void setCompleted(std::set<int> stations); // values outside 0 to 3 are dropped
    void setSkipped(std::set<int> stations);   // values outside 0 to 3 are dropped
    void setPractice(std::shared_ptr<WorklogStore> store);
    void setExitRequested(bool value);
    void setMeetingPreview(std::shared_ptr<GuidedMeetingPreviewModel> model);
    void setOverview(bool value);
    void setActive(bool value);
    // Clamped to 0 to 3 and, with defaults, written on every call, also of the same station.
    void setStation(std::int64_t station);

    // Presents the introduction; a second showing resumes where the user left off. Does nothing
    // while presented. A finished introduction stays "complete".
    void show();
    // Marks the introduction complete and closes it.
    void complete();
    // Records the current station as completed, or as skipped; it ends up in exactly one set.
    void record(bool skipped);
    // Back to station 0 with nothing completed or skipped.
    void restartProgress();

    // Minutes the stations not completed yet are expected to take (skipped ones count), rounded
    // up and at least 1.
    std::int64_t remainingMinutes() const;

Q_SIGNALS:
    void statusChanged();
    void isPresentedChanged();
    void stationChanged();
    void completedChanged();
    void skippedChanged();
    void practiceChanged();
    void exitRequestedChanged();
    void meetingPreviewChanged();
    void overviewChanged();
    void activeChanged();

private:
    void writeStatus();
    void writeSets();
    std::set<int> loadStations(const QString& key) const;

    Defaults* m_defaults = nullptr;
    std::optional<QString> m_status;
    bool m_isPresented = false;
    int m_station = 0;
    std::set<int> m_completed;
    std::set<int> m_skipped;
    std::shared_ptr<WorklogStore> m_practice;
    bool m_exitRequested = false;
    std::shared_ptr<GuidedMeetingPreviewModel> m_meetingPreview;
    bool m_overview = false;
    bool m_active = false;
};

} // namespace kavel
