/*
 * Checks how the interface language is chosen from launch arguments and a stored setting, and what
 * is written back. The tests put values in a MemoryDefaults, build an AppLocalization over it with
 * an argument list, then compare both the object's language and the store's content. Two keys
 * matter: languageKey holds the stored choice, preferredLanguagesKey a list with the language in
 * effect. The store is declared before the object that points to it, so it is destroyed later.
 */
#include "foundation/l10n/AppLocalization.h"

#include "foundation/l10n/Defaults.h"

#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// The program path comes first, as in a real argument list, so args({}) means a launch without
// options, not an empty list.
QStringList args(std::initializer_list<const char*> list)
{
    QStringList out{QStringLiteral("/usr/bin/kavelworklog")};
    for (const char* a : list)
        out.append(QString::fromLatin1(a));
    return out;
}

// The preferred languages are stored as a list even for a single one, so the comparison needs a
// QVariantList and not a bare string.
QVariant preferred(const char* code)
{
    return QVariantList{QString::fromLatin1(code)};
}

TEST(AppLocalization, ChoosesLaunchValueThenStoredChoiceThenEnglish)
{
    struct Case {
        const char* name;
        const char* stored; // nullptr: nothing stored
        QStringList arguments;
        AppLanguage expected;
    };
    // An unknown launch value does not fall back to the stored choice: "xx" over a stored "de"
    // gives English. An option with nothing after it counts as absent, so there "de" stays.
    const Case cases[] = {
        {"nothing", nullptr, args({}), AppLanguage::en},
        {"stored de", "de", args({}), AppLanguage::de},
        {"launch wins", "de", args({"--language", "fr"}), AppLanguage::fr},
        {"invalid launch value gives English", "de", args({"--language", "xx"}), AppLanguage::en},
        {"option without value", "de", args({"--language"}), AppLanguage::de},
        {"upper case code", nullptr, args({"--language", "DE"}), AppLanguage::en},
        {"only the first option counts", nullptr, args({"--language", "pl", "--language", "fr"}), AppLanguage::pl},
        {"joined form is not recognised", "fr", args({"--language=de"}), AppLanguage::fr},
        {"stored invalid code", "klingon", args({}), AppLanguage::en},
        {"region part", "de-DE", args({}), AppLanguage::en},
    };
    for (const Case& c : cases) {
        // A new store for each case, because construction writes the preferred list and that must
        // not reach the next case.
        MemoryDefaults d;
        if (c.stored)
            d.setString(AppLocalization::languageKey, QString::fromLatin1(c.stored));
        AppLocalization loc(&d, c.arguments);
        EXPECT_EQ(loc.language(), c.expected) << c.name;
        EXPECT_EQ(d.value(AppLocalization::preferredLanguagesKey), QVariantList{toText(c.expected)}) << c.name;
        // Creation never writes the stored choice.
        EXPECT_EQ(d.stringValue(AppLocalization::languageKey),
                  c.stored ? std::optional(QString::fromLatin1(c.stored)) : std::nullopt)
            << c.name;
    }
}

TEST(AppLocalization, StoredValueOfAnotherTypeGivesEnglish)
{
    // A number under the key is not read as a language; the choice ends in English, as with
    // nothing stored.
    MemoryDefaults d;
    d.setInteger(AppLocalization::languageKey, 2);
    EXPECT_EQ(AppLocalization(&d, args({})).language(), AppLanguage::en);
}

TEST(AppLocalization, SettingWritesBothKeysAndNotifiesOnlyOnChange)
{
    MemoryDefaults d;
    AppLocalization loc(&d, args({}));
    // The spy starts after construction, so its count covers the setLanguage calls alone.
    QSignalSpy spy(&loc, &AppLocalization::languageChanged);
    loc.setLanguage(AppLanguage::pl);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(d.stringValue(AppLocalization::languageKey), QStringLiteral("pl"));
    EXPECT_EQ(d.value(AppLocalization::preferredLanguagesKey), preferred("pl"));

    // With both keys gone, the checks below can pass only if the second call writes again;
    // otherwise the first call's "pl" would satisfy them.
    d.remove(AppLocalization::languageKey);
    d.remove(AppLocalization::preferredLanguagesKey);
    loc.setLanguage(AppLanguage::pl);
    EXPECT_EQ(spy.count(), 1); // same value: no notification ...
    EXPECT_EQ(d.stringValue(AppLocalization::languageKey), QStringLiteral("pl")); // ... but both keys anew
    EXPECT_EQ(d.value(AppLocalization::preferredLanguagesKey), preferred("pl"));
}

TEST(AppLocalization, WithoutStoreNothingIsReadOrWritten)
{
    MemoryDefaults d;
    d.setString(AppLocalization::languageKey, QStringLiteral("de"));
    // The third argument cuts the object off from the store it is given: the stored "de" is
    // ignored, and a later change stays in the object.
    AppLocalization isolated(&d, args({}), true);
    EXPECT_EQ(isolated.language(), AppLanguage::en);
    isolated.setLanguage(AppLanguage::fr);
    EXPECT_EQ(isolated.language(), AppLanguage::fr);
    EXPECT_EQ(d.stringValue(AppLocalization::languageKey), QStringLiteral("de"));
    EXPECT_FALSE(d.contains(AppLocalization::preferredLanguagesKey));

    // A null store is accepted, and the launch value still decides.
    AppLocalization none(nullptr, args({"--language", "pl"}));
    EXPECT_EQ(none.language(), AppLanguage::pl);
}

TEST(AppLanguage, CodesAreExactAndTitlesAreTheirOwnNames)
{
    // Codes are neither trimmed nor case-folded, which is why a launch with "DE" ends in English.
    EXPECT_EQ(appLanguageFromText(u"fr"), AppLanguage::fr);
    EXPECT_EQ(appLanguageFromText(u" fr"), std::nullopt);
    EXPECT_EQ(appLanguageFromText(u"Fr"), std::nullopt);
    EXPECT_EQ(title(AppLanguage::fr), QString::fromUtf8("Français"));
    EXPECT_EQ(title(AppLanguage::de), QStringLiteral("Deutsch"));
    EXPECT_EQ(columnOf(AppLanguage::pl), 3);
}

TEST(LocalizedMessage, BuilderPutsPlaceholdersForValues)
{
    // The number goes to the values and "%@" takes its place in the key, so one table row serves
    // whatever number is shown.
    const LocalizedMessage m = LocalizedMessage::Builder().value(-5).literal(u" Min.").build();
    EXPECT_EQ(m.key, QStringLiteral("%@ Min."));
    EXPECT_EQ(m.values, QStringList{QStringLiteral("-5")});
}

} // namespace
} // namespace kavel
