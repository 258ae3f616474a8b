#pragma once

#include "ai/model/AIEntryProposal.h"
#include "domain/references/WorklogReference.h"

#include <QString>
#include <QStringView>

#include <set>
#include <vector>

namespace kavel {

// The checks that keep the model from inventing names: every reference an entry answer writes
// must stand literally in the user's text, and the projects it declares must be references it
// used. Pure.
namespace AIEntryReferences {

// True when the text holds the name as a complete literal name: case-insensitive, any run of
// white space between its words, no letter, digit or underscore on either side. An empty name, or
// one of more than 120 characters, is never mentioned.
bool mentions(QStringView name, QStringView text);

// The proposals in the same order, each reference respelled as the first of `known` with its
// identity and `projectReferenceIDs` filled: declared projects the log does not know as something
// else, and the log's own projects. Throws AIValidationError for a declared project that is not
// one used project reference, or a used reference the source does not name.
std::vector<AIEntryProposal> checked(std::vector<AIEntryProposal> proposals, const std::vector<QString>& projects,
                                     QStringView source, const std::vector<WorklogReference>& known,
                                     const std::set<QString>& existingProjectIDs);

} // namespace AIEntryReferences

} // namespace kavel
