// The restore dialog on its own: what each column says of a backup, that only the confirm
// button replaces the data (never Return), and that the store's data operation ends on every
// way out.
#include "SettingsFixture.h"

#include "foundation/l10n/AppLocalization.h"
#include "settings/BackupRestoreView.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreReminders.h"
#include "store/WorklogStoreSaving.h"

#include <QLabel>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::at;
using test::block;
using test::today;

// Each test builds BackupRestoreView directly on the fixture's store from a preview made here,
// then finds its widgets by object name. Renaming a widget in the dialog therefore breaks these
// tests.
class BackupRestoreViewTest : public test::SettingsFixture {
protected:
    // Starts from a backup with one block and lets the caller alter it. The change runs before
    // BackupPreview::make, so the preview is computed from the altered document. An empty change
    // is skipped, since calling an empty std::function throws.
    BackupPreview preview(const std::function<void(BackupDocument&)>& change = {}) const
    {
        BackupDocument document = test::backupOf({block(1, 540, 600)}, at(today, 8));
        if (change)
            change(document);
        return BackupPreview::make(document);
    }
    // The texts of a column, top to bottom.
    static QStringList column(const BackupRestoreView& dialog, const char* name)
    {
        QStringList texts;
        auto* box = dialog.findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(box, nullptr) << name;
        // A missing box has already failed the expectation above, which doesn't stop the test, so
        // the loop checks it again. Only labels placed directly in the layout are read; spacers,
        // nested layouts and other widgets are passed over.
        for (int i = 0; box && i < box->layout()->count(); ++i)
            if (auto* label = qobject_cast<QLabel*>(box->layout()->itemAt(i)->widget()))
                texts << label->text();
        return texts;
    }
};

