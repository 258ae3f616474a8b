/*
 * Gives each section a fixed identifier and a title that is looked up in the interface language at
 * each call. Identifiers are read back by comparing with the written ones, so both directions
 * share one table.
 */
#include "statistics/model/AppSection.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {

QString toText(AppSection section)
{
    switch (section) {
    case AppSection::timeline: return QStringLiteral("timeline");
    case AppSection::weeklyReview: return QStringLiteral("weeklyReview");
    case AppSection::statistics: return QStringLiteral("statistics");
    case AppSection::projects: return QStringLiteral("projects");
    case AppSection::tags: return QStringLiteral("tags");
    case AppSection::people: return QStringLiteral("people");
    case AppSection::reports: return QStringLiteral("reports");
    }
    // Reached only by a value outside the enumeration, which gives a null string.
    return {};
}

std::optional<AppSection> appSectionFromText(QStringView text)
{
    // A section missing from allAppSections would still be written by toText() but not recognised
    // here.
    for (AppSection s : allAppSections) {
        if (text == toText(s))
            return s;
    }
    return std::nullopt;
}

QString title(AppSection section)
{
    switch (section) {
    case AppSection::timeline: return l10n(u"Timeline");
    case AppSection::weeklyReview: return l10n(u"Weekly review");
    case AppSection::statistics: return l10n(u"Statistics");
    case AppSection::projects: return l10n(u"Projects");
    case AppSection::tags: return l10n(u"Tags");
    case AppSection::people: return l10n(u"People");
    case AppSection::reports: return l10n(u"Reports");
    }
    return {};
}

} // namespace kavel
