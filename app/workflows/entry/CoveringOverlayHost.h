#pragma once

#include <QWidget>

namespace kavel {

class ParentCover;
class WorklogOverlay;
class WorklogStore;

// The frame of one of the window's overlays: covers its parent (following its size), holds the
// WorklogOverlay panel, and is disabled while the store runs a data operation.
class CoveringOverlayHost : public QWidget {
    Q_OBJECT
public:
    CoveringOverlayHost(WorklogStore& store, QWidget* parent);

    WorklogOverlay* overlay() const { return m_overlay; }

protected:
    // Called once by the subclass's constructor with the built panel.
    void setOverlay(WorklogOverlay* overlay);

    WorklogStore& m_store;

private:
    ParentCover* m_cover = nullptr;
    WorklogOverlay* m_overlay = nullptr;
};

} // namespace kavel
