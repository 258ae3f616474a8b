#pragma once

#include "domain/models/TimeBlock.h"
#include "workflows/entry/CoveringOverlayHost.h"

#include <QUuid>

#include <memory>

class QLabel;

namespace kavel {

class KavelButton;
class ReferenceTextView;
class TimeFields;
class UntilNextEntryButton;
class WeekEntryDraft;

// One block of the selected day in the window's overlay panel, edited through the store's
// expanded draft: its title, times and note, saved as one change; a calendar copy or planned
// block can be taken into the log as work or as a pause, or dropped during the week review.
// The window shows one while `shows` holds, made afresh for every expanded block id.
class EntryDetailView final : public CoveringOverlayHost {
    Q_OBJECT
public:
    // Edits the store's expanded block and draft as they are now.
    explicit EntryDetailView(WorklogStore& store, QWidget* parent = nullptr);

    static bool shows(const WorklogStore& store);
    QUuid blockID() const { return m_block.id; }
    // The block among the selected day's blocks, else the block handed in.
    TimeBlock current() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildContent();
    QWidget* buildActions();
    void save();
    void refresh();
    void applyTexts();

    const TimeBlock m_block;
    const std::shared_ptr<WeekEntryDraft> m_draft;
    std::int64_t m_minimum = 10;

    QLabel* m_caption = nullptr;
    ReferenceTextView* m_title = nullptr;
    TimeFields* m_timeFields = nullptr;
    UntilNextEntryButton* m_untilNext = nullptr;
    QLabel* m_range = nullptr;
    QLabel* m_noteCaption = nullptr;
    ReferenceTextView* m_note = nullptr;
    KavelButton* m_adopt = nullptr;
    KavelButton* m_pause = nullptr;
    KavelButton* m_discard = nullptr;
    QLabel* m_keyHint = nullptr;
    KavelButton* m_cancel = nullptr;
    KavelButton* m_done = nullptr;
};

} // namespace kavel
