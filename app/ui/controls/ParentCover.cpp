/*
 * Watches a widget and its current parent with one event filter and refits the widget when the
 * parent resizes or changes. The constructor only installs the filters, so the first fit needs a
 * call to apply(), which runs the caller's fit or else fitToParent().
 */
#include "ui/controls/ParentCover.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

namespace kavel {

ParentCover::ParentCover(QWidget* covered, std::function<void()> fit)
    : QObject(covered), m_covered(covered), m_fit(std::move(fit))
{
    covered->installEventFilter(this);
    if (QWidget* host = covered->parentWidget())
        host->installEventFilter(this);
}

void ParentCover::apply()
{
    if (m_fit)
        m_fit();
    else
        fitToParent();
}

bool ParentCover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_covered) {
        // parentWidget() is still the old parent here. After the change it could no longer be
        // reached this way and would keep the filter.
        if (event->type() == QEvent::ParentAboutToChange && m_covered->parentWidget())
            m_covered->parentWidget()->removeEventFilter(this);
        if (event->type() == QEvent::ParentChange) {
            if (m_covered->parentWidget())
                m_covered->parentWidget()->installEventFilter(this);
            apply();
        }
    } else if (watched == m_covered->parentWidget() && event->type() == QEvent::Resize) {
        apply();
    }
    return QObject::eventFilter(watched, event);
}

void ParentCover::fitToParent()
{
    QWidget* host = m_covered->parentWidget();
    if (!host || m_covered->isWindow())
        return;
    // A layout that holds the widget decides its geometry itself.
    if (host->layout() && host->layout()->indexOf(m_covered) >= 0)
        return;
    m_covered->setGeometry(host->rect());
    // Siblings created after the widget lie above it, so each fit brings it back to the top.
    m_covered->raise();
}

} // namespace kavel
