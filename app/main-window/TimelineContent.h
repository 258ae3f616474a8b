#pragma once

#include "main-window/ContentViewServices.h"
#include "main-window/TimelineHeader.h"

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace kavel {

class ContentViewState;
class DayPresentationBar;
class DemoOfferBar;
class WindowFooter;
class WorklogStore;

// What the timeline sections show, top to bottom: the header, the demo row, the day bar, the
// timeline area (the week, or the template strip over the day or several days beside the open
// slots) and the footer. A single day is at most 1600 wide, centred; the bands span the window.
class TimelineContent final : public QWidget {
    Q_OBJECT
public:
    static constexpr int singleDayMaximumWidth = 1600;

    TimelineContent(WorklogStore& store, ContentViewState& state, const ContentViewServices& services,
                    TimelineHeader::Hooks headerHooks, QWidget* parent = nullptr);

    void refresh();
    TimelineHeader* header() const { return m_header; }
    WindowFooter* footer() const { return m_footer; }

private:
    // `content` centred in a band that spans the width, capped while one day shows.
    QWidget* capped(QWidget* content, bool band);
    QWidget* weekTimeline(const QString& name);
    // An empty area that a view made later fills.
    QWidget* holder();
    // Shows `area` or hides it; the first time it shows, `view` is made into it.
    void showIn(QWidget* area, QWidget*& view, const QString& name, bool shown);
    QWidget* placeholder(const QString& name);
    QWidget* viewOrPlaceholder(QWidget* view, const QString& name);

    WorklogStore& m_store;
    ContentViewState& m_state;
    const ContentViewServices& m_services;
    TimelineHeader* m_header = nullptr;
    DayPresentationBar* m_bar = nullptr;
    DemoOfferBar* m_demo = nullptr;
    QWidget* m_dayArea = nullptr;
    QWidget* m_quickStrip = nullptr;
    QWidget* m_dayTimeline = nullptr;
    QWidget* m_multiDayArea = nullptr;
    QWidget* m_multiDayTimeline = nullptr;
    QWidget* m_gapsPanel = nullptr;
    QWidget* m_weekArea = nullptr;
    QWidget* m_weekTimeline = nullptr;
    WindowFooter* m_footer = nullptr;
    std::vector<QWidget*> m_capped;
};

} // namespace kavel
