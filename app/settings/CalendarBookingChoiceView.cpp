/*
 * Shows the choice between confirming calendar events automatically and checking them by hand. The
 * view keeps no copy of the setting: a pick goes to the store's calendar integration, and the
 * service's change signal leads back to refresh, which reads the value again and rebuilds the
 * options.
 */
#include "settings/CalendarBookingChoiceView.h"

#include "calendar/model/CalendarService.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "settings/RadioChoice.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"
#include "workflows/reports/OverlayParts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kavel {

namespace {
// The two option values; the chosen handler and refresh must use the same pair, or a pick would
// not match the setting.
const QString on = QStringLiteral("true");
const QString off = QStringLiteral("false");
} // namespace

CalendarBookingChoiceView::CalendarBookingChoiceView(WorklogStore& store, QWidget* parent)
    : QWidget(parent), m_store(store)
{
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    auto* panel = new RoundedPanel(Palette::panel, Palette::line, 12, this);
    frame->addWidget(panel);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    column->addWidget(languageLabel([] { return l10n(u"Kalendertermine fest verbuchen"); }, 13, QFont::DemiBold,
                                    Palette::ink, panel));
    m_choice = new RadioChoice(panel);
    m_choice->setObjectName(QStringLiteral("automaticallyConfirmCalendarEvents"));
    // A value other than the first one counts as off.
    connect(m_choice, &RadioChoice::chosen, this, [this](const QString& value) {
        storeCalendarIntegration(m_store).setCalendarEventsAutomaticallyConfirmed(value == on);
    });
    column->addWidget(m_choice);
    column->addWidget(languageLabel(
        [] {
            return l10n(u"Neue und noch ungeprüfte Termine aus dem ausgewählten Kalender werden beim nächsten "
                        u"Einlesen automatisch bestätigt. Ganztägige Termine bleiben ausgenommen.");
        },
        11, QFont::Normal, Palette::muted, panel));
    column->addWidget(languageLabel(
        [] {
            return l10n(u"Standard: ein. Deine Auswahl bleibt gespeichert. Fest verbuchte Einträge bleiben beim "
                        u"Ausschalten erhalten und können weiterhin bearbeitet werden.");
        },
        11, QFont::Normal, Palette::muted, panel));
    // This also brings in a change of the setting that was made outside this view.
    connect(storeCalendarIntegration(m_store).calendarService().get(),
            &CalendarService::automaticallyConfirmEventsChanged, this, &CalendarBookingChoiceView::refresh);
    followLanguage(this, [this] { refresh(); });
}

void CalendarBookingChoiceView::refresh()
{
    m_choice->setAccessibleName(l10n(u"Kalendertermine fest verbuchen"));
    // The options hold finished strings, so a language change needs them built again, and the
    // current value is passed along so that the selection survives the rebuild.
    m_choice->setOptions(
        {{l10n(u"Ein – automatisch als Arbeit bestätigen"), on}, {l10n(u"Aus – Termine zuerst selbst prüfen"), off}},
        storeCalendarIntegration(m_store).calendarService()->automaticallyConfirmEvents() ? on : off);
}

} // namespace kavel
