#include "main-window/SectionContent.h"

#include "main-window/OverlayStack.h"
#include "main-window/ReminderBanner.h"
#include "main-window/TimelineContent.h"
#include "main-window/TimelineHeader.h"
#include "onboarding/model/OnboardingState.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreSections.h"

#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <utility>

namespace kavel {

SectionContent::SectionContent(WorklogStore& store, ContentViewState& state, const ContentViewServices& services,
                               std::vector<OverlayRow> rows, TimelineHeader::Hooks headerHooks, QWidget* parent)
    : QWidget(parent), m_store(store), m_state(state), m_makeStatistics(services.statisticsView)
{
    setObjectName(QStringLiteral("sectionContent"));
    m_layers = new QWidget(this);
    m_layers->setObjectName(QStringLiteral("sectionLayers"));
    auto* stack = new QStackedLayout(m_layers);
    stack->setStackingMode(QStackedLayout::StackAll);
    m_timeline = new TimelineContent(store, state, services, std::move(headerHooks), m_layers);
    stack->addWidget(m_timeline);
    // The first window shows the timeline: the statistics screen is made when its layer first shows.
    m_statistics = new QWidget(m_layers);
    m_statistics->setObjectName(QStringLiteral("statisticsLayer"));
    auto* statistics = new QVBoxLayout(m_statistics);
    statistics->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(m_statistics);
    // The header's own Ctrl+N is hidden with the timeline layer; this one is with the other.
    auto* newEntryKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), m_statistics);
    newEntryKey->setContext(Qt::WindowShortcut);
    connect(newEntryKey, &QShortcut::activated, this, &SectionContent::newEntry);

    m_banner = new ReminderBanner(store, services.reminders, this);
    m_overlays = new OverlayStack(std::move(rows),
                                  OverlayContext{store, state, services.reminders, services.onboardingView,
                                                 AIReportHooks{services.ai, services.aiReportView}},
                                  this);

    m_storeChanges = observeStore(m_store, this, [this](WorklogStoreProperty) { refresh(); });
    if (storeIntroduction(m_store).introduction())
        connect(storeIntroduction(m_store).introduction().get(), &OnboardingState::isPresentedChanged, this,
                &SectionContent::refresh);
    refresh();
}

SectionContent::~SectionContent()
{
    // The children go after this body, a report's AI sheet among them, whose guard leaving
    // the store announces a change: nothing of this half-gone view may answer it. The store
    // itself may be gone already.
    disconnect(m_storeChanges);
}

void SectionContent::refresh()
{
    const AppSection section = storeSections(m_store).appSection();
    const bool timeline = section == AppSection::timeline || section == AppSection::weeklyReview;
    // The inactive layer is hidden, not destroyed, so both keep their state.
    if (!timeline)
        buildStatistics();
    m_timeline->setVisible(timeline);
    m_statistics->setVisible(!timeline);
    m_layers->setEnabled(!storeDataOperations(m_store).dataOperationActive());
    // Above the layers, below every overlay.
    m_banner->refresh();
    m_banner->raise();
    m_overlays->refresh();
}

void SectionContent::buildStatistics()
{
    if (std::exchange(m_statisticsBuilt, true) || !m_makeStatistics)
        return;
    if (QWidget* view = m_makeStatistics(m_store, m_state, m_statistics))
        m_statistics->layout()->addWidget(view);
}

void SectionContent::newEntry()
{
    if (storeActivity(m_store).busy())
        return;
    const AppSection section = storeSections(m_store).appSection();
    if (section != AppSection::timeline && section != AppSection::weeklyReview &&
        !storeSections(m_store).navigateApp(AppSection::timeline))
        return;
    m_timeline->header()->newEntry();
}

void SectionContent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_layers->setGeometry(rect());
    m_banner->refresh();
    m_banner->raise();
    m_overlays->layout();
}

} // namespace kavel
