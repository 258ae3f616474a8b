#include "calendar/model/LinkFinder.h"
#include "calendar/model/MeetingLinkResolver.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace MeetingLinkResolver;

CalendarEventSnapshot eventWith(QString note, std::optional<QUrl> url = std::nullopt, QString location = {})
{
    CalendarEventSnapshot e;
    e.identifier = QStringLiteral("E1");
    e.title = QStringLiteral("Sync");
    e.note = std::move(note);
    e.location = std::move(location);
    e.eventURL = std::move(url);
    return e;
}

QUrl url(const char* text)
{
    return QUrl(QString::fromUtf8(text), QUrl::StrictMode);
}

struct ServiceCase {
    const char* name;
    const char* hit;
    // The same host with a path its rule refuses.
    const char* miss;
};

TEST(MeetingLinkResolver, EachServiceMatchesItsHostAndPathRuleAndNothingElse)
{
    const ServiceCase cases[] = {
        {"Zoom", "https://us02web.zoom.us/j/81234567890?pwd=abc", "https://zoom.us/webinar/register/WN_x"},
        {"Zoom", "https://zoomgov.com/my/alice", "https://zoomgov.com/"},
        {"Microsoft Teams", "https://teams.microsoft.com/l/meetup-join/19%3ameeting_x/0?context=%7b%7d",
         "https://teams.microsoft.com/l/chat/0/0"},
        {"Microsoft Teams", "https://teams.live.com/meet/9876543", "https://teams.live.com/"},
        {"Google Meet", "https://meet.google.com/abc-defg-hij", "https://meet.google.com/"},
        {"Webex", "https://acme.webex.com/acme/j.php?MTID=m1", "https://acme.webex.com/webappng/sites/acme"},
        {"Webex", "https://webex.com/meet/alice", "https://webex.com/"},
        {"Jitsi", "https://meet.jit.si/KavelStandup", "https://meet.jit.si/"},
        {"Whereby", "https://team.whereby.com/standup", "https://whereby.com/"},
        {"Amazon Chime", "https://app.chime.aws/meetings/1234", "https://chime.aws/"},
        {"GoTo Meeting", "https://meet.goto.com/123456789", "https://meet.goto.com/"},
        {"BlueJeans", "https://bluejeans.com/123456", "https://bluejeans.com/"},
        {"Zoho Meeting", "https://meeting.zoho.eu/meeting/join?key=1", "https://meeting.zoho.eu/"},
        {"RingCentral", "https://v.ringcentral.com/join/123", "https://v.ringcentral.com/welcome"},
        {"Skype", "https://join.skype.com/abcDEF", "https://join.skype.com/"},
        {"FaceTime", "https://facetime.apple.com/join#v=1&p=x", "https://facetime.apple.com/jo"},
        {"FaceTime", "https://facetime.apple.com/joinnow", "https://facetime.apple.com/"},
        {"Slack", "https://app.slack.com/huddle/T1/C2", "https://app.slack.com/client/T1"},
        {"Discord", "https://discord.com/channels/1/2", "https://discord.com/invite/x"},
        {"8x8", "https://8x8.vc/company/room", "https://8x8.vc/"},
        {"Brave Talk", "https://talk.brave.com/abc", "https://talk.brave.com/"},
        {"Element", "https://call.element.io/room", "https://call.element.io/"},
    };
    for (const ServiceCase& c : cases) {
        SCOPED_TRACE(c.hit);
        const std::optional<MeetingLink> hit = recognize(url(c.hit));
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->service, QString::fromUtf8(c.name));
        EXPECT_TRUE(hit->isRecognizedService);
        EXPECT_EQ(hit->url, url(c.hit));
        EXPECT_FALSE(recognize(url(c.miss))) << c.miss;
    }
    // A look-alike host belongs to no service; a fixed host does not take subdomains.
    EXPECT_FALSE(recognize(url("https://zoom.us.evil.example/j/1")));
    EXPECT_FALSE(recognize(url("https://notzoom.us/j/1")));
    EXPECT_FALSE(recognize(url("https://x.meet.google.com/abc")));
    // Paths compare lower-cased.
    EXPECT_TRUE(recognize(url("https://zoom.us/J/123")));
}

