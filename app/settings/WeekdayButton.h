#pragma once

#include <QAbstractButton>

namespace kavel {

// A weekday of the working week: its short name above a circle, checked while it is a working
// day, drawn in the application's button style (prominent while working).
class WeekdayButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit WeekdayButton(QWidget* parent = nullptr);

    void setWorking(bool working);
    bool isWorking() const { return m_working; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_working = false;
    bool m_hovered = false;
};

} // namespace kavel
