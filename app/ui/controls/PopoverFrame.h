#pragma once

#include <QFrame>
#include <QPointer>

#include <functional>

namespace kavel {

// A frame that closes like a popover: a click outside hides it, and `hidden` lets the window's
// state follow.
class PopoverFrame final : public QFrame {
    Q_OBJECT
public:
    PopoverFrame(std::function<void()> hidden, QWidget* parent);

    // The control it is shown from. The desktop's accessibility tree leaves popup windows out, so
    // assistive technology meets the frame as that control's child while it shows.
    void setOpener(QWidget* opener);
    QWidget* opener() const { return m_opener; }
    // The frame shown from that control now, if any.
    static PopoverFrame* shownFrom(const QWidget* opener);
    // Whether the control has a frame to show.
    static bool opensOne(const QWidget* control);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    std::function<void()> m_hidden;
    QPointer<QWidget> m_opener;
};

} // namespace kavel
