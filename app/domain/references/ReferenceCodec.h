#pragma once

#include "domain/references/WorklogReference.h"

#include <QString>

#include <optional>
#include <vector>

// The inline reference markup stored in every title and note: a project as "#[name]", a person
// as "@[name]". Inside the brackets a backslash escapes a backslash or "]"; a line break, any
// other escape, a missing "]" or a blank name leave the text literal. The text is read as
// user-perceived characters: a marker, bracket or backslash that carries a combining mark is an
// ordinary character. Reading never changes or loses a character of the source.
namespace kavel::ReferenceCodec {

// One piece of a text. A literal piece has no reference; a reference piece's text is its exact
// source markup, marker through closing bracket, backslashes included.
struct Part {
    QString text;
    std::optional<WorklogReference> reference;

    bool isReference() const { return reference.has_value(); }

    friend bool operator==(const Part&, const Part&) = default;
};

// The pieces in order; the texts joined give back the input exactly. No empty pieces, no two
// literal pieces in a row.
std::vector<Part> parts(QStringView text);
// What the rest of the system shows: each reference as its marker and name, no brackets.
QString plainText(QStringView text);
// plainText() as it is drawn: each reference's marker and name isolated (unicode::isolated), so
// that a direction control in a name ends with its reference and the text after it keeps its order.
QString drawnText(QStringView text);
// The distinct references in order of first appearance; the first written form wins.
std::vector<WorklogReference> references(QStringView text);

// A reference as read, with its identity key (WorklogReference::id), which is dear to compute.
struct IdentifiedReference {
    WorklogReference reference;
    QString id;

    friend bool operator==(const IdentifiedReference&, const IdentifiedReference&) = default;
};
// As references(), each with its id.
std::vector<IdentifiedReference> identifiedReferences(QStringView text);

// A text read once for those who show it: its plain text and its distinct references.
struct Reading {
    QString plainText;
    std::vector<IdentifiedReference> references;
};
Reading read(QStringView text);
// Every occurrence of `old` (by identity) written as the canonical markup of `replacement`;
// every other piece keeps its exact source text.
QString replacing(const WorklogReference& old, const WorklogReference& replacement, QStringView text);
// The one form every writer produces: marker, "[", the cleaned name with backslashes doubled
// and "]" escaped, "]". A name that begins with a character joining the "[" or ends with one
// joining the "]" gets a dotted circle (U+25CC) at that end, so that the markup reads back as
// one reference; it then reads back with that circle in its name.
QString markup(const WorklogReference& reference);

} // namespace kavel::ReferenceCodec
