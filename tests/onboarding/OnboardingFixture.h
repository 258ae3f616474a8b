/*
 * Runs the onboarding window against a main store that saves to a real file, with time, calendar
 * access and save failures in the test's hands. SetUp builds the appearance and then the store; a
 * test adjusts the calendar data or the clock and calls open(), which puts a new view over the
 * current store. From there it clicks and types by object name, and those helpers let the event
 * queue settle before the test looks at the result. The view works on the store by reference, so
 * it is dropped before the store.
 */
#pragma once

// The onboarding window over a real main store: a store file and a backup folder on a temporary
// folder, Berlin, 10:00 on a Wednesday, a hand-driven save debounce, in-memory defaults with the
// introduction on them, an appearance of the test's own and a calendar store of the test's own.
#include "onboarding/OnboardingFlow.h"
#include "onboarding/OnboardingView.h"

#include "calendar/model/CalendarService.h"
#include "main-window/ContentView.h"
#include "calendar/model/CalendarTestDoubles.h"
#include "onboarding/model/OnboardingState.h"
#include "persistence/BackupService.h"
#include "persistence/DatabaseWorklogPersistence.h"
#include "store/StoreTestSupport.h"
#include "store/WorklogStoreIntroduction.h"
#include "support/Pictures.h"
#include "support/TestSupport.h"
#include "ui/appearance/AppAppearance.h"
#include "ui/support/AppearanceFakes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace kavel::test {

// The store file, whose saves the test can make fail.
class SwitchablePersistence final : public WorklogPersistence {
public:
    explicit SwitchablePersistence(const QString& path)
        : m_file(std::make_unique<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), false, path))
    {
    }
    std::optional<WorklogSnapshot> load() override { return m_file->load(); }
    // The failure is thrown before the file is touched, so the file keeps what the last successful
    // save wrote; loading is not affected.
    void save(const WorklogSnapshot& snapshot) override
    {
        if (failing)
            throw PersistenceFailure::unavailable(QStringLiteral("disk full"));
        m_file->save(snapshot);
    }
    bool failing = false;

private:
    std::unique_ptr<DatabaseWorklogPersistence> m_file;
};

