#include "dictation/DictationAlerts.h"

#include "dictation/DictationController.h"
#include "foundation/l10n/AppLocalization.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

namespace kavel::DictationAlerts {

QString soundSettingsProgram()
{
    for (const char* name : {"pavucontrol", "pavucontrol-qt", "gnome-control-center", "systemsettings"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

void presentSetup(QWidget* window, const std::function<void()>& openDictationSettings)
{
    auto* alert = new QMessageBox(window);
    alert->setObjectName(QStringLiteral("dictationSetupAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setIcon(QMessageBox::Information);
    alert->setText(l10n(u"Diktieren einrichten"));
    alert->setInformativeText(l10n(u"Aktiviere Diktierfunktion unter Systemeinstellungen → Tastatur. Klicke danach in ein "
                                   u"Textfeld und verwende deinen Kurzbefehl. Sprache und Mikrofon wählst du dort aus."));
    QPushButton* settings = alert->addButton(l10n(u"Diktier-Einstellungen öffnen"), QMessageBox::AcceptRole);
    settings->setObjectName(QStringLiteral("dictationSettingsButton"));
    const QString sound = soundSettingsProgram();
    QPushButton* soundButton = nullptr;
    if (!sound.isEmpty()) {
        soundButton = alert->addButton(l10n(u"Toneinstellungen öffnen"), QMessageBox::ActionRole);
        soundButton->setObjectName(QStringLiteral("soundSettingsButton"));
    }
    alert->addButton(l10n(u"Schließen"), QMessageBox::RejectRole)->setObjectName(QStringLiteral("closeButton"));
    QObject::connect(alert, &QMessageBox::buttonClicked, alert, [=](QAbstractButton* clicked) {
        if (clicked == settings && openDictationSettings)
            openDictationSettings();
        else if (clicked == soundButton)
            QProcess::startDetached(sound, {});
    });
    alert->open();
}

void presentFailure(QWidget* window, const DictationFailure& failure)
{
    auto* alert = new QMessageBox(window);
    alert->setObjectName(QStringLiteral("dictationFailureAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setIcon(QMessageBox::Warning);
    alert->setText(l10n(u"Lokales Diktieren"));
    QString details = failure.message;
    if (failure.recoveredText)
        details += QStringLiteral("\n\n") + *failure.recoveredText;
    alert->setInformativeText(details);
    QPushButton* copy = nullptr;
    if (failure.recoveredText) {
        copy = alert->addButton(l10n(u"Transkript kopieren"), QMessageBox::ActionRole);
        copy->setObjectName(QStringLiteral("copyTranscriptButton"));
    }
    alert->addButton(l10n(u"OK"), QMessageBox::AcceptRole)->setObjectName(QStringLiteral("okButton"));
    const std::optional<QString> text = failure.recoveredText;
    QObject::connect(alert, &QMessageBox::buttonClicked, alert, [copy, text](QAbstractButton* clicked) {
        if (clicked == copy && text) {
            QGuiApplication::clipboard()->clear();
            QGuiApplication::clipboard()->setText(*text);
        }
    });
    alert->open();
}

} // namespace kavel::DictationAlerts
