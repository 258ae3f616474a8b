#include "workflows/entry/CoveringOverlayHost.h"

#include "store/WorklogStore.h"
#include "ui/controls/WorklogOverlay.h"

#include <QEvent>
#include <QVBoxLayout>

namespace kavel {

CoveringOverlayHost::CoveringOverlayHost(WorklogStore& store, QWidget* parent) : QWidget(parent), m_store(store)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (parent)
        parent->installEventFilter(this);
    setEnabled(!m_store.dataOperationActive());
    connect(&m_store, &WorklogStore::changed, this, [this](WorklogStore::Property property) {
        if (property == WorklogStore::Property::dataOperationActive)
            setEnabled(!m_store.dataOperationActive());
    });
    cover();
}

void CoveringOverlayHost::setOverlay(WorklogOverlay* overlay)
{
    m_overlay = overlay;
    layout()->addWidget(overlay);
}

bool CoveringOverlayHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        cover();
    return QWidget::eventFilter(watched, event);
}

bool CoveringOverlayHost::event(QEvent* event)
{
    if (event->type() == QEvent::ParentAboutToChange && parentWidget())
        parentWidget()->removeEventFilter(this);
    if (event->type() == QEvent::ParentChange) {
        if (parentWidget())
            parentWidget()->installEventFilter(this);
        cover();
    }
    return QWidget::event(event);
}

void CoveringOverlayHost::cover()
{
    QWidget* host = parentWidget();
    if (!host || isWindow())
        return;
    if (host->layout() && host->layout()->indexOf(this) >= 0)
        return;
    setGeometry(host->rect());
    raise();
}

} // namespace kavel