class OnboardingFixture : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the folder is removed only after the members that work
    // on files in it are gone. The defaults and timers likewise stand before the appearance, which
    // holds pointers to them.
    QTemporaryDir folder;
    StoreFixture fixture;
    MemoryDefaults defaults;
    FakeTimers appearanceTimers;
    FakeTimers contentTimers;
    ManualScheduler countdowns;
    std::unique_ptr<AppAppearance> appearance;
    // The data behind the fake event stores the main store makes: a test changes access or
    // calendars here and the store sees it, also after makeStore() has built a new one.
    std::shared_ptr<CalendarStoreData> calendars = std::make_shared<CalendarStoreData>();
    std::shared_ptr<SwitchablePersistence> persistence;
    std::shared_ptr<BackupService> backup;
    std::unique_ptr<WorklogStore> store;
    std::shared_ptr<WorklogStore> sessionStore;
    QString sessionTitle;
    std::unique_ptr<OnboardingView> view;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        AppAppearancePlatform platform;
        platform.timers = &appearanceTimers;
        platform.wallClock = [this] { return fixture.clock; };
        appearance = std::make_unique<AppAppearance>(&defaults, [this] { return fixture.clock; },
                                                     [] { return Calendar(berlin); }, [] { return false; }, false,
                                                     platform);
        calendars->access = CalendarAccessState::notDetermined;
        makeStore();
    }
    void TearDown() override
    {
        view.reset();
        store.reset();
    }

    QString storePath() const { return folder.filePath(QStringLiteral("KavelWorklog-06.store")); }
    QString backupFolder() const { return folder.filePath(QStringLiteral("KavelWorklog-Sicherungen")); }

    // The main store as the application makes it: on the store file, with calendar integration
    // over the test's calendar store, and the introduction on the defaults.
    void makeStore()
    {
        view.reset();
        store.reset();
        persistence = std::make_shared<SwitchablePersistence>(storePath());
        backup = std::make_shared<BackupService>(backupFolder());
        WorklogStoreEnvironment environment = fixture.environment();
        environment.makeSystemEventStore = [data = calendars] { return std::make_shared<FakeCalendarEventStore>(data); };
        environment.standardDefaults = &defaults;
        store = std::make_unique<WorklogStore>(at(today, 10), Calendar(berlin), nullptr, persistence,
                                               WorklogInitialContent::empty, false, true, backup, &defaults,
                                               environment);
        storeIntroduction(*store).setIntroduction(std::make_shared<OnboardingState>(&defaults));
    }

    // The dictation's shortcut for the focused field; empty: no dictation.
    std::function<QString()> dictationShortcut;

    OnboardingState& introduction() const { return *storeIntroduction(*store).introduction(); }
    // Null while no practice exists. The pointer owns nothing, so ask again after setPractice() or
    // a restart and do not keep the old one.
    WorklogStore* practice() const { return introduction().practice().get(); }

    OnboardingViewServices services()
    {
        OnboardingViewServices s;
        s.appearance = appearance.get();
        s.windowSession = [this](const std::shared_ptr<WorklogStore>& practiceStore, const QString& title) {
            sessionStore = practiceStore;
            sessionTitle = title;
        };
        s.meetingPreview.now = [this] { return fixture.clock; };
        s.meetingPreview.currentCalendar = [] { return Calendar(berlin); };
        s.settings.now = [this] { return fixture.clock; };
        s.settings.delayedCalls = countdowns.scheduler();
        // Copied when the view is opened, so a test has to set dictationShortcut before open();
        // later changes reach the view only through what the function itself reads.
        s.dictation.shortcutText = dictationShortcut;
        // The activity station's ordinary content, as the application builds it.
        s.practiceContent = [this](WorklogStore& practiceStore, QWidget* parent) -> QWidget* {
            ContentViewServices content;
            content.windowTitle = QStringLiteral("KavelWorklog \u00B7 Practice");
            content.registersWindow = false;
            content.now = [this] { return fixture.clock; };
            content.timers = &contentTimers;
            content.delayedCalls = countdowns.scheduler();
            content.currentCalendar = [] { return Calendar(berlin); };
            content.reduceMotion = [] { return true; };
            return new ContentView(practiceStore, content, parent);
        };
        return s;
    }

    OnboardingView& open(QSize size = QSize(1280, 860))
    {
        introduction().show();
        // When a view is already open, the new one is built before the assignment destroys the
        // old, so both exist for a moment over the same store.
        view = std::make_unique<OnboardingView>(*store, services());
        view->resize(size);
        view->show();
        // Qt gives keyboard focus only to a widget in the active window, and the tests go through
        // much of the tour by keyboard.
        QApplication::setActiveWindow(view.get());
        settle();
        return *view;
    }

    OnboardingFlow& flow() const { return view->flow(); }

    static void settle()
    {
        // A plain processEvents() can leave deferred deletions waiting, so they are sent by name.
        // Handling one round may post new events or deletions, which the following rounds pick up.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    // Polls for a condition that another thread brings about, for at most five seconds.
    template <typename Condition>
    static bool eventually(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // Null without a view, for an unknown name and for a widget of another class: find<QLineEdit>
    // with a label's name gives null.
    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        return view ? view->findChild<T*>(name) : nullptr;
    }

    bool showing(const QString& name) const
    {
        // Visibility is taken relative to the view: a hidden parent makes this false, while being
        // scrolled out of sight does not.
        QWidget* widget = find(name);
        return widget && widget->isVisibleTo(view.get());
    }

    void click(const QString& name)
    {
        auto* widget = find(name);
        // A fatal assertion in a helper returns from the helper only, so the test itself goes on
        // after a failed click.
        ASSERT_NE(widget, nullptr) << name.toStdString();
        ASSERT_TRUE(widget->isVisibleTo(view.get())) << name.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
        settle();
    }

    // The typed text replaces the field's and Return submits it, as the user does.
    void typeInto(const QString& name, const QString& text)
    {
        auto* field = find<QLineEdit>(name);
        ASSERT_NE(field, nullptr) << name.toStdString();
        field->setFocus();
        field->selectAll();
        // Typing an empty string sends no keys and would leave the selected text standing, so an
        // empty value is entered by deleting the selection.
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
        // No Return is sent here; a test that wants the field submitted presses it afterwards or
        // clicks Next.
        settle();
    }

    // The bytes of every file below the folder, by relative path.
    std::map<QString, QByteArray> filesBelow(const QString& path) const
    {
        std::map<QString, QByteArray> files;
        QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QFile f(file);
            // The map holds a SHA-256 hash per file, enough to tell whether content changed. A
            // file that cannot be opened gets no entry and so shows up as a missing path when two
            // maps are compared.
            if (f.open(QIODevice::ReadOnly))
                files[QDir(path).relativeFilePath(file)] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        }
        return files;
    }
};

} // namespace kavel::test
