// The data pane over a real store and a real backup service on a temporary folder: its lists and
// labels, what every kind of broken file shows, export and import through the file panels, the
// restore through the dialog (and its safety copy), and the automatic-backup times.
#include "SettingsFixture.h"

#include "AppInfo.h"
#include "foundation/core/Json.h"
#include "foundation/l10n/AppLocalization.h"
#include "persistence/BackupError.h"
#include "settings/BackupManagementView.h"
#include "settings/BackupRestoreView.h"
#include "settings/BackupRow.h"
#include "settings/BackupTexts.h"
#include "settings/MinuteTimeField.h"
#include "store/WorklogStoreBackups.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreReminders.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSchedules.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QScopeGuard>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::at;
using test::backupOf;
using test::block;
using test::dayKey;
using test::today;

// Adds to the settings fixture what the data pane's tests share: files put into the backup folder,
// the pane itself, the rows of one list and the notes as a reader would see them. A test writes
// its files first, since the pane lists the folder when it opens or when it is told to load again.
class BackupManagementViewTest : public test::SettingsFixture {
protected:
    // Takes raw bytes, so a test can put down a file that is no backup at all. The folder is made
    // first because nothing else has made it when a test begins. A file of the same name is
    // replaced, which lets a loop reuse one name for several contents.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        EXPECT_TRUE(QDir().mkpath(backupFolder()));
        const QString path = QDir(backupFolder()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }
    // The overload for a whole document: it goes through the service's own encoder, so the file is
    // what the program itself would write, and then through the overload above.
    QString write(const QString& name, const BackupDocument& document) const
    {
        return write(name, BackupService::encode(document));
    }
    // Opens the settings only if the test has not done so. A test that built the view itself must
    // have selected the data pane before, as the cast finds nothing on another pane.
    BackupManagementView& pane()
    {
        if (!view)
            open(SettingsPane::data);
        auto* p = qobject_cast<BackupManagementView*>(view->paneView());
        EXPECT_NE(p, nullptr);
        return *p;
    }
    // The file names of a list's rows, top to bottom.
    QStringList rowsOf(const QString& list) const
    {
        QStringList names;
        // The boxes are named after their list, so "daily" looks for "dailyBackups".
        QWidget* box = find(list + QStringLiteral("Backups"));
        EXPECT_NE(box, nullptr) << list.toStdString();
        // Follows the layout and not the child objects, because only the layout's order is the
        // order on screen. Items that are no backup row, such as a spacer or a note, fail the cast
        // and are passed over.
        for (int i = 0; box && i < box->layout()->count(); ++i)
            if (auto* row = qobject_cast<BackupRow*>(box->layout()->itemAt(i)->widget()))
                names << QFileInfo(row->path()).fileName();
        return names;
    }
    // Gives an empty text for a label that is missing, hidden or blank, so comparing with an empty
    // string means that the user sees no such note.
    QString noteText(const QString& name) const
    {
        auto* label = find<QLabel>(name);
        // Visibility is asked relative to the view, so the answer does not depend on the window
        // itself being on screen.
        return label && label->isVisibleTo(view.get()) ? label->text() : QString();
    }
};

// Ten files go into the folder and the pane knows all ten, but only eight get a row: three
// scheduled, four daily and one safety copy. The copy made before a reference change and the
// exported file belong to none of the three lists checked here.
TEST_F(BackupManagementViewTest, TheListsShowTheirFilesInOrderWithTheirLabelsAndNoOtherFiles)
{
    // Each readable file carries the same creation time, so the order expected below cannot come
    // from that time.
    const Date created = at(today, 8, 30);
    for (const char* name : {"Zeitplan-2026-03-03-Abend", "Zeitplan-2026-03-04-Morgen", "Zeitplan-2026-03-03-Morgen",
                             "Tag-2026-03-02", "Tag-2026-03-04", "Tag-2026-03-03",
                             "Vor-Wiederherstellung-8F0A2D1C-0000-4000-8000-000000000001",
                             "Vor-Verweisänderung-8F0A2D1C-0000-4000-8000-000000000002",
                             "KavelWorklog-Backup-2026-03-01"})
        write(QString::fromUtf8(name) + QStringLiteral(".kavelworklog"), backupOf({block(1, 540, 600)}, created));
    // An unreadable file keeps its place in the list its name puts it in. It sorts last here
    // because its day is the oldest, and its label falls back to the file name.
    write(QStringLiteral("Tag-2026-03-01.kavelworklog"), QByteArray("not a backup"));
    open(SettingsPane::data);
    BackupManagementView& p = pane();
    EXPECT_EQ(p.backups().size(), 10);
    // The newest day comes first, and within one day the morning stands before the evening,
    // although it was taken earlier.
    const QStringList scheduled{QStringLiteral("Zeitplan-2026-03-04-Morgen.kavelworklog"),
                                QStringLiteral("Zeitplan-2026-03-03-Morgen.kavelworklog"),
                                QStringLiteral("Zeitplan-2026-03-03-Abend.kavelworklog")};
    const QStringList daily{QStringLiteral("Tag-2026-03-04.kavelworklog"), QStringLiteral("Tag-2026-03-03.kavelworklog"),
                            QStringLiteral("Tag-2026-03-02.kavelworklog"), QStringLiteral("Tag-2026-03-01.kavelworklog")};
    EXPECT_EQ(rowsOf(QStringLiteral("scheduled")), scheduled);
    EXPECT_EQ(rowsOf(QStringLiteral("daily")), daily);
    EXPECT_EQ(rowsOf(QStringLiteral("safety")),
              QStringList{QStringLiteral("Vor-Wiederherstellung-8F0A2D1C-0000-4000-8000-000000000001.kavelworklog")});
    // Counts the rows of the whole view, which would also catch a file shown in a list this test
    // does not read: 3 + 4 + 1 = 8.
    EXPECT_EQ(view->findChildren<BackupRow*>().size(), 8);

    // Labels are read in the background and arrive after the rows, so their texts can be compared
    // only after this wait.
    waitForLabels();
    const QString time = BackupTexts::created(created);
    const QString dot = QStringLiteral(" \u00b7 ");
    const auto label = [&](const QString& name) { return p.label(QDir(backupFolder()).filePath(name)); };
    EXPECT_EQ(label(scheduled[0]), time + dot + l10n(u"Morgens"));
    EXPECT_EQ(label(scheduled[2]), time + dot + l10n(u"Abends"));
    EXPECT_EQ(label(daily[0]), time + dot + l10n(u"Tagesstand"));
    EXPECT_EQ(label(QStringLiteral("Vor-Wiederherstellung-8F0A2D1C-0000-4000-8000-000000000001.kavelworklog")),
              time + dot + l10n(u"Vorsicherung"));
    EXPECT_EQ(label(daily[3]), l10n(u"Nicht lesbare Sicherung · ") + daily[3]);
    // The note about the latest daily backup uses the label of the newest daily file, the first
    // row of that list.
    EXPECT_EQ(noteText(QStringLiteral("latestDailyBackup")), l10n(u"Zuletzt: ") + label(daily[0]));
    for (BackupRow* row : view->findChildren<BackupRow*>())
        EXPECT_EQ(row->text(), p.label(row->path()));
}

