/*
 * Asks whether typed changes are to be saved, discarded or edited further, in a modal message box
 * that blocks until it is answered. The prompt function finds the parent window through the
 * registry and hands over to the dialog function, which turns the clicked button into the answer.
 */
#include "shell/KeepChangesDialog.h"

#include "foundation/l10n/AppLocalization.h"
#include "shell/WindowRegistry.h"

#include <QMessageBox>
#include <QPushButton>

namespace kavel {

KeepChangesAnswer askKeepChangesInDialog(QWidget* parent, const QString& message, const QString& informativeText)
{
    QMessageBox box(QMessageBox::Warning, message, message, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("keepChangesAlert"));
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(informativeText);
    // Window modality needs a parent to block, so without one the box blocks the whole
    // application.
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    QPushButton* keep = box.addButton(l10n(u"Weiter bearbeiten"), QMessageBox::RejectRole);
    QPushButton* discard = box.addButton(l10n(u"Verwerfen"), QMessageBox::DestructiveRole);
    QPushButton* save = box.addButton(l10n(u"Speichern"), QMessageBox::AcceptRole);
    keep->setObjectName(QStringLiteral("keepChangesKeepEditing"));
    discard->setObjectName(QStringLiteral("keepChangesDiscard"));
    save->setObjectName(QStringLiteral("keepChangesSave"));
    // Only "keep editing" answers a key: Return and Escape never drop or write what was typed.
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    // An auto-default button would take Return once it has the focus.
    for (QPushButton* b : {discard, save})
        b->setAutoDefault(false);
    box.exec();
    if (box.clickedButton() == discard)
        return KeepChangesAnswer::discard;
    if (box.clickedButton() == save)
        return KeepChangesAnswer::save;
    // Whatever is not a click on discard or save ends here and loses nothing.
    return KeepChangesAnswer::keepEditing;
}

KeepChangesPrompt widgetKeepChangesPrompt()
{
    return [](const QString& message, const QString& informativeText) {
        const WindowRegistry& registry = WindowRegistry::shared();
        // Looked up at each question, so the box belongs to the window in use then.
        QWidget* key = registry.keyWindow ? registry.keyWindow() : nullptr;
        return askKeepChangesInDialog(key ? key->window() : nullptr, message, informativeText);
    };
}

} // namespace kavel
