#pragma once

#include "companion/controller/CompanionPresenting.h"
#include "companion/window/CompanionView.h"

namespace kavel {

// The companion's real windows: "Kavelys Zuhause" with the given services, asking its questions in
// message boxes unless they bring their own, and Kavely on the desktop, which reads the services'
// `reduceMotion` too.
class CompanionWindowPresenter final : public CompanionPresenting {
public:
    explicit CompanionWindowPresenter(CompanionView::Services services = {});

    QWidget* makePanel(CompanionController& controller) override;
    std::unique_ptr<CompanionDesktopFigure> makeDesktopFigure(CompanionController& controller,
                                                              CompanionFigureActions actions) override;

private:
    CompanionView::Services m_services;
};

} // namespace kavel