// The folder's backup service, whose reading of a label waits until the test lets it go: it
// stands for files that take long to read. It counts the readings under way at once.
class HeldLabels final : public WorklogBackup {
public:
    explicit HeldLabels(std::shared_ptr<BackupService> inner) : m_inner(std::move(inner)) {}
    // All calls but the reading of a creation time go straight to the real service, so the pane
    // lists and labels real files.
    QString directory() const override { return m_inner->directory(); }
    Kept saveDaily(const BackupDocument& document, Date now, qint64 spaceToLeave, const StoreCopy* copy) override
    {
        return m_inner->saveDaily(document, now, spaceToLeave, copy);
    }
    bool hasDaily(Date now) const override { return m_inner->hasDaily(now); }
    Kept saveBeforeRestore(const BackupDocument& document, const StoreCopy* copy) override
    {
        return m_inner->saveBeforeRestore(document, copy);
    }
    Kept saveBeforeReferenceChange(const BackupDocument& document, const StoreCopy* copy) override
    {
        return m_inner->saveBeforeReferenceChange(document, copy);
    }
    QStringList available() const override { return m_inner->available(); }
    // Counts itself as under way, waits for the release, reads through the real service and takes
    // itself off the count. It runs on pool threads, so the counters are touched only under the
    // mutex.
    std::optional<Date> created(const QString& path) const override
    {
        {
            // The lock ends with this inner block, so the real reading below runs without it.
            // While waiting, the condition variable gives the mutex up, so further readings can
            // enter and be counted; otherwise the highest count could not rise above one.
            std::unique_lock lock(m_mutex);
            m_mostAtOnce = std::max(m_mostAtOnce, ++m_reading);
            // The wait ends after 20 seconds even without a release. A pool blocked by labels then
            // shows up as a failed count and not as a test that hangs.
            if (!m_released.wait_for(lock, std::chrono::seconds(20), [this] { return m_open; }))
                ++m_unreleased;
        }
        std::optional<Date> created = m_inner->created(path);
        const std::lock_guard lock(m_mutex);
        --m_reading;
        return created;
    }
    // The flag is set under the mutex, so a reader that has just checked it cannot miss the
    // wake-up. It stays set, and readings that begin later pass without waiting.
    void release()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_released.notify_all();
    }
    // The most readings that were under way at once, and how many went on without a release.
    std::pair<int, int> counts() const
    {
        const std::lock_guard lock(m_mutex);
        return {m_mostAtOnce, m_unreleased};
    }

private:
    std::shared_ptr<BackupService> m_inner;
    // The mutex, the condition and the counters are mutable because the interface makes the
    // reading of a creation time const.
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_released;
    bool m_open = false;
    mutable int m_reading = 0;
    mutable int m_mostAtOnce = 0;
    mutable int m_unreleased = 0;
};

