#pragma once

#include "workflows/entry/CoveringOverlayHost.h"

#include <QUuid>

namespace kavel {

class PendingChangeView;

// The entry editor over the main window: the store's pending change, as it stood when the
// overlay was made, in the window's overlay panel. The window shows one while `shows` holds
// and makes a new one when the pending change's candidate id is no longer `candidateID`;
// hiding and showing the same overlay keeps what the user typed.
class EntryEditorOverlay final : public CoveringOverlayHost {
    Q_OBJECT
public:
    explicit EntryEditorOverlay(WorklogStore& store, QWidget* parent = nullptr);

    // A pending change is open and quick capture, which shows its own editor, is not.
    static bool shows(const WorklogStore& store);
    QUuid candidateID() const;
    PendingChangeView& editor() const { return *m_editor; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    PendingChangeView* m_editor = nullptr;
};

} // namespace kavel
