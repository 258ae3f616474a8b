#pragma once

#include "ui/palette/PaletteColor.h"

#include <QString>
#include <QWidget>

namespace kavel {

// One named symbol as a widget of its own, `side` logical pixels square, in a palette colour
// resolved when it is drawn, so it follows the look the widget ends up in.
class SymbolView final : public QWidget {
    Q_OBJECT
public:
    SymbolView(const QString& symbol, int side, PaletteColor color, QWidget* parent = nullptr);

    const QString& symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    void setColor(PaletteColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    PaletteColor m_color;
};

} // namespace kavel
