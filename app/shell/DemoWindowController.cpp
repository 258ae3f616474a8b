/*
 * Fills a demo store and opens a window over it on the first show, then raises that window on
 * later calls. The data is written before the content is built, so the content starts with the
 * demo entries in place.
 */
#include "shell/DemoWindowController.h"

#include "shell/WindowRegistry.h"
#include "shell/WindowSession.h"
#include "store/WorklogStoreDemo.h"
#include "ui/appearance/TimerScheduler.h"

#include <QRandomGenerator>
#include <QVBoxLayout>

namespace kavel {

namespace {
std::uint64_t systemSeed()
{
    return QRandomGenerator::system()->generate64();
}
} // namespace

// An empty clock or seed function is replaced by the system's, so show can call both without
// checking. Passing fixed functions makes the date and seed repeatable.
DemoWindowController::DemoWindowController(std::shared_ptr<WorklogStore> store, bool generatedMonths,
                                           ContentFactory content, std::function<Date()> now,
                                           std::function<std::uint64_t()> seed)
    : m_store(std::move(store))
    , m_generatedMonths(generatedMonths)
    , m_content(std::move(content))
    , m_now(now ? std::move(now) : std::function<Date()>(systemNow))
    , m_seed(seed ? std::move(seed) : std::function<std::uint64_t()>(systemSeed))
{
}

DemoWindowController::~DemoWindowController()
{
    // The window goes while m_store still holds the store, since members are destroyed after this
    // body.
    delete m_window;
}

void DemoWindowController::show()
{
    if (m_window) {
        raiseWindow(m_window);
        return;
    }
    // The content is prepared once, on the day the window first opens; later shows keep its edits.
    if (m_generatedMonths)
        storeDemo(*m_store).generateDemoData(m_now(), m_seed());
    else
        storeDemo(*m_store).reset(m_now());
    const QString title = m_generatedMonths ? generatedTitle : sampleTitle;

    auto* window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(m_generatedMonths ? QStringLiteral("generatedDemoWindow") : QStringLiteral("demoWindow"));
    // Closing hides the window, so the check at the top of show still finds it and the data is not
    // generated again.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content(m_store, title));
    window->setMinimumSize(920, 680);
    window->resize(1180, 820);
    auto* session = new WindowSession(m_store, title);
    // The session belongs to the window and is deleted with it.
    session->setParent(window);
    session->attach(window);
    m_window = window;
    raiseWindow(window);
}

} // namespace kavel