// The labels of many backups are read on Qt's shared pool, which also loads days, computes
// statistics, checks backups for pruning and helps paint the windows: however long the labels
// take, they hold one of its threads, and a task posted after them starts at once.
TEST_F(BackupManagementViewTest, ReadingManyLabelsLeavesTheSharedThreadPoolFree)
{
    // The global pool belongs to the whole test process, so its thread limit is put back when the
    // test ends, also when an assertion leaves it early.
    QThreadPool* shared = QThreadPool::globalInstance();
    const int threads = shared->maxThreadCount();
    const auto restoreThreads = qScopeGuard([shared, threads] { shared->setMaxThreadCount(threads); });
    // Three threads against nine files: if each label took a thread of its own, three held
    // readings would fill the pool and the releasing task could not start until they gave up
    // waiting.
    shared->setMaxThreadCount(3);
    const Date created = at(today, 8, 30);
    QStringList names;
    for (int day = 1; day <= 9; ++day) {
        // One digit after the fixed zero gives the days 01 to 09, so the loop must not run past
        // nine.
        names.append(QStringLiteral("Zeitplan-2026-02-0%1-Morgen.kavelworklog").arg(day));
        write(names.back(), backupOf({block(1, 540, 600)}, created));
    }
    auto held = std::make_shared<HeldLabels>(backup);
    // The store is built anew because it takes its backup service at construction; this one gets
    // the service that holds the labels back.
    store = std::make_unique<WorklogStore>(at(today, 10), Calendar(test::berlin), fixture.calendarService,
                                           fixture.persistence, WorklogInitialContent::empty, false, true, held,
                                           &fixture.defaults, fixture.environment());
    SettingsServices onSharedPool = services();
    // Without readers of its own the pane falls back to Qt's shared pool, which is the case under
    // test.
    onSharedPool.labelReaders = nullptr;
    open(SettingsPane::data, onSharedPool, true);
    // The list is complete while the labels are still held: listing the files does not wait for
    // reading them.
    ASSERT_EQ(pane().backups().size(), names.size());

    // The labels wait until this task has started.
    shared->start([held] { held->release(); });
    // Waits for the pool's threads first and then lets the results reach the pane, since the texts
    // are set on the thread of the interface.
    shared->waitForDone();
    settle();
    // One reading at a time, and none that ran into the 20 seconds: the releasing task found a
    // free thread although labels were waiting.
    EXPECT_EQ(held->counts(), std::make_pair(1, 0));
    for (const QString& name : names)
        EXPECT_EQ(pane().label(QDir(backupFolder()).filePath(name)),
                  BackupTexts::created(created) + QStringLiteral(" \u00b7 ") + l10n(u"Morgens"));
}

// A backup's date is written in the interface language's form, as every date of the program, and
// follows a change of the language at once, the suffix with it.
TEST_F(BackupManagementViewTest, ARowShowsItsFileNameUntilItsLabelArrivesInTheInterfaceLanguage)
{
    const test::ScopedLanguage german(AppLanguage::de);
    // A time in the middle of the day, because the label uses the system's zone: near midnight
    // another zone could easily show the day before or after, and the days expected below would
    // not match.
    write(QStringLiteral("Tag-2026-03-04.kavelworklog"), backupOf({block(1, 540, 600)}, at(today, 12, 30)));
    // The view is built here by hand, and the test handles no events before it reads the row, so
    // the text from before the label's arrival can still be seen.
    view = std::make_unique<SettingsView>(*store, services());
    view->selectPane(SettingsPane::data);
    auto* row = view->findChild<BackupRow*>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(), QStringLiteral("Tag-2026-03-04.kavelworklog"));
    waitForLabels();
    // The day as each language writes it (the hour is the system zone's).
    const struct {
        AppLanguage language;
        QString day;
    } rows[] = {
        {AppLanguage::de, QStringLiteral("4. März 2026, ")},
        {AppLanguage::en, QStringLiteral("Mar 4, 2026, ")},
        {AppLanguage::fr, QStringLiteral("4 mars 2026, ")},
        {AppLanguage::pl, QStringLiteral("4 mar 2026, ")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(toText(r.language).toStdString());
        // The same row object is read right after the change, with no wait for labels between: the
        // text must be formed anew from the time already read, not from another reading of the
        // file.
        AppLocalization::shared().setLanguage(r.language);
        EXPECT_TRUE(row->text().startsWith(r.day)) << row->text().toStdString();
        EXPECT_TRUE(row->text().endsWith(QStringLiteral(" \u00b7 ") + l10n(u"Tagesstand"))) << row->text().toStdString();
        EXPECT_EQ(noteText(QStringLiteral("latestDailyBackup")), l10n(u"Zuletzt: ") + row->text());
    }
}

// The limit is inclusive: a file of exactly the maximum size gets a normal label and opens for
// review, while one byte more already counts as unreadable in the list and is refused with the
// text for files that are too large.
TEST_F(BackupManagementViewTest, ThirtyTwoMebibytesPassTheSizeCheckAndOneByteMoreIsTooLarge)
{
    const QByteArray valid = BackupService::encode(backupOf({block(1, 540, 600)}, at(today, 8)));
    const struct {
        const char* name;
        qint64 size;
        bool passes;
    } cases[] = {{"Tag-2026-03-04", BackupService::maximumFileSize, true},
                 {"Tag-2026-03-03", BackupService::maximumFileSize + 1, false},
                 {"Tag-2026-03-02", 40 * 1024 * 1024, false}};
    for (const auto& c : cases) {
        // Trailing white space keeps the document valid at any length.
        QByteArray bytes = valid;
        // Fills up with blanks to the exact size wanted, so the content is equal in all three
        // files and only the length can decide.
        bytes.append(QByteArray(c.size - valid.size(), ' '));
        write(QString::fromLatin1(c.name) + QStringLiteral(".kavelworklog"), bytes);
    }
    open(SettingsPane::data);
    waitForLabels();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(backupFolder()).filePath(QString::fromLatin1(c.name) + QStringLiteral(".kavelworklog"));
        EXPECT_EQ(pane().label(path).startsWith(l10n(u"Nicht lesbare Sicherung · ")), !c.passes);
        pane().openBackup(path);
        EXPECT_EQ(pane().restoreView() != nullptr, c.passes);
        EXPECT_EQ(noteText(QStringLiteral("backupError")), c.passes ? QString() : BackupError::tooLarge().description());
        // The review is closed and its deletion awaited before the next file, so that the next
        // check does not find the dialog of the file before.
        if (pane().restoreView())
            pane().restoreView()->reject();
        settle();
    }
}

