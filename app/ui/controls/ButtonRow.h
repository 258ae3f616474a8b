#pragma once

#include <QWidget>

#include <vector>

namespace kavel {

class AdaptiveLayout;

// Buttons side by side at their own widths, from the leading edge, while they all fit the row's
// width; where they do not, one above the other. A button that is wider than the row even alone
// gets the row's width (a wrapping button breaks its text there). A label that grows with the
// language moves the buttons apart instead of cutting them.
class ButtonRow final : public QWidget {
    Q_OBJECT
public:
    explicit ButtonRow(int spacing = 10, QWidget* parent = nullptr);

    void addButton(QWidget* button);
    const std::vector<QWidget*>& buttons() const { return m_buttons; }
    // Whether the buttons fit side by side at `width`.
    bool fitsSideBySide(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    AdaptiveLayout* m_layout;
    std::vector<QWidget*> m_buttons;
};

} // namespace kavel
