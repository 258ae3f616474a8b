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
        const qsizetype start = text.indexOf(scheme, from, Qt::CaseInsensitive);
        if (start < 0)
            return links;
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
