#include "calendar/model/MeetingLinkResolver.h"

#include "calendar/model/LinkFinder.h"
#include "foundation/core/GraphemePrefix.h"

#include <QUrlQuery>

#include <array>
#include <functional>
#include <initializer_list>
#include <vector>

namespace kavel::MeetingLinkResolver {

namespace {

// Mail gateways rewrite every link of a mail into one on their own host, the target in "url".
const QString wrapperSuffix = QStringLiteral("safelinks.protection.outlook.com");

// The host is the name or, where subdomains count, ends in "." and the name. Hosts here are
// ASCII (an international one in its encoded form), so ignoring case is plain ASCII case; a
// caller that has lower-cased the host may compare it as it is, which costs less.
bool isHostOf(QStringView host, QStringView name, bool withSubdomains, Qt::CaseSensitivity cs)
{
    if (host.compare(name, cs) == 0)
        return true;
    return withSubdomains && host.size() > name.size() && host[host.size() - name.size() - 1] == u'.'
        && host.endsWith(name, cs);
}

struct HostRule {
    // Exact hosts, or domains that also match every subdomain.
    std::vector<QString> names;
    bool withSubdomains = false;

    bool matches(QStringView host, Qt::CaseSensitivity cs = Qt::CaseInsensitive) const
    {
        for (const QString& name : names) {
            if (isHostOf(host, name, withSubdomains, cs))
                return true;
        }
        return false;
    }
};

using PathRule = std::function<bool(const QString& lowerPath)>;

PathRule startsWithAny(std::initializer_list<const char16_t*> prefixes)
{
    std::vector<QString> list;
    for (const char16_t* p : prefixes)
        list.push_back(QString::fromUtf16(p));
    return [list](const QString& path) {
        for (const QString& p : list) {
            if (path.startsWith(p))
                return true;
        }
        return false;
    };
}

bool twoCharactersOrMore(const QString& path)
{
    return path.size() >= 2;
}

struct Service {
    QString name;
    HostRule host;
    PathRule path;
};

HostRule fixed(std::initializer_list<const char16_t*> hosts)
{
    HostRule rule;
    for (const char16_t* h : hosts)
        rule.names.push_back(QString::fromUtf16(h));
    return rule;
}

HostRule domains(std::initializer_list<const char16_t*> names)
{
    HostRule rule = fixed(names);
    rule.withSubdomains = true;
    return rule;
}

// In matching order; no two services share a host.
const std::vector<Service>& services()
{
    static const std::vector<Service> table{
        {QStringLiteral("Zoom"), domains({u"zoom.us", u"zoom.com", u"zoomgov.com"}),
         startsWithAny({u"/j/", u"/my/", u"/s/", u"/wc/join/"})},
        {QStringLiteral("Microsoft Teams"),
         fixed({u"teams.microsoft.com", u"teams.live.com", u"gov.teams.microsoft.us", u"dod.teams.microsoft.us"}),
         startsWithAny({u"/l/meetup-join/", u"/meet/"})},
        {QStringLiteral("Google Meet"), fixed({u"meet.google.com"}), twoCharactersOrMore},
        {QStringLiteral("Webex"), domains({u"webex.com"}),
         [](const QString& path) {
             return path.contains(u"/j.php") || path.startsWith(u"/meet/") || path.startsWith(u"/join/");
         }},
        {QStringLiteral("Jitsi"), fixed({u"meet.jit.si"}), twoCharactersOrMore},
        {QStringLiteral("Whereby"), domains({u"whereby.com"}), twoCharactersOrMore},
        {QStringLiteral("Amazon Chime"), fixed({u"chime.aws", u"app.chime.aws"}), twoCharactersOrMore},
        {QStringLiteral("GoTo Meeting"), fixed({u"global.gotomeeting.com", u"meet.goto.com", u"app.goto.com"}),
         twoCharactersOrMore},
        {QStringLiteral("BlueJeans"), domains({u"bluejeans.com"}), twoCharactersOrMore},
        {QStringLiteral("Zoho Meeting"),
         fixed({u"meeting.zoho.com", u"meeting.zoho.eu", u"meeting.zoho.in", u"meeting.zoho.com.au"}),
         twoCharactersOrMore},
        {QStringLiteral("RingCentral"), fixed({u"meetings.ringcentral.com", u"v.ringcentral.com"}),
         startsWithAny({u"/join/"})},
        {QStringLiteral("Skype"), fixed({u"join.skype.com"}), twoCharactersOrMore},
        {QStringLiteral("FaceTime"), fixed({u"facetime.apple.com"}), startsWithAny({u"/join"})},
        {QStringLiteral("Slack"), fixed({u"app.slack.com"}), startsWithAny({u"/huddle/"})},
        {QStringLiteral("Discord"), fixed({u"discord.com"}), startsWithAny({u"/channels/"})},
        {QStringLiteral("8x8"), fixed({u"8x8.vc"}), twoCharactersOrMore},
        {QStringLiteral("Brave Talk"), fixed({u"talk.brave.com"}), twoCharactersOrMore},
        {QStringLiteral("Element"), fixed({u"call.element.io"}), twoCharactersOrMore},
    };
    return table;
}

bool isWrapperHost(QStringView host, Qt::CaseSensitivity cs = Qt::CaseInsensitive)
{
    return isHostOf(host, wrapperSuffix, true, cs);
}

// The target of a wrapped link, when it is one the resolver may look at.
std::optional<QUrl> unwrapped(const QUrl& wrapper)
{
    const QUrlQuery query(wrapper);
    if (!query.hasQueryItem(QStringLiteral("url")))
        return std::nullopt;
    const QString value = query.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded);
    if (value.isEmpty())
        return std::nullopt;
    const QUrl target(value, QUrl::StrictMode);
    if (!target.isValid())
        return std::nullopt;
    const std::optional<QString> host = safeHost(target);
    if (!host || isWrapperHost(*host))
        return std::nullopt;
    return target;
}

// Whether a candidate link may name a service or a wrapper, read from its text alone: building a
// QUrl of every link of long notes costs more than the rest of the search. An authority of plain
// host characters and a port is what QUrl would read too (in lower case); anything else, such as
// user information, percent escapes or an international name, is left to QUrl.
bool mayBeKnownHost(QStringView candidate)
{
    const QStringView authority = candidate.sliced(QStringView(u"https://").size());
    qsizetype hostEnd = -1;
    qsizetype i = 0;
    for (; i < authority.size(); ++i) {
        const char16_t c = authority[i].unicode();
        if (c == u'/' || c == u'?' || c == u'#')
            break;
        if (c == u':') {
            if (hostEnd < 0)
                hostEnd = i;
            continue;
        }
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.'
            || c == u'-';
        if (!plain)
            return true;
    }
    const QStringView host = authority.first(hostEnd < 0 ? i : hostEnd);
    // The names are lower case: comparing a lower-cased copy as it is spares a caseless compare
    // with each of them for each of thousands of links.
    std::array<char16_t, 256> buffer;
    if (host.size() > qsizetype(buffer.size()))
        return true;
    for (qsizetype k = 0; k < host.size(); ++k) {
        const char16_t c = host[k].unicode();
        buffer[k] = c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
    }
    const QStringView lowerHost(buffer.data(), host.size());
    if (isWrapperHost(lowerHost, Qt::CaseSensitive))
        return true;
    for (const Service& service : services()) {
        if (service.host.matches(lowerHost, Qt::CaseSensitive))
            return true;
    }
    return false;
}

// Whether a link that may name a service or a wrapper starts anywhere the searched characters
// can reach. Where they end takes the grapheme rules over the whole prefix; long notes mostly
// hold no such link, and a bound of that end settles it. The checks read the text before the
// "&amp;" replacement and before the cut: an escaped ampersand in an authority is not plain, so
// it is never ruled out; and a link that the cut shortens keeps its whole authority, or keeps no
// path, query or fragment and matches nothing.
bool mayHoldKnownLink(QStringView text)
{
    const QStringView reach = text.first(unicode::graphemePrefixLengthBound(text, searchedCharacters));
    for (QStringView candidate : httpsLinks(reach)) {
        if (mayBeKnownHost(candidate))
            return true;
    }
    return false;
}

std::optional<MeetingLink> firstRecognized(QStringView text)
{
    if (text.size() > searchedCharacters && !mayHoldKnownLink(text))
        return std::nullopt;
    QString searched = text.first(unicode::graphemePrefixLength(text, searchedCharacters)).toString();
    // Notes written as HTML keep their query separators escaped.
    searched.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    for (QStringView candidate : httpsLinks(searched)) {
        if (!mayBeKnownHost(candidate))
            continue;
        const QUrl url(candidate.toString(), QUrl::StrictMode);
        if (!url.isValid())
            continue;
        if (std::optional<MeetingLink> link = recognize(url))
            return link;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> safeHost(const QUrl& url)
{
    if (!url.isValid() || url.scheme().toLower() != u"https")
        return std::nullopt;
    // An "@" anywhere in the authority means user information, even an empty one.
    if (url.authority(QUrl::FullyEncoded).contains(u'@'))
        return std::nullopt;
    if (url.port() != -1 && url.port() != 443)
        return std::nullopt;
    const QString host = url.host(QUrl::EncodeUnicode).toLower();
    if (host.isEmpty() || host.endsWith(u'.'))
        return std::nullopt;
    return host;
}

std::optional<MeetingLink> recognize(const QUrl& url)
{
    const std::optional<QString> host = safeHost(url);
    if (!host)
        return std::nullopt;
    if (isWrapperHost(*host)) {
        if (const std::optional<QUrl> target = unwrapped(url))
            return recognize(*target);
        return std::nullopt;
    }
    const QString path = url.path(QUrl::FullyDecoded).toLower();
    for (const Service& service : services()) {
        if (service.host.matches(*host))
            return service.path(path) ? std::optional(MeetingLink{url, service.name, true}) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<MeetingLink> resolve(const CalendarEventSnapshot& event)
{
    if (event.eventURL) {
        if (std::optional<MeetingLink> link = recognize(*event.eventURL))
            return link;
    }
    for (const QString* text : {&event.location, &event.note}) {
        if (std::optional<MeetingLink> link = firstRecognized(*text))
            return link;
    }
    if (event.eventURL) {
        if (std::optional<QString> host = safeHost(*event.eventURL))
            return MeetingLink{*event.eventURL, *host, false};
    }
    return std::nullopt;
}

} // namespace kavel::MeetingLinkResolver
