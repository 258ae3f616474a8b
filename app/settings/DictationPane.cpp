/*
 * Lets the user record or reset a dictation shortcut for each of three targets and holds the
 * settings for local dictation. Presses go to the dictation controller, whose change signal leads
 * to refresh, which writes the shortcuts, the recording state and the error back into the widgets.
 * Recording a shortcut and testing a model are tied to the pane being shown, so leaving it ends
 * both.
 */
#include "settings/DictationPane.h"

#include "dictation/DictationController.h"
#include "dictation/LocalDictationSettings.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/PlainButton.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"
#include "workflows/reports/OverlayParts.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

namespace {

QString recordingPrompt()
{
    return l10n(u"Tastenkombination drücken …");
}

} // namespace

DictationPane::DictationPane(DictationController& dictation, QWidget* parent) : QWidget(parent), m_dictation(&dictation)
{
    setObjectName(QStringLiteral("dictationPane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(18);
    column->addWidget(languageLabel([] { return l10n(u"Diktieren"); }, 23, QFont::DemiBold, Palette::ink, this));
    column->addWidget(languageLabel(
        [] {
            return l10n(u"Lege eigene Kurzbefehle für das aktuelle Feld, den Titel und den Text fest. Titel und Text "
                        u"springen direkt in das passende Feld des geöffneten Eingabefensters.");
        },
        12, QFont::Normal, Palette::muted, this));
    column->addWidget(dictationShortcutRow(DictationShortcutTarget::focused, [] { return l10n(u"Aktuelles Textfeld"); },
                                           QStringLiteral("dictationShortcutFocused")));
    column->addWidget(dictationShortcutRow(DictationShortcutTarget::title, [] { return l10n(u"Titel"); },
                                           QStringLiteral("dictationShortcutTitle")));
    column->addWidget(dictationShortcutRow(DictationShortcutTarget::note, [] { return l10n(u"Text / Notiz"); },
                                           QStringLiteral("dictationShortcutNote")));
    m_error = wrappedTokenLabel(this, 12, QFont::Normal, Palette::danger);
    m_error->setObjectName(QStringLiteral("dictationShortcutError"));
    column->addWidget(m_error);
    column->addWidget(languageLabel(
        [] {
            return l10n(u"Klicke auf einen Kurzbefehl und drücke eine Funktionstaste oder eine Kombination mit ⌘, ⌥ oder "
                        u"⌃. Escape bricht die Aufnahme ab.");
        },
        11, QFont::Normal, Palette::muted, this));
    column->addWidget(languageLabel(
        [] {
            return l10n(u"Drücke denselben Diktier-Kurzbefehl erneut, um die laufende Aufnahme zu beenden. Escape beendet "
                        u"sie ebenfalls.");
        },
        11, QFont::Medium, Palette::muted, this));
    // These settings work on the same speech object whose model test leave ends.
    column->addWidget(new LocalDictationSettings(dictation.localSpeech(), this));
    column->addStretch(1);

    // refresh covers the language as well, because the shortcut buttons switch between a
    // translated prompt and a shortcut and so have no fixed caption.
    connect(&dictation, &DictationController::changed, this, &DictationPane::refresh);
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &DictationPane::refresh);
    // The first call fills the buttons, which are created without text, and hides the error label
    // while there is no error.
    refresh();
}

DictationPane::~DictationPane()
{
    // A window deleted while shown sends no hide event first.
    if (isVisible())
        leave();
}

// Builds one row and enters its shortcut button in the map under the target. refresh walks that
// map, so a button left out of it would stay empty.
QWidget* DictationPane::dictationShortcutRow(DictationShortcutTarget target, SettingsText title, const QString& identifier)
{
    auto* row = new RoundedPanel(Palette::panel, std::nullopt, 10, this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(10, 10, 10, 10);
    line->setSpacing(10);
    QLabel* name = languageLabel(std::move(title), 13, QFont::DemiBold, Palette::ink, row);
    name->setWordWrap(false);
    line->addWidget(name);
    line->addStretch(1);
    auto* shortcut = new KavelButton(QString(), false, row);
    shortcut->setObjectName(identifier);
    // The handler captures the target by value and looks at the controller when pressed, not when
    // the row is built.
    connect(shortcut, &QPushButton::clicked, this, [this, target] {
        if (m_dictation)
            m_dictation->beginRecording(target);
    });
    line->addWidget(shortcut);
    auto* reset = new PlainButton(QString(), {}, row);
    reset->setObjectName(identifier + QStringLiteral("Reset"));
    reset->setTextFont(systemFont(10, QFont::Medium));
    reset->setForeground(Palette::muted);
    followLanguage(reset, [reset] {
        reset->setText(l10n(u"Standard"));
        reset->setAccessibleName(reset->text());
    });
    connect(reset, &QAbstractButton::clicked, this, [this, target] {
        if (m_dictation)
            m_dictation->resetShortcut(target);
    });
    line->addWidget(reset);
    m_buttons[target] = shortcut;
    return row;
}

void DictationPane::refresh()
{
    if (!m_dictation)
        return;
    // This is empty while no shortcut is being recorded; the comparison below is then false for
    // every target, and each button shows its shortcut.
    const std::optional<DictationShortcutTarget> recording = m_dictation->recordingTarget();
    for (const auto& [target, button] : m_buttons) {
        const QString shortcut = m_dictation->shortcut(target).display();
        // As wide as the longer of its two texts, so that starting a recording moves nothing.
        button->setText(recordingPrompt());
        // The width is measured by setting each text in turn. If the prompt needs 180 and the
        // shortcut 60, the minimum becomes 180. The text set after the measuring is the one that
        // stays.
        const int prompt = button->sizeHint().width();
        button->setText(shortcut);
        button->setMinimumWidth(std::max(prompt, button->sizeHint().width()));
        const bool records = recording == target;
        button->setText(records ? recordingPrompt() : shortcut);
        // The button that is recording stands out from the others, and its accessible name follows
        // the visible text.
        button->setProminent(records);
        button->setAccessibleName(records ? recordingPrompt() : shortcut);
    }
    const std::optional<QString>& error = m_dictation->shortcutError();
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
}

// A spontaneous hide comes from the window system, for example when the window is minimised, and
// lets a recording or test go on. A hide by the program, such as closing the window or showing
// another pane, ends them.
void DictationPane::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        leave();
}

// Shared by hiding and destruction. The destructor calls it just for a pane that is still visible,
// since one hidden by the program has already been through here.
void DictationPane::leave()
{
    if (!m_dictation)
        return;
    m_dictation->endShortcutRecording();
    m_dictation->localSpeech().endModelTest();
}

} // namespace kavel
