#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kavel {

// What a store holds when no stored work log is taken over: nothing, or the built-in sample day.
enum class WorklogInitialContent { empty, sample };

inline constexpr std::array<WorklogInitialContent, 2> allWorklogInitialContents{WorklogInitialContent::empty,
                                                                                WorklogInitialContent::sample};

QString toText(WorklogInitialContent content);
std::optional<WorklogInitialContent> worklogInitialContentFromText(QStringView text);

} // namespace kavel
