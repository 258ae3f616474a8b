/*
 * Asks yes-or-no questions in modal warning boxes. The public methods supply the texts, while
 * confirm() builds the box, blocks until it is closed and turns the answer into a bool.
 */
#include "companion/window/CompanionAlerts.h"

#include "foundation/l10n/AppLocalization.h"

#include <QMessageBox>
#include <QPushButton>

namespace kavel {

namespace {

bool confirm(QWidget* parent, const QString& message, const QString& detail, const QString& action)
{
    QMessageBox box(QMessageBox::Warning, QString(), message, QMessageBox::NoButton, parent);
    box.setInformativeText(detail);
    QPushButton* yes = box.addButton(action, QMessageBox::AcceptRole);
    box.addButton(l10n(u"Abbrechen"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.exec();
    // Whatever ends the box without a press of the action button, Escape included, gives false.
    return box.clickedButton() == yes;
}

} // namespace

bool MessageBoxCompanionAlerts::confirmRemoveInterval(QWidget* parent)
{
    return confirm(parent, l10n(u"Zeitabschnitt entfernen?"), QString(), l10n(u"Entfernen"));
}

bool MessageBoxCompanionAlerts::confirmDiscard(QWidget* parent)
{
    return confirm(parent, l10n(u"Abschnitt verwerfen?"),
                   l10n(u"Nur dieser Begleiter-Entwurf wird entfernt. Gespeicherte Einträge bleiben erhalten."),
                   l10n(u"Verwerfen"));
}

} // namespace kavel
