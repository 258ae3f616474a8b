/*
 * Asks the user for one path through a modal QFileDialog, to save to or to open. Each call builds
 * a fresh dialog that starts in the folder fixed at construction, and turns a rejected or empty
 * answer into nullopt. Saving picks its filter by content type, while opening builds one from the
 * extensions it is given.
 */
#include "ui/export/FileChooser.h"

#include "foundation/l10n/AppLocalization.h"
#include "ui/palette/Palette.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace kavel {

namespace {

void lightLook(QFileDialog& dialog)
{
    // The panels always come in the light look, whatever the application's.
    dialog.setPalette(Palette::qtPalette(AppearanceLook::light));
}

} // namespace

std::optional<QString> FileDialogChooser::saveFilter(const QString& contentType)
{
    // The platform names its types in the desktop's language; the exported ones are named here.
    if (contentType == u"text/csv")
        return l10n(u"CSV document") + QStringLiteral(" (*.csv)");
    if (contentType == u"application/pdf")
        return l10n(u"PDF document") + QStringLiteral(" (*.pdf)");
    return std::nullopt;
}

QString FileDialogChooser::documentsFolder()
{
    // The empty path is ruled out first, because QDir takes it for the working folder, which
    // exists.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

std::optional<QString> FileDialogChooser::chooseSaveFile(const QString& suggestedName, const QString& contentType)
{
    QFileDialog dialog(m_parent, QString(), m_folder);
    lightLook(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (const std::optional<QString> filter = saveFilter(contentType))
        dialog.setNameFilter(*filter);
    else
        dialog.setMimeTypeFilters({contentType});
    dialog.selectFile(suggestedName);
    // The dialog adds this to a typed name that has none: with "KavelWorklog.csv" suggested, "May"
    // comes back as "May.csv".
    dialog.setDefaultSuffix(QFileInfo(suggestedName).suffix());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> FileDialogChooser::chooseOpenFile(const QString& message, const QStringList& extensions)
{
    QFileDialog dialog(m_parent, message, m_folder);
    lightLook(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::LookIn, message);
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    // Qt takes the patterns from between the parentheses: the extensions "csv" and "txt" give
    // "(*.csv *.txt)" after the message.
    dialog.setNameFilter(message + QStringLiteral(" (") + patterns.join(u' ') + u')');
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace kavel
