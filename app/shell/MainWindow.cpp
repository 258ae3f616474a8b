#include "shell/MainWindow.h"

#include "companion/controller/CompanionController.h"
#include "dictation/DictationController.h"
#include "distribution/DistributionAccess.h"
#include "distribution/UpdateCheck.h"
#include "foundation/l10n/AppLocalization.h"
#include "main-window/SectionContent.h"
#include "onboarding/model/OnboardingState.h"
#include "shell/WindowRegistry.h"
#include "shell/WindowSession.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreBulkEntry.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreSheets.h"
#include "ui/controls/ButtonText.h"
#include "ui/window/ScreenFit.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSignalBlocker>
#include <QStackedWidget>

namespace kavel {

struct MainWindow::Actions {
    QMenu* file = nullptr;
    QMenu* edit = nullptr;
    QMenu* demo = nullptr;
    QMenu* help = nullptr;
    QAction* companionDesktop = nullptr;
    QAction* companionOpen = nullptr;
    QAction* dayOverview = nullptr;
    QAction* quit = nullptr;
    QAction* undo = nullptr;
    QAction* redo = nullptr;
    QAction* dictate = nullptr;
    QAction* search = nullptr;
    QAction* settings = nullptr;
    QAction* generatedDemo = nullptr;
    QAction* demoDay = nullptr;
    QAction* onboarding = nullptr;
    QAction* about = nullptr;
    QAction* roadmap = nullptr;
    QAction* updates = nullptr;
};

namespace {
bool onboardingPresented(const WorklogStore& store)
{
    return storeIntroduction(store).introduction() && storeIntroduction(store).introduction()->isPresented();
}

// Whether a key in a window that shows no work log may bring the main window forward to act on
// its store: no modal window waits for an answer and quick capture is not in the way.
bool answersElsewhere(const WorklogStore& store)
{
    return !QApplication::activeModalWidget() && !storeSheets(store).quickCapturePresented();
}
} // namespace

MainWindow::MainWindow(std::shared_ptr<WorklogStore> store, MainWindowPage makeContent, MainWindowPage makeOnboarding,
                       MainWindowCommands commands, QWidget* parent)
    : QMainWindow(parent), m_store(std::move(store)), m_commands(std::move(commands)),
      m_makeContent(std::move(makeContent)), m_makeOnboarding(std::move(makeOnboarding)), m_actions(new Actions)
{
    setObjectName(QStringLiteral("main"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(920, 680);
    // 1440 x 900, or what of it the screen's free area holds; the frame is fitted in as well once
    // the window manager has put it around the window.
    openInsideScreen(*this, QSize(1440, 900), QGuiApplication::primaryScreen());
    m_pages = new QStackedWidget(this);
    setCentralWidget(m_pages);
    buildMenus();
    m_session = new WindowSession(m_store, title);
    m_session->setParent(this);
    m_session->attach(this);
    qApp->installEventFilter(this);
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &MainWindow::retranslate);
    observeStore(*m_store.get(), this, [this](WorklogStoreProperty p) {
        using P = WorklogStoreProperty;
        if (p == P::busy || p == P::dataOperationActive || p == P::isInteracting || p == P::introduction)
            updateEnabled();
        if (p == P::busy || p == P::introduction)
            updatePage();
    });
    if (storeIntroduction(*m_store).introduction())
        connect(storeIntroduction(*m_store).introduction().get(), &OnboardingState::isPresentedChanged, this, [this] {
            updateEnabled();
            updatePage();
        });
    updatePage();
}

MainWindow::~MainWindow()
{
    // The introduction's going away still reaches the session hook.
    delete m_content;
    m_content = nullptr;
}

void MainWindow::updatePage()
{
    const bool onboarding = m_makeOnboarding && onboardingPresented(*m_store);
    if (m_content && onboarding == m_showsOnboarding)
        return;
    m_showsOnboarding = onboarding;
    QWidget* old = m_content;
    m_content = onboarding ? m_makeOnboarding(m_pages) : m_makeContent(m_pages);
    m_pages->addWidget(m_content);
    if (!m_notice)
        m_pages->setCurrentWidget(m_content);
    if (old) {
        // A button of the old page may be what closed or opened the introduction.
        m_pages->removeWidget(old);
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    if (!onboarding)
        useSession(nullptr, title);
}

void MainWindow::useSession(const std::shared_ptr<WorklogStore>& practice, const QString& windowTitle)
{
    if (!practice) {
        delete std::exchange(m_practiceSession, nullptr);
        m_session->attach(this);
        m_session->setTitle(windowTitle);
        return;
    }
    if (m_practiceSession && m_practiceSession->store() == practice) {
        m_practiceSession->setTitle(windowTitle);
        return;
    }
    // One session per window: the window's own leaves while the practice's holds it.
    delete std::exchange(m_practiceSession, nullptr);
    m_session->detach();
    m_practiceSession = new WindowSession(practice, windowTitle);
    m_practiceSession->setParent(this);
    m_practiceSession->attach(this);
}

void MainWindow::showNoticeWhilePresented(DistributionAccess& access, std::function<QWidget*(QWidget* parent)> makeNotice)
{
    m_access = &access;
    m_makeNotice = std::move(makeNotice);
    connect(&access, &DistributionAccess::noticePresentedChanged, this, &MainWindow::updateNotice);
    updateNotice();
}

void MainWindow::updateNotice()
{
    const bool presented = m_access && m_access->noticePresented();
    if (presented && !m_notice) {
        m_notice = m_makeNotice(m_pages);
        m_pages->addWidget(m_notice);
        m_pages->setCurrentWidget(m_notice);
    } else if (!presented && m_notice) {
        m_pages->setCurrentWidget(m_content);
        m_pages->removeWidget(m_notice);
        // The notice's own Continue ends it: it goes once its handler has returned.
        m_notice->hide();
        m_notice->deleteLater();
        m_notice = nullptr;
    }
}

void MainWindow::buildMenus()
{
    Actions& a = *m_actions;
    const auto command = [this](QMenu* menu, const QString& name, const std::function<void()>& action,
                                const QKeySequence& keys = {}) {
        auto* item = menu->addAction(QString());
        item->setObjectName(name);
        item->setShortcut(keys);
        connect(item, &QAction::triggered, this, [action] {
            if (action)
                action();
        });
        return item;
    };
    a.file = menuBar()->addMenu(QString());
    // The companion's two items, only for a companion that can show itself at all.
    if (CompanionController* companion = m_commands.companion; companion && companion->enabled()) {
        a.companionDesktop = command(a.file, QStringLiteral("companionDesktopCommand"), {});
        a.companionDesktop->setCheckable(true);
        connect(a.companionDesktop, &QAction::toggled, companion, &CompanionController::setDesktopEnabled);
        a.companionOpen = command(a.file, QStringLiteral("companionOpenCommand"), [companion] { companion->show(); });
        connect(companion, &CompanionController::changed, this, [this](CompanionController::Property property) {
            if (property == CompanionController::Property::desktopEnabled)
                updateCompanion();
        });
        a.file->addSeparator();
    }
    a.dayOverview = command(a.file, QStringLiteral("dayOverviewCommand"), m_commands.openDayOverview);
    a.file->addSeparator();
    a.quit = command(a.file, QStringLiteral("quitCommand"), m_commands.quit, QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Quitting, searching and a new entry answer their keys in every window of the program.
    a.quit->setShortcutContext(Qt::ApplicationShortcut);
    a.edit = menuBar()->addMenu(QString());
    a.undo = command(a.edit, QStringLiteral("undoCommand"), [] { WindowRegistry::shared().undo(false); },
                     QKeySequence(Qt::CTRL | Qt::Key_Z));
    a.redo = command(a.edit, QStringLiteral("redoCommand"), [] { WindowRegistry::shared().undo(true); },
                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    a.edit->addSeparator();
    if (DictationController* dictation = m_commands.dictation) {
        // The title names the shortcut; the dictation's own key watch answers it.
        a.dictate = command(a.edit, QStringLiteral("dictateCommand"), [dictation] { dictation->start(); });
        connect(dictation, &DictationController::changed, this, &MainWindow::updateDictation);
    }
    a.search = command(a.edit, QStringLiteral("searchCommand"), [this] {
        WindowRegistry& registry = WindowRegistry::shared();
        QWidget* key = registry.keyWindow ? registry.keyWindow() : nullptr;
        if (!key)
            return;
        // A window of its own store searches it; any other (Settings, About) searches this one's.
        std::shared_ptr<WorklogStore> store = registry.focusedStore();
        const bool here = !store;
        if (here)
            store = session()->store();
        if (!store || storeBulkEntry(*store).bulkEntryDraft() || onboardingPresented(*store) ||
            storeDataOperations(*store).dataOperationActive() || (here && !answersElsewhere(*store)))
            return;
        if (here)
            registry.openMain();
        storeSheets(*store).setSearchPresented(true);
    }, QKeySequence(Qt::CTRL | Qt::Key_F));
    a.search->setShortcutContext(Qt::ApplicationShortcut);
    a.edit->addSeparator();
    // Free on this desktop: no text field, no other command and no session key claims it.
    a.settings = command(a.edit, QStringLiteral("settingsCommand"), m_commands.openSettings,
                         QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // "Demo" is the menu's fixed name in every language.
    a.demo = menuBar()->addMenu(QStringLiteral("Demo"));
    a.generatedDemo = command(a.demo, QStringLiteral("generatedDemoCommand"), m_commands.openGeneratedDemo);
    a.demoDay = command(a.demo, QStringLiteral("demoDayCommand"), m_commands.openDemoDay,
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    a.help = menuBar()->addMenu(QString());
    a.onboarding = command(a.help, QStringLiteral("guidedOnboardingCommand"), m_commands.guidedOnboarding);
    a.help->addSeparator();
    a.about = command(a.help, QStringLiteral("aboutCommand"), m_commands.openAbout);
    a.about->setMenuRole(QAction::NoRole);
    a.roadmap = command(a.help, QStringLiteral("roadmapCommand"), m_commands.openRoadmap);
    a.updates = command(a.help, QStringLiteral("checkForUpdatesCommand"),
                        [updates = QPointer<UpdateCheck>(m_commands.updates)] {
                            if (updates)
                                updates->checkForUpdates();
                        });
    if (m_commands.updates)
        connect(m_commands.updates, &UpdateCheck::canCheckForUpdatesChanged, this, &MainWindow::updateEnabled);
    retranslate();
    updateCompanion();
    updateEnabled();
}

void MainWindow::retranslate()
{
    Actions& a = *m_actions;
    a.file->setTitle(buttonText(l10n(u"Ablage")));
    if (a.companionDesktop) {
        a.companionDesktop->setText(buttonText(l10n(u"Kavely auf dem Desktop")));
        a.companionOpen->setText(buttonText(l10n(u"Kavelys Zuhause öffnen")));
    }
    a.dayOverview->setText(buttonText(l10n(u"Tagesübersicht …")));
    a.quit->setText(buttonText(l10n(u"KavelWorklog beenden")));
    a.edit->setTitle(buttonText(l10n(u"Bearbeiten")));
    a.undo->setText(buttonText(l10n(u"Rückgängig")));
    a.redo->setText(buttonText(l10n(u"Wiederholen")));
    a.search->setText(buttonText(l10n(u"Worklog durchsuchen")));
    updateDictation();
    a.settings->setText(buttonText(l10n(u"Einstellungen")));
    a.generatedDemo->setText(buttonText(l10n(u"Demo-Daten für drei Monate")));
    a.demoDay->setText(buttonText(l10n(u"Demo-Tag öffnen")));
    a.help->setTitle(buttonText(l10n(u"Hilfe")));
    a.onboarding->setText(buttonText(l10n(u"Guided onboarding")));
    a.about->setText(buttonText(l10n(u"About KavelWorklog")));
    a.roadmap->setText(buttonText(l10n(u"Roadmap & History …")));
    a.updates->setText(buttonText(l10n(u"Nach Updates suchen …")));
}

void MainWindow::updateDictation()
{
    QAction* item = m_actions->dictate;
    if (!item || !m_commands.dictation)
        return;
    const DictationController& dictation = *m_commands.dictation;
    item->setText(buttonText(l10n(u"Text diktieren") + QStringLiteral(" \u00B7 ")
                           + dictation.shortcut(DictationShortcutTarget::focused).display()));
    item->setEnabled(dictation.canDictate());
}

void MainWindow::updateCompanion()
{
    if (QAction* item = m_actions->companionDesktop) {
        const QSignalBlocker quiet(item);
        item->setChecked(m_commands.companion->desktopEnabled());
    }
}

void MainWindow::updateEnabled()
{
    const WorklogStore& s = *m_store;
    const bool onboarding = onboardingPresented(s);
    if (m_actions->companionDesktop) {
        m_actions->companionDesktop->setEnabled(!onboarding);
        m_actions->companionOpen->setEnabled(!onboarding);
    }
    m_actions->generatedDemo->setEnabled(!storeDataOperations(s).dataOperationActive() &&
                                         !storeActivity(s).isInteracting() && !onboarding);
    m_actions->demoDay->setEnabled(!onboarding);
    m_actions->onboarding->setEnabled(!storeActivity(s).busy() || onboarding);
    // Without a build's update host and key there is nothing to check; while a check runs, none
    // can start.
    m_actions->updates->setEnabled(m_commands.updates && m_commands.updates->canCheckForUpdates());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+N, the timeline's key for a new entry, from a window that shows no work log (Settings,
    // About): this window comes forward with the new entry. A window of a store answers it itself.
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_N || (key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    WindowRegistry& registry = WindowRegistry::shared();
    QWidget* keyWindow = registry.keyWindow ? registry.keyWindow() : nullptr;
    if (!widget || !keyWindow || widget->window() != keyWindow || registry.focusedStore() ||
        !answersElsewhere(*session()->store()))
        return false;
    // A key travels up the parents when ignored; it is taken once, where it was first delivered.
    QWidget* focus = QApplication::focusWidget();
    if ((focus && focus->window() == keyWindow) ? widget != focus : widget != keyWindow)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claimed before any shortcut, so that it arrives here as a key press.
        event->accept();
        return true;
    }
    registry.openMain();
    if (auto* content = findChild<SectionContent*>())
        content->newEntry();
    return true;
}

} // namespace kavel
