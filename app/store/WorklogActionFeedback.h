#pragma once

#include <QString>
#include <QUuid>

#include <array>
#include <optional>

namespace kavel {

// The one-line confirmation after an action on the work log, tied to the undo step it recorded
// so that its banner can offer to undo exactly that step.
struct WorklogActionFeedback {
    enum class Kind { added, updated, moved, resized, deleted, accepted, bulk };

    // The id of the undo step the action recorded.
    QUuid id;
    Kind kind = Kind::added;

    // The kind's text in the current interface language.
    static QString label(Kind kind);
    QString label() const { return label(kind); }

    friend bool operator==(const WorklogActionFeedback&, const WorklogActionFeedback&) = default;
};

inline constexpr std::array<WorklogActionFeedback::Kind, 7> allWorklogActionFeedbackKinds{
    WorklogActionFeedback::Kind::added,   WorklogActionFeedback::Kind::updated, WorklogActionFeedback::Kind::moved,
    WorklogActionFeedback::Kind::resized, WorklogActionFeedback::Kind::deleted, WorklogActionFeedback::Kind::accepted,
    WorklogActionFeedback::Kind::bulk};

QString toText(WorklogActionFeedback::Kind kind);
std::optional<WorklogActionFeedback::Kind> worklogActionFeedbackKindFromText(QStringView text);

} // namespace kavel
