/*
 * Frames one overlay panel inside a widget laid over its parent; the constructor prepares the
 * empty frame, and a subclass then hands its finished panel to setOverlay().
 */
#include "workflows/entry/CoveringOverlayHost.h"

#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreObserver.h"
#include "ui/controls/ParentCover.h"
#include "ui/controls/WorklogOverlay.h"

#include <QVBoxLayout>

namespace kavel {

CoveringOverlayHost::CoveringOverlayHost(WorklogStore& store, QWidget* parent) : QWidget(parent), m_store(store)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_cover = new ParentCover(this);
    // Read once here, so a host made while a data operation already runs starts out disabled.
    setEnabled(!storeDataOperations(m_store).dataOperationActive());
    observeStore(m_store, this, [this](WorklogStoreProperty property) {
        if (property == WorklogStoreProperty::dataOperationActive)
            setEnabled(!storeDataOperations(m_store).dataOperationActive());
    });
    m_cover->apply();
}

void CoveringOverlayHost::setOverlay(WorklogOverlay* overlay)
{
    m_overlay = overlay;
    layout()->addWidget(overlay);
}

} // namespace kavel
