#pragma once

#include "reference-editor/ReferenceDocument.h"
#include "reference-editor/ReferenceSource.h"
#include "ui/controls/WorklogTextField.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace kavel {

class ReferenceTextView;

// A text field for titles, notes and prompts bound to a markup string: a view makes it once
// (makeView) and brings it in line with its current values on every update (updateView). The
// owner only ever sees markup: after every change, on submit and in the selection it hears of.
struct ReferenceEditor {
    using TextBinding = WorklogTextField::TextBinding;

    TextBinding text;
    ReferenceSource source;
    QString placeholder;
    double fontSize = 14;
    // One line: no vertical scrolling, Return always submits, Tab moves the focus.
    bool singleLine = false;
    bool tabMovesFocus = false;
    // The dark look whatever the look around the editor.
    bool dark = false;
    bool autofocus = false;
    // The object name of the text view, never read out; "companionNote" also continues bullet
    // lists.
    QString identifier;
    // What a screen reader calls the editor: its visible label in the interface language. When
    // empty, the text of a label whose buddy the view is, else the placeholder.
    QString accessibleName;
    // Return submits in a multi-line editor too (Shift-Return then breaks the line).
    bool submitOnReturn = false;
    std::function<void()> onSubmit = [] {};
    // Ctrl+Return; onSubmit when not given.
    std::function<void()> onCommandSubmit;
    // When given, Ctrl+Z calls it instead of the editor's own undo.
    std::function<void()> onCommandUndo;
    // The selection in markup coordinates.
    std::function<void(TextRange)> selectionChanged;
    // A new value takes the bound text into the editor even while it is being edited.
    std::optional<int> externalRevision;
    std::vector<TextRange> highlightedRanges;

    ReferenceTextView* makeView(QWidget* parent) const;
    void updateView(ReferenceTextView& view) const;
    // The editor leaves the window: its suggestions close.
    static void dismantleView(ReferenceTextView& view);

private:
    void configure(ReferenceTextView& view) const;
};

} // namespace kavel
