#pragma once

#include "foundation/l10n/AppLanguage.h"
#include "reference-editor/ReferenceEditor.h"
#include "reference-editor/ReferenceTextView.h"

#include <QColor>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace kavel {

class CompanionAlerts;
class CompanionCalendarHint;
class CompanionController;
class CompanionPart;
class CompanionReview;
class CompanionSpeechStatus;

// The editor of the selected session under "Jetzt": its phase and the sessions waiting to be
// checked, its running time, the title, references and notes with their microphones and the
// project menu, the speech status, the review of a stopped session and the calendar hint. Hidden
// while no session is selected or another area is shown.
//
// The three text editors live as long as the selected session does, in places of their own: the
// rows around them are built again on their own inputs, so typing keeps its caret, selection,
// focus and undo history whatever else changes.
class CompanionEditor final : public QWidget {
    Q_OBJECT
public:
    CompanionEditor(CompanionController& controller, CompanionAlerts* alerts, std::function<void()> openSettings,
                    QWidget* parent = nullptr);

    // Tells whether anything was built anew.
    bool sync();

    ReferenceTextView* title() const { return m_title.data(); }
    ReferenceTextView* references() const { return m_references.data(); }
    ReferenceTextView* note() const { return m_note.data(); }
    CompanionCalendarHint& hint() const { return *m_hint; }

private:
    // The column's sections, top to bottom.
    void buildPhaseRow(QVBoxLayout& column);
    void buildDuration(QVBoxLayout& column);
    void buildRecoveryNotice(QVBoxLayout& column);
    void buildTitleAndReferences(QVBoxLayout& column);
    void buildProjectMenu(QVBoxLayout& column);
    void buildNotes(QVBoxLayout& column);
    void buildSessionFooter(QVBoxLayout& column, CompanionAlerts* alerts, std::function<void()> openSettings);
    // A row of the column built again whenever its inputs change.
    CompanionPart* addPart(QVBoxLayout& column, std::function<QString()> inputs, std::function<bool(QWidget&)> build);
    // Makes the editors anew for another session or language (their placeholders are texts).
    bool ensureEditors();
    // A caption over an editor with the button that dictates into it.
    CompanionPart* labelRow(bool note);
    // A place in the column that holds one editor.
    QWidget* slot();

    CompanionController& m_controller;
    std::optional<QUuid> m_editorSession;
    std::optional<AppLanguage> m_editorLanguage;
    std::array<ReferenceEditor, 3> m_editors;
    std::array<QWidget*, 3> m_slots{};
    // The colour the note's rounded field was last filled with; it follows the look.
    QColor m_noteFill;
    QPointer<ReferenceTextView> m_title;
    QPointer<ReferenceTextView> m_references;
    QPointer<ReferenceTextView> m_note;
    QLabel* m_duration;
    std::vector<CompanionPart*> m_parts;
    CompanionSpeechStatus* m_speech;
    CompanionReview* m_review;
    CompanionCalendarHint* m_hint;
};

} // namespace kavel
