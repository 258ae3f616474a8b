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
// ASCII (an international one in its encoded form), so ignoring case is plain ASCII case.
bool isHostOf(QStringView host, QStringView name, bool withSubdomains)
{
    if (host.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    return withSubdomains && host.size() > name.size() && host[host.size() - name.size() - 1] == u'.'
        && host.endsWith(name, Qt::CaseInsensitive);
}

struct HostRule {
    // Exact hosts, or domains that also match every subdomain.
    std::vector<QString> names;
    bool withSubdomains = false;

    bool matches(QStringView host) const
    {
        for (const QString& name : names) {
            if (isHostOf(host, name, withSubdomains))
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

bool isWrapperHost(QStringView host)
{
    return isHostOf(host, wrapperSuffix, true);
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
    if (isWrapperHost(host))
        return true;
    for (const Service& service : services()) {
        if (service.host.matches(host))
            return true;
    }
    return false;
}

std::optional<MeetingLink> firstRecognized(QStringView text)
{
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
