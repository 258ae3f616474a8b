#pragma once

#include "ui/controls/KavelIconButtonStyle.h"

#include <QAbstractButton>

namespace kavel {

// An icon-only button showing a named symbol, drawn with KavelIconButtonStyle. It has no size of
// its own beyond the symbol's: the caller gives it its frame (setFixedSize).
class KavelIconButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit KavelIconButton(const QString& symbol, QWidget* parent = nullptr);

    const QString& symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    bool isHovered() const { return m_hovered; }
    KavelIconButtonStyle buttonStyle() const { return {isEnabled(), m_hovered}; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_symbol;
    bool m_hovered = false;
};

} // namespace kavel
