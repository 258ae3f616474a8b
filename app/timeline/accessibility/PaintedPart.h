#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>

#include <vector>

class QWidget;

namespace kavel {

// One part of a painted widget that assistive technology should find as an element of its own:
// a card's grip, a rail label. The identifier is what tests and scripts look for.
struct PaintedPart {
    QString identifier;
    QString name;
    QAccessible::Role role = QAccessible::StaticText;
    QRect rect; // in the widget's coordinates
    // What the part stands for, read after its name: a bar's duration.
    QString value = {};
    // Read after the name and the value: a card's status.
    QString description = {};
    // A part that acts as a button: it has a press action and takes the keyboard focus, with
    // `focused` while the widget has the focus and the part is the one it is on.
    bool pressable = false;
    bool focused = false;
    friend bool operator==(const PaintedPart&, const PaintedPart&) = default;
};

// A widget that paints parts it wants to expose.
class PaintedPartSource {
public:
    virtual ~PaintedPartSource() = default;
    virtual std::vector<PaintedPart> paintedParts() const = 0;
    // Whether assistive technology can press the widget itself, and the press: what a double
    // click on it does.
    virtual bool opensOnPress() const { return false; }
    virtual void pressFromAssistiveTechnology() {}
    // The press and the focus of a pressable part, by its identifier.
    virtual void pressPart(const QString& identifier) { (void)identifier; }
    virtual void focusPart(const QString& identifier) { (void)identifier; }
};

// The text role that carries a painted part's identifier (Qt 6.4 has none of its own).
inline constexpr QAccessible::Text identifierText = QAccessible::UserText;

// Makes every PaintedPartSource widget answer with its painted parts as accessible children;
// safe to call often.
void installPaintedPartAccessibility();

// Tells assistive technology that the keyboard is now on this part of the widget.
void announcePaintedPartFocus(QWidget* widget, const QString& identifier);

} // namespace kavel