// Each broken content is opened by both ways, the list's and the panel's. Neither may show the
// restore dialog, and the store's data must be the same at the end as at the start.
TEST_F(BackupManagementViewTest, NoFileThatIsNoBackupReachesTheRestoreAndEachShowsItsOwnText)
{
    BackupDocument newer = backupOf({block(1, 540, 600)}, at(today, 8));
    newer.buildNumber = QStringLiteral("999999");
    // The member is removed from the finished JSON, which leaves a well-formed document that only
    // the check of its content can refuse.
    QJsonObject withoutSnapshot = backupOf({}, at(today, 8)).toJson();
    withoutSnapshot.remove(QStringLiteral("snapshot"));
    const QByteArray valid = BackupService::encode(backupOf({block(1, 540, 600)}, at(today, 8)));
    const QString invalid = BackupError::invalid().description();
    // A backup the program could not place: a day so far away that no calendar holds it.
    BackupDocument farDay = backupOf({}, at(today, 8));
    // 10^17 seconds are about three billion years. The number itself is valid JSON, so the file is
    // refused for what it means and not for its syntax.
    farDay.snapshot.days[Date{1e17}] = {block(1, 540, 600)};
    const struct {
        const char* name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"random bytes", QByteArray::fromHex("8b1f00ffd7a3c4e5f60718293a4b5c6d7e8f"), invalid},
        {"truncated", valid.left(valid.size() / 2), invalid},
        {"empty", QByteArray(), invalid},
        {"a member missing", json::compact(withoutSnapshot), invalid},
        {"a newer build", json::pretty(newer.toJson()),
         BackupError::newerBuild(QStringLiteral("999999"), AppInfo::buildNumber()).description()},
        {"a day 10^17 s after 2001", json::pretty(farDay.toJson()), invalid},
    };
    const WorklogSnapshot before = storeSaving(*store).snapshot();
    open(SettingsPane::data);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same name is written over for each case, so a list entry with a good name stands for
        // a different bad content each time.
        const QString path = write(QStringLiteral("Zeitplan-2026-03-04-Morgen.kavelworklog"), c.bytes);
        // From the list, and from the open panel.
        pane().openBackup(path);
        EXPECT_EQ(pane().restoreView(), nullptr);
        EXPECT_EQ(noteText(QStringLiteral("backupError")), c.text);
        files.openAnswer = path;
        click(QStringLiteral("backupRestore"));
        EXPECT_EQ(pane().restoreView(), nullptr);
        EXPECT_EQ(noteText(QStringLiteral("backupError")), c.text);
    }
    // A folder named like a backup is listed nowhere, and chosen in the panel it is no backup.
    const QString folderPath = QDir(backupFolder()).filePath(QStringLiteral("Tag-2026-03-05.kavelworklog"));
    // The name fits the pattern of a daily backup, so only a look at the kind of entry can keep
    // the folder out of the list.
    ASSERT_TRUE(QDir().mkpath(folderPath));
    pane().loadBackups();
    EXPECT_FALSE(pane().backups().contains(folderPath));
    files.openAnswer = folderPath;
    click(QStringLiteral("backupRestore"));
    EXPECT_EQ(pane().restoreView(), nullptr);
    EXPECT_EQ(noteText(QStringLiteral("backupError")), invalid);
    EXPECT_EQ(storeSaving(*store).snapshot(), before);

    // A day of more entries than a timeline draws, a long title and a long note: what a store
    // holds, its backup restores.
    std::vector<TimeBlock> crowded;
    // The starts run from 480 to 529 and each entry ends ten later, so entry 1 is 481 to 491 and
    // entry 50 is 480 to 490. All 1500 therefore crowd into one hour and overlap heavily.
    for (int n = 1; n <= 1500; ++n)
        crowded.push_back(block(n, 480 + n % 50, 490 + n % 50));
    crowded.front().title = QString(2000, u't');
    crowded.front().note = QString(200000, u'n');
    const QString crowdedPath =
        write(QStringLiteral("Tag-2026-03-03.kavelworklog"), json::pretty(backupOf(crowded, at(today, 8)).toJson()));
    pane().openBackup(crowdedPath);
    ASSERT_NE(pane().restoreView(), nullptr);
    EXPECT_EQ(pane().restoreView()->preview().entryCount, 1500);
    // The error left by the folder chosen before is gone: opening a good backup clears the note of
    // the last failure.
    EXPECT_EQ(noteText(QStringLiteral("backupError")), QString());
    pane().restoreView()->reject();
    settle();
}

