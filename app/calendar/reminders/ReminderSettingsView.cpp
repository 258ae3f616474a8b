/*
 * Builds the reminder settings page and keeps its controls in step with the stored reminder
 * settings. The constructor creates the widgets once, and refresh() writes the stored values into
 * them. The switch and the choice of presentation go through the reminder service, while interval
 * and weekdays are written to the store directly and flushed. After either, refresh() runs again,
 * as it does when the store reports changed reminder settings or the service a changed permission
 * hint, so the controls show what is stored rather than what was clicked.
 */
#include "calendar/reminders/ReminderSettingsView.h"

#include "calendar/reminders/ReminderService.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStore.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <set>

namespace kavel {

namespace {

// The tone is resolved once, from the look `parent` has at this moment, and set on the label's own
// palette.
QLabel* wrappedLine(const QString& text, double size, PaletteColor tone, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(systemFont(size));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, tone.resolve(lookOf(*parent)));
    label->setPalette(palette);
    return label;
}

// Paired by index with weekdayOrder: entry i labels the button for weekday weekdayOrder[i], so
// both must keep the same order and length. The entries are keys; l10n() translates them when the
// buttons are built.
const std::array<const char16_t*, 7> weekdayNames{l10nKey(u"Mo"), l10nKey(u"Di"), l10nKey(u"Mi"), l10nKey(u"Do"),
                                                  l10nKey(u"Fr"), l10nKey(u"Sa"), l10nKey(u"So")};

} // namespace

