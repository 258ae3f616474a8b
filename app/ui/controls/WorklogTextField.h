#pragma once

#include <QLineEdit>
#include <QString>

#include <functional>

class QKeyEvent;

namespace kavel {

// A single-line field bound to a model's text, as a view keeps it: the view makes the field once
// (makeView) and brings it in line with its current values on every update (updateView). Return
// writes the text and submits, the arrow keys report a step of a selection without leaving the
// field, the field can take the focus once when it appears, and an input method's composition is
// never cut short.
struct WorklogTextField {
    // Two-way access to the model's text.
    struct TextBinding {
        std::function<QString()> get;
        std::function<void(const QString&)> set;
    };

    class Coordinator;
    class FocusTextField;

    TextBinding text;
    QString placeholder;
    double fontSize = 13;
    bool autofocus = false;
    // The object name tests and scripts find the field by; never read out.
    QString identifier;
    // What a screen reader calls the field: its visible label in the interface language; the
    // placeholder when it has none.
    QString accessibleName;
    std::function<void()> onSubmit = [] {};
    // Up gives -1, Down +1; none leaves the arrow keys to the field.
    std::function<void(int)> onMoveSelection;

    FocusTextField* makeView(QWidget* parent) const;
    void updateView(FocusTextField& field) const;
};

// The field's delegate: writes the text into the binding and runs the actions. The view replaces
// all three on every update, so the current actions always run.
class WorklogTextField::Coordinator final : public QObject {
public:
    enum class Command { insertNewline, moveUp, moveDown, other };

    Coordinator(TextBinding binding, std::function<void()> submit, std::function<void(int)> moveSelection,
                QObject* parent);

    void replace(TextBinding binding, std::function<void()> submit, std::function<void(int)> moveSelection);

    // The user changed the text, or the edit ended: the model gets the field's text at once.
    void textDidChange(const FocusTextField& field);
    void textDidEndEditing(const FocusTextField& field);
    // A key command while the field is edited; true when it was handled here.
    bool doCommand(FocusTextField& field, Command command);

    static Command commandFor(const QKeyEvent& event);

private:
    TextBinding m_text;
    std::function<void()> m_onSubmit;
    std::function<void(int)> m_onMoveSelection;
};

// The line edit itself: it hands key commands to its coordinator, tracks an input method's
// composition and asks once for the focus when it appears in a window.
class WorklogTextField::FocusTextField final : public QLineEdit {
public:
    explicit FocusTextField(QWidget* parent = nullptr);

    bool autofocus() const { return m_autofocus; }
    void setAutofocus(bool on) { m_autofocus = on; }
    bool focusRequested() const { return m_requested; }
    // An input method's composition is open (marked text).
    bool isComposing() const { return m_composing; }
    // Whether the field holds the focus of its window (also while that window is inactive).
    bool isBeingEdited() const;

    Coordinator* coordinator() const { return m_coordinator; }
    void setCoordinator(Coordinator* coordinator) { m_coordinator = coordinator; }

    // Runs the once-only focus request when the field has just come into a window.
    void movedToWindow();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void takeFocus();

    bool m_autofocus = false;
    bool m_requested = false;
    bool m_composing = false;
    Coordinator* m_coordinator = nullptr;
};

} // namespace kavel
