#include "ui/controls/ControlAccessibility.h"

#include "foundation/core/Unicode.h"
#include "ui/controls/ComboBoxAccessible.h"
#include "ui/controls/LineEditAccessible.h"
#include "ui/controls/PopoverFrame.h"
#include "ui/controls/ToneLabel.h"
#include "ui/controls/WorklogOverlay.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace kavel {

namespace {

// Set on a button that is a tab: whether it is the selected one.
constexpr char tabSelectedProperty[] = "kavelTabSelected";
// Set on a button that switches something on and off: whether it is on.
constexpr char toggledOnProperty[] = "kavelToggledOn";
// Set on a button that is one choice of a segmented row: whether it is the one picked.
constexpr char choiceSelectedProperty[] = "kavelChoiceSelected";
// Set on a spin box once a text written into it is read as below.
constexpr char readsWrittenTextProperty[] = "kavelReadsWrittenText";

// Qt's interface of a spin box sets a text written through it as a program does: the box takes
// it where it reads as a value, and otherwise shows it while keeping its value, until the field is
// left, which a reader that writes again and again may never do. Such a text is read at once,
// whether or not the keyboard is in the field: the box takes it or shows its value again. Only
// what the keyboard types (the line tells it as an edit, just before the change) stays as typed
// while the field has the focus, unless it is no text typing could make. The box's own updates of
// its text come with the line's signals blocked.
void readWrittenText(QAbstractSpinBox* box)
{
    if (box->property(readsWrittenTextProperty).isValid())
        return;
    auto* line = box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    if (!line)
        return;
    box->setProperty(readsWrittenTextProperty, true);
    auto typed = std::make_shared<bool>(false);
    QObject::connect(line, &QLineEdit::textEdited, box, [typed] { *typed = true; });
    QObject::connect(line, &QLineEdit::textChanged, box, [box, line, typed](const QString& text) {
        QString written = text;
        int position = line->cursorPosition();
        const QValidator::State state = box->validate(written, position);
        if (std::exchange(*typed, false) && box->hasFocus() && state != QValidator::Invalid)
            return;
        // A short form reads as leaving the field reads it ("9:5" as 09:05); the rest is refused.
        if (state == QValidator::Intermediate)
            box->fixup(written);
        if (written != text) {
            const QSignalBlocker quiet(line);
            line->setText(written);
        }
        box->interpretText();
    });
}

// A button's text without its mnemonic marks: "&&" is an ampersand, any other "&" nothing.
QString withoutMnemonics(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&')
                out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

class ButtonAccessible final : public QAccessibleWidget {
public:
    explicit ButtonAccessible(QAbstractButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QAccessible::Role role() const override
    {
        if (picture())
            return button()->text().isEmpty() ? QAccessible::Graphic : QAccessible::StaticText;
        if (button()->property(tabSelectedProperty).isValid())
            return QAccessible::PageTab;
        if (choice())
            return QAccessible::RadioButton;
        if (button()->isCheckable())
            return button()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
        if (toggle())
            return QAccessible::CheckBox;
        return QAccessible::Button;
    }

    QString text(QAccessible::Text t) const override
    {
        QString read;
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            read = withoutMnemonics(button()->text());
            // A button that shows only a symbol is called what its tooltip says.
            if (read.isEmpty())
                read = button()->toolTip();
        } else {
            read = QAccessibleWidget::text(t);
        }
        // A name from the user or an account is set off with isolation marks for drawing; a
        // reader would say them.
        return t == QAccessible::Name || t == QAccessible::Description ? unicode::withoutIsolates(read) : read;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const QAbstractButton* b = button();
        s.checkable = b->isCheckable() || toggle() || choice();
        s.checked = toggle()   ? b->property(toggledOnProperty).toBool()
                    : choice() ? b->property(choiceSelectedProperty).toBool()
                               : b->isChecked();
        s.pressed = b->isDown();
        if (const QVariant tab = b->property(tabSelectedProperty); tab.isValid()) {
            s.selectable = true;
            s.selected = tab.toBool();
        }
        if (const auto* push = qobject_cast<const QPushButton*>(b))
            s.defaultButton = push->isDefault();
        if (PopoverFrame::opensOne(b)) {
            s.expandable = true;
            s.expanded = PopoverFrame::shownFrom(b) != nullptr;
        }
        return s;
    }

    // The popover shown from the button is its child while it shows.
    int childCount() const override { return PopoverFrame::shownFrom(button()) ? 1 : QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override
    {
        if (PopoverFrame* shown = PopoverFrame::shownFrom(button()))
            return index == 0 ? QAccessible::queryAccessibleInterface(shown) : nullptr;
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (PopoverFrame* shown = PopoverFrame::shownFrom(button()))
            return child && child->object() == shown ? 0 : -1;
        return QAccessibleWidget::indexOfChild(child);
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (picture())
            return names;
        if (widget()->isEnabled())
            names << (button()->isCheckable() || toggle() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        // Pressed or toggled, the button is clicked: its owner hears what a click tells.
        if (action == pressAction() || action == toggleAction()) {
            if (widget()->isEnabled())
                button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
    bool toggle() const { return button()->property(toggledOnProperty).isValid(); }
    bool choice() const { return button()->property(choiceSelectedProperty).isValid(); }
    // A button drawn as a picture (a title with its symbol, a symbol alone) that neither the
    // pointer nor the keyboard can press: a reader meets it as the text or the image it shows.
    bool picture() const
    {
        return button()->testAttribute(Qt::WA_TransparentForMouseEvents) && button()->focusPolicy() == Qt::NoFocus;
    }
};

// A popover as the child of the control it is shown from (see PopoverFrame::setOpener).
class PopoverAccessible final : public QAccessibleWidget {
public:
    explicit PopoverAccessible(PopoverFrame* frame) : QAccessibleWidget(frame, QAccessible::Dialog) {}

    QAccessibleInterface* parent() const override
    {
        if (QWidget* opener = static_cast<PopoverFrame*>(widget())->opener())
            return QAccessible::queryAccessibleInterface(opener);
        return QAccessibleWidget::parent();
    }
};

QAccessibleInterface* accessibleFor(const QString& className, QObject* object)
{
    if (auto* overlay = qobject_cast<WorklogOverlay*>(object))
        return new QAccessibleWidget(overlay, QAccessible::Dialog);
    if (auto* popover = qobject_cast<PopoverFrame*>(object))
        return new PopoverAccessible(popover);
    // A painted line of text reads as the label it is.
    if (auto* label = qobject_cast<ToneLabel*>(object))
        return new QAccessibleWidget(label, QAccessible::StaticText);
    // Met on the way up the class chain, so that a subclass's own factory answers first. A tool
    // button or a button with a menu keeps Qt's interface, whose actions open the menu.
    if (className == u"QAbstractButton" || className == u"QPushButton" || className == u"QCheckBox" ||
        className == u"QRadioButton") {
        auto* button = static_cast<QAbstractButton*>(object);
        const auto* push = qobject_cast<QPushButton*>(button);
        if (push && push->menu())
            return nullptr;
        return new ButtonAccessible(button);
    }
    // Qt's own interfaces answer at QSpinBox and QDoubleSpinBox, before the chain reaches
    // QAbstractSpinBox; the date and time fields have none of their own.
    if (className == u"QAbstractSpinBox" || className == u"QSpinBox" || className == u"QDoubleSpinBox") {
        readWrittenText(static_cast<QAbstractSpinBox*>(object));
        return nullptr;
    }
    if (className == u"QComboBox")
        return new ComboBoxAccessible(static_cast<QComboBox*>(object));
    if (className == u"QLineEdit")
        return new LineEditAccessible(static_cast<QLineEdit*>(object));
    if (className == u"QWidget" && object->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(object);
        if (widget->windowType() == Qt::Window)
            return new QAccessibleWidget(widget, QAccessible::Window);
        if (widget->windowType() == Qt::Dialog)
            return new QAccessibleWidget(widget, QAccessible::Dialog);
    }
    return nullptr;
}

} // namespace

void setTabSelected(QAbstractButton* button, bool selected)
{
    const QVariant before = button->property(tabSelectedProperty);
    if (before.isValid() && before.toBool() == selected)
        return;
    button->setProperty(tabSelectedProperty, selected);
    if (before.isValid() && QAccessible::isActive()) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(button, changed);
        QAccessible::updateAccessibility(&event);
    }
}

namespace {

// Sets a button's checked mark for assistive technology and tells it of a change.
void markChecked(QAbstractButton* button, const char* property, bool on)
{
    const QVariant before = button->property(property);
    if (before.isValid() && before.toBool() == on)
        return;
    button->setProperty(property, on);
    if (before.isValid() && QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(button, changed);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace

void setToggledOn(QAbstractButton* button, bool on)
{
    markChecked(button, toggledOnProperty, on);
}

void setChoiceSelected(QAbstractButton* button, bool selected)
{
    markChecked(button, choiceSelectedProperty, selected);
}

void installAccessibleFactory(QAccessible::InterfaceFactory factory)
{
    static std::vector<QAccessible::InterfaceFactory> installed;
    if (std::find(installed.begin(), installed.end(), factory) != installed.end())
        return;
    installed.push_back(factory);
    QAccessible::installFactory(factory);
}

void installControlAccessibility()
{
    installAccessibleFactory(&accessibleFor);
}

} // namespace kavel
