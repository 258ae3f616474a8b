#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

namespace kavel {

// One entry of a report as a model sees it: a short id the model quotes back, when it was, what
// it was, and the ids of the references it mentions. Titles and notes keep their markup.
struct AISource {
    // "s1", "s2", ... across the whole report.
    QString id;
    // "yyyy-MM-dd" in the store's calendar.
    QString date;
    // "HH:MM"; the end of the day is "24:00".
    QString start;
    QString end;
    // The block kind's text: "calendar", "planned", "logged" or "pause".
    QString status;
    QString title;
    // Present exactly when the report includes notes, also for an empty note.
    std::optional<QString> note;
    // Reference ids ("#kunde alpha", "@vertrieb") in order of first mention, each once.
    std::vector<QString> references;

    // Every member but "note" always written; an absent note is left out, never null.
    QJsonObject toJson() const;
    // Every member required but "note". Throws json::JsonFormatError.
    static AISource fromJson(const QJsonValue& value);

    friend bool operator==(const AISource&, const AISource&) = default;
};

} // namespace kavel
