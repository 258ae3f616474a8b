#include "main-window/TimelineContent.h"

#include "main-window/Band.h"
#include "main-window/ContentViewState.h"
#include "main-window/DayPresentationBar.h"
#include "main-window/DemoOfferBar.h"
#include "main-window/WindowFooter.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreWeekDrafts.h"
#include "timeline/day/DayTimelineView.h"
#include "timeline/week/WeekTimelineView.h"
#include "ui/palette/Palette.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

namespace {

// Holds one child as wide as it may be, centred; the frame itself spans the width.
class CapFrame final : public Band {
public:
    CapFrame(QWidget* content, bool band) : Band(band ? std::optional(Palette::panel) : std::nullopt), m_content(content)
    {
        setEdges(false, band);
        m_bottom = band ? 1 : 0;
        content->setParent(this);
        setSizePolicy(content->sizePolicy());
    }
    // A height the content fixed for itself (the header's) holds here too: short of room, the
    // frame would otherwise shrink to its layout's least and cut off the content's lower part.
    QSize sizeHint() const override
    {
        const int height = std::clamp(m_content->sizeHint().height(), m_content->minimumHeight(),
                                      m_content->maximumHeight());
        return {m_content->sizeHint().width(), height + m_bottom};
    }
    QSize minimumSizeHint() const override
    {
        return QSize(0, std::max(m_content->minimumSizeHint().height(), m_content->minimumHeight()) + m_bottom);
    }
    bool hasHeightForWidth() const override { return false; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int w = std::min(width(), m_content->maximumWidth());
        m_content->setGeometry((width() - w) / 2, 0, w, height() - m_bottom);
    }

private:
    QWidget* m_content;
    int m_bottom = 0;
};

} // namespace

TimelineContent::TimelineContent(WorklogStore& store, ContentViewState& state, const ContentViewServices& services,
                                 TimelineHeader::Hooks headerHooks, QWidget* parent)
    : QWidget(parent), m_store(store), m_state(state), m_services(services)
{
    setObjectName(QStringLiteral("timelineContent"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new TimelineHeader(store, state, std::move(headerHooks));
    column->addWidget(capped(m_header, true));
    m_demo = new DemoOfferBar(store, this);
    column->addWidget(m_demo);
    m_bar = new DayPresentationBar(store, state);
    column->addWidget(capped(m_bar, true));

    // The day area: the strip over one day or several days, the open slots beside them.
    m_dayArea = new QWidget;
    auto* dayRow = new QHBoxLayout(m_dayArea);
    dayRow->setContentsMargins(0, 0, 0, 0);
    dayRow->setSpacing(0);
    auto* dayColumn = new QVBoxLayout;
    dayColumn->setSpacing(0);
    m_quickStrip = viewOrPlaceholder(m_services.quickStrip ? m_services.quickStrip(store, state, this) : nullptr,
                                     QStringLiteral("quickStripArea"));
    dayColumn->addWidget(m_quickStrip);
    auto* day = new DayTimelineView(store, this);
    day->setMinuteHeight(1.3);
    day->setNow(state.now());
    day->setDelayedCallScheduler(m_services.delayedCalls);
    day->setReduceMotion(m_services.reduceMotion);
    day->setOpenSettings(m_services.openSettings);
    connect(&state, &ContentViewState::nowChanged, day, [day, &state] { day->setNow(state.now()); });
    m_dayTimeline = day;
    dayColumn->addWidget(m_dayTimeline, 1);
    // The week and the several days are made the first time they show.
    m_multiDayArea = holder();
    dayColumn->addWidget(m_multiDayArea, 1);
    dayRow->addLayout(dayColumn, 1);
    m_gapsPanel = viewOrPlaceholder(m_services.gapsPanel ? m_services.gapsPanel(store, state, this) : nullptr,
                                    QStringLiteral("gapsPanelArea"));
    dayRow->addWidget(m_gapsPanel);
    QWidget* dayCapped = capped(m_dayArea, false);
    column->addWidget(dayCapped, 1);
    m_weekArea = holder();
    column->addWidget(m_weekArea, 1);

    m_footer = new WindowFooter(store, state, m_services.delayedCalls, m_services.reduceMotion, this);
    column->addWidget(m_footer);

    observeStore(m_store, this, [this](WorklogStoreProperty property) {
        using P = WorklogStoreProperty;
        if (property == P::timelineMode || property == P::dayPresentation || property == P::weekDraft)
            refresh();
    });
    refresh();
}

QWidget* TimelineContent::weekTimeline(const QString& name)
{
    // The same scales for the week and for several days of the day mode.
    auto* week = new WeekTimelineView(m_store, this);
    week->setObjectName(name);
    week->setMinuteHeight(1.15);
    week->setRailWidth(62);
    week->setHeadingHeight(82);
    week->setNow(m_state.now());
    week->setDelayedCallScheduler(m_services.delayedCalls);
    connect(&m_state, &ContentViewState::nowChanged, week, [this, week] { week->setNow(m_state.now()); });
    return week;
}

QWidget* TimelineContent::holder()
{
    auto* area = new QWidget(this);
    auto* fill = new QVBoxLayout(area);
    fill->setContentsMargins(0, 0, 0, 0);
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return area;
}

void TimelineContent::showIn(QWidget* area, QWidget*& view, const QString& name, bool shown)
{
    if (shown && !view) {
        view = weekTimeline(name);
        area->layout()->addWidget(view);
    }
    area->setVisible(shown);
}

QWidget* TimelineContent::placeholder(const QString& name)
{
    auto* area = new QWidget;
    area->setObjectName(name);
    return area;
}

QWidget* TimelineContent::viewOrPlaceholder(QWidget* view, const QString& name)
{
    if (view)
        return view;
    QWidget* area = placeholder(name);
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (name == QStringLiteral("quickStripArea") || name == QStringLiteral("gapsPanelArea"))
        area->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return area;
}

QWidget* TimelineContent::capped(QWidget* content, bool band)
{
    auto* frame = new CapFrame(content, band);
    frame->setParent(this);
    m_capped.push_back(content);
    return frame;
}

void TimelineContent::refresh()
{
    const bool week = storeNavigation(m_store).timelineMode() == TimelineMode::week;
    const bool single = !week && storeNavigation(m_store).dayPresentation() == DayPresentation::single;
    for (QWidget* content : m_capped) {
        content->setMaximumWidth(single ? singleDayMaximumWidth : QWIDGETSIZE_MAX);
        QResizeEvent relayout(content->parentWidget()->size(), content->parentWidget()->size());
        QCoreApplication::sendEvent(content->parentWidget(), &relayout);
    }
    m_dayArea->parentWidget()->setVisible(!week);
    showIn(m_weekArea, m_weekTimeline, QStringLiteral("weekTimeline"), week);
    m_dayTimeline->setVisible(single);
    showIn(m_multiDayArea, m_multiDayTimeline, QStringLiteral("multiDayTimeline"), !week && !single);
    const bool draft = storeWeekDrafts(m_store).weekDraft() != nullptr;
    m_quickStrip->setEnabled(!draft);
    m_gapsPanel->setEnabled(!draft);
}

} // namespace kavel
