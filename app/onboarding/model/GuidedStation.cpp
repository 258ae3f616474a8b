/*
 * Supplies the fixed table of tour steps, whose titles and instructions stay untranslated keys. A
 * row's position is the station number that OnboardingState stores and records, so reordering rows
 * changes what saved progress refers to. OnboardingState::remainingMinutes() adds up the seconds
 * of the rows not completed.
 */
#include "onboarding/model/GuidedStation.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {

const std::array<GuidedStation, 4>& GuidedStation::all()
{
    static const std::array<GuidedStation, 4> stations{{
        {QString::fromUtf16(l10nKey(u"Meet KavelWorklog")), 15,
         QString::fromUtf16(l10nKey(u"A clear picture of your day, from the first activity to your meetings."))},
        {QString::fromUtf16(l10nKey(u"Make it yours")), 40,
         QString::fromUtf16(
             l10nKey(u"Choose your appearance and working hours. Connecting a calendar is optional."))},
        {QString::fromUtf16(l10nKey(u"Try one activity")), 60,
         QString::fromUtf16(l10nKey(
             u"Add something you worked on. Save it, then click its title to edit. Everything here is practice."))},
        {QString::fromUtf16(l10nKey(u"Meetings, one click away")), 15,
         QString::fromUtf16(
             l10nKey(u"See your real menu-bar agenda with example entries, and learn how to open a meeting."))},
    }};
    return stations;
}

} // namespace kavel
