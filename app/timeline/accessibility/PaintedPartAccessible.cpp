/*
 * Presents what a widget paints as accessible children next to its real child widgets. The factory
 * wraps a widget that is also a PaintedPartSource; the wrapper numbers the child widgets first and
 * the painted parts after them. A part's interface is made on first request, kept under its
 * identifier and deleted with the wrapper. It stores no part data but looks its part up again for
 * each question, while presses and focus requests go back to the source.
 */
#include "timeline/accessibility/PaintedPartAccessible.h"

#include "ui/controls/ControlAccessibility.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace kavel {

namespace {

// One painted part; it asks its parent for the part's current state on every question.
class PaintedPartInterface final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The plain parent pointer holds because the parent deletes its part interfaces in its
    // destructor. The widget can go earlier, which the QPointer notices.
    PaintedPartInterface(PaintedPartsAccessible* parent, QString identifier)
        : m_parent(parent), m_widget(parent->paintedWidget()), m_identifier(std::move(identifier))
    {
    }

    // Turns false while the part is not painted and true again when the same identifier comes
    // back, since the interface stays registered in between.
    bool isValid() const override { return m_widget && m_parent->part(m_identifier).has_value(); }
    // A part has no QObject behind it; indexOfChild() relies on this to tell parts from child
    // widgets.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_parent->window(); }
    QAccessibleInterface* parent() const override { return m_parent; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !m_widget || !m_widget->isVisible();
        // parts() is empty once the widget is gone, so a part found here means m_widget can be
        // dereferenced below.
        if (const auto p = m_parent->part(m_identifier); p && p->pressable) {
            s.focusable = true;
            s.focused = p->focused;
            s.disabled = !m_widget->isEnabled();
        }
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast yields the address of the action base, which differs from that of the first
        // base and would be lost in a plain conversion to void*.
        if (type == QAccessible::ActionInterface && pressable())
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }
    QStringList actionNames() const override
    {
        if (!pressable() || !m_widget->isEnabled())
            return {};
        return {pressAction(), setFocusAction()};
    }
    void doAction(const QString& action) override
    {
        // Checked again here, because the part may have vanished or the widget been disabled since
        // the action names were read.
        if (!pressable() || !m_widget->isEnabled())
            return;
        if (action == pressAction())
            m_parent->source().pressPart(m_identifier);
        else if (action == setFocusAction())
            m_parent->source().focusPart(m_identifier);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    QAccessible::Role role() const override
    {
        const auto p = m_parent->part(m_identifier);
        return p ? p->role : QAccessible::NoRole;
    }
    QString text(QAccessible::Text t) const override
    {
        // Answered before the lookup, so the identifier can be read even while the part is not
        // painted.
        if (t == identifierText)
            return m_identifier;
        const auto p = m_parent->part(m_identifier);
        if (!p)
            return {};
        if (t == QAccessible::Name)
            return p->name;
        if (t == QAccessible::Value)
            return p->value;
        if (t == QAccessible::Description)
            return p->description;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        const auto p = m_parent->part(m_identifier);
        if (!m_widget || !p)
            return {};
        // Only the corner is mapped: a 30 by 8 part at (10, 20) in a widget at (100, 200) on the
        // screen gives (110, 220), still 30 by 8.
        return QRect(m_widget->mapToGlobal(p->rect.topLeft()), p->rect.size());
    }

private:
    bool pressable() const
    {
        const auto p = m_widget ? m_parent->part(m_identifier) : std::nullopt;
        return p && p->pressable;
    }

    PaintedPartsAccessible* m_parent;
    QPointer<QWidget> m_widget;
    QString m_identifier;
};

QAccessibleInterface* paintedPartsFor(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    // PaintedPartSource is no QObject, so qobject_cast cannot find it. Null for other objects
    // means that this factory does not serve them.
    auto* source = dynamic_cast<PaintedPartSource*>(object);
    if (!widget || !source)
        return nullptr;
    return new PaintedPartsAccessible(widget, *source);
}

} // namespace

PaintedPartsAccessible::PaintedPartsAccessible(QWidget* widget, PaintedPartSource& source)
    : QAccessibleWidget(widget), m_source(source)
{
}

PaintedPartsAccessible::~PaintedPartsAccessible()
{
    for (QAccessible::Id id : std::as_const(m_interfaces))
        QAccessible::deleteAccessibleInterface(id);
}

