/*
 * Lets the user correct a session in the review phase: its intervals get date pickers and a remove
 * button, followed by a preview of the resulting bookings. Edits go through the controller's
 * update and find their interval by id. The changed session then yields another inputs text, and
 * the next sync builds the part anew. Times are shown and read back in the zone of the store's
 * calendar, so both directions have to use the same zone.
 */
#include "companion/window/CompanionReview.h"

#include "companion/controller/CompanionController.h"
#include "companion/model/CompanionError.h"
#include "companion/model/CompanionLogic.h"
#include "companion/window/CompanionAlerts.h"
#include "companion/window/CompanionControls.h"
#include "companion/window/CompanionPanelLogic.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStore.h"
#include "ui/palette/Palette.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

using namespace CompanionControls;

namespace {

// Null unless a session is selected and in the review phase. Both inputs and build start from
// this, which hides the part in any other phase.
const CompanionSession* inReview(const CompanionController& controller)
{
    const CompanionSession* session = controller.session();
    return session && session->phase == CompanionPhase::review ? session : nullptr;
}

// The picker shows the wall clock of the store's zone, which need not be the system's.
void showIn(QDateTimeEdit& picker, Date date, const QTimeZone& zone)
{
    // The instant is converted to the zone, then its date and time are put into a plain local
    // value, so the picker does not convert them again. An instant of 08:00 UTC in a zone two
    // hours ahead shows as 10:00, whatever the system's zone is.
    const QDateTime local = date.toDateTime().toTimeZone(zone);
    picker.setDateTime(QDateTime(local.date(), local.time()));
}

} // namespace

CompanionReview::CompanionReview(CompanionController& controller, CompanionAlerts* alerts, QWidget* parent)
    : CompanionSection(parent), m_controller(controller), m_alerts(alerts)
{
}

QStringList CompanionReview::preview() const
{
    // The session is dereferenced without a check, so callers first make sure through inReview
    // that there is one.
    QStringList lines;
    try {
        for (const CompanionBooking& booking : CompanionLogic::bookings(*m_controller.session())) {
            const TimeBlock& block = booking.block;
            // The duration is the difference of the block's minutes: a block from minute 540 to
            // minute 585 gives 45.
            lines << range(block.startMinute, block.endMinute) + QStringLiteral(" · ")
                         + TimelineLogic::durationLabel(block.endMinute - block.startMinute);
        }
    } catch (const CompanionError&) {
        // The reason shows when the user books.
        lines.clear();
    }
    return lines;
}

QString CompanionReview::inputs() const
{
    const CompanionSession* session = inReview(m_controller);
    if (!session)
        return {};
    // The lock decides whether the rows are enabled and the zone decides what the pickers show, so
    // a change of either needs a new build even when the intervals stay the same.
    QStringList parts{flag(m_controller.navigationLocked()), QString::fromUtf8(m_controller.store().calendar().timeZone().id())};
    for (const CompanionInterval& interval : session->intervals)
        parts << interval.id.toString() + u' ' + QString::number(interval.start.seconds, 'g', 17) + u' '
                     + (interval.end ? QString::number(interval.end->seconds, 'g', 17) : QStringLiteral("-")) + u' '
                     + flag(interval.isPause);
    // The preview is part of the text as well, so its lines are built again whenever they would
    // read differently.
    parts << preview();
    return key({parts.join(u'\n')});
}

