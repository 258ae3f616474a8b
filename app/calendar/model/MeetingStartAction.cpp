/*
 * Gives the meeting-start actions and the menu-bar display modes two texts each: a fixed word
 * through toText, and a title from l10n for people to read. The reading functions reverse toText
 * by trying each listed value, so both directions share one set of words.
 */
#include "calendar/model/MeetingStartAction.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {

QString toText(MeetingStartAction action)
{
    // The words do not depend on the interface language. Changing one means
    // meetingStartActionFromText no longer accepts the old spelling.
    switch (action) {
    case MeetingStartAction::none: return QStringLiteral("none");
    case MeetingStartAction::notification: return QStringLiteral("notification");
    case MeetingStartAction::automatic: return QStringLiteral("automatic");
    case MeetingStartAction::sound: return QStringLiteral("sound");
    }
    // Reached only by a value outside the enumerators, such as one cast from a number.
    return {};
}

std::optional<MeetingStartAction> meetingStartActionFromText(QStringView text)
{
    // The comparison is exact: "sound" gives the sound action, while "Sound" or an empty text
    // gives no value. An enumerator left out of the array would never be read back.
    for (MeetingStartAction a : allMeetingStartActions) {
        if (text == toText(a))
            return a;
    }
    return std::nullopt;
}

QString title(MeetingStartAction action)
{
    switch (action) {
    case MeetingStartAction::none: return l10n(u"Nichts");
    case MeetingStartAction::notification: return l10n(u"Benachrichtigung");
    case MeetingStartAction::automatic: return l10n(u"Meeting automatisch öffnen");
    case MeetingStartAction::sound: return l10n(u"Nur Ton");
    }
    return {};
}

QString toText(MenuBarDisplayMode mode)
{
    switch (mode) {
    case MenuBarDisplayMode::smart: return QStringLiteral("smart");
    case MenuBarDisplayMode::nextMeeting: return QStringLiteral("nextMeeting");
    case MenuBarDisplayMode::worklog: return QStringLiteral("worklog");
    case MenuBarDisplayMode::appName: return QStringLiteral("appName");
    }
    return {};
}

std::optional<MenuBarDisplayMode> menuBarDisplayModeFromText(QStringView text)
{
    // As with the actions, a mode must be in the array as well as in toText to be read back.
    for (MenuBarDisplayMode m : allMenuBarDisplayModes) {
        if (text == toText(m))
            return m;
    }
    return std::nullopt;
}

QString title(MenuBarDisplayMode mode)
{
    switch (mode) {
    case MenuBarDisplayMode::smart: return l10n(u"Intelligent wechseln");
    case MenuBarDisplayMode::nextMeeting: return l10n(u"Nur nächster Termin");
    case MenuBarDisplayMode::worklog: return l10n(u"Nur Arbeitsstatus");
    case MenuBarDisplayMode::appName: return l10n(u"Nur App-Name");
    }
    return {};
}

} // namespace kavel
