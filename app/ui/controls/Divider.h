#pragma once

#include <QWidget>

namespace kavel {

// A horizontal hairline in the palette's line colour, as wide as it is given.
class Divider final : public QWidget {
    Q_OBJECT
public:
    explicit Divider(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(1, 1); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kavel
