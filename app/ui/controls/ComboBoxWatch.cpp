#include "ui/controls/ComboBoxWatch.h"

#include "foundation/l10n/AppLocalization.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>

namespace kavel {

namespace {

const char* const watchName = "kavelComboBoxWatch";

QString accessibleName(QComboBox* box)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    return iface ? iface->text(QAccessible::Name) : QString();
}

} // namespace

void ComboBoxWatch::attach(QComboBox* box)
{
    if (auto* watch = box->findChild<ComboBoxWatch*>(QString::fromLatin1(watchName), Qt::FindDirectChildrenOnly))
        watch->watchList();
    else
        new ComboBoxWatch(box);
}

ComboBoxWatch::ComboBoxWatch(QComboBox* box) : QObject(box), m_box(box)
{
    setObjectName(QString::fromLatin1(watchName));
    watchList();
    // Queued: the views around the box render their labels on the same signal first.
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, [this] { announceName(); },
            Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, [this] { m_name = accessibleName(m_box); }, Qt::QueuedConnection);
}

void ComboBoxWatch::watchList()
{
    QItemSelectionModel* selections = m_box->view() ? m_box->view()->selectionModel() : nullptr;
    if (!selections || selections == m_selections)
        return;
    m_selections = selections;
    connect(selections, &QItemSelectionModel::selectionChanged, this, [this] {
        // The keys and the pointer select an item and make it current in one step, which has
        // ended by the time this runs; a reader's selection leaves the current item where it was.
        if (m_checkPending)
            return;
        m_checkPending = true;
        QMetaObject::invokeMethod(this, [this] { checkSelection(); }, Qt::QueuedConnection);
    });
}

void ComboBoxWatch::checkSelection()
{
    m_checkPending = false;
    QAbstractItemView* view = m_box->view();
    if (!view || !view->selectionModel() || !m_box->isEnabled())
        return;
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    if (selected.size() != 1 || selected.front() == view->currentIndex())
        return;
    const QModelIndex chosen = selected.front();
    if (!chosen.flags().testFlag(Qt::ItemIsEnabled))
        return;
    // The list's own way to take an item, as Return on the highlighted item does: the list
    // closes, the box takes the item and tells that it was activated.
    view->setCurrentIndex(chosen);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
}

void ComboBoxWatch::announceName()
{
    watchList();
    const QString name = accessibleName(m_box);
    if (name == m_name)
        return;
    m_name = name;
    QAccessibleEvent event(m_box, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace kavel
