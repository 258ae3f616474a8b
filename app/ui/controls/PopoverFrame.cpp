#include "ui/controls/PopoverFrame.h"

#include <utility>

namespace kavel {

PopoverFrame::PopoverFrame(std::function<void()> hidden, QWidget* parent)
    : QFrame(parent, Qt::Popup), m_hidden(std::move(hidden))
{
    setFrameShape(QFrame::Box);
}

void PopoverFrame::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    if (m_hidden)
        m_hidden();
}

} // namespace kavel
