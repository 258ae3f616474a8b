#pragma once

#include "main-window/ContentViewServices.h"
#include "main-window/OverlayRow.h"
#include "main-window/TimelineHeader.h"

#include <QWidget>

namespace kavel {

class ContentViewState;
class OverlayStack;
class ReminderBanner;
class TimelineContent;
class WorklogStore;

// What the window shows for the selected section, and what covers it: the timeline and the
// statistics layers (each kept built once shown, so that it keeps its state; the statistics are
// built when first shown), the overlays of the row table and the reminder banner.
class SectionContent final : public QWidget {
    Q_OBJECT
public:
    SectionContent(WorklogStore& store, ContentViewState& state, const ContentViewServices& services,
                   std::vector<OverlayRow> rows, TimelineHeader::Hooks headerHooks, QWidget* parent = nullptr);
    // Hears no more of the store: the overlays' sheets still change it as they go.
    ~SectionContent() override;

    void refresh();
    // The header's new entry (Ctrl+N) from any section: one without the timeline (statistics,
    // reports, the reference lists) goes to the timeline first.
    void newEntry();
    TimelineContent* timelineLayer() const { return m_timeline; }
    QWidget* statisticsLayer() const { return m_statistics; }
    OverlayStack* overlays() const { return m_overlays; }
    ReminderBanner* reminderBanner() const { return m_banner; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The statistics screen, made the first time the layer shows.
    void buildStatistics();

    WorklogStore& m_store;
    ContentViewState& m_state;
    ContentViewServices::ClockedViewFactory m_makeStatistics;
    bool m_statisticsBuilt = false;
    QMetaObject::Connection m_storeChanges;
    TimelineContent* m_timeline = nullptr;
    QWidget* m_statistics = nullptr;
    QWidget* m_layers = nullptr;
    OverlayStack* m_overlays = nullptr;
    ReminderBanner* m_banner = nullptr;
};

} // namespace kavel
