#include "shell/DemoWindowController.h"

#include "onboarding/model/DemoDataGenerator.h"
#include "shell/WindowRegistry.h"
#include "shell/WindowSession.h"
#include "store/WorklogStore.h"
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

void fillWithGeneratedDemo(WorklogStore& store, Date now, std::uint64_t seed)
{
    DemoDataset dataset = DemoDataGenerator::generate(now, store.calendar(), seed);
    store.setDays(std::move(dataset.days));
    store.setQuickTemplates(std::move(dataset.templates));
    store.setDemoPeriod(dataset.period);
    store.setDemoReferenceDate(now);
}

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
    delete m_window;
}

void DemoWindowController::show()
{
    if (m_window) {
        raiseWindow(m_window);
        return;
    }
    // The sample store already holds its sample day on the day it was made, today.
    if (m_generatedMonths)
        fillWithGeneratedDemo(*m_store, m_now(), m_seed());
    const QString title = m_generatedMonths ? generatedTitle : sampleTitle;

    auto* window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(m_generatedMonths ? QStringLiteral("generatedDemoWindow") : QStringLiteral("demoWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content(m_store, title));
    window->setMinimumSize(920, 680);
    window->resize(1180, 820);
    auto* session = new WindowSession(m_store, title);
    session->setParent(window);
    session->attach(window);
    m_window = window;
    raiseWindow(window);
}

} // namespace kavel
