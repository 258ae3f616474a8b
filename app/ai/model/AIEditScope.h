#pragma once

#include "ai/model/AIReportSection.h"
#include "ai/model/ReportEditPatch.h"
#include "foundation/core/TextRange.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace kavel {

// The parts of a report that one change request may edit, cut from one text at one revision,
// and the only way the model's edits reach the report: each edit must name its part and a
// passage found exactly once in it, no two edits may overlap, and the report must still be the
// text it was cut from. Offsets and lengths count UTF-16 code units.
struct AIEditScope {
    std::int64_t revision = 0;
    QString original;
    // In text order.
    std::vector<AIReportSection> sections;
    // Where each section's text lies in `original`.
    std::map<QString, TextRange> ranges;

    // A non-empty selection is the one part ("selection"), or no part at all when an end of it
    // splits a character; else `wholeDocument` makes the whole text "document"; else the
    // paragraphs "p1", "p2", ..., separated by blank lines.
    AIEditScope(const QString& text, std::int64_t revision, std::optional<TextRange> selection, bool wholeDocument);

    // The same scope with only the sections whose id is in `ids`.
    AIEditScope restricted(const std::set<QString>& ids) const;

    struct Applied {
        QString text;
        // Where each replacement stands in the new text, in text order; a deletion is empty.
        std::vector<TextRange> highlights;

        friend bool operator==(const Applied&, const Applied&) = default;
    };
    // All of `edits` applied to `text`, or none: throws AIValidationError with the message for
    // the first reason they cannot be (a report changed since the scope was cut, fewer than 1
    // or more than 40 edits, an unknown part, a passage not found, found twice or off character
    // boundaries, overlapping edits).
    Applied applying(const std::vector<ReportEditPatch>& edits, const QString& text,
                     std::int64_t currentRevision) const;

    friend bool operator==(const AIEditScope&, const AIEditScope&) = default;

private:
    AIEditScope() = default;
    // The range, when it lies inside `text` and both its ends fall on character boundaries.
    static std::optional<TextRange> characterRange(TextRange range, const QString& text);
};

} // namespace kavel
