// A process that makes its application, reads the font configuration on a thread of its own and,
// without waiting for it, measures text, as a slow machine's program may: the two reads of the
// configuration can meet, and Qt must still see every installed font and lay text out with them.
#include "ui/appearance/SystemFontsPreload.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QSet>
#include <QString>

#include <fontconfig/fontconfig.h>

#include <gtest/gtest.h>

namespace {

// The families of the TrueType fonts fontconfig itself lists (Qt leaves some of the other formats
// out), asked after the application has read its own.
QSet<QString> trueTypeFamilies()
{
    QSet<QString> families;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
            families.insert(QString::fromUtf8(reinterpret_cast<const char*>(family)));
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return families;
}

TEST(SystemFontsPreload, TextMeasuredBesideTheReadFindsEveryInstalledFont)
{
    int argc = 1;
    char name[] = "kavel_fonts_preload_tests";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    kavel::SystemFontsPreload::start();
    kavel::SystemFontsPreload::start();
    // No wait: the first text may be measured while the preload still reads.
    const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans"), 13));
    EXPECT_GT(metrics.horizontalAdvance(QStringLiteral("Neuer Eintrag")), 0);
    kavel::SystemFontsPreload::wait();
    kavel::SystemFontsPreload::wait();

    const QSet<QString> listed = trueTypeFamilies();
    ASSERT_FALSE(listed.isEmpty());
    const QStringList known = QFontDatabase::families();
    for (const QString& family : listed)
        EXPECT_TRUE(known.contains(family)) << family.toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    // The test makes its own application: no font may be read before the preload begins.
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
