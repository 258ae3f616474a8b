// The feed's body read strictly, and which release is offered.
#include "distribution/UpdateFeed.h"

#include "support/TestSupport.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

const QByteArray signature = QByteArray(64, 's').toBase64();

QByteArray release(const char* build, const QByteArray& packageSize = "123", const QByteArray& extra = {})
{
    return "{\"version\":\"0.2.0\",\"build\":\"" + QByteArray(build) + "\",\"notes\":\"# New\\n\\n- faster\","
           "\"package\":{\"url\":\"https://updates.example.org/kavel.deb\",\"size\":" + packageSize
           + ",\"ed25519\":\"" + signature + "\"}" + extra + "}";
}

TEST(UpdateFeed, ReadsTheFeedStrictly)
{
    const struct {
        const char* name;
        QByteArray body;
        std::optional<std::size_t> releases; // none: the feed fails
    } rows[] = {
        {"one release", "{\"releases\":[" + release("2") + "]}", 1},
        {"none offered", "{\"releases\":[]}", 0},
        {"unknown members are ignored", "{\"x\":1,\"releases\":[" + release("2", "123", ",\"y\":true") + "]}", 1},
        {"a build that is no integer skips its release", "{\"releases\":[" + release("2a") + "," + release("3") + "]}", 1},
        {"a negative build", "{\"releases\":[" + release("-4") + "]}", 0},
        {"no releases member", "{}", std::nullopt},
        {"releases not a list", "{\"releases\":{}}", std::nullopt},
        {"a build as number", "{\"releases\":[" + release("2").replace("\"build\":\"2\"", "\"build\":2") + "]}", std::nullopt},
        {"size as text", "{\"releases\":[" + release("2", "\"123\"") + "]}", std::nullopt},
        {"fractional size", "{\"releases\":[" + release("2", "12.5") + "]}", std::nullopt},
        {"no size", "{\"releases\":[" + release("2").replace(",\"size\":123", "") + "]}", std::nullopt},
        {"zero size", "{\"releases\":[" + release("2", "0") + "]}", std::nullopt},
        {"a signature of another length", "{\"releases\":[" + release("2").replace(signature, "c2ln") + "]}", std::nullopt},
        {"no notes", "{\"releases\":[" + release("2").replace("\"notes\":\"# New\\n\\n- faster\",", "") + "]}", std::nullopt},
        {"not JSON", "<html>", std::nullopt},
        {"a list at the top", "[]", std::nullopt},
    };
    for (const auto& row : rows) {
        const auto releases = UpdateFeed::parse(row.body);
        ASSERT_EQ(releases.has_value(), row.releases.has_value()) << row.name;
        if (releases) {
            EXPECT_EQ(releases->size(), *row.releases) << row.name;
        }
    }
    const auto read = UpdateFeed::parse("{\"releases\":[" + release("12") + "]}");
    ASSERT_TRUE(read && read->size() == 1);
    const UpdateRelease& r = read->front();
    EXPECT_EQ(r.version, u"0.2.0");
    EXPECT_EQ(r.build, 12);
    EXPECT_EQ(r.notes, u"# New\n\n- faster");
    EXPECT_EQ(r.package.url, QUrl(QStringLiteral("https://updates.example.org/kavel.deb")));
    EXPECT_EQ(r.package.size, 123);
    EXPECT_EQ(r.package.signature, QByteArray(64, 's'));
}

TEST(UpdateFeed, OffersTheLargestBuildWhenItIsNewerAsAnInteger)
{
    const auto releases = UpdateFeed::parse("{\"releases\":[" + release("9") + "," + release("10") + "," + release("3") + "]}");
    ASSERT_TRUE(releases);
    const struct {
        const char* current;
        std::optional<std::int64_t> offered;
    } rows[] = {{"9", 10}, {"1", 10}, {"10", std::nullopt}, {"11", std::nullopt}, {"", 10}, {"x", 10}};
    for (const auto& row : rows) {
        const auto offer = UpdateFeed::offer(*releases, QString::fromLatin1(row.current));
        ASSERT_EQ(offer.has_value(), row.offered.has_value()) << row.current;
        if (offer) {
            EXPECT_EQ(offer->build, *row.offered) << row.current;
        }
    }
    EXPECT_FALSE(UpdateFeed::offer({}, QStringLiteral("1")));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
