#pragma once

#include "domain/features/PendingChange.h"
#include "domain/models/TimeBlock.h"
#include "ui/controls/WorklogTextField.h"

#include <QObject>
#include <QString>

#include <cstdint>

class QCheckBox;
class QLabel;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace kavel {

class KavelButton;
struct ReferenceEditor;
class OverlapReview;
class ReferenceTextView;
class TimeFields;
class UntilNextEntryButton;
class WorklogStore;

// The editor of the store's pending change as it stood when the editor was made: the form of
// a new entry (title, times, quick durations, pause, note) or the confirmation of a changed
// block, the overlap review below it and the action bar. Its hosts place the two widgets it
// makes (editorContent, entryActions); the editor itself only reads the store and writes it
// through saving and cancelling.
class PendingChangeView final : public QObject {
    Q_OBJECT
public:
    using TextBinding = WorklogTextField::TextBinding;

    // `host` parents both widgets. The quick-capture presentation adds the template chips and
    // a place for the range bar to the form of a new entry.
    PendingChangeView(WorklogStore& store, PendingChange change, bool quickCapture, QWidget* host);

    const PendingChange& change() const { return m_change; }
    bool quickCapture() const { return m_quickCapture; }

    // The change's candidate with the fields put in; a time that does not parse is minute -1.
    TimeBlock candidate() const;
    bool valid() const;
    std::int64_t minimumLength() const;
    QString confirmLabel() const;

    // Commits through the store; nothing while invalid or once the store's pending change is
    // another than the one this editor opened.
    void save();
    // Hands the new entry's fields to the store's pending change as they stand, so that a save
    // from elsewhere (the keep-changes question) writes what the form shows; a time that does
    // not parse goes as minute -1, which such a save refuses. Nothing once the store has moved
    // on to another change, and nothing for a confirmation, which has no fields.
    void commit();
    // Drops the change without saving, unless the store has moved on to another change.
    void cancel();
    // Leaving the sheet (Escape, its close button): a new entry holding typed text asks first
    // whether to keep it, as quick capture does; otherwise, or without a way to ask, it cancels.
    void dismiss();
    // A new entry's title or note differs from what it opened with.
    bool holdsTypedText() const;

    QWidget* editorContent() const { return m_content; }
    QWidget* entryActions() const { return m_actions; }

    // The fields, for the quick-capture range bar and the panel around the editor.
    const QString& title() const { return m_title; }
    const QString& start() const { return m_start; }
    const QString& end() const { return m_end; }
    bool adjustPrevious() const { return m_adjustPrevious; }
    TextBinding startBinding();
    TextBinding endBinding();
    // Where the quick-capture range bar goes (under the until-next-entry button); null for a
    // change or outside quick capture.
    QVBoxLayout* rangeBarSlot() const { return m_rangeBarSlot; }

    // The store or a field changed: every derived part is shown afresh.
    void refresh();
    // A field was edited: during a week review the store sees the candidate at once.
    void fieldsEdited();

Q_SIGNALS:
    // Start or end changed, by the user or by a button of the form.
    void timesChanged();

private:
    void buildNewEntry(QVBoxLayout* stack);
    void buildChange(QVBoxLayout* stack);
    void buildActions();
    QWidget* buildTemplateChips();
    void rebuildRecentActivities();
    ReferenceEditor titleEditor();
    void setTitleFromButton(const QString& title);
    void applyQuickDuration(std::int64_t minutes);
    void applyTexts();
    bool stillOpen() const;
    // The fields into the store's pending change; false when it held them already.
    bool pushCandidate();

    WorklogStore& m_store;
    const PendingChange m_change;
    const bool m_quickCapture;

    QString m_title;
    QString m_note;
    QString m_start;
    QString m_end;
    bool m_pause = false;
    bool m_adjustPrevious = true;
    // The title was typed in, or saving was tried without one.
    bool m_titleTouched = false;

    QWidget* m_content = nullptr;
    QWidget* m_actions = nullptr;
    // A new entry's form.
    QLabel* m_titleCaption = nullptr;
    ReferenceTextView* m_titleView = nullptr;
    QLabel* m_titleRequired = nullptr;
    QWidget* m_recent = nullptr;
    QLabel* m_recentCaption = nullptr;
    QHBoxLayout* m_recentRow = nullptr;
    TimeFields* m_timeFields = nullptr;
    UntilNextEntryButton* m_untilNext = nullptr;
    QVBoxLayout* m_rangeBarSlot = nullptr;
    std::vector<std::pair<KavelButton*, std::int64_t>> m_durationButtons;
    QCheckBox* m_pauseBox = nullptr;
    QLabel* m_noteCaption = nullptr;
    ReferenceTextView* m_noteView = nullptr;
    // A change's confirmation.
    QLabel* m_heading = nullptr;
    QLabel* m_newTimes = nullptr;
    QLabel* m_previousTimes = nullptr;
    // Both.
    QLabel* m_placementHint = nullptr;
    OverlapReview* m_review = nullptr;
    QLabel* m_keyHint = nullptr;
    KavelButton* m_cancelButton = nullptr;
    KavelButton* m_confirmButton = nullptr;
};

} // namespace kavel
