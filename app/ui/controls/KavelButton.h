#pragma once

#include "ui/controls/KavelButtonStyle.h"

#include <QPointer>
#include <QPushButton>

class QPainter;

namespace kavel {

// A text button drawn with KavelButtonStyle; `prominent` gives the accent variant. Its keyboard
// focus shows as a ring inside its edge, or around the accent fill.
class KavelButton final : public QPushButton {
    Q_OBJECT
public:
    explicit KavelButton(const QString& text, bool prominent = false, QWidget* parent = nullptr);
    ~KavelButton() override;

    bool isProminent() const { return m_prominent; }
    void setProminent(bool prominent);
    bool isHovered() const { return m_hovered; }
    // The style with the button's current state.
    KavelButtonStyle buttonStyle() const { return {isEnabled(), m_hovered, m_prominent}; }

    // Where the room is narrower than the text, a wrapping button breaks it onto further lines
    // and grows in height, instead of cutting it; it never grows wider than its one-line width.
    void setWrapsText(bool wraps);
    // Return on the focused button clicks it, as Space does, unless a dialog whose action must
    // never follow from Return turns it off.
    void setClicksOnReturn(bool on) { m_clicksOnReturn = on; }
    bool wrapsText() const { return m_wrapsText; }

    // The font of its label, and the widest a label may be drawn in it for the button to be at most
    // `width` wide: a text elided to that room in that font keeps it so, in one measure.
    QFont labelFont() const;
    double labelRoom(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wrapsText; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showHalo(bool shown);
    void paintFocusRing(QPainter& p, const QRectF& bounds, const ButtonBody& body, AppearanceLook look) const;

    bool m_prominent = false;
    bool m_hovered = false;
    bool m_wrapsText = false;
    bool m_clicksOnReturn = true;
    QPointer<QWidget> m_halo;
};

} // namespace kavel
