/*
 * Builds either a card for a meeting that has reached its planned end or one card for each
 * candidate meeting. inputs() and build() make the same choices in the same order: first m_wanted,
 * then endedMeeting(), then the controller's candidates. What build() shows or a click handler
 * captures has to appear in inputs(), or a card could go stale. The buttons leave the work to the
 * controller; setting a meeting aside also emits ignored().
 */
#include "companion/window/CompanionCalendarHint.h"

#include "calendar/meetings/MeetingAgendaService.h"
#include "companion/controller/CompanionController.h"
#include "companion/window/CompanionControls.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/SymbolImage.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <utility>

namespace kavel {

using namespace CompanionControls;

namespace {

// The active session of a meeting whose planned end has come.
const CompanionSession* endedMeeting(const CompanionController& controller)
{
    const CompanionSession* active = controller.active();
    // A session without a planned end never counts as ended. The end itself is included: with an
    // end at second 36000, the session is returned as soon as now is 36000.
    return active && active->calendarEnd && active->calendarEnd->seconds <= controller.now().seconds ? active : nullptr;
}

} // namespace

CompanionCalendarHint::CompanionCalendarHint(CompanionController& controller, std::function<bool()> wanted, QWidget* parent)
    : CompanionSection(parent), m_controller(controller), m_wanted(std::move(wanted))
{
}

QString CompanionCalendarHint::inputs() const
{
    if (!m_wanted())
        return {};
    QStringList parts{flag(m_controller.navigationLocked())};
    if (const CompanionSession* ended = endedMeeting(m_controller)) {
        // The earlier title goes in as present or absent, not as text, because build() uses it
        // just to decide whether there is a resume button.
        parts << QStringLiteral("ended") << ended->id.toString() << flag(ended->previousTitle.has_value());
    } else {
        // The end is not shown on the card, but the handlers capture the whole event, so a moved
        // end has to change the text too. Seventeen significant digits tell any two doubles apart.
        for (const CalendarEventSnapshot& event : m_controller.calendarCandidates())
            parts << event.agendaIdentifier() << event.title << m_controller.meetings().formatTime(event.startDate, false)
                  << QString::number(event.endDate.seconds, 'g', 17);
    }
    return parts.join(u'\n');
}

bool CompanionCalendarHint::build(QWidget& content)
{
    if (!m_wanted())
        return false;
    const bool locked = m_controller.navigationLocked();
    if (const CompanionSession* active = endedMeeting(m_controller)) {
        content.setObjectName(QStringLiteral("companionMeetingEnded"));
        auto* layout = new QVBoxLayout(&content);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        layout->addWidget(label(l10n(u"Der geplante Termin ist zu Ende."), caption(), &content));
        if (active->previousTitle) {
            auto* resume = textButton(l10n(u"Vorherige Tätigkeit fortsetzen"), &content, QStringLiteral("companionResumePrevious"));
            connect(resume, &QPushButton::clicked, this, [this] { m_controller.resumePrevious(); });
            layout->addWidget(resume, 0, Qt::AlignLeft);
        }
        auto* goesOn = textButton(l10n(u"Termin läuft weiter"), &content, QStringLiteral("companionMeetingGoesOn"));
        // The click comes long after build() has returned, so the handler keeps the id by value
        // and not the pointer it got from the controller.
        const QUuid id = active->id;
        connect(goesOn, &QPushButton::clicked, this, [this, id] {
            // Without a planned end, endedMeeting() no longer returns this session, and the hint
            // is free to offer the candidates instead.
            m_controller.update([](CompanionSession& s) { s.calendarEnd.reset(); }, id, false);
        });
        layout->addWidget(goesOn, 0, Qt::AlignLeft);
        content.setEnabled(!locked);
        return true;
    }
    // Reached when no meeting has ended: the card above takes precedence over the candidates.
    const std::vector<CalendarEventSnapshot> candidates = m_controller.calendarCandidates();
    if (candidates.empty())
        return false;
    auto* cards = new QVBoxLayout(&content);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(14);
    for (const CalendarEventSnapshot& event : candidates) {
        auto* card = new QWidget(&content);
        card->setObjectName(QStringLiteral("companionMeeting"));
        card->setProperty("agendaIdentifier", event.agendaIdentifier());
        // fill() writes the object name into its style rule, so the name has to be set before this
        // call.
        fill(card, Palette::calendar.resolve(*this), 9);
        auto* layout = new QVBoxLayout(card);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->setSpacing(8);
        auto* head = new QHBoxLayout;
        auto* symbol = new QLabel(card);
        symbol->setPixmap(SymbolImage::pixmap(u"calendar", QSize(12, 12), Palette::ink.resolve(*this), devicePixelRatioF()));
        head->addWidget(symbol);
        head->addWidget(label(event.title, sized(10, true), card), 1);
        layout->addLayout(head);
        layout->addWidget(label(m_controller.meetings().formatTime(event.startDate, false), caption(), card));
        auto* buttons = new QHBoxLayout;
        auto* change = textButton(l10n(u"Zum Termin wechseln"), card, QStringLiteral("companionSwitchToMeeting"));
        // The lock disables the switch alone; "Weiterarbeiten" stays available, unlike on the card
        // of an ended meeting, which is disabled as a whole.
        change->setEnabled(!locked);
        connect(change, &QPushButton::clicked, this, [this, event] { m_controller.switchToMeeting(event); });
        auto* ignore = textButton(l10n(u"Weiterarbeiten"), card, QStringLiteral("companionIgnoreMeeting"));
        connect(ignore, &QPushButton::clicked, this, [this, event] {
            // The event is set aside before the signal goes out, so a listener that syncs at once
            // already finds the new state.
            m_controller.ignore(event);
            Q_EMIT ignored();
        });
        buttons->addWidget(change);
        buttons->addWidget(ignore);
        buttons->addStretch(1);
        layout->addLayout(buttons);
        cards->addWidget(card);
    }
    return true;
}

} // namespace kavel