// The reference points into m_parts, which the next call overwrites. Don't hold it, or an element
// of it, across another lookup; part() returns a copy for that reason.
const std::vector<PaintedPart>& PaintedPartsAccessible::parts() const
{
    // Asked afresh: the parts follow the painting (a grip is only there while it is drawn).
    m_parts = widget() ? m_source.paintedParts() : std::vector<PaintedPart>{};
    return m_parts;
}

std::optional<PaintedPart> PaintedPartsAccessible::part(const QString& identifier) const
{
    for (const PaintedPart& p : parts())
        if (p.identifier == identifier)
            return p;
    return std::nullopt;
}

QAccessibleInterface* PaintedPartsAccessible::element(const QString& identifier) const
{
    const auto shown = part(identifier);
    return shown ? partInterface(*shown) : nullptr;
}

QAccessibleInterface* PaintedPartsAccessible::partInterface(const PaintedPart& part) const
{
    // One interface per identifier, so assistive technology meets the same element again after a
    // repaint. Two parts with the same identifier would share one interface, which describes the
    // first of them.
    if (const auto found = m_interfaces.find(part.identifier); found != m_interfaces.end())
        return QAccessible::accessibleInterface(*found);
    auto* iface = new PaintedPartInterface(const_cast<PaintedPartsAccessible*>(this), part.identifier);
    // Registering gives the interface the id by which it is found above and deleted in the
    // destructor.
    m_interfaces.insert(part.identifier, QAccessible::registerAccessibleInterface(iface));
    return iface;
}

int PaintedPartsAccessible::childCount() const
{
    return QAccessibleWidget::childCount() + int(parts().size());
}

QAccessibleInterface* PaintedPartsAccessible::child(int index) const
{
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets)
        return QAccessibleWidget::child(index);
    const auto& all = parts();
    // With 2 child widgets and 3 parts, indexes 0 and 1 are widgets and 2 to 4 are parts; index 4
    // gives i = 2, the last part.
    const std::size_t i = std::size_t(index - widgets);
    if (index < 0 || i >= all.size())
        return nullptr;
    return partInterface(all[i]);
}

int PaintedPartsAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    if (child->parent() != this || child->object())
        return QAccessibleWidget::indexOfChild(child);
    const QString identifier = child->text(identifierText);
    const auto& all = parts();
    const auto it = std::find_if(all.begin(), all.end(), [&](const PaintedPart& p) { return p.identifier == identifier; });
    // The inverse of child(): with 2 child widgets the second part gets 2 + 1 = 3. A part no
    // longer painted has no index.
    return it == all.end() ? -1 : QAccessibleWidget::childCount() + int(it - all.begin());
}

QAccessibleInterface* PaintedPartsAccessible::childAt(int x, int y) const
{
    // Child widgets lie on top of what their parent paints, so they are asked first.
    if (QAccessibleInterface* w = QAccessibleWidget::childAt(x, y))
        return w;
    if (!widget())
        return nullptr;
    const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
    const auto& all = parts();
    // The front-most part wins; parts are listed back to front.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->rect.contains(local))
            return partInterface(*it);
    return nullptr;
}

QStringList PaintedPartsAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    if (widget() && widget()->isEnabled() && m_source.opensOnPress())
        names.prepend(pressAction());
    return names;
}

void PaintedPartsAccessible::doAction(const QString& action)
{
    if (action == pressAction()) {
        // The same condition as in actionNames(), since the state may have changed since. A press
        // ends here either way and does not reach the base class.
        if (widget() && widget()->isEnabled() && m_source.opensOnPress())
            m_source.pressFromAssistiveTechnology();
        return;
    }
    QAccessibleWidget::doAction(action);
}

void installPaintedPartAccessibility()
{
    installAccessibleFactory(&paintedPartsFor);
}

void announcePaintedPartFocus(QWidget* widget, const QString& identifier)
{
    // Without active assistive technology no interfaces need to be created.
    if (!QAccessible::isActive())
        return;
    // The cast gives null for a widget with another kind of interface or none. Then, or when the
    // part is not painted, nothing is announced.
    auto* painted = dynamic_cast<PaintedPartsAccessible*>(QAccessible::queryAccessibleInterface(widget));
    if (QAccessibleInterface* element = painted ? painted->element(identifier) : nullptr) {
        QAccessibleEvent event(element, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace kavel