TEST_F(BackupRestoreViewTest, TheBackupsColumnNamesItsDaysWeekdaysTemplatesHoursAndReminders)
{
    const test::ScopedLanguage german(AppLanguage::de);
    // The third row of every case is left empty here and filled in from the preview inside the
    // loop.
    const struct {
        const char* name;
        std::function<void(BackupDocument&)> change;
        QStringList rows;
    } cases[] = {
        {"defaults",
         [](BackupDocument& d) { d.snapshot.workingWeekdays.reset(); },
         {QStringLiteral("Aus der Sicherung"), QStringLiteral("1 Tag · 1 Eintrag"), QString(),
          QStringLiteral("Arbeitstage: Mo, Di, Mi, Do, Fr"), QStringLiteral("3 Vorlagen · Notizen und Kalenderherkunft"),
          QStringLiteral("Arbeitsrahmen 08:00–17:00"), QStringLiteral("Erinnerungen: ausgeschaltet")}},
        {"the weekend to midnight, reminders on",
         [](BackupDocument& d) {
             // Weekdays count from Sunday as 1 to Saturday as 7, but are shown from Monday on: {1,
             // 7} reads "Sa, So", and the reminders' {2, 4} below read "Mo, Mi".
             d.snapshot.workingWeekdays = std::set<std::int64_t>{1, 7};
             // Minutes of the day: 1440 is 24 * 60, and must be shown as 24:00, not as 00:00 of
             // the next day.
             d.snapshot.coreEndMinute = 1440;
             d.snapshot.reminders.enabled = true;
             d.snapshot.reminders.interval = 30;
             d.snapshot.reminders.weekdays = {2, 4};
         },
         {QStringLiteral("Aus der Sicherung"), QStringLiteral("1 Tag · 1 Eintrag"), QString(),
          QStringLiteral("Arbeitstage: Sa, So"), QStringLiteral("3 Vorlagen · Notizen und Kalenderherkunft"),
          QStringLiteral("Arbeitsrahmen 08:00–24:00"), QStringLiteral("Erinnerungen: alle 30 Min."),
          QStringLiteral("An Mo, Mi")}},
        {"no working day, reminders on no day",
         [](BackupDocument& d) {
             // An empty set is not the same as an unset one. Unset, as in the first case, falls
             // back to Monday to Friday; empty means no working day and leaves the list after the
             // label blank.
             d.snapshot.workingWeekdays = std::set<std::int64_t>{};
             d.snapshot.reminders.enabled = true;
             d.snapshot.reminders.weekdays = {};
         },
         {QStringLiteral("Aus der Sicherung"), QStringLiteral("1 Tag · 1 Eintrag"), QString(),
          QStringLiteral("Arbeitstage: "), QStringLiteral("3 Vorlagen · Notizen und Kalenderherkunft"),
          QStringLiteral("Arbeitsrahmen 08:00–17:00"), QStringLiteral("Erinnerungen: alle 30 Min."),
          QStringLiteral("An ")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BackupPreview p = preview(c.change);
        BackupRestoreView dialog(*store, p);
        QStringList expected = c.rows;
        // The period depends on the day the test runs, so it is taken from the preview. This
        // proves that the column shows it in the third place, not how it is worded.
        expected[2] = p.period;
        // The whole list is compared, so a surplus, missing or misplaced row fails too. That is
        // how the first case proves that no "An" row appears while reminders are off.
        EXPECT_EQ(column(dialog, "restoreBackupColumn"), expected);
    }
}

// The build number decides the wording. Without it the backup counts as an older one, even with
// version 1.4 known; with it, a missing version becomes a dash.
TEST_F(BackupRestoreViewTest, TheVersionLineSaysWhichBuildMadeTheBackup)
{
    const test::ScopedLanguage german(AppLanguage::de);
    const struct {
        std::optional<QString> version;
        std::optional<QString> build;
        const char* line;
    } cases[] = {{QStringLiteral("1.4"), QStringLiteral("1"), "Erstellt mit Version 1.4 (Build 1)"},
                 {std::nullopt, QStringLiteral("0"), "Erstellt mit Version – (Build 0)"},
                 {QStringLiteral("1.4"), std::nullopt, "Ältere Sicherung ohne gespeicherte Buildnummer"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        BackupRestoreView dialog(*store, preview([&](BackupDocument& d) {
                                     d.appVersion = c.version;
                                     d.buildNumber = c.build;
                                 }));
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("restoreVersion"))->text(), QString::fromUtf8(c.line));
    }
}

TEST_F(BackupRestoreViewTest, TheCurrentColumnShowsOnlyWhileTheCurrentDataFormAValidBackup)
{
    BackupRestoreView dialog(*store, preview());
    EXPECT_NE(dialog.findChild<QWidget*>(QStringLiteral("restoreCurrentColumn")), nullptr);
    // Changes the store under the open dialog: with an interval of 7 the current data no longer
    // form a valid backup. The column must then be gone from the widget tree at once, as findChild
    // would still find a hidden one.
    ReminderSettings reminders = storeReminders(*store).reminderSettings();
    reminders.interval = 7;
    storeReminders(*store).setReminderSettings(reminders);
    EXPECT_EQ(dialog.findChild<QWidget*>(QStringLiteral("restoreCurrentColumn")), nullptr);
    EXPECT_NE(dialog.findChild<QWidget*>(QStringLiteral("restoreBackupColumn")), nullptr);
}

TEST_F(BackupRestoreViewTest, ReturnReplacesNothingAndEveryWayOutEndsTheDataOperation)
{
    // Taken once before all the ways out, so that a change made in an earlier round would show in
    // the later ones as well.
    const WorklogSnapshot before = storeSaving(*store).snapshot();
    const struct {
        const char* name;
        std::function<void(BackupRestoreView&)> leave;
    } ways[] = {
        {"Escape", [](BackupRestoreView& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"the cancel button",
         [](BackupRestoreView& d) {
             QTest::mouseClick(d.findChild<QAbstractButton*>(QStringLiteral("restoreCancel")), Qt::LeftButton);
         }},
        {"the window's close", [](BackupRestoreView& d) { d.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        int restored = 0;
        BackupRestoreView dialog(*store, preview());
        // The dialog is also the connection's context. The counter is declared before it and so
        // outlives it.
        QObject::connect(&dialog, &BackupRestoreView::restored, &dialog, [&restored] { ++restored; });
        dialog.open();
        settle();
        EXPECT_TRUE(storeDataOperations(*store).dataOperationActive());
        // Return, with the focus on either button, replaces nothing.
        for (const char* button : {"restoreCancel", "restoreConfirm"}) {
            // The keys go to the widget that has the focus, so each button gets them itself. Qt
            // tells Return from the keypad's Enter, hence both are pressed.
            dialog.findChild<QWidget*>(QString::fromLatin1(button))->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        }
        // Lets queued work run first, so that a late close or restore would be caught by the
        // checks below.
        settle();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(restored, 0);
        EXPECT_EQ(storeSaving(*store).snapshot(), before);
        way.leave(dialog);
        settle();
        EXPECT_FALSE(dialog.isVisible());
        // The dialog object still exists here, so the operation was ended by leaving the dialog
        // and not by its destructor.
        EXPECT_FALSE(storeDataOperations(*store).dataOperationActive());
    }
    // A dialog that goes with its window ends it as well.
    {
        // This dialog is never opened, yet the operation is active: it begins with construction.
        // Only the destructor is left to end it.
        BackupRestoreView dialog(*store, preview());
        EXPECT_TRUE(storeDataOperations(*store).dataOperationActive());
    }
    EXPECT_FALSE(storeDataOperations(*store).dataOperationActive());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
