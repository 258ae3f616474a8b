#pragma once

#include "companion/window/CompanionView.h"

#include <QWidget>

namespace kavel {

// The top-level window "Kavelys Zuhause" around the companion's view. The controller that
// shows it gives it its flags, sizes and kept frame.
class CompanionWindow final : public QWidget {
    Q_OBJECT
public:
    CompanionWindow(CompanionController& controller, CompanionView::Services services, QWidget* parent = nullptr);

    CompanionView& view() const { return *m_view; }
    // Renders the window's title again in the current language; a new language does only
    // this to the window itself.
    void retitle();

private:
    CompanionView* m_view;
};

} // namespace kavel
