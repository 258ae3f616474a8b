/*
 * Lets controller tests run without the real windows: the presenter hands out widgets and the
 * figure keeps its actions, while public counters show how often each was asked for.
 */
#pragma once

// Stand-ins for the companion's two windows: plain widgets, counted as they are made, that keep
// what the controller hands them.
#include "companion/controller/CompanionPresenting.h"

#include <QWidget>

#include <memory>

namespace kavel::test {

class FakeDesktopFigure final : public QWidget, public CompanionDesktopFigure {
public:
    explicit FakeDesktopFigure(CompanionFigureActions given) : actions(std::move(given)) { resize(116, 140); }

    // The figure is its own widget, so this reference lasts only as long as the figure.
    QWidget& widget() override { return *this; }
    void present() override
    {
        ++presents;
        show();
    }
    void checkCompositing() override { ++compositingChecks; }

    CompanionFigureActions actions;
    int presents = 0;
    int compositingChecks = 0;
};

class FakeCompanionPresenter final : public CompanionPresenting {
public:
    QWidget* makePanel(CompanionController&) override
    {
        ++panels;
        // The panel has no parent, so the caller must give it one or delete it.
        return new QWidget;
    }
    std::unique_ptr<CompanionDesktopFigure> makeDesktopFigure(CompanionController&,
                                                              CompanionFigureActions actions) override
    {
        ++figures;
        return std::make_unique<FakeDesktopFigure>(std::move(actions));
    }

    int panels = 0;
    int figures = 0;
};

} // namespace kavel::test
