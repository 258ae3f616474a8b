#pragma once

namespace kavel {

// A range of a text: a UTF-16 offset and length, as QString counts.
struct TextRange {
    int location = 0;
    int length = 0;

    int end() const { return location + length; }

    friend bool operator==(const TextRange&, const TextRange&) = default;
};

} // namespace kavel
