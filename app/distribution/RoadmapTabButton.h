#pragma once

#include "distribution/RoadmapTab.h"

#include <QAbstractButton>

namespace kavel {

// One tab of the roadmap window's tab bar: symbol, title and subtitle, dark when selected.
class RoadmapTabButton final : public QAbstractButton {
    Q_OBJECT
public:
    RoadmapTabButton(RoadmapTab tab, QWidget* parent = nullptr);

    RoadmapTab tab() const { return m_tab; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RoadmapTab m_tab;
    bool m_selected = false;
};

} // namespace kavel
