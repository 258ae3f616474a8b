// Opens each module named on the command line ("<module>:<entry point>") the way the program does
// and prints one line per module, then the recognizer process and runtime the speech engine would
// use:
//   <module> opened <path> | <module> failed <path>: <reason>
//   speech-worker <path>
//   speech-runtime <path>
#include "foundation/core/ProgramModule.h"
#include "foundation/l10n/AppLocalization.h"
#include "speech/SpeechEngine.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The modules take the interface language's functions from the program that opens them.
    static QString (*volatile const exported)(QStringView, const QStringList&) = &kavel::l10n;
    (void)exported;
    QTextStream out(stdout);
    const QStringList arguments = app.arguments().mid(1);
    for (const QString& argument : arguments) {
        const QString name = argument.section(u':', 0, 0);
        const QByteArray symbol = argument.section(u':', 1).toUtf8();
        QString error;
        const QString path = kavel::ProgramModule::path(name);
        if (kavel::ProgramModule::entry(name, symbol.constData(), &error))
            out << name << " opened " << path << '\n';
        else
            out << name << " failed " << path << ": " << error << '\n';
    }
    out << "speech-worker " << kavel::SpeechEngine::defaultWorker() << '\n';
    out << "speech-runtime " << kavel::SpeechEngine::defaultRuntimeLibrary() << '\n';
    return 0;
}