bool CompanionReview::build(QWidget& content)
{
    const CompanionSession* shown = inReview(m_controller);
    if (!shown)
        return false;
    const CompanionSession& session = *shown;
    content.setObjectName(QStringLiteral("companionReview"));
    auto* layout = new QVBoxLayout(&content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(label(l10n(u"Arbeitsjournal: minutengenau. Rundung auf die nächste Minute; kurze Abschnitte bitte "
                                 u"prüfen."),
                            caption(), &content, Palette::muted));
    const QTimeZone zone = m_controller.store().calendar().timeZone();
    for (const CompanionInterval& interval : session.intervals) {
        auto* box = new QWidget(&content);
        box->setObjectName(QStringLiteral("companionInterval-") + interval.id.toString(QUuid::WithoutBraces).toUpper());
        auto* rows = new QVBoxLayout(box);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(4);
        auto* head = new QHBoxLayout;
        head->addWidget(label(interval.isPause ? l10n(u"Pause") : l10n(u"Arbeit"), caption(), box));
        head->addStretch(1);
        auto* remove = textButton(l10n(u"Entfernen"), box, QStringLiteral("companionRemoveInterval"));
        // The handlers keep a copy of the id, because the interval reference points into the
        // session, which later updates change.
        const QUuid id = interval.id;
        connect(remove, &QPushButton::clicked, this, [this, id] { removeInterval(id); });
        head->addWidget(remove);
        rows->addLayout(head);
        for (bool start : {true, false}) {
            auto* line = new QHBoxLayout;
            line->addWidget(label(start ? l10n(u"Von") : l10n(u"Bis"), caption(), box));
            auto* picker = new QDateTimeEdit(box);
            picker->setObjectName(start ? QStringLiteral("companionIntervalStart") : QStringLiteral("companionIntervalEnd"));
            picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
            // An interval without an end shows the time of the build. This part has no follow of
            // its own, so the value does not run on.
            showIn(*picker, start ? interval.start : interval.end.value_or(m_controller.now()), zone);
            connect(picker, &QDateTimeEdit::editingFinished, this, [this, id, start, picker, zone] {
                // Reverses showIn: the picker's date and time are read as wall clock time in the
                // store's zone, not in the system's.
                setIntervalDate(id, start, QDateTime(picker->date(), picker->time(), zone));
                // A date the limits turned back leaves the journal as it was, and so this part:
                // the picker shows the date that was kept.
                const CompanionSession* selected = m_controller.session();
                if (!selected)
                    return;
                for (const CompanionInterval& kept : selected->intervals) {
                    if (kept.id == id)
                        showIn(*picker, start ? kept.start : kept.end.value_or(m_controller.now()), zone);
                }
            });
            line->addWidget(picker, 1);
            rows->addLayout(line);
        }
        // Disabling the box covers both pickers and the remove button, as they are its children.
        box->setEnabled(!m_controller.navigationLocked());
        layout->addWidget(box);
    }
    for (const QString& text : preview()) {
        QLabel* line = label(text, caption(), &content);
        line->setObjectName(QStringLiteral("companionBookingPreview"));
        layout->addWidget(line);
    }
    return true;
}

void CompanionReview::setIntervalDate(const QUuid& id, bool start, const QDateTime& value)
{
    const Date requested = Date::fromDateTime(value);
    m_controller.update(
        [id, start, requested](CompanionSession& s) {
            // The interval is looked up by id inside the update, since its position may have
            // changed since the picker was built. If it is gone, the session stays as it is.
            const auto found = std::find_if(s.intervals.begin(), s.intervals.end(),
                                            [&](const CompanionInterval& i) { return i.id == id; });
            if (found == s.intervals.end())
                return;
            // The limits depend on the neighbouring intervals, so the helpers get the whole list
            // and a position in it: the third interval has index 2.
            const std::size_t index = std::size_t(found - s.intervals.begin());
            if (start)
                found->start = CompanionPanelLogic::limitedStart(s.intervals, index, requested);
            else
                found->end = CompanionPanelLogic::limitedEnd(s.intervals, index, requested);
        },
        std::nullopt, false);
}

void CompanionReview::removeInterval(const QUuid& id)
{
    // Without an alerts object nobody can confirm, and nothing is removed.
    if (!m_alerts || !m_alerts->confirmRemoveInterval(window()))
        return;
    // Erasing by id does nothing if the interval has disappeared by the time the question is
    // answered.
    m_controller.update([id](CompanionSession& s) { std::erase_if(s.intervals, [&](const CompanionInterval& i) { return i.id == id; }); },
                        std::nullopt, false);
}

} // namespace kavel
