#pragma once

// Finds what a widget tree still draws in a colour of the look it left: after a live switch of
// the appearance, every label's and button's text colour, and the ink of every symbol a label
// shows as a picture, must belong to the look in force.
#include "ui/palette/Palette.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <array>

namespace kavel::test {

// The colour of a picture's most opaque pixel: its ink, clear of the smoothed edges; none when
// the picture is empty.
inline QColor pictureInk(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    QRgb ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > qAlpha(ink))
                ink = image.pixel(x, y);
    return qAlpha(ink) ? QColor::fromRgb(ink).toRgb() : QColor();
}

// "objectName (class, text): colour" of every label and button below `root` whose text colour,
// or the ink of the label's picture, is one that only the other look's palette tokens have.
inline QStringList otherLookColours(const QWidget& root, AppearanceLook look)
{
    const AppearanceLook other = look == AppearanceLook::dark ? AppearanceLook::light : AppearanceLook::dark;
    const std::array tokens{Palette::ink,       Palette::muted,   Palette::line,        Palette::paper,
                            Palette::panel,     Palette::input,   Palette::inputBorder, Palette::kavelDeep,
                            Palette::calendar,  Palette::calendarBorder, Palette::pause, Palette::desktop,
                            Palette::danger,    Palette::warningBackground, Palette::noteHint};
    const auto ofTheOtherLook = [&](const QColor& colour) {
        for (const PaletteColor& token : tokens) {
            if (colour == token.resolve(other) && colour != token.resolve(look))
                return true;
        }
        return false;
    };
    QStringList stale;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        QString text;
        QColor colour;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            text = label->text();
            colour = label->pixmap().isNull() ? label->palette().color(QPalette::WindowText)
                                              : pictureInk(label->pixmap());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            text = button->text();
            colour = button->palette().color(QPalette::ButtonText);
        } else {
            continue;
        }
        if (ofTheOtherLook(colour))
            stale << widget->objectName() + u" (" + QString::fromLatin1(widget->metaObject()->className()) + u", " +
                         text + u"): " + colour.name();
    }
    return stale;
}

} // namespace kavel::test
