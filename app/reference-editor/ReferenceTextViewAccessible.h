#pragma once

#include <QAccessibleWidget>

namespace kavel {

class ReferenceTextView;

// What assistive technology reads of a reference editor: its text with each reference as its
// marker and name, never markup or object characters. The text, the caret and the selection are
// read and set in offsets of that text, as in a line edit; a range that touches a reference
// covers it whole, and text written in is literal text.
class ReferenceTextViewAccessible final : public QAccessibleWidget,
                                          public QAccessibleTextInterface,
                                          public QAccessibleEditableTextInterface {
public:
    explicit ReferenceTextViewAccessible(ReferenceTextView* view);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    ReferenceTextView* view() const;
    // The document position where an offset lies: the start of the character it falls in, or
    // with `roundUp`, the end of it.
    int position(int offset, bool roundUp = false) const;
    int offset(int position) const;
};

// Makes every reference editor answer through ReferenceTextViewAccessible; safe to call often.
void installReferenceTextViewAccessibility();

} // namespace kavel
