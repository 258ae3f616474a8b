#pragma once

#include "distribution/ResourceBundle.h"
#include "distribution/RoadmapStandaloneView.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QScreen;

namespace kavel {

// The one roadmap and history window: made on the first show and kept when closed, so a later
// show brings back the same window where it was, with its tab; each show renews its title in the
// interface language. It moves by a drag on its background as well as by its title bar.
class RoadmapWindowController {
public:
    // While `reduceMotion` says so, the page changes tabs without easing.
    explicit RoadmapWindowController(std::function<bool()> reduceMotion, ResourceBundle bundle = ResourceBundle::main());
    ~RoadmapWindowController();

    void show();

    QWidget* window() const { return m_window; }
    RoadmapStandaloneView* view() const { return m_view; }

private:
    std::function<bool()> m_reduceMotion;
    ResourceBundle m_bundle;
    QPointer<QWidget> m_window;
    QPointer<RoadmapStandaloneView> m_view;
};

// Places a window made just now in the middle of the free area of `screen` (its own screen when
// none), wholly inside it where it fits.
void centreOnScreen(QWidget& window, QScreen* screen = nullptr);

} // namespace kavel
