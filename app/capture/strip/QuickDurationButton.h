#pragma once

#include <QAbstractButton>

namespace kavel {

// One of the strip's quick durations: its minute count and "m" in a small rounded box that takes
// clicks on its whole frame.
class QuickDurationButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit QuickDurationButton(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {32, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kavel
