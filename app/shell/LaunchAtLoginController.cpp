#include "shell/LaunchAtLoginController.h"

#include "foundation/l10n/AppLocalization.h"
#include "ui/appearance/SystemEvents.h"
#include "foundation/core/OwnFolders.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <stdexcept>

namespace kavel {

namespace {
QString defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("autostart"));
}

// The program's path as the whole value of an Exec= key, quoted as one argument: inside the double
// quotes a backslash goes before each ", `, $ and backslash, and % is doubled, since a lone one
// starts a field code. The escapes of a string value come on top, so every backslash is then
// written twice. A value holds no control character, a line break least of all: nullopt.
std::optional<QString> execValue(const QString& path)
{
    QString quoted;
    for (QChar c : path) {
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        else if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + quoted + u'"';
}
} // namespace

LaunchAtLoginController::LaunchAtLoginController(QString autostartFolder, QString executable, SystemEvents* events,
                                                 std::function<bool(const QString&)> openFolder, QObject* parent)
    : QObject(parent)
    , m_folder(autostartFolder.isEmpty() ? defaultFolder() : std::move(autostartFolder))
    , m_executable(executable.isEmpty() ? QCoreApplication::applicationFilePath() : std::move(executable))
    , m_openFolder(std::move(openFolder))
{
    m_status = currentStatus();
    if (events)
        connect(events, &SystemEvents::applicationActivated, this, &LaunchAtLoginController::refreshStatus);
}

QString LaunchAtLoginController::entryPath() const
{
    return QDir(m_folder).filePath(entryFileName);
}

LaunchAtLoginController::Status LaunchAtLoginController::currentStatus() const
{
    if (m_executable.isEmpty() || !QFileInfo(m_executable).isExecutable())
        return Status::notFound;
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly))
        return Status::notRegistered;
    // A desktop may switch an entry off in place instead of deleting it.
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false")
            return Status::notRegistered;
    }
    return Status::enabled;
}

void LaunchAtLoginController::setEnabled(bool enabled)
{
    setErrorMessage(std::nullopt);
    try {
        if (enabled)
            writeEntry();
        else
            removeEntry();
        setStatus(currentStatus());
        setErrorMessage(std::nullopt);
    } catch (const std::runtime_error& error) {
        setErrorMessage(QString::fromUtf8(error.what()));
        setStatus(currentStatus());
    }
}

void LaunchAtLoginController::refreshStatus()
{
    setStatus(currentStatus());
}

void LaunchAtLoginController::writeEntry() const
{
    const std::optional<QString> exec = execValue(m_executable);
    if (!exec)
        throw std::runtime_error(
            l10n(u"Der Pfad der App enthält einen Zeilenumbruch oder ein Steuerzeichen; ein Autostart-Eintrag kann ihn nicht aufrufen.")
                .toStdString());
    if (makeOwnFolders(m_folder))
        throw std::runtime_error(QStringLiteral("%1: cannot create the folder").arg(m_folder).toStdString());
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(file.errorString().toStdString());
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=KavelWorklog\nExec=%1\n"
                                        "Icon=kavelworklog\nTerminal=false\nX-GNOME-Autostart-enabled=true\n")
                             .arg(*exec);
    file.write(text.toUtf8());
    if (!file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}

void LaunchAtLoginController::removeEntry() const
{
    QFile file(entryPath());
    if (file.exists() && !file.remove())
        throw std::runtime_error(file.errorString().toStdString());
}

void LaunchAtLoginController::openLoginItemsSettings()
{
    (void)makeOwnFolders(m_folder);
    if (m_openFolder)
        m_openFolder(m_folder);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_folder));
}

void LaunchAtLoginController::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged(status);
}

void LaunchAtLoginController::setErrorMessage(std::optional<QString> message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = std::move(message);
    Q_EMIT errorMessageChanged();
}

} // namespace kavel
