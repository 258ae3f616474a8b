#include "ui/controls/ComboBoxAccessible.h"

#include "ui/controls/ComboBoxWatch.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace kavel {

ComboBoxAccessible::ComboBoxAccessible(QComboBox* comboBox) : QAccessibleWidget(comboBox, QAccessible::ComboBox)
{
    ComboBoxWatch::attach(comboBox);
}

QComboBox* ComboBoxAccessible::comboBox() const { return static_cast<QComboBox*>(widget()); }

QString ComboBoxAccessible::currentText() const
{
    const QComboBox* box = comboBox();
    return box->isEditable() && box->lineEdit() ? box->lineEdit()->text() : box->currentText();
}

void* ComboBoxAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString ComboBoxAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return currentText();
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
        for (const auto& [label, relation] : relations(QAccessible::Label)) {
            const QString name = label->text(QAccessible::Name);
            if (!name.isEmpty())
                return name;
        }
        return widget()->toolTip();
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State ComboBoxAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.hasPopup = true;
    s.expanded = comboBox()->view()->isVisible();
    s.editable = comboBox()->isEditable();
    return s;
}

QList<QAccessibleInterface*> ComboBoxAccessible::children() const
{
    // The list of choices lives in a popup of its own; Qt's list interface gives the combo box as
    // its parent, so that the tree reads the same both ways.
    ComboBoxWatch::attach(comboBox());
    QList<QAccessibleInterface*> out;
    if (QAccessibleInterface* list = QAccessible::queryAccessibleInterface(comboBox()->view()))
        out << list;
    if (comboBox()->isEditable() && comboBox()->lineEdit()) {
        if (QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(comboBox()->lineEdit()))
            out << edit;
    }
    return out;
}

int ComboBoxAccessible::childCount() const { return int(children().size()); }

QAccessibleInterface* ComboBoxAccessible::child(int index) const
{
    const QList<QAccessibleInterface*> all = children();
    return index >= 0 && index < all.size() ? all[index] : nullptr;
}

int ComboBoxAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return int(children().indexOf(const_cast<QAccessibleInterface*>(child)));
}

QStringList ComboBoxAccessible::actionNames() const
{
    QStringList names;
    if (widget()->isEnabled())
        names << pressAction() << showMenuAction();
    return names + QAccessibleWidget::actionNames();
}

void ComboBoxAccessible::doAction(const QString& action)
{
    // Either action does what a click does: it opens the list, or closes it when it is open.
    if (action == pressAction() || action == showMenuAction()) {
        if (!widget()->isEnabled())
            return;
        if (comboBox()->view()->isVisible())
            comboBox()->hidePopup();
        else
            comboBox()->showPopup();
        return;
    }
    QAccessibleWidget::doAction(action);
}

QString ComboBoxAccessible::text(int startOffset, int endOffset) const
{
    const QString all = currentText();
    const int start = qBound(0, startOffset, int(all.size()));
    const int end = endOffset < 0 ? int(all.size()) : qBound(start, endOffset, int(all.size()));
    return all.mid(start, end - start);
}

int ComboBoxAccessible::characterCount() const { return int(currentText().size()); }

void ComboBoxAccessible::selection(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QString ComboBoxAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    (void)offset;
    return {};
}

} // namespace kavel
