#pragma once

#include "domain/references/WorklogReference.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace kavel {

// A token the user typed that only looks like a reference ("#Kunde", "@Mira"): plain text until it
// is turned into markup or into a plain word. Texts that hold one are not sent to a model.
struct AIUnresolvedReference {
    // UTF-16 offset and length in the whole text, other references' markup included.
    qsizetype location = 0;
    qsizetype length = 0;
    // Marker and name as written.
    QString literal;
    // The reference the token proposes: "#" a project, "@" a person, the name as written.
    WorklogReference reference;
    // Known references of the same kind whose name contains the token's name, by marker and name.
    std::vector<WorklogReference> candidates;

    // Changes whenever the token moves or changes: "12:#Kunde".
    QString id() const { return QString::number(location) + u':' + literal; }

    // Every such token outside markup, in text order.
    static std::vector<AIUnresolvedReference> find(QStringView text, const std::vector<WorklogReference>& known);

    // The text with this token written as the markup of `chosen`, taking in the words after it that
    // continue the chosen name ("#Kunde A" for "Kunde A"); unchanged when the token is no longer
    // where it was found.
    QString resolving(const QString& text, const WorklogReference& chosen) const;

    friend bool operator==(const AIUnresolvedReference&, const AIUnresolvedReference&) = default;
};

} // namespace kavel
