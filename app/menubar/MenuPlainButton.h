#pragma once

#include "ui/palette/PaletteColor.h"

#include <QAbstractButton>

namespace kavel {

// The panel's plain button: an optional symbol and a text, no bezel, in a palette token.
class MenuPlainButton final : public QAbstractButton {
    Q_OBJECT
public:
    MenuPlainButton(const QString& symbol, const QString& text, double fontSize, PaletteColor color,
                    QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    PaletteColor m_color;
};

} // namespace kavel
