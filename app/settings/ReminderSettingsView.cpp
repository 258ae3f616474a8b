/*
 * Shows the reminder settings held by the store and writes back what the user changes. Switching
 * reminders on or off and choosing the presentation go through the reminder service, while
 * interval and weekdays are written to the store directly and then scheduled for saving. Each path
 * ends in refresh(), which sets the controls from the stored settings, so a change that was not
 * taken shows the old value again. The service may be null; the pane then still shows the settings
 * and edits interval and weekdays.
 */
#include "settings/ReminderSettingsView.h"

#include "calendar/reminders/ReminderService.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "settings/WeekdayNames.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreReminders.h"
#include "store/WorklogStoreSaving.h"
#include "ui/controls/ControlAccessibility.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <set>
#include <utility>

namespace kavel {

ReminderSettingsView::ReminderSettingsView(WorklogStore& store, ReminderService* reminders, QWidget* parent)
    : QWidget(parent), m_store(store), m_reminders(reminders)
{
    setObjectName(QStringLiteral("reminderSettings"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(24);

    // The label's function keeps only the pointer to the key and uses it again when the language
    // changes, so the key must be a string literal or live as long.
    const auto line = [this, column](const char16_t* key, double size, PaletteColor tone) {
        QLabel* label = languageLabel([key] { return l10n(key); }, size, QFont::Normal, tone, this);
        column->addWidget(label);
        return label;
    };
    column->addWidget(languageLabel([] { return l10n(u"Ein kurzer Rückblick."); }, 23, QFont::Bold, Palette::ink, this));
    line(u"Erinnert dich an offene Tätigkeiten oder abgeschlossene Kalendertermine – ohne deinen Fokus zu übernehmen.",
         12, Palette::muted);

    m_enabled = new QCheckBox(this);
    m_enabled->setObjectName(QStringLiteral("remindersEnabled"));
    followLanguage(m_enabled, [this] { m_enabled->setText(l10n(u"An offene Zeiten erinnern")); });
    // toggled also fires when refresh() sets the box; without the flag, showing a stored value
    // would be taken for a click and written back.
    connect(m_enabled, &QCheckBox::toggled, this, [this](bool on) {
        if (m_refreshing)
            return;
        if (m_reminders)
            m_reminders->setEnabled(on);
        // Without a service nothing was written, and this puts the box back to the stored value.
        refresh();
    });
    column->addWidget(m_enabled);

    m_presentation = new QWidget(this);
    m_presentation->setObjectName(QStringLiteral("reminderPresentation"));
    auto* segments = new QHBoxLayout(m_presentation);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(8);
    segments->addWidget(languageLabel([] { return l10n(u"Anzeige"); }, 12, QFont::Normal, Palette::ink, m_presentation));
    m_card = new KavelButton(QString(), false, m_presentation);
    m_card->setObjectName(QStringLiteral("reminderPresentationCard"));
    m_notification = new KavelButton(QString(), false, m_presentation);
    m_notification->setObjectName(QStringLiteral("reminderPresentationNotification"));
    followLanguage(m_presentation, [this] {
        m_card->setText(l10n(u"Erinnerungskarte"));
        m_notification->setText(l10n(u"macOS-Mitteilung"));
    });
    // One handler serves both buttons; the flag captured by value says which presentation its
    // button stands for.
    for (const auto& [button, showsCard] : {std::pair{m_card, true}, std::pair{m_notification, false}}) {
        connect(button, &KavelButton::clicked, this, [this, card = showsCard] {
            // A click on the presentation already in force does not reach the service.
            if (m_reminders && storeReminders(m_store).reminderSettings().showsDesktopCard != card)
                m_reminders->setDesktopCard(card);
            refresh();
        });
        segments->addWidget(button);
    }
    segments->addStretch();
    column->addWidget(m_presentation);
    line(u"Die Karte bleibt am Bildschirmrand sichtbar, bis du reagierst oder die Zeit erfasst ist. Sie übernimmt keinen "
         u"Tastaturfokus. Neue Hinweise beginnen ab 15 offenen Minuten.",
         12, Palette::muted);

    auto* intervalRow = new QHBoxLayout;
    QLabel* intervalTitle = languageLabel([] { return l10n(u"Abstand"); }, 12, QFont::Normal, Palette::ink, this);
    intervalRow->addWidget(intervalTitle);
    m_interval = new QComboBox(this);
    intervalTitle->setBuddy(m_interval);
    m_interval->setObjectName(QStringLiteral("reminderInterval"));
    m_interval->setFixedWidth(230);
    // activated comes only from a choice by the user, not from clear() or setCurrentIndex(), so
    // refilling the menu in refresh() needs no guard here.
    connect(m_interval, &QComboBox::activated, this, &ReminderSettingsView::chooseInterval);
    intervalRow->addWidget(m_interval);
    intervalRow->addStretch();
    column->addLayout(intervalRow);

    auto* weekdayBlock = new QVBoxLayout;
    weekdayBlock->setSpacing(10);
    weekdayBlock->addWidget(languageLabel([] { return l10n(u"Erinnerungstage"); }, 12, QFont::DemiBold, Palette::ink, this));
    auto* days = new QHBoxLayout;
    days->setSpacing(5);
    // Button i belongs to weekdaysMondayFirst[i], and refresh() relies on the same pairing. The
    // settings hold the weekday number, not the position in the row.
    for (std::size_t i = 0; i < m_weekdays.size(); ++i) {
        const int weekday = weekdaysMondayFirst[i];
        auto* button = new KavelButton(QString(), false, this);
        button->setObjectName(QStringLiteral("reminderWeekday%1").arg(weekday));
        followLanguage(button, [button, weekday] { button->setText(l10n(weekdayShortKey(weekday))); });
        connect(button, &KavelButton::clicked, this, [this, weekday] { toggleWeekday(weekday); });
        days->addWidget(button);
        m_weekdays[i] = button;
    }
    days->addStretch();
    weekdayBlock->addLayout(days);
    column->addLayout(weekdayBlock);

    line(u"Erinnerungen folgen dem Arbeitszeitplan des jeweiligen Tages.", 12, Palette::muted);
    line(u"Erinnerungen erscheinen nur an Tagen, die auch als Arbeitstage ausgewählt sind.", 11, Palette::muted);
    m_hint = wrappedTokenLabel(this, 12, QFont::Normal, Palette::danger);
    m_hint->setObjectName(QStringLiteral("reminderPermissionHint"));
    column->addWidget(m_hint);
    line(u"Die App muss laufen; das Hauptfenster darf geschlossen sein. Mitteilungen enthalten keine Termin- oder "
         u"Notizinhalte.",
         11, Palette::muted);
    column->addStretch();

    // A change made in this pane may refresh it twice, here and in its handler; that does no harm,
    // since refresh() writes nothing to the store.
    observeStore(m_store, this, [this](WorklogStoreProperty property) {
        if (property == WorklogStoreProperty::reminderSettings)
            refresh();
    });
    if (m_reminders)
        connect(m_reminders, &ReminderService::permissionHintChanged, this, &ReminderSettingsView::refresh);
    // The interval choices name their minutes in the interface language.
    followLanguage(this, [this] { refresh(); });
}

// Has the service look at the permission hint each time the pane is shown; a change comes back
// through permissionHintChanged, which calls refresh().
void ReminderSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_reminders)
        m_reminders->reviewPermissionHint();
}

// Sets every control from the store and the service, and may run at any time and any number of
// times. The flag is up throughout, and as there is no early return it is down again at the end.
void ReminderSettingsView::refresh()
{
    m_refreshing = true;
    const ReminderSettings& settings = storeReminders(m_store).reminderSettings();
    m_enabled->setChecked(settings.enabled);
    m_presentation->setEnabled(settings.enabled);
    // Both buttons take their state from one flag, the second one inverted, so exactly one is
    // marked.
    m_card->setProminent(settings.showsDesktopCard);
    m_notification->setProminent(!settings.showsDesktopCard);
    setChoiceSelected(m_card, settings.showsDesktopCard);
    setChoiceSelected(m_notification, !settings.showsDesktopCard);
    m_interval->setEnabled(settings.enabled);
    // The set sorts the choices and drops duplicates, and the stored interval always joins them. A
    // stored 30 gives 15, 30, 45, 60; a stored 20 gives 15, 20, 30, 45, 60, so the menu can show
    // it.
    std::set<std::int64_t> choices{15, 30, 45, 60};
    choices.insert(settings.interval);
    // Without this, every refresh would add the choices once more.
    m_interval->clear();
    for (std::int64_t minutes : choices)
        m_interval->addItem(l10n(u"%@ Minuten", {QString::number(minutes)}), QVariant::fromValue(qlonglong(minutes)));
    // Looks for the number, not the label, so the language plays no part. Items and search both
    // use qlonglong, and the stored interval was put among the choices, so the index is never -1.
    m_interval->setCurrentIndex(m_interval->findData(QVariant::fromValue(qlonglong(settings.interval))));
    for (std::size_t i = 0; i < m_weekdays.size(); ++i) {
        const bool on = settings.weekdays.contains(weekdaysMondayFirst[i]);
        m_weekdays[i]->setProminent(on);
        setToggledOn(m_weekdays[i], on);
    }
    // No service means no hint, and the label is hidden.
    const std::optional<QString> hint = m_reminders ? m_reminders->permissionHint() : std::nullopt;
    m_hint->setText(hint.value_or(QString()));
    m_hint->setVisible(hint.has_value());
    m_refreshing = false;
}

// Changes a copy of all settings and hands it back whole, so the other fields keep their values.
// The number comes from the item's data, as the label is translated text.
void ReminderSettingsView::chooseInterval(int index)
{
    ReminderSettings settings = storeReminders(m_store).reminderSettings();
    settings.interval = m_interval->itemData(index).toLongLong();
    storeReminders(m_store).setReminderSettings(settings);
    // Setting the value and saving it are separate steps; this one asks for the save.
    storeSaving(m_store).schedulePersistence();
    refresh();
}

void ReminderSettingsView::toggleWeekday(int weekday)
{
    ReminderSettings settings = storeReminders(m_store).reminderSettings();
    // erase returns how many entries it removed: 1 means the day was on and is now off, 0 means it
    // was off and must be added. With 2, 3, 4 stored, toggling 3 leaves 2, 4, and toggling it
    // again brings it back. The last day can be switched off too, leaving the set empty.
    if (!settings.weekdays.erase(weekday))
        settings.weekdays.insert(weekday);
    storeReminders(m_store).setReminderSettings(settings);
    storeSaving(m_store).schedulePersistence();
    refresh();
}

} // namespace kavel
