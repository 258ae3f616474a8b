#pragma once

#include "ai/model/AIPromptTemplate.h"
#include "ui/controls/WorklogTextField.h"

#include <QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

namespace kavel {

class KavelButton;
class PlainButton;
struct ReferenceEditor;
class ReferenceTextView;
class WorklogStore;

// Picks the prompt template of an AI feature and edits it: a stored version of a built-in, a
// copy of its own, the built-in's default back or a copy deleted. The embedding view owns the
// selected id and the prompt text (the prompt its runs use), reached through the two bindings;
// the editor owns the name being edited and whether the editing area is open. Changes reach the
// store only through the three buttons.
class AIPromptEditor final : public QWidget {
    Q_OBJECT
public:
    using Binding = WorklogTextField::TextBinding;
    using Kind = AIPromptTemplate::Kind;

    AIPromptEditor(WorklogStore& store, std::vector<Kind> kinds, Binding selection, Binding prompt,
                   QWidget* parent = nullptr);

    // The store's templates of the editor's kinds, in the store's order.
    std::vector<AIPromptTemplate> choices() const;
    std::optional<AIPromptTemplate> current() const;
    // Whether the edited name and prompt make a template that may be saved.
    bool valid() const;
    // Selects the first template when the selection names none, then takes the selected
    // template's name and prompt into the fields.
    void load();

    const QString& name() const { return m_name; }
    bool expanded() const { return m_expanded; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void build();
    ReferenceEditor promptEditor();
    void refresh();
    void select(const QString& id);
    void save();
    void saveCopy();
    void reset();
    void setPrompt(const QString& prompt);

    WorklogStore& m_store;
    std::vector<Kind> m_kinds;
    Binding m_selection;
    Binding m_prompt;
    QString m_name;
    bool m_expanded = false;
    int m_promptRevision = 0;

    QLabel* m_pickerLabel = nullptr;
    QComboBox* m_picker = nullptr;
    PlainButton* m_disclosure = nullptr;
    QWidget* m_editing = nullptr;
    QLineEdit* m_nameField = nullptr;
    ReferenceTextView* m_promptView = nullptr;
    KavelButton* m_save = nullptr;
    KavelButton* m_copy = nullptr;
    KavelButton* m_reset = nullptr;
    QLabel* m_invalid = nullptr;
};

} // namespace kavel