// A row is labelled from its file's first and last bytes, without reading the log: a backup
// damaged inside its log shows its time, and pressing it reports the damage; one cut short or
// from a newer build is no backup at first sight.
TEST_F(BackupManagementViewTest, ARowShowsWhatTheFilesEndsTellAndPressingItReadsTheWholeFile)
{
    std::vector<TimeBlock> blocks;
    for (int n = 1; n <= 400; ++n)
        blocks.push_back(block(n, 480 + n % 50, 490 + n % 50));
    const Date created = at(today, 9, 15);
    const QByteArray valid = BackupService::encode(backupOf(blocks, created));
    QByteArray damaged = valid;
    // Overwrites 32 bytes in the middle with zeros and keeps the length, so both ends of the file
    // are the same as in the intact one. The label can still be read, and only reading the whole
    // file finds the damage.
    damaged.replace(damaged.size() / 2, 32, QByteArray(32, '\0'));
    BackupDocument newer = backupOf(blocks, created);
    newer.buildNumber = QStringLiteral("999999");
    const struct {
        const char* name;
        QByteArray bytes;
        bool labelled;
        QString error;
    } cases[] = {
        {"Tag-2026-03-04", valid, true, QString()},
        {"Tag-2026-03-03", damaged, true, BackupError::invalid().description()},
        {"Tag-2026-03-02", valid.left(valid.size() - 2), false, BackupError::invalid().description()},
        {"Tag-2026-03-01", json::pretty(newer.toJson()), false,
         BackupError::newerBuild(QStringLiteral("999999"), AppInfo::buildNumber()).description()},
    };
    for (const auto& c : cases)
        write(QString::fromLatin1(c.name) + QStringLiteral(".kavelworklog"), c.bytes);
    open(SettingsPane::data);
    waitForLabels();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".kavelworklog");
        const QString path = QDir(backupFolder()).filePath(name);
        auto* row = find<BackupRow>(QStringLiteral("backupRow-") + name);
        ASSERT_NE(row, nullptr);
        const QString label = c.labelled ? QString(BackupTexts::created(created) + QStringLiteral(" \u00b7 ") +
                                                   l10n(u"Tagesstand"))
                                         : QString(l10n(u"Nicht lesbare Sicherung · ") + name);
        EXPECT_EQ(row->text(), label);
        QTest::mouseClick(row, Qt::LeftButton);
        // Pressing a row has one of two results: the review opens and no error is shown, or an
        // error is shown and no review opens.
        EXPECT_EQ(pane().restoreView() != nullptr, c.error.isEmpty());
        EXPECT_EQ(noteText(QStringLiteral("backupError")), c.error);
        if (pane().restoreView())
            pane().restoreView()->reject();
        settle();
    }
}

TEST_F(BackupManagementViewTest, AClosedReviewLetsGoOfTheBackupsDaysAtOnce)
{
    open(SettingsPane::data);
    const QString path = write(QStringLiteral("Tag-2026-03-03.kavelworklog"),
                               backupOf({block(1, 540, 600), block(2, 600, 660)}, at(today, 8)));
    pane().openBackup(path);
    // The guarded pointer turns null when the dialog is destroyed, which lets the test tell a
    // closed dialog from a deleted one.
    const QPointer<BackupRestoreView> review = pane().restoreView();
    ASSERT_TRUE(review);
    ASSERT_FALSE(review->preview().document.snapshot.days.empty());
    review->reject();
    // Still there until the event loop deletes it: the counts it shows stay, the days are gone.
    ASSERT_TRUE(review);
    // A log can be large, so closing must drop the days itself and not leave them until the
    // deferred deletion.
    EXPECT_TRUE(review->preview().document.snapshot.days.empty());
    EXPECT_EQ(review->preview().entryCount, 2);
    settle();
    EXPECT_FALSE(review);
}

// Exports three times: into a chosen file, into a cancelled panel, and with data that the backup
// check refuses. The number of save panels tells them apart, as it rises to two and stays there.
TEST_F(BackupManagementViewTest, AnExportReadsBackAsTheCurrentDataUnderTheDefaultName)
{
    store->setDays(backupOf({block(1, 540, 600), block(2, 600, 660)}, fixture.clock).snapshot.days);
    open(SettingsPane::data);
    // The chosen name differs from the suggested one and has a space in it, so the success note
    // must show the user's choice and not the default.
    const QString target = folder.filePath(QStringLiteral("Chosen name.kavelworklog"));
    files.saveAnswer = target;
    click(QStringLiteral("backupExport"));
    ASSERT_EQ(files.savePanels.size(), 1u);
    EXPECT_EQ(files.savePanels[0].first, QStringLiteral("KavelWorklog-Backup-2026-03-04.kavelworklog"));
    EXPECT_EQ(files.savePanels[0].second, QStringLiteral("application/octet-stream"));
    const BackupDocument written = BackupService::read(target);
    EXPECT_EQ(written.snapshot, storeSaving(*store).snapshot());
    // The creation time is the fixture's clock and not the machine's, and the suggested file name
    // takes its day from there too.
    EXPECT_EQ(written.created, fixture.clock);
    EXPECT_EQ(noteText(QStringLiteral("backupSuccess")), l10n(u"Sicherung gespeichert: ") +
                                                            QStringLiteral("Chosen name.kavelworklog"));

    // A cancelled panel clears the notes and lists the folder again.
    write(QStringLiteral("Tag-2026-03-04.kavelworklog"), written);
    files.saveAnswer.reset();
    click(QStringLiteral("backupExport"));
    EXPECT_EQ(noteText(QStringLiteral("backupSuccess")), QString());
    EXPECT_EQ(noteText(QStringLiteral("backupError")), QString());
    EXPECT_EQ(rowsOf(QStringLiteral("daily")), QStringList{QStringLiteral("Tag-2026-03-04.kavelworklog")});

    // Data that would not pass as a backup are refused before any panel opens.
    ReminderSettings reminders = storeReminders(*store).reminderSettings();
    // The store takes an interval of 7, but the check of a backup does not, as the error below
    // shows. An export of it would be a file the program could not restore.
    reminders.interval = 7;
    storeReminders(*store).setReminderSettings(reminders);
    settle();
    click(QStringLiteral("backupExport"));
    // Still two panels, the first export's and the cancelled one's: the third click opened none.
    EXPECT_EQ(files.savePanels.size(), 2u);
    EXPECT_EQ(noteText(QStringLiteral("backupError")), BackupError::invalid().description());
    // The summary counts the days and entries without checking the data as a backup: it stays.
    EXPECT_EQ(noteText(QStringLiteral("backupCurrentCounts")),
              l10n(u"1 Tag") + QStringLiteral(" \u00b7 ") + l10n(u"%@ Einträge", {QStringLiteral("2")}));
}

