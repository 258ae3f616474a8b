/*
 * Builds the quick capture tab and keeps its switch and error text in step with the capture
 * controller. A click goes straight to the controller, whose changed signal leads back to refresh,
 * and refresh reads everything anew from the controller. The pane holds no setting of its own.
 * Without a controller it shows just the heading.
 */
#include "settings/ShortcutsPane.h"

#include "capture/quick/QuickCaptureController.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "settings/SettingsServices.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kavel {

ShortcutsPane::ShortcutsPane(const SettingsContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("shortcutsPane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(18);
    column->addWidget(languageLabel([] { return l10n(u"Schnell erfassen"); }, 23, QFont::DemiBold, Palette::ink, this));
    QuickCaptureController* capture = m_context.services.quickCapture;
    // The controller is optional. The switch and the error label are created in this branch alone,
    // and refresh uses both them and the controller unchecked, so it must not be called from
    // outside it.
    if (capture) {
        m_enabled = new QCheckBox(this);
        m_enabled->setObjectName(QStringLiteral("enableQuickCaptureShortcut"));
        followLanguage(m_enabled, [this] { m_enabled->setText(l10n(u"⌥⌘L systemweit verwenden")); });
        // clicked fires for the user's action and not for setChecked, so refresh can set the box
        // without writing back to the controller.
        connect(m_enabled, &QCheckBox::clicked, this, [capture](bool on) { capture->setEnabled(on); });
        column->addWidget(m_enabled);
        column->addWidget(languageLabel(
            [] {
                return l10n(u"Öffnet eine kleine Eingabe über deiner aktuellen App. Mit Vorlagen, Zeiten zum Ziehen und "
                            u"Platz für eine Notiz. Es wird keine Tastatureingabe mitgelesen.");
            },
            12, QFont::Normal, Palette::muted, this));
        m_error = wrappedTokenLabel(this, 12, QFont::Normal, Palette::danger);
        m_error->setObjectName(QStringLiteral("quickCaptureRegistrationError"));
        column->addWidget(m_error);
        auto* open = new KavelButton(QString(), true, this);
        open->setObjectName(QStringLiteral("openQuickCapture"));
        followLanguage(open, [open] { open->setText(l10n(u"Schnelleingabe öffnen")); });
        connect(open, &KavelButton::clicked, this, [capture] { capture->show(); });
        column->addWidget(open, 0, Qt::AlignLeft);
        connect(capture, &QuickCaptureController::changed, this, &ShortcutsPane::refresh);
        // The signal reports later changes only; this call fills in the state the controller has
        // now.
        refresh();
    }
    column->addStretch(1);
}

void ShortcutsPane::refresh()
{
    const QuickCaptureController& capture = *m_context.services.quickCapture;
    {
        // Setting the box emits toggled; the blocker keeps that silent while the controller's
        // state is copied in. With the shortcut enabled but unsupported, the box ends up unchecked
        // and disabled.
        const QSignalBlocker blocker(m_enabled);
        // Where no key can be held, the switch is off and out of reach; the text below says why.
        m_enabled->setChecked(capture.enabled() && !capture.shortcutUnsupported());
        m_enabled->setEnabled(!capture.shortcutUnsupported());
    }
    // With no error the label is emptied and hidden, so it takes no room in the column.
    m_error->setText(capture.registrationError().value_or(QString()));
    m_error->setVisible(capture.registrationError().has_value());
}

} // namespace kavel
