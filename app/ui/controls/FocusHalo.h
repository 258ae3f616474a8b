#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace kavel {

// A ring around a widget, outside its bounds and clear of its edge, for as long as it exists: on a
// filled button a ring over the fill's own edge reads as the button shrinking. It stands over the
// widget's siblings in the widget's parent, follows the widget's moves, and lets every click
// through.
class FocusHalo final : public QWidget {
public:
    // The room between the widget's edge and the ring, and the ring's width.
    static constexpr int gap = 2;
    static constexpr int ringWidth = 2;

    FocusHalo(QWidget& target, double cornerRadius, std::function<QColor()> colour);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    QPointer<QWidget> m_target;
    double m_cornerRadius;
    std::function<QColor()> m_colour;
};

} // namespace kavel
