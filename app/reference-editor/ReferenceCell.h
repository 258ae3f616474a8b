#pragma once

#include "domain/references/ReferenceColorToken.h"

#include <QColor>
#include <QObject>
#include <QSizeF>
#include <QTextObjectInterface>

#include <optional>

class QFont;
class QPainter;

namespace kavel {

// Measures and draws the tokens of an editor's document: a small filled chip with the
// reference's label, the label on the baseline of the text around it. Tokens are drawn in the
// editor's look of the moment, so that a token brought back by undo matches the ones around it.
class ReferenceCell final : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;

    bool dark() const { return m_dark; }
    void setDark(bool on) { m_dark = on; }

    struct Metrics {
        QSizeF size;        // the whole chip: the label's size rounded up, plus 14 by 3
        double descent = 0; // how far the chip reaches below the baseline: the font's descent
    };
    static Metrics measure(const QString& label, const QFont& font);

    // The chip's fill: the colour at 0.46 (dark) or 0.22 (light); without one a fixed green.
    static QColor fill(std::optional<ReferenceColorToken> color, bool dark);
    static QColor labelColor(bool dark);
    // Draws a chip whose top left is `origin` and whose label's baseline lies at `baseline`.
    static void paint(QPainter& painter, QPointF origin, double baseline, const QString& label, const QFont& font,
                      const Metrics& metrics, bool dark, std::optional<ReferenceColorToken> color);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

private:
    bool m_dark = false;
};

} // namespace kavel
