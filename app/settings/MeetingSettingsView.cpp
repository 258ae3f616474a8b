/*
 * Shows the agenda service's start action, lead time and notification hint, and hands the user's
 * changes back to it. A change runs from the control to the service, whose changed signal leads to
 * refresh, which reads the values again and sets the controls. No setting is stored here, so the
 * service's answer decides what is shown. The service is held by a QPointer that turns null when
 * it is destroyed; the handlers test it and then do nothing.
 */
#include "settings/MeetingSettingsView.h"

#include "calendar/meetings/MeetingAgendaService.h"
#include "foundation/l10n/AppLocalization.h"
#include "settings/RadioChoice.h"
#include "settings/SettingsRows.h"
#include "ui/controls/Divider.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kavel {

namespace {

// Gives the explanatory lines one size and colour. The text is a function and not a string, so
// that it can be looked up again in another language.
QLabel* caption(SettingsText text, QWidget* parent)
{
    return languageLabel(std::move(text), 11, QFont::Normal, Palette::muted, parent);
}

} // namespace

MeetingSettingsView::MeetingSettingsView(MeetingAgendaService& meetings, QWidget* parent)
    : QWidget(parent), m_meetings(&meetings)
{
    setObjectName(QStringLiteral("meetingSettings"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(languageLabel([] { return l10n(u"Meetings"); }, 23, QFont::DemiBold, Palette::ink, this));
    column->addWidget(
        languageLabel([] { return l10n(u"Beim Start eines Kalendertermins"); }, 13, QFont::Normal, Palette::ink, this));

    auto* actions = new QVBoxLayout;
    actions->setSpacing(8);
    actions->addWidget(
        languageLabel([] { return l10n(u"Aktion beim Meeting-Start"); }, 13, QFont::Normal, Palette::ink, this));
    m_action = new RadioChoice(this);
    m_action->setObjectName(QStringLiteral("meetingStartActionPicker"));
    // The value is the key that refresh stored with the option, from toText. A key that names no
    // action changes nothing.
    connect(m_action, &RadioChoice::chosen, this, [this](const QString& value) {
        if (const auto action = meetingStartActionFromText(value); action && m_meetings)
            m_meetings->changeStartAction(*action);
        // Runs even when nothing was changed, so that the selection goes back to the action the
        // service holds.
        refresh();
    });
    actions->addWidget(m_action);
    column->addLayout(actions);
    column->addWidget(caption(
        [] {
            return l10n(u"Standard: nichts. Gilt nur für den ausgewählten Kalender, solange die App läuft. Verpasste "
                        u"Starts werden nicht nachgeholt.");
        },
        this));

    // The lead time and its caption share one parent, so refresh can show or hide both with a
    // single call.
    m_automatic = new QWidget(this);
    m_automatic->setObjectName(QStringLiteral("meetingAutomaticGroup"));
    auto* automatic = new QVBoxLayout(m_automatic);
    automatic->setContentsMargins(0, 0, 0, 0);
    automatic->setSpacing(20);
    auto* lead = new QHBoxLayout;
    // The text takes the free width, so that it wraps only where the row is narrow.
    lead->addWidget(languageLabel([] { return l10n(u"Minuten vor dem Meeting öffnen"); }, 13, QFont::Normal,
                                  Palette::ink, m_automatic),
                    1);
    // The platform's stepper: its field shows the minutes in digits.
    m_leadMinutes = new QSpinBox(m_automatic);
    m_leadMinutes->setObjectName(QStringLiteral("meetingAutomaticLeadMinutes"));
    // The spin box keeps typed and set values within 0 and maximumLeadMinutes, so the service gets
    // no other number from here.
    m_leadMinutes->setRange(0, maximumLeadMinutes);
    m_leadMinutes->setSingleStep(1);
    m_leadMinutes->setAlignment(Qt::AlignRight);
    // The C locale keeps the digits the same whatever the system's region.
    m_leadMinutes->setLocale(QLocale::c());
    // This signal comes with each step and, by Qt's default, while typing: entering 15 over a
    // selected number writes 1 first and then 15.
    connect(m_leadMinutes, &QSpinBox::valueChanged, this, [this](int minutes) {
        if (m_meetings)
            m_meetings->setAutomaticLeadMinutes(minutes);
    });
    lead->addWidget(m_leadMinutes);
    automatic->addLayout(lead);
    automatic->addWidget(caption(
        [] {
            return l10n(u"0 = zum Start. Beim Öffnen erscheint zusätzlich eine Benachrichtigung, sofern macOS sie "
                        u"erlaubt. Gilt für höchstens ein erkanntes Meeting gleichzeitig. Mikrofon und Kamera "
                        u"bleiben unverändert.");
        },
        m_automatic));
    column->addWidget(m_automatic);

    m_hint = wrappedTokenLabel(this, 12, QFont::Normal, Palette::danger);
    m_hint->setObjectName(QStringLiteral("meetingNotificationHint"));
    column->addWidget(m_hint);
    column->addWidget(new Divider(this));

    column->addWidget(languageLabel([] { return l10n(u"Meeting-Links"); }, 13, QFont::DemiBold, Palette::ink, this));
    // The providers' own names, in no language.
    QLabel* providers = wrappedTokenLabel(this, 11, QFont::Normal, Palette::muted);
    providers->setObjectName(QStringLiteral("meetingLinkProviders"));
    providers->setText(QStringLiteral("Zoom · Teams · Google Meet · Webex · Jitsi · Whereby · GoTo Meeting · Amazon "
                                      "Chime · Zoho · RingCentral · FaceTime · Slack · Discord · 8x8 · Brave Talk · "
                                      "Element · Skype · BlueJeans"));
    column->addWidget(providers);
    column->addWidget(caption(
        [] {
            return l10n(u"Erkennt Links in Kalender-URL, Ort und Notizen sowie gespeicherten Einträgen. Andere "
                        u"HTTPS-Kalender-URLs lassen sich manuell öffnen, niemals automatisch. Die Liste ist "
                        u"erweiterbar; nicht jeder Anbieter und Linktyp ist abgedeckt.");
        },
        this));
    column->addStretch();

    // Only the properties shown here cause a refresh; one that is added to the pane must be added
    // to this condition too.
    connect(&meetings, &MeetingAgendaService::changed, this, [this](MeetingAgendaService::Property property) {
        using P = MeetingAgendaService::Property;
        if (property == P::startAction || property == P::automaticLeadMinutes || property == P::notificationHint)
            refresh();
    });
    // The option titles are plain strings made in refresh, so a new language needs them built
    // again.
    followLanguage(this, [this] { refresh(); });
}

void MeetingSettingsView::showEvent(QShowEvent* event)
{
    // The base class handles the event first. A hint that changes in the review reaches the label
    // through the changed signal, not from here.
    QWidget::showEvent(event);
    if (m_meetings)
        m_meetings->reviewNotificationHint();
}

// Reads from the service and never from the controls, so it may be called at any time and as often
// as needed. Once the service is gone, the last state stays on view.
void MeetingSettingsView::refresh()
{
    if (!m_meetings)
        return;
    // Read once, so that the selected option and the visibility of the group below rest on the
    // same value.
    const MeetingStartAction action = m_meetings->startAction();
    std::vector<RadioChoice::Option> options;
    // Each option pairs a title for the user with a key independent of the language; the key is
    // what comes back in the chosen signal.
    for (const MeetingStartAction option : allMeetingStartActions)
        options.push_back({title(option), toText(option)});
    m_action->setOptions(std::move(options), toText(action));
    m_automatic->setVisible(action == MeetingStartAction::automatic);
    {
        // Without the blocker, setValue would send valueChanged, and showing a value would write
        // it to the service again.
        const QSignalBlocker blocker(m_leadMinutes);
        m_leadMinutes->setValue(int(m_meetings->automaticLeadMinutes()));
    }
    // No hint empties and hides the label, so that it takes no room in the column.
    const std::optional<QString> hint = m_meetings->notificationHint();
    m_hint->setText(hint.value_or(QString()));
    m_hint->setVisible(hint.has_value());
}

} // namespace kavel
