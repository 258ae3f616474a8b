#pragma once

#include "companion/window/CompanionView.h"

#include <QWidget>

namespace kavel {

// The top-level window "Kavelys Zuhause" around the companion's view.
class CompanionWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize fullSize{360, 680};

    CompanionWindow(CompanionController& controller, CompanionView::Services services, QWidget* parent = nullptr);

    CompanionView& view() const { return *m_view; }
    // Renders the window's title again in the current language.
    void retitle();

protected:
    void changeEvent(QEvent* event) override;

private:
    CompanionView* m_view;
};

} // namespace kavel
