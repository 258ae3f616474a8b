#pragma once

#include <QString>

namespace kavel {

// The GBNF grammar an on-device entry answer is decoded under: one JSON object of rows of six
// values, whose sixth (the duration) is null or, character for character, one of the duration
// phrases the request's input lists. The model can quote a duration but never invent one.
class EntryOutputGrammar {
public:
    EntryOutputGrammar() = delete;

    // `input` is the entry input JSON sent to the model; only its "durationPhrases" (a list of
    // objects with a string "text") is read. Throws json::JsonFormatError when that list is
    // missing or malformed.
    static QString make(const QString& input);
    // The JSON string of a text as the answer quotes it: quoted, with `"`, `\`, `/` and the
    // controls below U+0020 escaped, everything else as itself.
    static QString jsonString(const QString& text);
};

} // namespace kavel
