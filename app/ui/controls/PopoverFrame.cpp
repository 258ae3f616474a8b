#include "ui/controls/PopoverFrame.h"

#include <QVariant>

#include <utility>

namespace kavel {

namespace {

// Set on the control a frame is shown from: the frame.
constexpr char popoverProperty[] = "kavelPopover";

} // namespace

PopoverFrame::PopoverFrame(std::function<void()> hidden, QWidget* parent)
    : QFrame(parent, Qt::Popup), m_hidden(std::move(hidden))
{
    setFrameShape(QFrame::Box);
}

void PopoverFrame::setOpener(QWidget* opener)
{
    m_opener = opener;
    if (!opener)
        return;
    opener->setProperty(popoverProperty, QVariant::fromValue<QObject*>(this));
    connect(this, &QObject::destroyed, opener, [opener, frame = static_cast<QObject*>(this)] {
        if (opener->property(popoverProperty).value<QObject*>() == frame)
            opener->setProperty(popoverProperty, QVariant());
    });
}

PopoverFrame* PopoverFrame::shownFrom(const QWidget* opener)
{
    auto* frame = qobject_cast<PopoverFrame*>(opener->property(popoverProperty).value<QObject*>());
    return frame && frame->opener() == opener && frame->isVisible() ? frame : nullptr;
}

bool PopoverFrame::opensOne(const QWidget* control)
{
    return control->property(popoverProperty).isValid();
}

void PopoverFrame::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    if (m_hidden)
        m_hidden();
}

} // namespace kavel
