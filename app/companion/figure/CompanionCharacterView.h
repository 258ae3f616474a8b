#pragma once

#include "companion/model/CompanionCue.h"

#include <QWidget>

#include <functional>

namespace kavel {

class KavelySceneView;

// Kavely acting out a cue, with the cue's badge at the top trailing corner: the 3-D figure where
// OpenGL can draw it, else the portrait "CompanionCharacter". The figure holds still while
// `still` is set or the user asks for reduced motion.
class CompanionCharacterView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int inset = 4;

    CompanionCharacterView(std::function<bool()> reduceMotion, QWidget* parent = nullptr);

    void setState(CompanionCue cue, double audioLevel, bool still);
    CompanionCue cue() const { return m_cue; }
    // The microphone's level the figure listens to, 0 ... 1.
    double audioLevel() const { return m_audio; }
    // Whether the figure moves: not while still, not under reduced motion (as last heard of).
    bool moving() const { return m_appliedMoving; }
    // Takes up a changed reduced-motion setting; the setting itself tells no one of its changes.
    void followMotionPreference();

    // The named symbol of the cue's badge; empty for none.
    static QString badgeSymbol(CompanionCue cue);

    // The 3-D figure, or nullptr when the portrait stands in for it.
    KavelySceneView* sceneView() const { return m_scene; }
    QWidget* portrait() const { return m_portrait; }

protected:
    void changeEvent(QEvent* event) override;

private:
    bool wantsMotion() const;
    void paintBadge(QPainter& painter) const;
    void apply();

    std::function<bool()> m_reduceMotion;
    CompanionCue m_cue = CompanionCue::welcome;
    double m_audio = 0;
    bool m_still = false;
    // Whether the figure was last told to move.
    bool m_appliedMoving = false;
    KavelySceneView* m_scene = nullptr;
    QWidget* m_portrait = nullptr;
};

} // namespace kavel
