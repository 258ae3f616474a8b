#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QStackedWidget;

namespace kavel {

class DistributionAccess;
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
    std::function<void()> checkForUpdates;
    // The day's panel of the tray icon; the only way to it where no tray shows.
    std::function<void()> openDayOverview;
};

// The window "main": the application's store in its content, the menus and their shortcuts.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("KavelWorklog");

    MainWindow(std::shared_ptr<WorklogStore> store, QWidget* content, MainWindowCommands commands,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    WindowSession* session() const { return m_session; }

    // While `access` presents the privacy notice, a notice made new for each showing stands in
    // place of the content (and of an onboarding in it).
    void showNoticeWhilePresented(DistributionAccess& access, std::function<QWidget*(QWidget* parent)> makeNotice);

private:
    void buildMenus();
    void retranslate();
    void updateEnabled();
    void updateNotice();

    std::shared_ptr<WorklogStore> m_store;
    MainWindowCommands m_commands;
    WindowSession* m_session = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_notice = nullptr;
    DistributionAccess* m_access = nullptr;
    std::function<QWidget*(QWidget* parent)> m_makeNotice;
    struct Actions;
    std::unique_ptr<Actions> m_actions;
};

} // namespace kavel
