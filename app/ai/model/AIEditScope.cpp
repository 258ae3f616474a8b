#include "ai/model/AIEditScope.h"

#include "ai/model/AIValidationError.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"

#include <QChar>

#include <algorithm>

namespace kavel {

namespace {

// White space as regular expressions mean it: tab, line feed, form feed, carriage return and
// the separators (spaces, the line and paragraph separators). Vertical tab and NEL are not.
bool isSeparatorSpace(char16_t c)
{
    if (c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r')
        return true;
    if (c < 0x80)
        return c == u' ';
    const QChar::Category category = QChar::category(char32_t(c));
    return category == QChar::Separator_Space || category == QChar::Separator_Line
        || category == QChar::Separator_Paragraph;
}

// Whether the line feed at `lineFeed` ends a paragraph: another line feed follows it with
// nothing but white space between.
bool endsParagraph(const QString& text, qsizetype lineFeed, qsizetype& scannedTo)
{
    qsizetype k = lineFeed + 1;
    while (k < text.size() && isSeparatorSpace(text[k].unicode())) {
        if (text[k] == u'\n') {
            scannedTo = k;
            return true;
        }
        ++k;
    }
    scannedTo = k;
    return false;
}

// The paragraphs: each starts at a character that is not white space and runs to the first line
// feed that a blank line follows, or to the end of the text. Single line breaks stay inside; the
// last paragraph keeps the white space after it.
std::vector<TextRange> paragraphs(const QString& text)
{
    std::vector<TextRange> out;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        while (i < size && isSeparatorSpace(text[i].unicode()))
            ++i;
        if (i == size)
            break;
        const qsizetype start = i;
        qsizetype end = size;
        qsizetype k = start + 1;
        while (k < size) {
            if (text[k] != u'\n') {
                ++k;
                continue;
            }
            qsizetype scannedTo = k;
            if (endsParagraph(text, k, scannedTo)) {
                end = k;
                break;
            }
            // No line feed in that run of white space: none of it can end the paragraph either.
            k = scannedTo;
        }
        out.push_back({int(start), int(end - start)});
        i = end;
    }
    return out;
}

AIValidationError staleError()
{
    return AIValidationError::message(
        l10n(u"Der Bericht wurde inzwischen geändert. Bitte sende den Änderungswunsch erneut."));
}

} // namespace

AIEditScope::AIEditScope(const QString& text, std::int64_t revision_, std::optional<TextRange> selection, bool wholeDocument)
    : revision(revision_), original(text)
{
    if (selection && selection->length > 0) {
        if (const std::optional<TextRange> range = characterRange(*selection, text)) {
            sections.push_back({QStringLiteral("selection"), text.sliced(range->location, range->length)});
            ranges.emplace(QStringLiteral("selection"), *range);
        }
        return;
    }
    if (wholeDocument) {
        sections.push_back({QStringLiteral("document"), text});
        ranges.emplace(QStringLiteral("document"), TextRange{0, int(text.size())});
        return;
    }
    int n = 0;
    for (const TextRange& range : paragraphs(text)) {
        const QString id = u'p' + QString::number(++n);
        sections.push_back({id, text.sliced(range.location, range.length)});
        ranges.emplace(id, range);
    }
}

AIEditScope AIEditScope::restricted(const std::set<QString>& ids) const
{
    AIEditScope scope;
    scope.revision = revision;
    scope.original = original;
    for (const AIReportSection& section : sections) {
        if (ids.contains(section.id))
            scope.sections.push_back(section);
    }
    for (const auto& [id, range] : ranges) {
        if (ids.contains(id))
            scope.ranges.emplace(id, range);
    }
    return scope;
}

std::optional<TextRange> AIEditScope::characterRange(TextRange range, const QString& text)
{
    if (range.location < 0 || range.length < 0 || qsizetype(range.location) + range.length > text.size())
        return std::nullopt;
    // A surrogate pair split by an end is no character boundary either.
    if (!unicode::isGraphemeBoundary(text, range.location) || !unicode::isGraphemeBoundary(text, range.end()))
        return std::nullopt;
    return range;
}

AIEditScope::Applied AIEditScope::applying(const std::vector<ReportEditPatch>& edits, const QString& text,
                                           std::int64_t currentRevision) const
{
    if (currentRevision != revision || text != original)
        throw staleError();
    if (edits.empty() || edits.size() > 40)
        throw AIValidationError::message(l10n(u"Keine gültigen Änderungen gefunden."));

    struct Replacement {
        TextRange range;
        const QString* text;
    };
    std::vector<Replacement> replacements;
    replacements.reserve(edits.size());
    for (const ReportEditPatch& edit : edits) {
        const auto section = std::find_if(sections.begin(), sections.end(),
                                          [&](const AIReportSection& s) { return s.id == edit.section; });
        const auto sectionRange = ranges.find(edit.section);
        if (edit.old.isEmpty() || section == sections.end() || sectionRange == ranges.end())
            throw AIValidationError::message(l10n(u"Die Änderung verweist auf eine unbekannte Textstelle."));
        const qsizetype found = section->text.indexOf(edit.old, 0, Qt::CaseSensitive);
        if (found < 0)
            throw AIValidationError::message(l10n(u"Die Originalstelle stimmt nicht mehr überein."));
        if (section->text.indexOf(edit.old, found + 1, Qt::CaseSensitive) >= 0)
            throw AIValidationError::message(
                l10n(u"Die Textstelle ist mehrdeutig. Markiere bitte die gewünschte Stelle."));
        const TextRange range{sectionRange->second.location + int(found), int(edit.old.size())};
        // The text is the scope's original, so the passage found in the section is the text at
        // that range; only its ends can still split a character.
        if (!characterRange(range, text))
            throw AIValidationError::message(l10n(u"Die Originalstelle stimmt nicht mehr überein."));
        replacements.push_back({range, &edit.replacement});
    }

    std::stable_sort(replacements.begin(), replacements.end(),
                     [](const Replacement& a, const Replacement& b) { return a.range.location < b.range.location; });
    for (std::size_t i = 1; i < replacements.size(); ++i) {
        if (replacements[i].range.location < replacements[i - 1].range.end())
            throw AIValidationError::message(l10n(u"Die vorgeschlagenen Änderungen überschneiden sich."));
    }

    // From the end, so that every earlier range still points where it did; a replacement that
    // begins with a combining mark may still move the end of the passage before it off a
    // character boundary, and then nothing is applied.
    QString result = text;
    for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) {
        if (!characterRange(it->range, result))
            throw AIValidationError::message(l10n(u"Ungültige Textstelle."));
        result.replace(it->range.location, it->range.length, *it->text);
    }

    Applied applied;
    applied.highlights.reserve(replacements.size());
    int offset = 0;
    for (const Replacement& r : replacements) {
        const int length = int(r.text->size());
        applied.highlights.push_back({r.range.location + offset, length});
        offset += length - r.range.length;
    }
    applied.text = std::move(result);
    return applied;
}

} // namespace kavel