TEST_F(BackupManagementViewTest, ARestoreFromTheListReplacesTheDataOnlyAfterASafetyCopyOfThem)
{
    // This store writes a real file, unlike the one the other tests use, so the test can read back
    // from the disk what the restore left there.
    store = makeStore(true);
    store->setDays(backupOf({block(1, 540, 600)}, fixture.clock).snapshot.days);
    // Brings the data to the disk before the snapshot is taken, so nothing is waiting to be saved
    // when the restore begins.
    storeSaving(*store).flushPersistence();
    const WorklogSnapshot replaced = storeSaving(*store).snapshot();
    // The backup's entries lie on the day before today and the store's on today. After the restore
    // today must be empty, which shows that the data were replaced and not merged.
    const BackupDocument backupDocument =
        backupOf({block(7, 420, 480), block(8, 480, 510)}, at(today.addDays(-1), 18), today.addDays(-1));
    const QString path = write(QStringLiteral("Zeitplan-2026-03-03-Abend.kavelworklog"), backupDocument);
    open(SettingsPane::data);
    EXPECT_EQ(noteText(QStringLiteral("backupCurrentCounts")), l10n(u"1 Tag") + QStringLiteral(" \u00b7 ") + l10n(u"1 Eintrag"));
    auto* row = find<BackupRow>(QStringLiteral("backupRow-Zeitplan-2026-03-03-Abend.kavelworklog"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    settle();
    BackupRestoreView* dialog = pane().restoreView();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // The open review already holds the store's data operation. It has to be given up again when
    // the dialog closes, whether by a restore or by a cancel.
    EXPECT_TRUE(storeDataOperations(*store).dataOperationActive());
    auto* confirm = dialog->findChild<QAbstractButton*>(QStringLiteral("restoreConfirm"));
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm, Qt::LeftButton);
    settle();

    EXPECT_EQ(pane().restoreView(), nullptr);
    EXPECT_FALSE(storeDataOperations(*store).dataOperationActive());
    EXPECT_EQ(storeDayQueries(*store).blocks(at(today.addDays(-1), 12)).size(), 2u);
    EXPECT_TRUE(storeDayQueries(*store).blocks(fixture.clock).empty());
    EXPECT_EQ(noteText(QStringLiteral("backupSuccess")), l10n(u"Die Sicherung wurde wiederhergestellt."));
    EXPECT_EQ(noteText(QStringLiteral("backupCurrentCounts")), l10n(u"1 Tag") + QStringLiteral(" \u00b7 ") +
                                                                   l10n(u"%@ Einträge", {QStringLiteral("2")}));
    EXPECT_EQ(noteText(QStringLiteral("backupError")), QString());
    // The copy taken before holds the replaced data, and the safety list shows it.
    const QStringList safety = rowsOf(QStringLiteral("safety"));
    ASSERT_EQ(safety.size(), 1);
    EXPECT_EQ(BackupService::read(QDir(backupFolder()).filePath(safety[0])).snapshot.days, replaced.days);
    // What the store file now holds is the backup's.
    DatabaseWorklogPersistence reread(QStringLiteral("KavelWorklog"), false, storePath());
    ASSERT_TRUE(reread.load().has_value());
    EXPECT_EQ(reread.load()->days.size(), 1u);
    EXPECT_EQ(reread.load()->days.begin()->first, dayKey(today.addDays(-1)));
}

// A backup kept as a copy of the store stands in the list of its kind, and what quitting kept
// in a list of its own; the copy restores like a backup file, and as it names no calendar, the
// one chosen stays.
TEST_F(BackupManagementViewTest, CopiesOfTheStoreAndWhatQuittingKeptAreListedAndRestore)
{
    store = makeStore(true);
    store->setDays(backupOf({block(1, 540, 600)}, fixture.clock).snapshot.days);
    storeSaving(*store).flushPersistence();
    // The choice is made before the restore, so the last check can tell whether restoring changed
    // it.
    fixture.calendarService->selectCalendar(QStringLiteral("arbeit"), true);
    const BackupDocument copied =
        backupOf({block(7, 420, 480), block(8, 480, 510)}, at(today.addDays(-1), 18), today.addDays(-1));
    {
        // A separate store file outside the backup folder supplies the copy. Its scope ends before
        // the pane opens, so the pane finds a finished copy that no other object has in use.
        DatabaseWorklogPersistence other(QStringLiteral("KavelWorklog"), false, folder.filePath(QStringLiteral("o.store")));
        other.save(copied.snapshot);
        // The copy is written directly and not through the helper above, so the folder has to be
        // made here.
        ASSERT_TRUE(QDir().mkpath(backupFolder()));
        other.storeCopy()->write(QDir(backupFolder()).filePath(QStringLiteral("Tag-2026-03-03.store")));
    }
    const QString copyPath = QDir(backupFolder()).filePath(QStringLiteral("Tag-2026-03-03.store"));
    const QString exitName = QStringLiteral("KavelWorklog-Session-Backup-2026-03-03-181500.kavelworklog");
    write(exitName, backupOf({block(9, 600, 660)}, at(today.addDays(-1), 18, 15)));
    open(SettingsPane::data);
    EXPECT_EQ(rowsOf(QStringLiteral("daily")), QStringList{QStringLiteral("Tag-2026-03-03.store")});
    EXPECT_EQ(rowsOf(QStringLiteral("exit")), QStringList{exitName});
    EXPECT_TRUE(showing(QStringLiteral("exitBackups")));
    waitForLabels();
    const QString dot = QStringLiteral(" \u00b7 ");
    // A copy of the store gets its time from the service, and the test cannot know it beforehand,
    // so the expected label is built from a full reading of the same file.
    EXPECT_EQ(pane().label(copyPath), BackupTexts::created(BackupService::read(copyPath).created) + dot + l10n(u"Tagesstand"));
    EXPECT_EQ(pane().label(QDir(backupFolder()).filePath(exitName)),
              BackupTexts::created(at(today.addDays(-1), 18, 15)) + dot + l10n(u"Sicherung beim Beenden"));

    QTest::mouseClick(find<BackupRow>(QStringLiteral("backupRow-Tag-2026-03-03.store")), Qt::LeftButton);
    settle();
    BackupRestoreView* dialog = pane().restoreView();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->preview().entryCount, 2);
    QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("restoreConfirm")), Qt::LeftButton);
    settle();
    EXPECT_EQ(noteText(QStringLiteral("backupSuccess")), l10n(u"Die Sicherung wurde wiederhergestellt."));
    EXPECT_TRUE(store->days() == copied.snapshot.days);
    EXPECT_EQ(fixture.calendarService->selectedCalendarIdentifier(), QStringLiteral("arbeit"));
}

