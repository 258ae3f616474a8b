/*
 * Shows a picture on top of the parent widget and takes it away again when its animation ends. The
 * constructor starts the run; each step stores its progress and asks for a repaint, and the end
 * leads to dismiss(), which may also be called earlier.
 */
#include "capture/gaps/LeavingSlotView.h"

#include "timeline/motion/SteppedAnimation.h"

#include <QPainter>

namespace kavel {

namespace {

// Room around the card for its growth and lift.
constexpr int margin = 10;

} // namespace

LeavingSlotView::LeavingSlotView(QString key, const QPixmap& picture, const QRect& place, bool dissolve,
                                 std::chrono::milliseconds duration, DelayedCallScheduler scheduler, QWidget* parent)
    : QWidget(parent), m_key(std::move(key)), m_picture(picture), m_dissolve{0, dissolve}
{
    setObjectName(QStringLiteral("leaving-") + m_key);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The widget is bigger than `place` by the margin on each side, and paintEvent() takes it off
    // again: 100x40 gives a 120x60 widget.
    setGeometry(place.adjusted(-margin, -margin, margin, margin));
    m_animation = new SteppedAnimation(
        std::move(scheduler), duration,
        [this](double progress) {
            m_dissolve.progress = progress;
            update();
        },
        [this] { dismiss(); }, this);
    show();
    raise();
    m_animation->start();
}

void LeavingSlotView::dismiss()
{
    m_animation->stop();
    hide();
    // The call that ends the animation runs inside it.
    setParent(nullptr);
    deleteLater();
}

void LeavingSlotView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    m_dissolve.paint(p, m_picture, QRectF(rect().adjusted(margin, margin, -margin, -margin)));
}

} // namespace kavel
