#pragma once

#include "ui/controls/PlainButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kavel::test {

// What the keyboard focus changes in a widget's picture: the pixels it paints differently while
// focused.
struct FocusMark {
    // The strongest contrast ratio (1 to 21, as for text) between a changed pixel and what it
    // showed unfocused; 1 when nothing changed.
    double contrast = 1;
    // Changed pixels that showed something other than the background unfocused (the colour of
    // the picture's top-left corner): a mark that runs through the content.
    int overContent = 0;
    // Where the picture is of a widget around it: changed pixels outside the widget's own bounds,
    // and those inside them that showed the widget's own drawing unfocused.
    int outside = 0;
    int overWidget = 0;
};

inline double luminance(const QColor& c)
{
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

inline double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Takes the picture of the widget, or of `around` (a widget it lies in), with the focus given by
// Tab and once more without it; the focus is left on the widget.
inline FocusMark focusMarkOf(QWidget& widget, QWidget* around = nullptr)
{
    QWidget& picture = around ? *around : widget;
    const QRect bounds(widget.mapTo(&picture, QPoint()), widget.size());
    widget.setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const QImage focused = picture.grab().toImage();
    widget.clearFocus();
    QCoreApplication::processEvents();
    const QImage plain = picture.grab().toImage();
    widget.setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();

    FocusMark mark;
    if (focused.size() != plain.size() || plain.isNull())
        return mark;
    const QColor background = plain.pixelColor(0, 0);
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QColor before = plain.pixelColor(x, y);
            const QColor after = focused.pixelColor(x, y);
            if (before == after)
                continue;
            mark.contrast = std::max(mark.contrast, contrastRatio(before, after));
            mark.overContent += before != background;
            mark.outside += !bounds.contains(x, y);
            mark.overWidget += bounds.contains(x, y) && before != background;
        }
    }
    return mark;
}

// Every text button `window` shows and Tab reaches marks its focus, with a ring that keeps off its
// text; the names of the buttons checked.
inline QStringList expectTextButtonRingsOffTheText(QWidget& window)
{
    QStringList seen;
    for (PlainButton* button : window.findChildren<PlainButton*>()) {
        if (!button->isVisible() || !button->isEnabled() || !(button->focusPolicy() & Qt::TabFocus))
            continue;
        seen << button->objectName();
        SCOPED_TRACE(button->objectName().toStdString());
        const FocusMark mark = focusMarkOf(*button);
        EXPECT_GT(mark.contrast, 1.0) << "no focus mark";
        EXPECT_EQ(mark.overContent, 0);
    }
    return seen;
}

} // namespace kavel::test
