#include "reference-editor/ReferenceTextViewAccessible.h"

#include "reference-editor/ReferenceTextView.h"

namespace kavel {

namespace {

QAccessibleInterface* accessibleFor(const QString&, QObject* object)
{
    if (auto* view = qobject_cast<ReferenceTextView*>(object))
        return new ReferenceTextViewAccessible(view);
    return nullptr;
}

} // namespace

ReferenceTextViewAccessible::ReferenceTextViewAccessible(ReferenceTextView* view)
    : QAccessibleWidget(view, QAccessible::EditableText)
{
}

QString ReferenceTextViewAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return static_cast<const ReferenceTextView*>(widget())->accessibilityValue();
    return QAccessibleWidget::text(t);
}

QAccessible::State ReferenceTextViewAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.multiLine = !static_cast<const ReferenceTextView*>(widget())->singleLine();
    return s;
}

void installReferenceTextViewAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(&accessibleFor);
        return true;
    }();
    (void)installed;
}

} // namespace kavel
