#include "calendar/model/LinkFinder.h"

#include "foundation/core/Unicode.h"

namespace kavel {

namespace {

const QStringView scheme = u"https://";

bool endsLink(QChar c)
{
    switch (c.unicode()) {
    case u'"': case u'\'': case u'<': case u'>': case u'`':
    case u'\u201C': case u'\u201D': case u'\u2018': case u'\u2019': case u'\u00AB': case u'\u00BB':
        return true;
    default:
        // In ASCII these six are all the white space; looking the property up for every
        // character of long notes costs more than the rest of the scan.
        if (c.unicode() < 0x80)
            return c == u' ' || (c >= u'\t' && c <= u'\r');
        return unicode::isWhitespace(c.unicode());
    }
}

bool isTrailingPunctuation(QChar c)
{
    switch (c.unicode()) {
    case u'.': case u',': case u';': case u':': case u'!': case u'?':
        return true;
    default:
        return false;
    }
}

// Drops what a sentence around the link added at its end: "(see https://x/y)." ends at "y".
QStringView trimmedEnd(QStringView link)
{
    for (;;) {
        if (link.size() > scheme.size() && isTrailingPunctuation(link.back())) {
            link.chop(1);
            continue;
        }
        if (link.size() > scheme.size() && link.back() == u')' && link.count(u'(') < link.count(u')')) {
            link.chop(1);
            continue;
        }
        return link;
    }
}

} // namespace

std::vector<QStringView> httpsLinks(QStringView text)
{
    std::vector<QStringView> links;
    qsizetype from = 0;
    for (;;) {
        // A caseless search folds every character; "://" has no case, so it is found as it is
        // and the letters before it are compared caselessly.
        const qsizetype separator = text.indexOf(scheme.sliced(5), from + 5);
        if (separator < 0)
            return links;
        const qsizetype start = separator - 5;
        if (text.sliced(start, 5).compare(scheme.first(5), Qt::CaseInsensitive) != 0) {
            from = separator - 4;
            continue;
        }
        qsizetype end = start + scheme.size();
        while (end < text.size() && !endsLink(text[end]))
            ++end;
        const QStringView link = trimmedEnd(text.sliced(start, end - start));
        if (link.size() > scheme.size())
            links.push_back(link);
        from = end;
    }
}

} // namespace kavel
