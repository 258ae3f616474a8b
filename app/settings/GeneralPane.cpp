/*
 * Builds the pane once in the constructor and from then on only updates it. The login widgets have
 * one writer, updateLoginItem, which reads the login item again after a click, after the item's
 * changed signal and after a language change, so they show its answer and not the user's request.
 * The store's busy state takes a second path, through updateBusy, to the introduction button. What
 * the application supplies through the context's services may be absent, so each service is tested
 * before it is used.
 */
#include "settings/GeneralPane.h"

#include "foundation/l10n/AppLocalization.h"
#include "settings/LoginItemSwitch.h"
#include "settings/SettingsRows.h"
#include "settings/SettingsServices.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreObserver.h"
#include "ui/controls/Divider.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/SymbolView.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kavel {

// The order matters: the widgets come first and the hookups last, because updateLoginItem and
// updateBusy use the member pointers without testing them. The closures read m_context, the pane's
// own copy, and so do not depend on the caller's object after construction.
GeneralPane::GeneralPane(const SettingsContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("generalPane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(24);
    column->addWidget(paneHeader([] { return l10n(u"Allgemein"); },
                                 [] { return l10n(u"Start und Updates auf diesem Mac."); }, this));

    // The guided introduction.
    auto* introduction = new QHBoxLayout;
    introduction->setSpacing(16);
    auto* introductionTexts = new QVBoxLayout;
    introductionTexts->setSpacing(5);
    introductionTexts->addWidget(
        languageLabel([] { return l10n(u"Die App kennenlernen"); }, 13, QFont::DemiBold, Palette::ink, this));
    introductionTexts->addWidget(
        languageLabel([] { return l10n(u"Erfassen, Verweise und Vorlagen mit Beispieldaten ausprobieren."); }, 12,
                      QFont::Normal, Palette::muted, this));
    introduction->addLayout(introductionTexts, 1);
    m_onboarding = new KavelButton(QString(), false, this);
    m_onboarding->setObjectName(QStringLiteral("settingsGuidedOnboarding"));
    // The button is created with an empty text; its label comes from this closure alone, so a
    // language change needs no other code.
    followLanguage(m_onboarding, [this] { m_onboarding->setText(l10n(u"Guided onboarding")); });
    connect(m_onboarding, &KavelButton::clicked, this, [this] {
        // Without a supplied introduction the button stays visible and a click does nothing.
        if (m_context.services.guidedOnboarding)
            m_context.services.guidedOnboarding();
    });
    introduction->addWidget(m_onboarding);
    column->addWidget(settingsCard(introduction, this));

    // Starting at login.
    auto* login = new QVBoxLayout;
    login->setSpacing(10);
    m_launchAtLogin = new QCheckBox(this);
    m_launchAtLogin->setObjectName(QStringLiteral("launchAtLoginToggle"));
    followLanguage(m_launchAtLogin, [this] { m_launchAtLogin->setText(l10n(u"Bei Anmeldung starten")); });
    // The clicked signal comes from the user's action and not from setChecked, so the update at
    // the end of this handler cannot start another switch.
    connect(m_launchAtLogin, &QCheckBox::clicked, this, [this](bool on) {
        if (LoginItemSwitch* item = m_context.services.launchAtLogin)
            item->setEnabled(on);
        // The toggle shows what the system holds, not what was asked.
        updateLoginItem();
    });
    login->addWidget(m_launchAtLogin);
    login->addWidget(languageLabel(
        [] { return l10n(u"Öffnet die App automatisch, nachdem du dich an diesem Mac angemeldet hast."); }, 12,
        QFont::Normal, Palette::muted, this));
    // Which program the entry starts: a copy elsewhere (an older build, say) may be the one.
    m_loginProgram = wrappedTokenLabel(this, 12, QFont::Normal, Palette::muted);
    m_loginProgram->setObjectName(QStringLiteral("launchAtLoginProgram"));
    login->addWidget(m_loginProgram);
    // This line and the one above it describe the same login entry; updateLoginItem shows at most
    // one of them.
    m_loginStale = wrappedTokenLabel(this, 12, QFont::Medium, Palette::danger);
    m_loginStale->setObjectName(QStringLiteral("launchAtLoginStale"));
    login->addWidget(m_loginStale);
    m_loginError = wrappedTokenLabel(this, 12, QFont::Normal, Palette::danger);
    m_loginError->setObjectName(QStringLiteral("launchAtLoginError"));
    login->addWidget(m_loginError);
    column->addWidget(settingsCard(login, this));

    auto* status = new QHBoxLayout;
    status->setSpacing(12);
    m_statusSymbol = new SymbolView(QStringLiteral("power"), 18, Palette::soft, this);
    status->addWidget(m_statusSymbol);
    m_status = wrappedTokenLabel(this, 13, QFont::DemiBold, Palette::ink);
    m_status->setObjectName(QStringLiteral("launchAtLoginStatus"));
    status->addWidget(m_status, 1);
    column->addLayout(status);
    column->addWidget(new Divider(this));

    // The interface language.
    auto* language = new QVBoxLayout;
    language->setSpacing(12);
    auto* picker = new QHBoxLayout;
    QLabel* title = languageLabel([] { return l10n(u"Sprache"); }, 13, QFont::Normal, Palette::ink, this);
    picker->addWidget(title);
    m_language = new QComboBox(this);
    m_language->setObjectName(QStringLiteral("appLanguagePicker"));
    // Each language by its own name, in no catalogue.
    for (const AppLanguage option : allAppLanguages)
        m_language->addItem(kavel::title(option), toText(option));
    title->setBuddy(m_language);
    // The index is found through the item's data, the same toText key stored when the list was
    // filled, so the order of the languages does not matter. The signals are blocked because this
    // shows the language in force and is no choice by the user.
    followLanguage(m_language, [this] {
        const QSignalBlocker blocker(m_language);
        m_language->setCurrentIndex(m_language->findData(toText(AppLocalization::shared().language())));
        m_language->setAccessibleName(l10n(u"Sprache"));
    });
    // The activated signal is sent for the user's choice only. The item's key is turned back into
    // a language, and a key that names none changes nothing.
    connect(m_language, &QComboBox::activated, this, [this](int index) {
        if (const auto chosen = appLanguageFromText(m_language->itemData(index).toString()))
            AppLocalization::shared().setLanguage(*chosen);
    });
    picker->addWidget(m_language);
    picker->addStretch(1);
    language->addLayout(picker);
    language->addWidget(languageLabel(
        [] { return l10n(u"Die Sprachwahl gilt nur auf diesem Mac. Einträge und Beispieldaten bleiben unverändert."); },
        11, QFont::Normal, Palette::muted, this));
    column->addLayout(language);

    // The section comes from a factory that gets this pane as the parent and may return null,
    // hence the second test before the widget is added.
    if (m_context.services.updatesSection) {
        column->addWidget(new Divider(this));
        if (QWidget* updates = m_context.services.updatesSection(this))
            column->addWidget(updates);
    }
    column->addWidget(settingsFooter(this));
    column->addStretch(1);

    // Connected before the refresh, so that a change the refresh reports already reaches
    // updateLoginItem.
    if (LoginItemSwitch* item = m_context.services.launchAtLogin) {
        connect(item, &LoginItemSwitch::changed, this, &GeneralPane::updateLoginItem);
        // The pane shows the system's state as it is now, also after a change made elsewhere.
        item->refresh();
    }
    // The status and program texts are composed in updateLoginItem from the current state, so a
    // new language needs the whole update and not just a new label text.
    followLanguage(this, [this] { updateLoginItem(); });
    observeStore(m_context.store, this, [this](WorklogStoreProperty property) {
        if (property == WorklogStoreProperty::busy)
            updateBusy();
    });
    // Sets the button's first state without waiting for the busy property to change.
    updateBusy();
}

// Without a login item everything falls to its off state: the box is unchecked and disabled, the
// three detail lines are hidden and the status says that autostart is off.
void GeneralPane::updateLoginItem()
{
    const LoginItemSwitch* item = m_context.services.launchAtLogin;
    const bool enabled = item && item->isEnabled();
    {
        // The blocker lives only in this inner block, so the box is silent while it takes over the
        // state and reports clicks again afterwards.
        const QSignalBlocker blocker(m_launchAtLogin);
        m_launchAtLogin->setChecked(enabled);
    }
    m_launchAtLogin->setEnabled(item != nullptr);
    // Both texts are filled whenever a program is known, and the stale flag picks the visible one:
    // a path with stale false shows the plain line, the same path with stale true shows the red
    // one, and no program hides both.
    const std::optional<LoginItemSwitch::Program> program = item ? item->program() : std::nullopt;
    m_loginProgram->setText(program ? l10n(u"Startet %@", {program->path}) : QString());
    m_loginProgram->setVisible(program && !program->stale);
    m_loginStale->setText(program ? l10n(u"Der Autostart-Eintrag startet %@, das es nicht mehr gibt. Einschalten trägt diese App ein.", {program->path}) : QString());
    m_loginStale->setVisible(program && program->stale);
    // The error does not depend on the switch's state: after a failed change the box can show the
    // old state with the reason below it.
    const std::optional<QString> error = item ? item->errorMessage() : std::nullopt;
    m_loginError->setText(error.value_or(QString()));
    m_loginError->setVisible(error.has_value());
    // Symbol, colour and text come from the same flag and so cannot contradict each other.
    m_statusSymbol->setSymbol(enabled ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("power"));
    m_statusSymbol->setColor(enabled ? Palette::kavelDeep : Palette::soft);
    m_status->setText(enabled ? l10n(u"Autostart ist aktiv") : l10n(u"Autostart ist aus"));
}

void GeneralPane::updateBusy()
{
    m_onboarding->setEnabled(!storeActivity(m_context.store).busy());
}

} // namespace kavel
