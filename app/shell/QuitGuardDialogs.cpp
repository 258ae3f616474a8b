/*
 * Supplies the modal dialogs for quitting with unsaved changes and for a failed start. The three
 * local functions are handed out together as a QuitGuardPresenter, whose caller decides what
 * follows from an answer; nothing is saved, exported or discarded here.
 */
#include "shell/QuitGuardDialogs.h"

#include "foundation/l10n/AppLocalization.h"
#include "ui/export/FileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace kavel {

namespace {
UnsavedExitChoice askUnsavedChanges()
{
    QMessageBox box(QMessageBox::Warning, l10n(u"Änderungen sind noch nicht gespeichert"),
                    l10n(u"Änderungen sind noch nicht gespeichert"));
    box.setObjectName(QStringLiteral("unsavedChangesAlert"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setInformativeText(l10n(u"Beim Beenden gehen die nur in dieser Sitzung vorhandenen Änderungen verloren. "
                                u"Versuche erneut zu speichern oder exportiere zuerst eine Sicherung."));
    QPushButton* back = box.addButton(l10n(u"Zurück zur App"), QMessageBox::AcceptRole);
    QPushButton* retry = box.addButton(l10n(u"Erneut speichern"), QMessageBox::ActionRole);
    QPushButton* exportBackup = box.addButton(l10n(u"Sicherung exportieren …"), QMessageBox::ActionRole);
    QPushButton* discard = box.addButton(l10n(u"Ungespeicherte Änderungen verwerfen"), QMessageBox::DestructiveRole);
    // Return answers "back"; Escape too, since only the first button may end the alert by key.
    box.setDefaultButton(back);
    box.setEscapeButton(back);
    // A dialog's push buttons are auto-default, so one that has the focus would take Return over
    // from "back".
    for (QPushButton* b : {retry, exportBackup, discard})
        b->setAutoDefault(false);
    box.exec();
    // With custom buttons the answer is read from the clicked button, not from the result of
    // exec(). Whatever is not one of these three counts as returning to the app, so the fallback
    // loses no changes.
    if (box.clickedButton() == retry)
        return UnsavedExitChoice::retrySave;
    if (box.clickedButton() == exportBackup)
        return UnsavedExitChoice::exportBackup;
    if (box.clickedButton() == discard)
        return UnsavedExitChoice::discard;
    return UnsavedExitChoice::returnToApp;
}

std::optional<QString> chooseBackupFile(const QString& proposedName)
{
    // The dialog opens in the documents folder with the proposed name filled in.
    const QString path = QFileDialog::getSaveFileName(nullptr, QString(),
                                                      QDir(FileDialogChooser::documentsFolder()).filePath(proposedName),
                                                      QStringLiteral("KavelWorklog (*.kavelworklog)"));
    // A cancelled dialog returns an empty path, which becomes "no file" for the caller.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

void showError(const QString& message)
{
    QMessageBox::critical(nullptr, QString(), message);
}
} // namespace

QuitGuardPresenter widgetQuitGuardPresenter()
{
    return QuitGuardPresenter{askUnsavedChanges, chooseBackupFile, showError};
}

void showStartFailureAlert(const QString& message, const QString& informative, const QString& detail)
{
    // The message serves as both window title and text, since some platforms show only one of them
    // prominently.
    QMessageBox box(QMessageBox::NoIcon, message, message, QMessageBox::Ok);
    box.setInformativeText(informative);
    box.setDetailedText(detail);
    box.exec();
}

} // namespace kavel
