#pragma once

#include "distribution/RoadmapTab.h"

#include <QAbstractButton>

class QVariantAnimation;

namespace kavel {

// One tab of the roadmap window's tab bar: symbol, title and subtitle, dark when selected. A
// change of selection may ease from one look to the other.
class RoadmapTabButton final : public QAbstractButton {
    Q_OBJECT
public:
    RoadmapTabButton(RoadmapTab tab, QWidget* parent = nullptr);

    RoadmapTab tab() const { return m_tab; }
    static constexpr int animationMilliseconds = 180;

    // Animated: the look eases out to the new state; otherwise it is there at once.
    void setSelected(bool selected, bool animated = false);
    bool isSelected() const { return m_selected; }
    // How selected the button is drawn now: 0 not at all, 1 fully.
    double selection() const { return m_selection; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RoadmapTab m_tab;
    bool m_selected = false;
    double m_selection = 0;
    QVariantAnimation* m_animation = nullptr;
};

} // namespace kavel
