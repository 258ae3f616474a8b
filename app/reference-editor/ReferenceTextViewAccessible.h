#pragma once

#include "reference-editor/ReferenceDocument.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <QTextDocument>

#include <optional>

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
    ~ReferenceTextViewAccessible() override;

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    // Qt's labels beside the editor, or the caption whose buddy it is elsewhere in the window.
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override;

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
    // The document as read, kept until the document changes: every offset is asked of it, and a
    // long note read afresh for each would make each caret move cost the whole text.
    const ReferenceDocument::Reading& reading() const;
    QLabel* caption() const;

    mutable std::optional<ReferenceDocument::Reading> m_reading;
    mutable QPointer<QTextDocument> m_readDocument;
    mutable QMetaObject::Connection m_documentChanges;
    mutable QPointer<QLabel> m_caption;
};

// Makes every reference editor answer through ReferenceTextViewAccessible; safe to call often.
void installReferenceTextViewAccessibility();

} // namespace kavel
