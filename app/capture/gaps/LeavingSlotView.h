#pragma once

#include "calendar/model/DelayedCall.h"
#include "capture/gaps/GapDissolve.h"

#include <QPixmap>
#include <QWidget>

namespace kavel {

class SteppedAnimation;

// The picture of a card or button that has just left the open-slots panel, drawn where it stood
// while it dissolves (or only fades, under reduced motion); it takes no clicks and goes when done.
class LeavingSlotView final : public QWidget {
    Q_OBJECT
public:
    // `key` is the identity of what left; `place` its rectangle in the parent's coordinates.
    LeavingSlotView(QString key, const QPixmap& picture, const QRect& place, bool dissolve,
                    std::chrono::milliseconds duration, DelayedCallScheduler scheduler, QWidget* parent);

    const QString& key() const { return m_key; }
    const GapDissolve& dissolve() const { return m_dissolve; }
    // Goes at once, as when the same card comes back.
    void dismiss();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_key;
    QPixmap m_picture;
    GapDissolve m_dissolve;
    SteppedAnimation* m_animation = nullptr;
};

} // namespace kavel
