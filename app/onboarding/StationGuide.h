#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace kavel {

class KavelButton;
class OnboardingFlow;
class WorklogStore;

// The narrow column beside a station: the tour's header, the station's title and instructions,
// its hints and actions (with the live sign that its task is done), and Back and Next below.
// Everything follows the station, the practice store and its calendar as they change.
class StationGuide final : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 270;

    StationGuide(OnboardingFlow& flow, WorklogStore& practice, QWidget* parent = nullptr);

    // The practice holds a logged entry: the activity station's task is done.
    static bool activityDone(const WorklogStore& practice);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildStation();
    void refresh();
    QWidget* stationBlock(int station);

    OnboardingFlow& m_flow;
    WorklogStore& m_practice;
    QLabel* m_title = nullptr;
    QLabel* m_instructions = nullptr;
    QVBoxLayout* m_blockHost = nullptr;
    QWidget* m_block = nullptr;
    int m_blockStation = -1;
    // The activity station's parts that follow the practice.
    QWidget* m_done = nullptr;
    KavelButton* m_create = nullptr;
    KavelButton* m_find = nullptr;
    QCheckBox* m_dictation = nullptr;
    QLabel* m_dictationHint = nullptr;
    QLabel* m_dictationShortcut = nullptr;
    QLabel* m_calendarRequired = nullptr;
    QLabel* m_editHint = nullptr;
    KavelButton* m_back = nullptr;
    KavelButton* m_next = nullptr;
    bool m_nextEnabled = true;
};

} // namespace kavel
