// Renders every pane of the Settings window (and each tab) with a realistic log, and the restore
// dialog, in both looks into pictures/ beside the test executable, and checks that the frame is
// drawn in the look's colours.
#include "SettingsFixture.h"

#include "foundation/l10n/AppLocalization.h"
#include "onboarding/model/DemoDataGenerator.h"
#include "settings/BackupManagementView.h"
#include "settings/BackupRestoreView.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreTemplates.h"
#include "ui/palette/Palette.h"

#include <QScrollArea>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::at;
using test::today;

class SettingsPicturesTest : public test::SettingsFixture {
protected:
    // Replaces the store's days, quick templates and working weekdays (2 to 6, Monday to Friday)
    // with demo content generated for the fixture's clock.
    void loadDemo()
    {
        const DemoDataset demo = DemoDataGenerator::generate(fixture.clock, Calendar(test::berlin), 7);
        store->setDays(demo.days);
        storeTemplates(*store).setQuickTemplates(demo.templates);
        storeSchedules(*store).setWorkingWeekdays(std::set<std::int64_t>{2, 3, 4, 5, 6});
    }
    // Ends each file name, so the light and dark pictures do not overwrite each other.
    QString look(AppearanceLook l) const { return toText(l); }
};

TEST_F(SettingsPicturesTest, EveryPaneAndTabInBothLooks)
{
    const test::ScopedLanguage english(AppLanguage::en);
    loadDemo();
    storeSchedules(*store).setDayWorkOverride(DayWorkOverride{WorkWindow{540, 780}}, fixture.clock);
    // Backups for the data pane's lists.
    for (const char* name : {"Zeitplan-2026-03-04-Morgen", "Zeitplan-2026-03-03-Abend", "Tag-2026-03-04",
                             "Tag-2026-03-03", "Vor-Wiederherstellung-8F0A2D1C-0000-4000-8000-000000000001",
                             "KavelWorklog-Session-Backup-2026-03-03-181500"}) {
        // mkpath also succeeds when the folder exists, so repeating it for each file is harmless.
        ASSERT_TRUE(QDir().mkpath(backupFolder()));
        // The file closes at the end of each pass, which puts its bytes on disk before a view
        // lists the folder. All six hold the same snapshot and differ only in name.
        QFile file(QDir(backupFolder()).filePath(QString::fromLatin1(name) + QStringLiteral(".kavelworklog")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(BackupService::encode(
            BackupDocument::make(storeSaving(*store).snapshot(), std::nullopt, at(today, 8, 15))));
    }
    const struct {
        SettingsPane pane;
        // Read only for the work time and capture panes, the two photographed on both tabs.
        bool secondTab;
        const char* name;
    } shots[] = {
        {SettingsPane::general, false, "general"},       {SettingsPane::appearance, false, "appearance"},
        {SettingsPane::workTime, false, "work-time"},    {SettingsPane::workTime, true, "reminders"},
        {SettingsPane::capture, false, "templates"},     {SettingsPane::capture, true, "shortcuts"},
        {SettingsPane::references, false, "references"}, {SettingsPane::calendar, false, "calendar"},
        {SettingsPane::data, false, "data"},             {SettingsPane::dictation, false, "dictation"},
        {SettingsPane::ai, false, "ai"},
    };
    // Each look gives 11 pane pictures, 3 whole-pane ones (work time twice, data once) and the
    // restore dialog: 15 files, 30 in all.
    for (AppearanceLook l : {AppearanceLook::light, AppearanceLook::dark}) {
        for (const auto& shot : shots) {
            SCOPED_TRACE(shot.name);
            // Builds a new view for every shot, so tab choices and the resizing below do not carry
            // over; the store is shared.
            open();
            view->setPalette(Palette::qtPalette(l));
            if (shot.pane == SettingsPane::workTime)
                view->state().workShowsReminders = shot.secondTab;
            if (shot.pane == SettingsPane::capture)
                view->state().captureShowsShortcuts = shot.secondTab;
            view->selectPane(shot.pane);
            // Backup labels are read on a thread pool; a picture taken earlier could lack them.
            waitForLabels();
            // Grabbed before the content is resized, so the colour checks below see the view at
            // its normal size.
            const QImage picture = view->grab().toImage();
            savePicture(*view, QStringLiteral("settings-") + QString::fromLatin1(shot.name) + u'-' + look(l));
            // The whole of a long pane, beyond what its scroll area shows.
            if (QWidget* pane = view->paneView(); pane && (shot.pane == SettingsPane::workTime || shot.pane == SettingsPane::data)) {
                QWidget* content = pane->findChild<QScrollArea*>() ? pane->findChild<QScrollArea*>()->widget() : pane;
                // Grows the content to its full preferred height, past the scroll area's visible
                // part.
                content->resize(content->width(), content->sizeHint().height());
                savePicture(*content, QStringLiteral("settings-") + QString::fromLatin1(shot.name) + QStringLiteral("-whole-") + look(l));
            }
            // The sidebar on the panel colour, the pane area on the paper colour.
            const qreal ratio = picture.devicePixelRatio();
            // The points are in logical pixels and the image in device pixels: at a ratio of 2,
            // (100, 590) is read at (200, 1180). Both must fall on bare background, so a layout
            // change can move them onto a widget.
            EXPECT_EQ(picture.pixelColor(QPoint(100, 590) * ratio).name(), Palette::panel.resolve(l).name());
            EXPECT_EQ(picture.pixelColor(QPoint(770, 5) * ratio).name(), Palette::paper.resolve(l).name());
        }
        open(SettingsPane::data);
        BackupRestoreView dialog(*store, BackupPreview::make(BackupDocument::make(storeSaving(*store).snapshot(),
                                                                                  std::nullopt, at(today, 8, 15))));
        // The dialog is built without the view as parent, so it needs the look's palette set on
        // itself.
        dialog.setPalette(Palette::qtPalette(l));
        dialog.show();
        settle();
        savePicture(dialog, QStringLiteral("settings-restore-") + look(l));
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
