#pragma once

#include <QAccessibleWidget>

namespace kavel {

class ReferenceTextView;

// What assistive technology reads of a reference editor: its text with each reference as its
// marker and name, never markup or object characters.
class ReferenceTextViewAccessible final : public QAccessibleWidget {
public:
    explicit ReferenceTextViewAccessible(ReferenceTextView* view);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
};

// Makes every reference editor answer through ReferenceTextViewAccessible; safe to call often.
void installReferenceTextViewAccessibility();

} // namespace kavel
