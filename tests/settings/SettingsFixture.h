#pragma once

// A Settings view over a store with a real backup service on a temporary folder: Berlin, 10:00 on
// a Wednesday, hand-driven delayed calls, in-memory defaults, file panels answered by a fake, and
// a thread pool of its own for the backup labels, so that a test waits for exactly those.
#include "settings/SettingsPaneRow.h"
#include "settings/SettingsServices.h"
#include "settings/SettingsView.h"
#include "settings/SettingsViewState.h"

#include "persistence/BackupService.h"
#include "persistence/DatabaseWorklogPersistence.h"
#include "store/StoreTestSupport.h"
#include "support/TestSupport.h"
#include "ui/appearance/AppAppearance.h"
#include "ui/export/FileChooser.h"
#include "ui/support/AppearanceFakes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kavel::test {

// The save and open panels: each answers what the test put in, and remembers what it was asked.
class FakeFileChooser final : public FileChooser {
public:
    std::optional<QString> chooseSaveFile(const QString& suggestedName, const QString& contentType) override
    {
        savePanels.push_back({suggestedName, contentType});
        return saveAnswer;
    }
    std::optional<QString> chooseOpenFile(const QString& message, const QStringList& extensions) override
    {
        openPanels.push_back({message, extensions.join(u',')});
        return openAnswer;
    }

    struct Panel {
        QString first;
        QString second;
    };
    std::optional<QString> saveAnswer;
    std::optional<QString> openAnswer;
    std::vector<Panel> savePanels;
    std::vector<Panel> openPanels;
};

// A backup of a log with the blocks on one day, as the store would have saved it.
inline BackupDocument backupOf(std::vector<TimeBlock> blocks, Date created, QDate day = today)
{
    WorklogDays days;
    days[dayKey(day)] = std::move(blocks);
    return BackupDocument::make(StoreFixture::storedForm(std::move(days)), std::nullopt, created);
}

class SettingsFixture : public ::testing::Test {
protected:
    QTemporaryDir folder;
    StoreFixture fixture;
    MemoryDefaults defaults;
    ManualScheduler delayed;
    FakeFileChooser files;
    QThreadPool labelReaders;
    // The panes' appearance: one of the test's own, which applies nothing to the application.
    test::FakeTimers appearanceTimers;
    std::unique_ptr<AppAppearance> appearance;
    std::shared_ptr<WorklogPersistence> persistence;
    std::shared_ptr<BackupService> backup;
    std::unique_ptr<WorklogStore> store;
    // What the view installed with the window registry; run as quitting would.
    std::function<void()> commitHook;
    bool commitHookInstalled = false;
    int recordingsEnded = 0;
    int onboardings = 0;
    std::vector<QString> openedFolders;
    std::unique_ptr<SettingsView> view;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        store = makeStore();
    }
    void makeAppearance()
    {
        AppAppearancePlatform platform;
        platform.timers = &appearanceTimers;
        platform.wallClock = [this] { return fixture.clock; };
        appearance = std::make_unique<AppAppearance>(&defaults, [this] { return fixture.clock; },
                                                     [] { return Calendar(berlin); }, [] { return false; }, false,
                                                     platform);
    }
    // The view goes first: its closing steps still reach what a derived fixture holds.
    void TearDown() override { view.reset(); }

    QString backupFolder() const { return folder.filePath(QStringLiteral("backups")); }
    QString storePath() const { return folder.filePath(QStringLiteral("KavelWorklog-06.store")); }

    // Over a real store file when `database`, else over the fixture's recording persistence.
    std::unique_ptr<WorklogStore> makeStore(bool database = false)
    {
        view.reset();
        store.reset();
        backup = std::make_shared<BackupService>(backupFolder());
        if (database)
            persistence =
                std::make_shared<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), false, storePath());
        else
            persistence = fixture.persistence;
        return std::make_unique<WorklogStore>(at(today, 10), Calendar(berlin), fixture.calendarService, persistence,
                                              WorklogInitialContent::empty, false, true, backup, &fixture.defaults,
                                              fixture.environment());
    }

    SettingsServices services()
    {
        SettingsServices s;
        if (!appearance)
            makeAppearance();
        s.appearance = appearance.get();
        s.defaults = &defaults;
        s.now = [this] { return fixture.clock; };
        s.delayedCalls = delayed.scheduler();
        s.files = &files;
        s.labelReaders = &labelReaders;
        s.openFolder = [this](const QString& path) { openedFolders.push_back(path); };
        s.endShortcutRecording = [this] { ++recordingsEnded; };
        s.guidedOnboarding = [this] { ++onboardings; };
        s.setCommitSettingsEditor = [this](std::function<void()> commit) {
            commitHookInstalled = bool(commit);
            commitHook = std::move(commit);
        };
        return s;
    }

    SettingsView& open(std::optional<SettingsPane> pane = std::nullopt, SettingsServices s = {},
                       bool customServices = false)
    {
        view = std::make_unique<SettingsView>(*store, customServices ? std::move(s) : services());
        view->show();
        view->appear();
        if (pane)
            view->selectPane(*pane);
        settle();
        return *view;
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    // Every backup label read so far has reached the view.
    void waitForLabels()
    {
        labelReaders.waitForDone();
        settle();
    }

    // Shows every pane and each of its tabs in turn, its labels read, and hands each to `visit`.
    template <typename Visit>
    void forEachPaneAndTab(Visit&& visit)
    {
        for (const SettingsPaneRow& row : settingsPanes()) {
            for (int tab = 0; tab < std::max<int>(1, int(row.tabs.size())); ++tab) {
                SCOPED_TRACE(toText(row.pane).toStdString() + " tab " + std::to_string(tab));
                view->selectPane(row.pane);
                if (!row.tabs.empty())
                    click(row.tabs[tab].identifier);
                waitForLabels();
                visit(row);
            }
        }
    }

    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        return view ? view->findChild<T*>(name) : nullptr;
    }

    // Shown on screen: the widget and every parent up to the view are visible.
    bool showing(const QString& name) const
    {
        QWidget* widget = find(name);
        return widget && widget->isVisibleTo(view.get());
    }

    void click(const QString& name)
    {
        QWidget* widget = find(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        ASSERT_TRUE(widget->isVisibleTo(view.get())) << name.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton);
        settle();
    }

    // Clicks a radio button or a check box on its indicator, where a click always lands.
    static void clickIndicator(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        settle();
    }
    // Chooses the entry with that value as the user does (the menu's activation).
    static void pick(QComboBox* menu, qint64 value)
    {
        ASSERT_NE(menu, nullptr);
        const int index = menu->findData(value);
        ASSERT_GE(index, 0) << "no entry " << value;
        menu->setCurrentIndex(index);
        Q_EMIT menu->activated(index);
        settle();
    }
    // The values of the menu's entries, in order.
    static std::vector<qint64> values(const QComboBox* menu)
    {
        std::vector<qint64> out;
        for (int i = 0; menu && i < menu->count(); ++i)
            out.push_back(menu->itemData(i).toLongLong());
        return out;
    }

    // Writes the view's picture into pictures/ beside the test executable.
    void savePicture(QWidget& widget, const QString& name)
    {
        QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        ASSERT_TRUE(widget.grab().toImage().save(dir.filePath(name + QStringLiteral(".png"))));
    }
};

} // namespace kavel::test
