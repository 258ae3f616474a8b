#pragma once

#include <QToolButton>

namespace kavel {

// A button that opens its menu at once, with the menu's arrow beside its text, centred in the
// height: the style would squeeze it into the bottom corner, over the text's end.
class MenuArrowButton final : public QToolButton {
    Q_OBJECT
public:
    explicit MenuArrowButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int arrowRoom() const;
};

} // namespace kavel
