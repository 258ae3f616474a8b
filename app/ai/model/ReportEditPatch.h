#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace kavel {

// One edit a model proposes: replace the passage `old` of one section by `replacement`.
struct ReportEditPatch {
    // The id of the section the passage lies in.
    QString section;
    // Copied exactly from that section; an empty passage names nothing.
    QString old;
    // Written as "new"; empty for a deletion.
    QString replacement;

    QJsonObject toJson() const;
    // "section", "old" and "new" required. Throws json::JsonFormatError.
    static ReportEditPatch fromJson(const QJsonValue& value);

    friend bool operator==(const ReportEditPatch&, const ReportEditPatch&) = default;
};

} // namespace kavel
