#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kavel {

// The sections of the main window, in sidebar order. The text form is also the identifier.
enum class AppSection { timeline, weeklyReview, statistics, projects, tags, people, reports };

inline constexpr std::array<AppSection, 7> allAppSections{
    AppSection::timeline, AppSection::weeklyReview, AppSection::statistics, AppSection::projects,
    AppSection::tags,     AppSection::people,       AppSection::reports};

QString toText(AppSection section);
// Exact, case-sensitive match of one of the seven texts.
std::optional<AppSection> appSectionFromText(QStringView text);
// Rendered in the current interface language.
QString title(AppSection section);

} // namespace kavel
