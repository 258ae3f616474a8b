#pragma once

#include "ui/palette/PaletteColor.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QString>

#include <functional>

class QWindow;

namespace kavel {

// The fonts of the entry window's texts.
QFont entryCaptionFont();
QFont entryHeadlineFont();
QFont entryMonospacedFont();

// A wrapping label that shows its text as plain text whatever it looks like.
QLabel* entryTextLabel(const QString& text, const QFont& font, QWidget* parent);
// The same in a palette colour that follows the look; `setLabelColor` gives it another.
QLabel* entryToneLabel(const QString& text, const QFont& font, PaletteColor tone, QWidget* parent);

// Whether `window` is the window of `view`, or a popup, dialog or alert of the view or one of its
// children: focus moving there does not leave the view.
bool viewOwnsWindow(const QWidget& view, QWindow* window);

// A rounded area in a palette colour, holding its own layout.
class EntryCard final : public QFrame {
public:
    EntryCard(double radius, PaletteColor fill, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    double m_radius;
    PaletteColor m_fill;
};

} // namespace kavel
