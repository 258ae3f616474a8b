/*
 * Builds the busy bar in its hidden starting state.
 */
#include "ui/export/ExportProgress.h"

#include "foundation/l10n/AppLocalization.h"

#include <QProgressBar>

namespace kavel {

QProgressBar* exportProgress(const QString& objectName, QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(objectName);
    // Equal minimum and maximum make Qt show a busy indicator instead of a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setAccessibleName(l10n(u"Exporting…"));
    bar->hide();
    return bar;
}

} // namespace kavel
