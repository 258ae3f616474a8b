#pragma once

#include <QFont>
#include <QLabel>

namespace kavel {

// The font at the largest whole pixel size, its own size at most, at which `text` fits into
// `width` on one line: a figure shrinks as far as it must rather than lose its end.
QFont fittingFont(QFont font, const QString& text, double width);

// A figure on one line of plain text that is never elided: where its room is narrower than the
// text, it is drawn in a smaller font (fittingFont), and it asks a layout for little more than
// its smallest readable size. Its height stays the full font's, so that a row of figures keeps
// one height. The text is the one it is made with; a new figure is a new label.
class FittingLabel final : public QLabel {
public:
    FittingLabel(const QString& text, const QFont& font, QWidget* parent = nullptr);

    // The font the text is drawn in where it has room.
    const QFont& fullFont() const { return m_full; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QFont m_full;
};

} // namespace kavel
