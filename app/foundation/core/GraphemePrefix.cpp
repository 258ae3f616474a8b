#include "foundation/core/GraphemePrefix.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

namespace kavel::unicode {

namespace {

// Below U+0300 no two code points form one cluster, except CR LF.
bool clusterEndsBetween(char16_t before, char16_t after)
{
    return before < 0x300 && after < 0x300 && !(before == u'\r' && after == u'\n');
}

} // namespace

qsizetype graphemePrefixLength(QStringView text, qsizetype count)
{
    if (text.size() <= count)
        return text.size();
    // Loading ICU's rules costs far more than one prefix; each thread keeps its iterator.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    UErrorCode status = U_ZERO_ERROR;
    // Over the caller's text in place, opened only when a cluster needs the rules.
    UText* utext = nullptr;
    qsizetype pos = 0;
    for (qsizetype clusters = 0; clusters < count && pos < text.size(); ++clusters) {
        const char16_t c = text[pos].unicode();
        const char16_t next = pos + 1 < text.size() ? text[pos + 1].unicode() : u'\0';
        if (c == u'\r' && next == u'\n') {
            pos += 2;
            continue;
        }
        if (clusterEndsBetween(c, next) || !iterator) {
            ++pos;
            continue;
        }
        if (!utext) {
            utext = utext_openUChars(nullptr, reinterpret_cast<const UChar*>(text.utf16()), text.size(), &status);
            iterator->setText(utext, status);
            if (U_FAILURE(status)) {
                utext_close(utext);
                return pos + (count - clusters);
            }
        }
        const int32_t following = iterator->following(static_cast<int32_t>(pos));
        pos = following == icu::BreakIterator::DONE ? text.size() : following;
    }
    if (utext) {
        // The iterator must not keep pointing into the caller's text.
        static const icu::UnicodeString empty;
        iterator->setText(empty);
        utext_close(utext);
    }
    return std::min(pos, text.size());
}

qsizetype graphemePrefixLengthBound(QStringView text, qsizetype count)
{
    // Every place where a cluster surely ends closes one more cluster, so where the count of them
    // reaches `count`, at least that many clusters lie before it.
    qsizetype ends = 0;
    for (qsizetype pos = 1; pos < text.size(); ++pos) {
        if (clusterEndsBetween(text[pos - 1].unicode(), text[pos].unicode()) && ++ends == count)
            return pos;
    }
    return text.size();
}

} // namespace kavel::unicode
