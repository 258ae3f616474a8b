#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace kavel {

// A combo box as a screen reader expects it on a desktop: named by its label (its accessible name,
// else the label that names it as its buddy, else its tooltip), its current choice read as its
// value and its text, its list of choices as its child, and its press and menu actions opening and
// closing that list as a click does. (Qt's own interface on Linux names a combo box by its value.)
class ComboBoxAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ComboBoxAccessible(QComboBox* comboBox);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    QStringList actionNames() const override;
    void doAction(const QString& action) override;

    // The current choice as read-only text, without a caret or a selection.
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QComboBox* comboBox() const;
    QString currentText() const;
    QList<QAccessibleInterface*> children() const;
};

} // namespace kavel
