#pragma once

#include "companion/model/CompanionInterval.h"
#include "companion/model/CompanionPhase.h"
#include "foundation/core/Date.h"
#include "domain/models/TimeBlock.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace kavel {

// One live session of the companion: what the user works on and the stretches of work and pause
// recorded for it, oldest first. The operations take the moment from the caller; none reads a clock.
struct CompanionSession {
    QUuid id;
    // May hold reference markup; may be blank until the session is booked.
    QString title;
    QString note;
    // Project and person references of the session, in reference markup.
    QString references;
    CompanionPhase phase = CompanionPhase::ready;
    std::vector<CompanionInterval> intervals;
    // The zone in which the session's days are split when it is booked.
    QString timeZoneIdentifier;
    // The last moment the session is known to have been alive; recovery closes an open interval here.
    Date checkpoint;
    // Closed by recovery rather than by the user: the times need checking before booking.
    bool recoveryRequired = false;
    // For a session started for a calendar meeting: the meeting's block as it was at the start,
    // its day key and the event's end, and the title and references of the session active before.
    std::optional<TimeBlock> calendarBaseline;
    std::optional<Date> calendarDay;
    std::optional<Date> calendarEnd;
    std::optional<QString> previousTitle;
    std::optional<QString> previousReferences;

    bool isActive() const { return phase == CompanionPhase::running || phase == CompanionPhase::paused; }

    // Begins (from ready) or resumes (from paused) work; otherwise nothing changes.
    void start(Date at);
    // Begins a pause of a running session; otherwise nothing changes.
    void pause(Date at);
    // Ends recording of an active session and moves it to review; otherwise nothing changes.
    void stop(Date at);
    // Ends an active session at its checkpoint and marks it for checking; otherwise nothing changes.
    void recover();

    // The plain text of the title, or the rendered "Unbenannte Tätigkeit" when it is blank.
    QString displayTitle() const;
    // Seconds of work (pauses excluded); an open interval runs until `at`; never negative per interval.
    double duration(Date at) const;
    // The note and the references that are not blank, joined by a line feed.
    QString encodedNote() const;

    // The structural rules: a known zone, a finite checkpoint, size limits on the texts (UTF-8
    // bytes) and the interval count, distinct interval ids, intervals in order without overlap and
    // at most the last one open, and that only while the session is active.
    bool isValid() const;

    QJsonObject toJson() const;
    // The first nine keys are required, the calendar and previous-session keys optional.
    // Throws json::JsonFormatError.
    static CompanionSession fromJson(const QJsonValue& value);

    friend bool operator==(const CompanionSession&, const CompanionSession&) = default;

private:
    void closeInterval(Date at);
};

} // namespace kavel
