#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace kavel {

// One part of a report that a change request may edit, as the model sees it.
struct AIReportSection {
    // "selection", "document", or "p1", "p2", ... for the paragraphs.
    QString id;
    // The part's text exactly as in the report.
    QString text;

    QJsonObject toJson() const;
    // "id" and "text" required. Throws json::JsonFormatError.
    static AIReportSection fromJson(const QJsonValue& value);

    friend bool operator==(const AIReportSection&, const AIReportSection&) = default;
};

} // namespace kavel
