#pragma once

#include "ui/controls/KavelButtonStyle.h"

#include <QPushButton>

namespace kavel {

// A text button drawn with KavelButtonStyle; `prominent` gives the accent variant.
class KavelButton final : public QPushButton {
    Q_OBJECT
public:
    explicit KavelButton(const QString& text, bool prominent = false, QWidget* parent = nullptr);

    bool isProminent() const { return m_prominent; }
    void setProminent(bool prominent);
    bool isHovered() const { return m_hovered; }
    // The style with the button's current state.
    KavelButtonStyle buttonStyle() const { return {isEnabled(), m_hovered, m_prominent}; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_prominent = false;
    bool m_hovered = false;
};

} // namespace kavel