TEST(MeetingLinkResolver, OnlyHttpsWithoutCredentialsOnTheStandardPortIsMatched)
{
    struct Case {
        const char* url;
        bool matched;
    };
    const Case cases[] = {
        {"https://zoom.us/j/1", true},
        {"HTTPS://ZOOM.US/j/1", true},
        {"https://zoom.us:443/j/1", true},
        {"http://zoom.us/j/1", false},
        {"https://zoom.us:8443/j/1", false},
        {"https://alice@zoom.us/j/1", false},
        {"https://alice:secret@zoom.us/j/1", false},
        {"https://@zoom.us/j/1", false},
        {"https://zoom.us./j/1", false},
        {"zoom.us/j/1", false},
        {"ftp://zoom.us/j/1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recognize(url(c.url)).has_value(), c.matched) << c.url;
    EXPECT_EQ(safeHost(url("https://Meet.Google.COM/x")), QStringLiteral("meet.google.com"));
}

TEST(MeetingLinkResolver, AWrappedLinkIsUnwrappedOnceAndOnlyToASafeTarget)
{
    const QString teams = QStringLiteral("https://teams.microsoft.com/l/meetup-join/19%3ameeting/0");
    const QString wrapped = QStringLiteral("https://eur01.safelinks.protection.outlook.com/?url=") +
                            QString::fromLatin1(QUrl::toPercentEncoding(teams)) + QStringLiteral("&data=05&reserved=0");
    const std::optional<MeetingLink> link = recognize(QUrl(wrapped, QUrl::StrictMode));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->service, QStringLiteral("Microsoft Teams"));
    EXPECT_EQ(link->url, QUrl(teams, QUrl::StrictMode));

    const QString twice = QStringLiteral("https://nam02.safelinks.protection.outlook.com/?url=") +
                          QString::fromLatin1(QUrl::toPercentEncoding(wrapped));
    const QString http = QStringLiteral("https://eur01.safelinks.protection.outlook.com/?url=") +
                         QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("http://zoom.us/j/1")));
    for (const QString& refused : {twice, http, QStringLiteral("https://eur01.safelinks.protection.outlook.com/?data=1"),
                                   QStringLiteral("https://eur01.safelinks.protection.outlook.com/?url=")})
        EXPECT_FALSE(recognize(QUrl(refused, QUrl::StrictMode))) << refused.toStdString();

    // A refused wrapper does not end the search: the next link in the notes counts.
    const std::optional<MeetingLink> next =
        resolve(eventWith(twice + QStringLiteral(" or https://meet.google.com/abc-defg-hij")));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->service, QStringLiteral("Google Meet"));
}

TEST(MeetingLinkResolver, TheUrlFieldComesFirstThenLocationAndNotesThenTheFallback)
{
    const QUrl zoom = url("https://zoom.us/j/42");
    const QString teamsNote = QStringLiteral("Join: https://teams.microsoft.com/meet/123");
    EXPECT_EQ(resolve(eventWith(teamsNote, zoom))->service, QStringLiteral("Zoom"));

    const QUrl page = url("https://Intranet.Example.com/events/7");
    const std::optional<MeetingLink> meet = resolve(eventWith(QStringLiteral("https://meet.google.com/abc-x"), page));
    ASSERT_TRUE(meet);
    EXPECT_EQ(meet->service, QStringLiteral("Google Meet"));
    const std::optional<MeetingLink> fallback = resolve(eventWith(QStringLiteral("no link"), page));
    EXPECT_EQ(fallback, (MeetingLink{page, QStringLiteral("intranet.example.com"), false}));
    EXPECT_FALSE(resolve(eventWith(QStringLiteral("no link"), url("http://intranet.example.com/7"))));

    // Unrecognised links in the texts never become a fallback.
    EXPECT_FALSE(resolve(eventWith(QStringLiteral("see https://intranet.example.com/7"))));
    // The location is searched before the notes.
    EXPECT_EQ(resolve(eventWith(teamsNote, std::nullopt, QStringLiteral("https://meet.jit.si/room")))->service,
              QStringLiteral("Jitsi"));
}

