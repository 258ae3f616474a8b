#pragma once

#include <QFrame>

#include <functional>

namespace kavel {

// A frame that closes like a popover: a click outside hides it, and `hidden` lets the window's
// state follow.
class PopoverFrame final : public QFrame {
public:
    PopoverFrame(std::function<void()> hidden, QWidget* parent);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    std::function<void()> m_hidden;
};

} // namespace kavel
