#pragma once

#include "ui/palette/PaletteColor.h"

#include <QAbstractButton>
#include <QFont>
#include <QMargins>

#include <optional>

namespace kavel {

// The padding of a text button without a fill that leaves room for its focus ring, which is drawn
// just inside the button's edge: with less, the ring crosses the text.
inline constexpr QMargins plainButtonRingRoom(4, 3, 4, 3);

// A button without platform chrome: an optional symbol and a text in one colour, with an
// optional rounded fill. The main window's bars, rows and banners are made of these.
class PlainButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PlainButton(const QString& text, const QString& symbol = {}, QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    const QString& symbol() const { return m_symbol; }
    void setTextFont(const QFont& font);
    void setForeground(PaletteColor color, double opacity = 1);
    // None: no fill.
    void setFill(std::optional<PaletteColor> fill, double opacity = 1, double cornerRadius = 7);
    void setPadding(const QMargins& padding);
    void setSymbolSide(int side);
    void setSpacing(int spacing);
    // The content at the leading edge of a wider button, instead of centred.
    void setLeading(bool leading);
    // A text longer than the room it gets goes on over a second line instead of being cut short;
    // for buttons whose height holds two lines.
    void setWrapsText(bool wraps);
    // Whether the text shows whole at the button's size: on one line, or over the lines its
    // height holds when it wraps.
    bool showsWholeText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect textRect() const;

    QString m_symbol;
    QFont m_font;
    PaletteColor m_foreground;
    double m_foregroundOpacity = 1;
    std::optional<PaletteColor> m_fill;
    double m_fillOpacity = 1;
    double m_cornerRadius = 7;
    QMargins m_padding;
    int m_symbolSide = 14;
    int m_spacing = 6;
    bool m_leading = false;
    bool m_wrapsText = false;
};

} // namespace kavel
