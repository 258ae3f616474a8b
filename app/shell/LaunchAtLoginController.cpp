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

// The program of an Exec= value as the desktop entry format reads it, whoever wrote it: the string
// value's escapes first, then the first argument of the command line, quoted or not, with %% as %.
// A bare name is looked up on the search path. None when the value names no program.
std::optional<QString> execProgram(const QString& value)
{
    QString line;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            line += value[i];
            continue;
        }
        const QChar next = value[++i];
        line += next == u's' ? QChar(u' ') : next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t')
                : next == u'r' ? QChar(u'\r') : next;
    }
    qsizetype i = 0;
    while (i < line.size() && line[i].isSpace())
        ++i;
    QString program;
    if (i < line.size() && line[i] == u'"') {
        for (++i; i < line.size() && line[i] != u'"'; ++i) {
            if (line[i] == u'\\' && i + 1 < line.size())
                ++i;
            program += line[i];
        }
    } else {
        for (; i < line.size() && !line[i].isSpace(); ++i)
            program += line[i];
    }
    program.replace(QStringLiteral("%%"), QStringLiteral("%"));
    if (program.isEmpty())
        return std::nullopt;
    if (!program.contains(u'/')) {
        const QString found = QStandardPaths::findExecutable(program);
        return found.isEmpty() ? program : found;
    }
    return program;
}

bool isProgram(const QString& path)
{
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable();
}
} // namespace

LaunchAtLoginController::LaunchAtLoginController(QString autostartFolder, QString executable, SystemEvents* events,
                                                 std::function<bool(const QString&)> openFolder, QObject* parent)
    : QObject(parent)
    , m_folder(autostartFolder.isEmpty() ? defaultFolder() : std::move(autostartFolder))
    , m_executable(executable.isEmpty() ? QCoreApplication::applicationFilePath() : std::move(executable))
    , m_openFolder(std::move(openFolder))
{
    apply(read());
    if (events)
        connect(events, &SystemEvents::applicationActivated, this, &LaunchAtLoginController::refreshStatus);
}

QString LaunchAtLoginController::entryPath() const
{
    return QDir(m_folder).filePath(entryFileName);
}

LaunchAtLoginController::Reading LaunchAtLoginController::read() const
{
    Reading reading;
    const bool ownProgram = !m_executable.isEmpty() && isProgram(m_executable);
    if (!ownProgram)
        reading.status = Status::notFound;
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly))
        return reading;
    bool mainGroup = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            mainGroup = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!mainGroup || equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        // A desktop may switch an entry off in place instead of deleting it.
        if ((key == "Hidden" && value == "true") || (key == "X-GNOME-Autostart-enabled" && value == "false"))
            return {.status = reading.status, .program = std::nullopt, .stale = false};
        if (key == "Exec")
            reading.program = execProgram(QString::fromUtf8(value));
    }
    // An entry that names no program that is there starts nothing at login, whatever it says.
    reading.stale = reading.program && (!QDir::isAbsolutePath(*reading.program) || !isProgram(*reading.program));
    reading.status = !reading.program || reading.stale || !ownProgram ? Status::notFound : Status::enabled;
    return reading;
}

void LaunchAtLoginController::setEnabled(bool enabled)
{
    setErrorMessage(std::nullopt);
    try {
        if (enabled)
            writeEntry();
        else
            removeEntry();
        apply(read());
        setErrorMessage(std::nullopt);
    } catch (const std::runtime_error& error) {
        setErrorMessage(QString::fromUtf8(error.what()));
        apply(read());
    }
}

void LaunchAtLoginController::refreshStatus()
{
    apply(read());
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

void LaunchAtLoginController::apply(const Reading& reading)
{
    if (m_entryProgram != reading.program || m_entryStale != reading.stale) {
        m_entryProgram = reading.program;
        m_entryStale = reading.stale;
        Q_EMIT entryProgramChanged();
    }
    if (m_status == reading.status)
        return;
    m_status = reading.status;
    Q_EMIT statusChanged(m_status);
}

void LaunchAtLoginController::setErrorMessage(std::optional<QString> message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = std::move(message);
    Q_EMIT errorMessageChanged();
}

} // namespace kavel
