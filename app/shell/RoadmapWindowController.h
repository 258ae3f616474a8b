#pragma once

#include "distribution/ResourceBundle.h"
#include "distribution/RoadmapStandaloneView.h"

#include <QPointer>
#include <QWidget>

namespace kavel {

// The one roadmap and history window: made on the first show and kept when closed, so a later
// show brings back the same window where it was, with its tab; each show renews its title in the
// interface language.
class RoadmapWindowController {
public:
    explicit RoadmapWindowController(ResourceBundle bundle = ResourceBundle::main());
    ~RoadmapWindowController();

    void show();

    QWidget* window() const { return m_window; }
    RoadmapStandaloneView* view() const { return m_view; }

private:
    ResourceBundle m_bundle;
    QPointer<QWidget> m_window;
    QPointer<RoadmapStandaloneView> m_view;
};

// Places a window made just now in the middle of its screen's free area.
void centreOnScreen(QWidget& window);

} // namespace kavel