TEST_F(BackupManagementViewTest, AFailingSafetyCopyLeavesTheStoreFileAsItWasAndTheErrorInTheOpenDialog)
{
    store = makeStore(true);
    store->setDays(backupOf({block(1, 540, 600)}, fixture.clock).snapshot.days);
    storeSaving(*store).flushPersistence();
    const WorklogSnapshot kept = storeSaving(*store).snapshot();
    // A file where the backup folder should be: no copy can be written there (also as root).
    QFile blocker(backupFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The backup to restore lies outside the blocked folder, and is written by hand because the
    // helper would try to make that folder.
    const QString chosen = folder.filePath(QStringLiteral("elsewhere.kavelworklog"));
    {
        QFile file(chosen);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(BackupService::encode(backupOf({block(7, 420, 480)}, at(today, 7), today.addDays(-1))));
    }
    // Reads the store file together with its write-ahead log, because SQLite puts new commits into
    // the log first and the main file alone could look unchanged after a write. A file that is not
    // there adds nothing.
    const auto bytes = [this] {
        QByteArray all;
        for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
            QFile file(storePath() + suffix);
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll();
        }
        return all;
    };
    const QByteArray before = bytes();
    // Two failed readings would also be equal, so the comparison at the end means something only
    // if there were bytes to begin with.
    ASSERT_FALSE(before.isEmpty());

    open(SettingsPane::data);
    files.openAnswer = chosen;
    click(QStringLiteral("backupRestore"));
    BackupRestoreView* dialog = pane().restoreView();
    ASSERT_NE(dialog, nullptr);
    auto* confirm = dialog->findChild<QAbstractButton*>(QStringLiteral("restoreConfirm"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    settle();
    // It must be the same dialog, still open and still holding the data operation, so the user can
    // read the error and choose to cancel.
    ASSERT_EQ(pane().restoreView(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(dialog->error().has_value());
    auto* error = dialog->findChild<QLabel*>(QStringLiteral("restoreError"));
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisibleTo(dialog));
    EXPECT_EQ(error->text(), *dialog->error());
    EXPECT_FALSE(error->text().isEmpty());
    EXPECT_TRUE(storeDataOperations(*store).dataOperationActive());
    EXPECT_EQ(storeSaving(*store).snapshot(), kept);
    // Whatever the store schedules after the refusal, it writes the same data.
    fixture.scheduler.advance(std::chrono::seconds(1));
    storeSaving(*store).flushPersistence();
    EXPECT_EQ(bytes(), before);

    // Escape must end the data operation as well, or the store would stay held after a failed
    // restore.
    QTest::keyClick(dialog, Qt::Key_Escape);
    settle();
    EXPECT_EQ(pane().restoreView(), nullptr);
    EXPECT_FALSE(storeDataOperations(*store).dataOperationActive());
}

TEST_F(BackupManagementViewTest, TheBackupTimesShowTheStoredMinutesAndWriteOnlyWhatTheUserPicks)
{
    // Both values lie outside the minutes of a day, 0 to 1439. The fields show the nearest time,
    // 00:00 for -5 and 23:59 for 2000.
    defaults.setInteger(WorklogStoreBackups::automaticBackupMorningKey, -5);
    defaults.setInteger(WorklogStoreBackups::automaticBackupEveningKey, 2000);
    open(SettingsPane::data);
    auto* morning = find<MinuteTimeField>(QStringLiteral("automaticBackupMorning"));
    auto* evening = find<MinuteTimeField>(QStringLiteral("automaticBackupEvening"));
    ASSERT_NE(morning, nullptr);
    ASSERT_NE(evening, nullptr);
    EXPECT_FALSE(showing(QStringLiteral("automaticBackupMorning")));
    clickIndicator(find<QCheckBox>(QStringLiteral("automaticBackupEnabled")));
    EXPECT_EQ(defaults.boolValue(WorklogStoreBackups::automaticBackupEnabledKey), true);
    EXPECT_TRUE(showing(QStringLiteral("automaticBackupMorning")));
    EXPECT_EQ(morning->time(), QTime(0, 0));
    EXPECT_EQ(evening->time(), QTime(23, 59));
    // Showing a corrected time must not store it: neither opening the pane nor switching the
    // backups on writes the two times.
    EXPECT_EQ(defaults.integerValue(WorklogStoreBackups::automaticBackupMorningKey), -5);
    EXPECT_EQ(defaults.integerValue(WorklogStoreBackups::automaticBackupEveningKey), 2000);
    morning->setFocus();
    morning->setTime(QTime(7, 45));
    // 7 * 60 + 45 = 465 minutes after midnight.
    EXPECT_EQ(defaults.integerValue(WorklogStoreBackups::automaticBackupMorningKey), 465);
    clickIndicator(find<QCheckBox>(QStringLiteral("automaticBackupEnabled")));
    EXPECT_EQ(defaults.boolValue(WorklogStoreBackups::automaticBackupEnabledKey), false);
    EXPECT_FALSE(showing(QStringLiteral("automaticBackupMorning")));
}

TEST_F(BackupManagementViewTest, ABackupTimeIsTheSameOnADayWhoseClocksSkipAnHour)
{
    // 02:30 does not exist on this day in Berlin; the stored time is no time of a day.
    const test::ScopedSystemZone berlin("Europe/Berlin");
    // One hour before the clocks in Berlin jump from 02:00 to 03:00 on this day.
    fixture.clock = at(QDate(2026, 3, 29), 1, 0);
    defaults.setBool(WorklogStoreBackups::automaticBackupEnabledKey, true);
    // 150 minutes are 2 * 60 + 30, a time inside the skipped hour. Going through a date and time
    // of this day would move it to another hour.
    defaults.setInteger(WorklogStoreBackups::automaticBackupMorningKey, 150);
    open(SettingsPane::data);
    auto* morning = find<MinuteTimeField>(QStringLiteral("automaticBackupMorning"));
    ASSERT_NE(morning, nullptr);
    EXPECT_EQ(morning->text(), QStringLiteral("02:30"));
    EXPECT_EQ(defaults.integerValue(WorklogStoreBackups::automaticBackupMorningKey), 150);
}

TEST_F(BackupManagementViewTest, WithoutABackupServiceTheListsAreEmptyAndTheFolderCannotBeShown)
{
    // The view holds a reference to the store, so it has to go before the store is replaced.
    view.reset();
    store = std::make_unique<WorklogStore>(at(today, 10), Calendar(test::berlin), fixture.calendarService,
                                           fixture.persistence, WorklogInitialContent::empty, false, true, nullptr,
                                           &fixture.defaults, fixture.environment());
    open(SettingsPane::data);
    EXPECT_TRUE(pane().backups().isEmpty());
    EXPECT_EQ(noteText(QStringLiteral("noDailyBackup")), l10n(u"Noch keine automatische Sicherung vorhanden."));
    EXPECT_FALSE(find(QStringLiteral("showBackupFolder"))->isEnabled());
    EXPECT_TRUE(view->findChildren<BackupRow*>().isEmpty());
    // Export still works.
    files.saveAnswer = folder.filePath(QStringLiteral("out.kavelworklog"));
    // An export writes to the path the user chose, so it does not need the backup service this
    // store lacks.
    click(QStringLiteral("backupExport"));
    EXPECT_TRUE(QFileInfo::exists(*files.saveAnswer));
}

TEST_F(BackupManagementViewTest, TheFolderButtonMakesTheFolderAndTheWarningsFollowTheStore)
{
    open(SettingsPane::data);
    // Opening the pane only looks at the folder and does not make it; the button does that before
    // it hands the path on.
    EXPECT_FALSE(QFileInfo::exists(backupFolder()));
    click(QStringLiteral("showBackupFolder"));
    EXPECT_TRUE(QFileInfo(backupFolder()).isDir());
    EXPECT_EQ(openedFolders, std::vector<QString>{backupFolder()});

    EXPECT_FALSE(showing(QStringLiteral("retryPersistence")));
    // Makes the fixture's persistence refuse to save. The changed core hours give the store
    // something to write, and the flush makes it try at once.
    fixture.persistence->saveFailure = QStringLiteral("disk full");
    storeSchedules(*store).setCoreHours(540, 1020, fixture.clock);
    storeSaving(*store).flushPersistence();
    settle();
    ASSERT_TRUE(storeBanners(*store).persistenceErrorMessage().has_value());
    EXPECT_TRUE(showing(QStringLiteral("retryPersistence")));
    // With the cause gone, a successful retry must clear the store's message, and the button goes
    // with it.
    fixture.persistence->saveFailure.reset();
    click(QStringLiteral("retryPersistence"));
    EXPECT_FALSE(storeBanners(*store).persistenceErrorMessage().has_value());
    EXPECT_FALSE(showing(QStringLiteral("retryPersistence")));
}

TEST_F(BackupManagementViewTest, AScheduledBackupOfTheStoreAppearsInTheListAtOnce)
{
    open(SettingsPane::data);
    storeSchedules(*store).setCoreHours(540, 1020, fixture.clock);
    storeSaving(*store).flushPersistence();
    defaults.setBool(WorklogStoreBackups::automaticBackupEnabledKey, true);
    // The time is handed in, and nine o'clock gives the morning backup. The test does not ask the
    // pane to load its list, so the row shows that the pane follows the store by itself.
    storeBackups(*store).runScheduledBackup(at(today, 9), defaults);
    settle();
    EXPECT_EQ(rowsOf(QStringLiteral("scheduled")), QStringList{QStringLiteral("Zeitplan-2026-03-04-Morgen.kavelworklog")});
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
