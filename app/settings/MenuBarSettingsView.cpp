/*
 * Shows the agenda service's menu-bar settings and writes each change straight back to it. The
 * control handlers pass the user's value to the service and then call refresh, which sets all
 * controls from the service again; its changed signal and a language change lead to the same
 * place. A value the service does not take over therefore disappears from the control at once. The
 * display mode also decides whether the rotation settings are visible.
 */
#include "settings/MenuBarSettingsView.h"

#include "calendar/meetings/MeetingAgendaService.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "settings/NumberPicker.h"
#include "settings/RadioChoice.h"
#include "ui/controls/Divider.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <set>

namespace kavel {

namespace {

// A control under its label on one line.
QHBoxLayout* labelledRow(const char16_t* key, QWidget* control, QWidget* parent)
{
    // The row has no parent yet; the layout to which the caller adds it takes it over.
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // The closure keeps only the pointer and looks the key up again for each language, so the key
    // must live as long as the label, as a string literal does.
    QLabel* label = languageLabel([key] { return l10n(key); }, 13, QFont::Normal, Palette::ink, parent);
    label->setBuddy(control);
    row->addWidget(label);
    row->addWidget(control);
    row->addStretch();
    return row;
}

} // namespace

// The set sorts the numbers and drops duplicates: 45 gives 15, 30, 45, 60, while 30 gives just 15,
// 30, 60. As the current interval is in the list, the picker has no need to add it as a disabled
// entry.
std::vector<std::int64_t> MenuBarSettingsView::rotationChoices(std::int64_t current)
{
    const std::set<std::int64_t> choices{15, 30, 60, current};
    return {choices.begin(), choices.end()};
}

MenuBarSettingsView::MenuBarSettingsView(MeetingAgendaService& meetings, QWidget* parent)
    : QWidget(parent), m_meetings(&meetings)
{
    setObjectName(QStringLiteral("menuBarSettings"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(languageLabel([] { return l10n(u"Menüleiste"); }, 23, QFont::DemiBold, Palette::ink, this));

    auto* content = new QVBoxLayout;
    content->setSpacing(8);
    content->addWidget(languageLabel([] { return l10n(u"Inhalt"); }, 13, QFont::Normal, Palette::ink, this));
    m_mode = new RadioChoice(this);
    m_mode->setObjectName(QStringLiteral("menuBarDisplayModePicker"));
    // The key stored with the option is turned back into a mode; one that names no mode leaves the
    // setting alone, and the refresh restores the selection.
    connect(m_mode, &RadioChoice::chosen, this, [this](const QString& value) {
        if (const auto mode = menuBarDisplayModeFromText(value); mode && m_meetings)
            m_meetings->setMenuBarDisplayMode(*mode);
        refresh();
    });
    content->addWidget(m_mode);
    column->addLayout(content);

    m_rotationGroup = new QWidget(this);
    m_rotationGroup->setObjectName(QStringLiteral("menuBarRotationGroup"));
    auto* group = new QVBoxLayout(m_rotationGroup);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(20);
    m_rotation = new NumberPicker(
        [](std::int64_t seconds) { return l10n(u"Alle %@ Sekunden", {QString::number(seconds)}); }, m_rotationGroup);
    m_rotation->setObjectName(QStringLiteral("menuBarRotationPicker"));
    // The picker sends this from inside its own activated handler and compares its index with its
    // value right after. The refresh must therefore happen here, directly: it hands the picker the
    // interval now in force, or else the picker would jump back to the old one.
    connect(m_rotation, &NumberPicker::chosen, this, [this](qint64 seconds) {
        if (m_meetings)
            m_meetings->setMenuBarRotationSeconds(seconds);
        refresh();
    });
    group->addLayout(labelledRow(l10nKey(u"Wechselintervall"), m_rotation, m_rotationGroup));
    m_dailyFacts = new QCheckBox(m_rotationGroup);
    m_dailyFacts->setObjectName(QStringLiteral("menuBarDailyFactsToggle"));
    // The clicked signal leaves out setChecked, so refresh can set this box and the titles box
    // without a blocker and write nothing back.
    connect(m_dailyFacts, &QCheckBox::clicked, this, [this](bool on) {
        if (m_meetings)
            m_meetings->setShowsDailyFacts(on);
        refresh();
    });
    group->addWidget(m_dailyFacts);
    m_smartCaption = languageLabel(
        [] {
            return l10n(u"Der nächste Termin bleibt länger sichtbar. Dazwischen wechseln Arbeitsstatus, offene Zeit "
                        u"und Tagesfortschritt.");
        },
        11, QFont::Normal, Palette::muted, m_rotationGroup);
    m_smartCaption->setObjectName(QStringLiteral("menuBarSmartCaption"));
    group->addWidget(m_smartCaption);
    column->addWidget(m_rotationGroup);

    m_titles = new QCheckBox(this);
    connect(m_titles, &QCheckBox::clicked, this, [this](bool on) {
        if (m_meetings)
            m_meetings->setShowsTitles(on);
        refresh();
    });
    column->addWidget(m_titles);
    column->addWidget(new Divider(this));

    m_timeFormat = new QComboBox(this);
    m_timeFormat->setObjectName(QStringLiteral("menuTimeFormatPicker"));
    m_timeFormat->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The item's data holds the answer as a bool, true for 24 hours, so the handler does not
    // depend on the order of the items.
    connect(m_timeFormat, &QComboBox::activated, this, [this](int index) {
        if (m_meetings)
            m_meetings->setUses24HourTime(m_timeFormat->itemData(index).toBool());
        refresh();
    });
    column->addLayout(labelledRow(l10nKey(u"Zeitform"), m_timeFormat, this));
    column->addStretch();

    // Lists the properties that refresh reads. After a change made here, refresh may run twice,
    // which is harmless because it only repeats what the service holds.
    connect(&meetings, &MeetingAgendaService::changed, this, [this](MeetingAgendaService::Property property) {
        using P = MeetingAgendaService::Property;
        if (property == P::menuBarDisplayMode || property == P::menuBarRotationSeconds
            || property == P::showsDailyFacts || property == P::showsTitles || property == P::uses24HourTime)
            refresh();
    });
    followLanguage(this, [this] { refresh(); });
}

// Also sets the texts of the check boxes and the combo box, which have no language closures of
// their own. Does nothing once the service is destroyed.
void MenuBarSettingsView::refresh()
{
    if (!m_meetings)
        return;
    const MenuBarDisplayMode mode = m_meetings->menuBarDisplayMode();
    std::vector<RadioChoice::Option> modes;
    for (const MenuBarDisplayMode option : allMenuBarDisplayModes)
        modes.push_back({title(option), toText(option)});
    m_mode->setOptions(std::move(modes), toText(mode));

    // The smart mode shows the group with its caption, the worklog mode shows the group without
    // it, and any other mode hides the group, including the caption inside it.
    m_rotationGroup->setVisible(mode == MenuBarDisplayMode::smart || mode == MenuBarDisplayMode::worklog);
    m_smartCaption->setVisible(mode == MenuBarDisplayMode::smart);
    const std::int64_t seconds = m_meetings->menuBarRotationSeconds();
    m_rotation->setChoices(rotationChoices(seconds), seconds);
    m_dailyFacts->setText(l10n(u"Tagesfakten anzeigen"));
    m_dailyFacts->setChecked(m_meetings->showsDailyFacts());
    m_titles->setText(l10n(u"Titel von Einträgen und Terminen anzeigen"));
    m_titles->setChecked(m_meetings->showsTitles());

    // Holds until the end of the function, so the indexes that the box passes through while it is
    // emptied and filled again are not reported.
    const QSignalBlocker blocker(m_timeFormat);
    m_timeFormat->clear();
    m_timeFormat->addItem(l10n(u"24 Stunden"), true);
    m_timeFormat->addItem(l10n(u"12 Stunden (AM/PM)"), false);
    // Here the order does count: 0 is the 24-hour item added first, 1 the 12-hour item.
    m_timeFormat->setCurrentIndex(m_meetings->uses24HourTime() ? 0 : 1);
}

} // namespace kavel
