#pragma once

#include "foundation/core/Date.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <map>

namespace kavel {

class WorklogStore;

// What the Settings window remembers while its view lives, and nothing of it is saved: the tab
// of each tabbed pane, the dates the work-time pane shows, and the template titles being typed.
struct SettingsViewState {
    // The second tab of each tabbed pane.
    bool captureShowsShortcuts = false;
    bool calendarShowsMeetings = false;
    bool workShowsReminders = false;
    // Only their days count.
    Date scheduleEffectiveDate;
    Date exceptionDate;
    // Titles typed but not yet given to the store, exactly as typed; at most one per template.
    std::map<QUuid, QString> templateTitles;
    QString newTemplateTitle;
    std::int64_t newTemplateDuration = 15;

    // Gives the store the typed title of one template (the store trims it and ignores a blank
    // one) and forgets it; nothing when none was typed.
    void commitTemplateTitle(WorklogStore& store, const QUuid& id);
    // The same for every typed title.
    void commitTemplateTitles(WorklogStore& store);
};

} // namespace kavel
