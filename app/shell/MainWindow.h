#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QStackedWidget;

namespace kavel {

class CompanionController;
class DictationController;
class DistributionAccess;
class UpdateCheck;
class WorklogStore;
class WindowSession;

// What the main window's commands act on; each is set by the application.
struct MainWindowCommands {
    std::function<void()> quit;
    std::function<void()> openGeneratedDemo;
    std::function<void()> openDemoDay;
    std::function<void()> guidedOnboarding;
    std::function<void()> openSettings;
    std::function<void()> openAbout;
    std::function<void()> openRoadmap;
    // The Help menu's update check, offered while one can start; none in a build that checks for
    // no updates.
    UpdateCheck* updates = nullptr;
    // The day's panel of the tray icon; the only way to it where no tray shows.
    std::function<void()> openDayOverview;
    // The Edit menu's dictation item follows it; without one there is no such item.
    DictationController* dictation = nullptr;
    // The File menu's companion items follow it while it is switched on; otherwise there are none.
    CompanionController* companion = nullptr;
};

// Builds a page of the main window into `parent`.
using MainWindowPage = std::function<QWidget*(QWidget* parent)>;

// The window "main": the application's store in its content, the menus and their shortcuts.
// While the store's guided introduction is presented the window shows the introduction in
// place of the content, and a fresh content once it closes; the two never live side by side.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("KavelWorklog");

    // `makeOnboarding` empty: the content shows whatever the store presents.
    MainWindow(std::shared_ptr<WorklogStore> store, MainWindowPage makeContent, MainWindowPage makeOnboarding,
               MainWindowCommands commands, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The session of the store the window works on: the practice's during a practice.
    WindowSession* session() const { return m_practiceSession ? m_practiceSession : m_session; }
    // The content or the introduction, whichever the window shows.
    QWidget* page() const { return m_content; }
    // Ties the window to a practice store (null: to the window's own store again) under `title`.
    void useSession(const std::shared_ptr<WorklogStore>& practice, const QString& title);

    // While `access` presents the privacy notice, a notice made new for each showing stands in
    // place of the content (and of an onboarding in it).
    void showNoticeWhilePresented(DistributionAccess& access, std::function<QWidget*(QWidget* parent)> makeNotice);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void retranslate();
    void updateEnabled();
    void updateDictation();
    void updateCompanion();
    void updateNotice();
    void updatePage();

    std::shared_ptr<WorklogStore> m_store;
    MainWindowCommands m_commands;
    WindowSession* m_session = nullptr;
    WindowSession* m_practiceSession = nullptr;
    MainWindowPage m_makeContent;
    MainWindowPage m_makeOnboarding;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_content = nullptr;
    bool m_showsOnboarding = false;
    QWidget* m_notice = nullptr;
    DistributionAccess* m_access = nullptr;
    std::function<QWidget*(QWidget* parent)> m_makeNotice;
    struct Actions;
    std::unique_ptr<Actions> m_actions;
};

} // namespace kavel
