/*
 * Builds the setup and failure dialogs and looks up the sound settings program. Both dialogs live
 * on the heap as children of the given window, are modal to it rather than to the application, and
 * delete themselves when closed. open() returns at once, so a caller goes on while the dialog
 * still stands. For that reason the click handlers hold copies of the callbacks and texts they
 * need: the arguments passed by reference may be gone by the time of a click.
 */
#include "dictation/DictationAlerts.h"

#include "dictation/DictationController.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/TokenLabel.h"

#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

namespace kavel::DictationAlerts {

QString soundSettingsProgram()
{
    // The order is the preference: where both pavucontrol and systemsettings are installed,
    // pavucontrol is returned.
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
    // Looked up once: the same result decides whether the button exists and is what a click
    // starts.
    const QString sound = soundSettingsProgram();
    QPushButton* soundButton = nullptr;
    if (!sound.isEmpty()) {
        soundButton = alert->addButton(l10n(u"Toneinstellungen öffnen"), QMessageBox::ActionRole);
        soundButton->setObjectName(QStringLiteral("soundSettingsButton"));
    }
    alert->addButton(l10n(u"Schließen"), QMessageBox::RejectRole)->setObjectName(QStringLiteral("closeButton"));
    // Without a sound program soundButton is null and matches no clicked button. The closing
    // button matches neither branch, so it just ends the alert, as the settings button does when
    // no callback was given.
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
    auto* alert = new QDialog(window);
    alert->setObjectName(QStringLiteral("dictationFailureAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setWindowTitle(l10n(u"Lokales Diktieren"));
    auto* column = new QVBoxLayout(alert);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(12);
    // As large as its content, like a message box: a window manager then offers no resizing
    // (nor draws the grip of a resizable window along the bottom edge).
    column->setSizeConstraint(QLayout::SetFixedSize);
    auto* title = new QLabel(l10n(u"Lokales Diktieren"), alert);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    if (failure.recoveredText) {
        // What was said and the failure's words are shown as they are, never as markup.
        QLabel* kept = wrappedOverlayLabel(*failure.recoveredText, alert->font(), std::nullopt, alert);
        kept->setObjectName(QStringLiteral("dictationRecoveredText"));
        kept->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(kept);
    }
    // A card takes the place of the plain message: no label is made for failure.message then.
    if (failure.card) {
        const std::function<void()> again = failure.retry;
        QWidget* card = failure.card(alert, [alert, again] {
            // Closes this dialog before the retry, so that a new failure's alert does not come up
            // while this one still stands. The code is neither Accepted nor Rejected, so finished
            // is emitted without the accepted or rejected signal.
            alert->done(1001);
            if (again)
                again();
        });
        card->setObjectName(QStringLiteral("dictationRecoveryCard"));
        // With the 20 pixel margins on both sides this makes the dialog at least 510 pixels wide.
        card->setFixedWidth(470);
        column->addWidget(card, 0, Qt::AlignHCenter);
    } else {
        QLabel* message = wrappedOverlayLabel(failure.message, alert->font(), std::nullopt, alert);
        message->setObjectName(QStringLiteral("dictationFailureMessage"));
        column->addWidget(message);
    }
    auto* buttons = new QDialogButtonBox(alert);
    if (failure.recoveredText) {
        // ActionRole does not raise the box's accepted signal, so the click handler has to close
        // the dialog itself.
        QPushButton* copy = buttons->addButton(l10n(u"Transkript kopieren"), QDialogButtonBox::ActionRole);
        copy->setObjectName(QStringLiteral("copyTranscriptButton"));
        const QString text = *failure.recoveredText;
        QObject::connect(copy, &QPushButton::clicked, alert, [alert, text] {
            QGuiApplication::clipboard()->clear();
            QGuiApplication::clipboard()->setText(text);
            alert->accept();
        });
    }
    QPushButton* ok = buttons->addButton(l10n(u"OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, alert, &QDialog::accept);
    column->addWidget(buttons);
    alert->open();
}

} // namespace kavel::DictationAlerts
