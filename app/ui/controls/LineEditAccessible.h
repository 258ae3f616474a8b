#pragma once

#include <QAccessibleWidget>

class QLineEdit;

namespace kavel {

// A single-line field as assistive technology reads and writes it. A text written through the
// editable-text interface takes the path of typing: it replaces the selection as a keystroke
// does, so the field's owner hears the edit it hears from the keyboard, a validator refuses what
// it would refuse while typing, and leaving the field afterwards finishes the edit as after
// typing. (Qt's own interface sets the text as a program does, which the owners, listening for
// the user's edits only, never hear: the field would show one value while the form keeps another.)
// A password field reads as stars and gives no text. The placeholder names a field that has no
// other name; it never describes a field, since it is only an example of what to type.
class LineEditAccessible final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit* field);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QAccessible::State state() const override;

    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    QLineEdit* field() const;
    bool readable() const;
    // Replaces that range as typing over its selection does.
    void edit(int startOffset, int endOffset, const QString& text);
};

} // namespace kavel
