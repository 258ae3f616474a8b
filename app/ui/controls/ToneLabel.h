#pragma once

#include "ui/palette/PaletteColor.h"

#include <QFont>
#include <QMargins>
#include <QWidget>

#include <optional>

namespace kavel {

// One line of text in a palette colour that follows the look in force; a text longer than the
// room it gets is elided instead of pushing its neighbours out of the window.
class ToneLabel final : public QWidget {
    Q_OBJECT
public:
    explicit ToneLabel(const QString& text = {}, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    void setTextFont(const QFont& font);
    const QFont& textFont() const { return m_font; }
    void setTone(PaletteColor tone, double opacity = 1);
    PaletteColor tone() const { return m_tone; }
    void setAlignment(Qt::Alignment alignment);
    // Whether the label may shrink below its text (elided); fixed by default.
    void setElides(bool elides);
    // A text that does not fit is first drawn smaller, down to this share of its font's size,
    // and elided only below that; 1 (never smaller) by default.
    void setMinimumScale(double scale);
    // What the label draws in the room it has now.
    QFont shownFont() const;
    QString shownText() const;
    bool showsWholeText() const { return shownText() == m_text; }
    // Fully transparent while hidden this way, still keeping its place.
    void setTransparent(bool transparent);
    bool isTransparent() const { return m_transparent; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The text in its font, measured once for the layouts and the paints that ask: its advance,
    // and the rows above and below the font's own height that its ink needs.
    struct Measure {
        int width = 0;
        QMargins ink;
    };
    const Measure& measure() const;
    int textWidth() const { return measure().width; }
    QMargins inkRoom() const { return measure().ink; }

    QString m_text;
    QFont m_font;
    PaletteColor m_tone;
    double m_opacity = 1;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_elides = false;
    double m_minimumScale = 1;
    bool m_transparent = false;
    mutable std::optional<Measure> m_measure;
};

} // namespace kavel
