#pragma once

#include "capture/quick/QuickCaptureAI.h"
#include "domain/features/PendingChange.h"

#include <QUuid>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;

namespace kavel {

class KavelButton;
class QuickCaptureEntryEditor;
class QuickCaptureRangeView;
class WorklogStore;

// What the floating panel shows: the button to the AI entry assistant over the entry editor in
// its quick-capture form, with the range bar in it. Once the store's pending change is gone
// (saved, cancelled or dropped) it calls `finished` once.
class QuickCapturePanelContent final : public QWidget {
    Q_OBJECT
public:
    QuickCapturePanelContent(WorklogStore& store, QuickCaptureAI ai, const PendingChange& change,
                             std::function<void()> finished, QWidget* parent = nullptr);

    QuickCaptureEntryEditor& editor() const { return *m_editor; }
    QuickCaptureRangeView* rangeBar() const { return m_range; }
    // Something was typed into the title or the note.
    bool holdsInput() const;
    // Saves the entry; true once the store's pending change is gone.
    bool save();
    // The AI controller's state changed.
    void refreshAI();
    void refreshAISheet();

private:
    void pendingChangeChanged();

    WorklogStore& m_store;
    QuickCaptureAI m_ai;
    PendingChange m_change;
    std::function<void()> m_finished;
    std::optional<QUuid> m_candidate;
    QuickCaptureEntryEditor* m_editor = nullptr;
    QuickCaptureRangeView* m_range = nullptr;
    KavelButton* m_aiButton = nullptr;
    QPointer<QDialog> m_aiSheet;
    bool m_done = false;
};

} // namespace kavel
