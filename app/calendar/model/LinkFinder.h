#pragma once

#include <QStringView>

#include <vector>

namespace kavel {

// The https links written in a text, in text order. A link starts at "https://" in any case
// and runs up to whitespace, a quote or an angle bracket; trailing punctuation and a closing
// parenthesis that the link did not open are not part of it. Nothing is checked beyond that:
// the caller parses each candidate.
std::vector<QStringView> httpsLinks(QStringView text);

} // namespace kavel
