#pragma once

#include "ui/palette/PaletteColor.h"

#include <QFont>
#include <QHash>
#include <QLabel>
#include <QStringList>

#include <optional>

namespace kavel {

// A plain-text label for a column it must not widen: it wraps at word boundaries, breaks inside
// a word only when the word alone is wider than a line, shows at most `maxLines` lines and ends
// the last one with an ellipsis when text is left over. It asks for no more width than a few
// characters. text() stays the whole text.
class LineLimitedLabel final : public QLabel {
public:
    // `color`: a palette token resolved in the look the label is drawn in; none: the label's own
    // text colour.
    LineLimitedLabel(int maxLines, std::optional<PaletteColor> color = std::nullopt, QWidget* parent = nullptr);

    // The lines as drawn at `width`.
    QStringList lines(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_maxLines;
    std::optional<PaletteColor> m_color;
    // Lines already laid out, by width, for the text and font they were laid out in: a layout
    // asks for the same few widths again and again.
    mutable QString m_laidOutText;
    mutable QFont m_laidOutFont;
    mutable QHash<int, QStringList> m_laidOut;
};

} // namespace kavel
