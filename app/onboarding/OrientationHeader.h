#pragma once

#include <QWidget>

class QLabel;

namespace kavel {

class KavelButton;
class OnboardingFlow;

// Four capsules, filled up to the current station.
class ProgressCapsules final : public QWidget {
    Q_OBJECT
public:
    explicit ProgressCapsules(QWidget* parent = nullptr);
    void setStation(int station);
    int station() const { return m_station; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_station = 0;
};

// The header above the practice: which station of four, the progress, about how long is left,
// the way out, and that practice entries are cleared.
class OrientationHeader final : public QWidget {
    Q_OBJECT
public:
    OrientationHeader(OnboardingFlow& flow, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    OnboardingFlow& m_flow;
    QLabel* m_step = nullptr;
    ProgressCapsules* m_capsules = nullptr;
    QLabel* m_remaining = nullptr;
    KavelButton* m_exit = nullptr;
};

} // namespace kavel