// `reminders` may be null: the switch and the presentation buttons then change nothing, and the
// refresh after a click puts them back to the stored state. The store is used without a check and
// must outlive the view.
ReminderSettingsView::ReminderSettingsView(WorklogStore& store, ReminderService* reminders, QWidget* parent)
    : QWidget(parent), m_store(store), m_reminders(reminders)
{
    setObjectName(QStringLiteral("reminderSettings"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(24);

    auto* heading = new QLabel(l10n(u"Ein kurzer Rückblick."), this);
    heading->setFont(systemFont(23, QFont::Bold));
    column->addWidget(heading);
    column->addWidget(wrappedLine(l10n(u"Erinnert dich an offene Tätigkeiten oder abgeschlossene Kalendertermine – "
                                       u"ohne deinen Fokus zu übernehmen."),
                                  12, Palette::muted, this));

    m_enabled = new QCheckBox(l10n(u"An offene Zeiten erinnern"), this);
    m_enabled->setObjectName(QStringLiteral("remindersEnabled"));
    connect(m_enabled, &QCheckBox::toggled, this, [this](bool on) {
        // setChecked() in refresh() also emits toggled. Without this guard, showing a stored
        // change would be taken for user input, sent to the service again and start a nested
        // refresh.
        if (m_refreshing)
            return;
        if (m_reminders)
            m_reminders->setEnabled(on);
        refresh();
    });
    column->addWidget(m_enabled);

    m_presentation = new QWidget(this);
    m_presentation->setObjectName(QStringLiteral("reminderPresentation"));
    auto* segments = new QHBoxLayout(m_presentation);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(8);
    segments->addWidget(new QLabel(l10n(u"Anzeige"), m_presentation));
    m_card = new KavelButton(l10n(u"Erinnerungskarte"), false, m_presentation);
    m_card->setObjectName(QStringLiteral("reminderPresentationCard"));
    m_notification = new KavelButton(l10n(u"macOS-Mitteilung"), false, m_presentation);
    m_notification->setObjectName(QStringLiteral("reminderPresentationNotification"));
    // Both buttons share one handler; the init-capture gives each lambda its own copy of the flag.
    // A click on the presentation already in use does not reach the service.
    for (const auto& [button, showsCard] : {std::pair{m_card, true}, std::pair{m_notification, false}}) {
        connect(button, &KavelButton::clicked, this, [this, card = showsCard] {
            if (m_reminders && m_store.reminderSettings().showsDesktopCard != card)
                m_reminders->setDesktopCard(card);
            refresh();
        });
        segments->addWidget(button);
    }
    segments->addStretch();
    column->addWidget(m_presentation);
    column->addWidget(wrappedLine(l10n(u"Die Karte bleibt am Bildschirmrand sichtbar, bis du reagierst oder die Zeit "
                                       u"erfasst ist. Sie übernimmt keinen Tastaturfokus. Neue Hinweise beginnen ab 15 "
                                       u"offenen Minuten."),
                                  12, Palette::muted, this));

    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(new QLabel(l10n(u"Abstand"), this));
    m_interval = new QComboBox(this);
    m_interval->setObjectName(QStringLiteral("reminderInterval"));
    m_interval->setFixedWidth(230);
    // activated is emitted for a choice by the user only, not when refresh() clears and refills
    // the box, so chooseInterval() needs no m_refreshing check.
    connect(m_interval, &QComboBox::activated, this, &ReminderSettingsView::chooseInterval);
    intervalRow->addWidget(m_interval);
    intervalRow->addStretch();
    column->addLayout(intervalRow);

    auto* weekdayBlock = new QVBoxLayout;
    weekdayBlock->setSpacing(10);
    auto* daysTitle = new QLabel(l10n(u"Erinnerungstage"), this);
    daysTitle->setFont(systemFont(12, QFont::DemiBold));
    weekdayBlock->addWidget(daysTitle);
    auto* days = new QHBoxLayout;
    days->setSpacing(5);
    for (std::size_t i = 0; i < weekdayOrder.size(); ++i) {
        auto* button = new KavelButton(l10n(weekdayNames[i]), false, this);
        button->setObjectName(QStringLiteral("reminderWeekday%1").arg(weekdayOrder[i]));
        // A copy for the lambda, so that each button toggles its own weekday.
        const int weekday = weekdayOrder[i];
        connect(button, &KavelButton::clicked, this, [this, weekday] { toggleWeekday(weekday); });
        days->addWidget(button);
        m_weekdays[i] = button;
    }
    days->addStretch();
    weekdayBlock->addLayout(days);
    column->addLayout(weekdayBlock);

    column->addWidget(wrappedLine(l10n(u"Erinnerungen folgen dem Arbeitszeitplan des jeweiligen Tages."), 12,
                                  Palette::muted, this));
    column->addWidget(wrappedLine(l10n(u"Erinnerungen erscheinen nur an Tagen, die auch als Arbeitstage ausgewählt "
                                       u"sind."),
                                  11, Palette::muted, this));
    // Empty at first; refresh() sets the text and shows the line only while the service has a
    // hint.
    m_hint = wrappedLine(QString(), 12, Palette::danger, this);
    m_hint->setObjectName(QStringLiteral("reminderPermissionHint"));
    column->addWidget(m_hint);
    column->addWidget(wrappedLine(l10n(u"Die App muss laufen; das Hauptfenster darf geschlossen sein. Mitteilungen "
                                       u"enthalten keine Termin- oder Notizinhalte."),
                                  11, Palette::muted, this));
    column->addStretch();

    // The store reports other properties through the same signal; only changed reminder settings
    // are worth refilling the controls for.
    connect(&m_store, &WorklogStore::changed, this, [this](WorklogStore::Property property) {
        if (property == WorklogStore::Property::reminderSettings)
            refresh();
    });
    if (m_reminders)
        connect(m_reminders, &ReminderService::permissionHintChanged, this, &ReminderSettingsView::refresh);
    // Must come last, since refresh() uses every control created above without checking for null.
    refresh();
}

// Copies the stored settings into the controls, with m_refreshing set so that the switch's handler
// ignores the change. Presentation and interval are disabled while reminders are off; the weekday
// buttons stay usable.
void ReminderSettingsView::refresh()
{
    m_refreshing = true;
    const ReminderSettings& settings = m_store.reminderSettings();
    m_enabled->setChecked(settings.enabled);
    m_presentation->setEnabled(settings.enabled);
    m_card->setProminent(settings.showsDesktopCard);
    m_notification->setProminent(!settings.showsDesktopCard);
    m_interval->setEnabled(settings.enabled);
    // The set keeps the choices sorted and free of duplicates. A stored interval of 20 gives 15,
    // 20, 30, 45, 60, while a stored 30 leaves the four standard ones.
    std::set<std::int64_t> choices{15, 30, 45, 60};
    choices.insert(settings.interval);
    m_interval->clear();
    for (std::int64_t minutes : choices)
        m_interval->addItem(l10n(u"%@ Minuten", {QString::number(minutes)}), QVariant::fromValue(qlonglong(minutes)));
    // Looked up by value, since an added interval shifts the positions. The data was stored as
    // qlonglong and is searched for in the same type. The stored interval was inserted above, so
    // it is found.
    m_interval->setCurrentIndex(m_interval->findData(QVariant::fromValue(qlonglong(settings.interval))));
    for (std::size_t i = 0; i < weekdayOrder.size(); ++i)
        m_weekdays[i]->setProminent(settings.weekdays.contains(weekdayOrder[i]));
    const bool hinted = m_reminders && m_reminders->permissionHint();
    m_hint->setText(hinted ? *m_reminders->permissionHint() : QString());
    m_hint->setVisible(hinted);
    m_refreshing = false;
}

// Reads the minutes from the item's data, not from its position: with 20 stored, index 2 means 30,
// otherwise 45. The settings are copied whole and written back, which leaves the other fields as
// they were.
void ReminderSettingsView::chooseInterval(int index)
{
    ReminderSettings settings = m_store.reminderSettings();
    settings.interval = m_interval->itemData(index).toLongLong();
    m_store.setReminderSettings(settings);
    // Only the store's own operations save debounced; a settings change is written at once.
    m_store.flushPersistence();
    refresh();
}

void ReminderSettingsView::toggleWeekday(int weekday)
{
    ReminderSettings settings = m_store.reminderSettings();
    // erase() returns how many entries it removed, so 0 means the day was not selected and is
    // added. From {2, 3}, toggling 3 gives {2}, and toggling it again gives {2, 3}. Removing the
    // last day leaves the set empty.
    if (!settings.weekdays.erase(weekday))
        settings.weekdays.insert(weekday);
    m_store.setReminderSettings(settings);
    // Only the store's own operations save debounced; a settings change is written at once.
    m_store.flushPersistence();
    refresh();
}

} // namespace kavel
