// The one table of the Settings window's panes. Adding a pane's view is setting its row's
// factory (or its tab's); nothing else of the window changes.
#include "settings/SettingsPaneRow.h"

#include "ai/views/AISettingsView.h"
#include "foundation/l10n/AppLocalization.h"
#include "settings/AppearancePane.h"
#include "settings/BackupManagementView.h"
#include "settings/CalendarConnectionView.h"
#include "settings/DictationPane.h"
#include "settings/GeneralPane.h"
#include "settings/MeetingSettingsView.h"
#include "settings/MenuBarSettingsView.h"
#include "settings/ReferenceManagementView.h"
#include "settings/ReminderSettingsView.h"
#include "settings/SettingsRows.h"
#include "settings/SettingsServices.h"
#include "settings/SettingsViewState.h"
#include "settings/ShortcutsPane.h"
#include "settings/TemplatesPane.h"
#include "settings/WorkTimePane.h"

#include <QVBoxLayout>

namespace kavel {

namespace {

QWidget* generalPane(const SettingsContext& c, QWidget* parent)
{
    return new GeneralPane(c, parent);
}

QWidget* appearancePane(const SettingsContext& c, QWidget* parent)
{
    return new AppearancePane(c, parent);
}

QWidget* workTimePane(const SettingsContext& c, QWidget* parent)
{
    return new WorkTimePane(c, parent);
}

QWidget* remindersPane(const SettingsContext& c, QWidget* parent)
{
    return new ReminderSettingsView(c.store, c.services.reminders, parent);
}

QWidget* templatesPane(const SettingsContext& c, QWidget* parent)
{
    return new TemplatesPane(c, parent);
}

QWidget* shortcutsPane(const SettingsContext& c, QWidget* parent)
{
    return new ShortcutsPane(c, parent);
}

// None without the dictation router.
QWidget* dictationPane(const SettingsContext& c, QWidget* parent)
{
    return c.services.dictation ? new DictationPane(*c.services.dictation, parent) : nullptr;
}

QWidget* aiPane(const SettingsContext& c, QWidget* parent)
{
    return new AISettingsView(c.store, c.services.ai, parent);
}

QWidget* referencesPane(const SettingsContext& c, QWidget* parent)
{
    return new ReferenceManagementView(c.store, parent);
}

// The calendar tab: the connection under its header.
QWidget* calendarPane(const SettingsContext& c, QWidget* parent)
{
    auto* pane = new QWidget(parent);
    pane->setObjectName(QStringLiteral("calendarPane"));
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(20);
    column->addWidget(paneHeader([] { return l10n(u"Kalender"); },
                                 [] { return l10n(u"Optional verbinden. Ausschließlich lokale Kopien."); }, pane));
    column->addWidget(new CalendarConnectionView(c.store, c.services, {}, pane));
    column->addStretch(1);
    return pane;
}

// The two views of the agenda's settings, each 28 in from the pane's edges; none without the agenda.
template <typename View>
QWidget* agendaPane(const SettingsContext& c, QWidget* parent)
{
    if (!c.services.meetings)
        return nullptr;
    auto* pane = new QWidget(parent);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(28, 28, 28, 28);
    column->addWidget(new View(*c.services.meetings, pane));
    return pane;
}

QWidget* dataPane(const SettingsContext& c, QWidget* parent)
{
    return new BackupManagementView(c.store, c.services, parent);
}

SettingsTab tab(const char16_t* titleKey, const char* identifier, SettingsViewFactory view = {})
{
    return {titleKey, QString::fromLatin1(identifier), std::move(view)};
}

SettingsPaneRow row(SettingsPane pane, const char16_t* titleKey, const char* symbol, const char* identifier,
                    SettingsViewFactory view, bool scrolls = true)
{
    SettingsPaneRow r;
    r.pane = pane;
    r.titleKey = titleKey;
    r.symbol = QString::fromLatin1(symbol);
    r.identifier = QString::fromLatin1(identifier);
    r.view = std::move(view);
    r.scrolls = scrolls;
    return r;
}

SettingsPaneRow tabbed(SettingsPane pane, const char16_t* titleKey, const char* symbol, const char* identifier,
                       bool SettingsViewState::*selection, SettingsTab first, SettingsTab second)
{
    SettingsPaneRow r = row(pane, titleKey, symbol, identifier, {});
    r.selection = selection;
    r.tabs = {std::move(first), std::move(second)};
    return r;
}

std::vector<SettingsPaneRow> makeRows()
{
    using P = SettingsPane;
    return {
        row(P::general, l10nKey(u"Allgemein"), "gearshape", "settingsGeneralSection", generalPane),
        // The one English key of the sidebar.
        row(P::appearance, l10nKey(u"Appearance"), "circle.lefthalf.filled", "settingsAppearanceSection",
            appearancePane),
        tabbed(P::workTime, l10nKey(u"Arbeitstag"), "clock", "settingsWorkTimeSection",
               &SettingsViewState::workShowsReminders,
               tab(l10nKey(u"Arbeitszeit"), "settingsWorkHoursTab", workTimePane),
               tab(l10nKey(u"Erinnerungen"), "settingsRemindersSection", remindersPane)),
        tabbed(P::capture, l10nKey(u"Erfassung"), "keyboard", "settingsCaptureSection",
               &SettingsViewState::captureShowsShortcuts,
               tab(l10nKey(u"Schnellvorlagen"), "settingsTemplatesSection", templatesPane),
               tab(l10nKey(u"Kurzbefehle"), "settingsShortcutSection", shortcutsPane)),
        row(P::dictation, l10nKey(u"Diktieren"), "mic", "settingsDictationSection", dictationPane),
        row(P::ai, l10nKey(u"KI"), "sparkles", "settingsAISection", aiPane, false),
        row(P::references, l10nKey(u"Tags & Personen"), "tag", "settingsReferencesSection", referencesPane, false),
        tabbed(P::calendar, l10nKey(u"Kalender & Meetings"), "calendar", "settingsCalendarSection",
               &SettingsViewState::calendarShowsMeetings,
               tab(l10nKey(u"Kalender"), "settingsCalendarSourceTab", calendarPane),
               tab(l10nKey(u"Meetings"), "settingsMeetingsSection", agendaPane<MeetingSettingsView>)),
        row(P::menuBar, l10nKey(u"Menüleiste"), "menubar.rectangle", "settingsMenuBarSection",
            agendaPane<MenuBarSettingsView>),
        row(P::data, l10nKey(u"Daten & Sicherung"), "externaldrive", "settingsDataSection", dataPane, false),
    };
}

} // namespace

QString toText(SettingsPane pane)
{
    switch (pane) {
    case SettingsPane::general: return QStringLiteral("general");
    case SettingsPane::appearance: return QStringLiteral("appearance");
    case SettingsPane::workTime: return QStringLiteral("workTime");
    case SettingsPane::capture: return QStringLiteral("capture");
    case SettingsPane::dictation: return QStringLiteral("dictation");
    case SettingsPane::ai: return QStringLiteral("ai");
    case SettingsPane::references: return QStringLiteral("references");
    case SettingsPane::calendar: return QStringLiteral("calendar");
    case SettingsPane::menuBar: return QStringLiteral("menuBar");
    case SettingsPane::data: return QStringLiteral("data");
    }
    return {};
}

const std::vector<SettingsPaneRow>& settingsPanes()
{
    static const std::vector<SettingsPaneRow> rows = makeRows();
    return rows;
}

const SettingsPaneRow* rowOf(const std::vector<SettingsPaneRow>& rows, SettingsPane pane)
{
    for (const SettingsPaneRow& r : rows) {
        if (r.pane == pane)
            return &r;
    }
    return nullptr;
}

} // namespace kavel
