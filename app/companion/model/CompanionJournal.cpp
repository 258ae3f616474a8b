/*
 * Checks, recovers and serialises the list of companion sessions. The limits live in isValid
 * alone: fromJson accepts any journal of the right form, so a caller has to ask isValid
 * separately. recovered changes a copy, and the original keeps its active session.
 */
#include "companion/model/CompanionJournal.h"

#include "foundation/core/Json.h"

#include <QSet>

namespace kavel {

namespace {

constexpr std::size_t maxSessions = 1000;

} // namespace

bool CompanionJournal::isValid() const
{
    // The count comes first, so an oversized list is refused before any session is looked at.
    if (version != 1 || sessions.size() > maxSessions)
        return false;
    QSet<QUuid> ids;
    int active = 0;
    for (const CompanionSession& s : sessions) {
        if (ids.contains(s.id))
            return false;
        ids.insert(s.id);
        if (s.isActive() && ++active > 1)
            return false;
    }
    // Each session's own check measures its texts and walks its intervals, so it waits until ids
    // and active count have passed.
    for (const CompanionSession& s : sessions) {
        if (!s.isValid())
            return false;
    }
    return true;
}

CompanionJournal CompanionJournal::recovered() const
{
    CompanionJournal out = *this;
    // recover leaves sessions that are not active as they are, so no phase test is needed here.
    for (CompanionSession& s : out.sessions)
        s.recover();
    return out;
}

QJsonObject CompanionJournal::toJson() const
{
    return {
        {QStringLiteral("version"), json::fromInteger(version)},
        {QStringLiteral("sessions"), json::writeList(sessions, [](const CompanionSession& s) { return s.toJson(); })},
    };
}

CompanionJournal CompanionJournal::fromJson(const QJsonValue& value)
{
    using namespace json;
    const QJsonObject o = asObject(value, "CompanionJournal");
    CompanionJournal j;
    j.version = requireInteger(o, QLatin1StringView("version"));
    j.sessions = readList<CompanionSession>(required(o, QLatin1StringView("sessions")),
                                            [](const QJsonValue& s) { return CompanionSession::fromJson(s); },
                                            "sessions");
    return j;
}

} // namespace kavel
