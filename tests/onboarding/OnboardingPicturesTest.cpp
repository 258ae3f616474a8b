// Renders the invitation, every station and the summary in both looks into pictures/ beside
// the test executable, and checks that each is drawn on the look's own paper and panel colours.
#include "OnboardingFixture.h"

#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStorePractice.h"
#include "store/WorklogStoreTemplates.h"
#include "ui/palette/Palette.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

class OnboardingPicturesTest : public OnboardingFixture {
protected:
    // The colour a few points in from the window's top left, in the language row.
    static QString paperAt(const QImage& picture) { return picture.pixelColor(QPoint(8, 8) * picture.devicePixelRatio()).name(); }
};

TEST_F(OnboardingPicturesTest, EveryPageInBothLooks)
{
    const ScopedLanguage english(AppLanguage::en);
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        SCOPED_TRACE(toText(look).toStdString());
        const QString suffix = u'-' + toText(look);
        appearance->setMode(look == AppearanceLook::dark ? AppAppearanceMode::dark : AppAppearanceMode::light);
        introduction().restartProgress();
        open(QSize(1280, 860));
        savePicture(*view, QStringLiteral("onboarding-invitation") + suffix);
        EXPECT_EQ(paperAt(view->grab().toImage()), Palette::paper.resolve(look).name());

        click(QStringLiteral("onboardingSetup"));
        ASSERT_NE(practice(), nullptr);
        EXPECT_EQ(storePractice(*practice()).practiceAppearance(),
                  look == AppearanceLook::dark ? AppAppearanceMode::dark : AppAppearanceMode::light);
        const char* names[] = {"overview", "setup", "activity", "meetings"};
        for (int station = 0; station < 4; ++station) {
            if (station == 2) {
                storePendingChanges(*practice())
                    .beginEntry(QStringLiteral("Draft the #[Website] layout with @[Maren]"), 540, 600);
                storePendingChanges(*practice()).confirmPendingChange(false, false);
            }
            settle();
            const QImage picture = view->grab().toImage();
            savePicture(*view, QStringLiteral("onboarding-") + QString::fromLatin1(names[station]) + suffix);
            EXPECT_EQ(paperAt(picture), Palette::paper.resolve(look).name()) << names[station];
            // The guide column on the panel colour, near the window's right edge.
            const QPoint guide = QPoint(view->width() - 6, view->height() - 6) * picture.devicePixelRatio();
            EXPECT_EQ(picture.pixelColor(guide).name(), Palette::panel.resolve(look).name()) << names[station];
            if (station < 3)
                click(QStringLiteral("onboardingNext"));
        }
        storeTemplates(*practice()).addTemplate(QStringLiteral("Standup notes"), 15);
        click(QStringLiteral("onboardingNext"));
        ASSERT_TRUE(showing(QStringLiteral("onboardingSummary")));
        savePicture(*view, QStringLiteral("onboarding-summary") + suffix);
        EXPECT_EQ(paperAt(view->grab().toImage()), Palette::paper.resolve(look).name());
        view.reset();
        introduction().setPractice(nullptr);
        introduction().setActive(false);
        introduction().setExitRequested(false);
        introduction().complete();
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