TEST(MeetingLinkResolver, HtmlNotesAreSearchedWithTheirAmpersandsUnescaped)
{
    const std::optional<MeetingLink> link = resolve(eventWith(
        QStringLiteral("<a href=\"https://acme.webex.com/acme/j.php?MTID=m1&amp;sid=2\">Webex</a>")));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->url, url("https://acme.webex.com/acme/j.php?MTID=m1&sid=2"));
}

TEST(MeetingLinkResolver, ALinkInTheNotesReadsAsTheSameLinkOnItsOwn)
{
    const QString teams = QStringLiteral("https://teams.microsoft.com/l/meetup-join/19%3ameeting/0");
    const QString wrapped = QStringLiteral("https://EUR01.SafeLinks.Protection.Outlook.com/?url=") +
                            QString::fromLatin1(QUrl::toPercentEncoding(teams));
    struct Case {
        QString link;
        std::optional<QString> service;
    };
    const Case cases[] = {
        {QStringLiteral("https://ZOOM.US/j/1"), QStringLiteral("Zoom")},
        {QStringLiteral("https://zoom.us:443/j/1"), QStringLiteral("Zoom")},
        {QStringLiteral("https://Acme.Zoom.us/j/1"), QStringLiteral("Zoom")},
        {QStringLiteral("https://MEET.google.com/abc-defg-hij"), QStringLiteral("Google Meet")},
        {wrapped, QStringLiteral("Microsoft Teams")},
        {QStringLiteral("https://zoom.us:8443/j/1"), std::nullopt},
        {QStringLiteral("https://alice@zoom.us/j/1"), std::nullopt},
        {QStringLiteral("https://zoom.us./j/1"), std::nullopt},
        {QStringLiteral("https://zoom.us.evil.example/j/1"), std::nullopt},
        // Forms only a full reading of the address can judge.
        {QStringLiteral("https://zoom%2Eus/j/1"), {}},
        {QStringLiteral("https://zo%6Fm.us/j/1"), {}},
        {QStringLiteral("https://zoom.us%3A443/j/1"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        const std::optional<MeetingLink> alone = recognize(QUrl(c.link, QUrl::StrictMode));
        const std::optional<MeetingLink> inNotes = resolve(eventWith(QStringLiteral("Call: ") + c.link + QStringLiteral(" today")));
        EXPECT_EQ(inNotes, alone);
        if (c.service || !c.link.contains(u'%')) {
            EXPECT_EQ(alone ? std::optional(alone->service) : std::nullopt, c.service);
        }
    }
}

TEST(MeetingLinkResolver, OnlyTheFirstHundredThousandCharactersOfATextAreSearched)
{
    const QString filler(MeetingLinkResolver::searchedCharacters, u'x');
    CalendarEventSnapshot e = eventWith(QStringLiteral("https://meet.jit.si/fromNotes"));
    e.location = filler + QStringLiteral(" https://zoom.us/j/1");
    EXPECT_EQ(resolve(e)->service, QStringLiteral("Jitsi"));
    // Characters, not code units: 99,970 accented letters of two code units each, then the link.
    QString accented;
    for (int i = 0; i < 99'970; ++i)
        accented += QStringLiteral("e\u0301");
    e.location = accented + QStringLiteral(" https://zoom.us/j/1");
    EXPECT_EQ(resolve(e)->service, QStringLiteral("Zoom"));
}

// Long notes are cut after so many characters, however many code units each takes: a link up
// to the last of them is found whole, one running past it is found cut, one after it not at all.
TEST(MeetingLinkResolver, TheCutFallsAfterTheSameCharactersWhateverTheirCodeUnits)
{
    const QString meet = QStringLiteral("https://meet.google.com/abc-defg-hij");
    struct Case {
        const char* what;
        // One character, repeated before the link.
        QString character;
    };
    const Case cases[] = {
        {"ascii", QStringLiteral("x")},
        {"line break of two", QStringLiteral("\r\n")},
        {"combining accent", QStringLiteral("e\u0301")},
        {"two combining marks", QStringLiteral("a\u0308\u0323")},
        {"ideograph", QStringLiteral("\u4F1A")},
        {"hangul jamo", QStringLiteral("\u1100\u1161")},
        {"emoji beyond the first plane", QStringLiteral("\U0001F600")},
        {"emoji with skin tone", QStringLiteral("\U0001F44D\U0001F3FD")},
        {"flag", QStringLiteral("\U0001F1E9\U0001F1EA")},
        {"joined family", QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467")},
    };
    struct Place {
        // Characters of the link that lie beyond the cut.
        qsizetype pastTheCut;
        std::optional<QString> expected;
    };
    const Place places[] = {
        {0, meet},
        {1, meet.chopped(1)},
        {qsizetype(meet.size()), std::nullopt},
    };
    // A join link far beyond the cut, behind many more units: it is never reached.
    const QString beyond = QStringLiteral(" https://zoom.us/j/9");
    for (const Case& c : cases) {
        for (const Place& p : places) {
            SCOPED_TRACE(std::string(c.what) + ", past the cut: " + std::to_string(p.pastTheCut));
            // The characters before the link, the space and the link fill the searched length.
            const qsizetype before = searchedCharacters - 1 - meet.size() + p.pastTheCut;
            const QString note = c.character.repeated(before) + u' ' + meet + u' ' + c.character.repeated(2'000) + beyond;
            const std::optional<MeetingLink> link = resolve(eventWith(note));
            EXPECT_EQ(link ? std::optional(link->url.toString()) : std::nullopt, p.expected);
        }
    }
}

TEST(LinkFinder, ALinkEndsAtSpaceQuotesBracketsTrailingPunctuationAndAnUnopenedParenthesis)
{
    struct Case {
        const char16_t* text;
        std::vector<const char16_t*> links;
    };
    const Case cases[] = {
        {u"Join https://zoom.us/j/1.", {u"https://zoom.us/j/1"}},
        {u"(see https://zoom.us/j/1)", {u"https://zoom.us/j/1"}},
        {u"https://en.example.org/wiki/A_(b)) and more", {u"https://en.example.org/wiki/A_(b)"}},
        {u"<https://meet.google.com/x>\"https://a.example/q?x=1\"", {u"https://meet.google.com/x", u"https://a.example/q?x=1"}},
        {u"HTTPS://ZOOM.US/j/2, hTTps://x.example/y!?", {u"HTTPS://ZOOM.US/j/2", u"hTTps://x.example/y"}},
        {u"line\nhttps://a.example/b\ttab", {u"https://a.example/b"}},
        {u"http://only.example and https:// alone", {}},
        {u"\u201Chttps://a.example/z\u201D", {u"https://a.example/z"}},
        {u"://x ttps://y https:/z xhttps://a.example/c", {u"https://a.example/c"}},
        {u"https://a.example/d\u00A0x https://b.example/e\vf https://c.example/g\u3000h",
         {u"https://a.example/d", u"https://b.example/e", u"https://c.example/g"}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        std::vector<QString> found;
        for (QStringView v : httpsLinks(text))
            found.push_back(v.toString());
        std::vector<QString> expected;
        for (const char16_t* l : c.links)
            expected.push_back(QString::fromUtf16(l));
        EXPECT_EQ(found, expected) << QString::fromUtf16(c.text).toStdString();
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
