#pragma once

#include <QFrame>

#include <functional>

namespace kavel {

// A small popup panel below an anchor, holding one form. A click outside or Escape hides it;
// every hiding runs `onHidden`, so that the owner's flag follows.
class CapturePopover final : public QFrame {
    Q_OBJECT
public:
    explicit CapturePopover(QWidget* content, QWidget* parent = nullptr);

    std::function<void()> onHidden;

    // Shows the popover with its top edge at the anchor's bottom, left-aligned with it.
    void showBelow(const QWidget& anchor);

protected:
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kavel
