#pragma once

#include "main-window/ActionFeedbackView.h"
#include "main-window/AppSidebar.h"
#include "main-window/ContentViewServices.h"
#include "main-window/ContentViewState.h"
#include "main-window/OverlayRow.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>



namespace kavel {



class Band;
class RepeatingTimer;
class SectionContent;
class StatusBanners;
class ToneLabel;
class WorklogStore;

// The root of every window that works on one store (the main window, each demo window, the
// onboarding's practice): the sidebar inline from a width of 1200 and as an overlay below it,
// the section bar, the status banners, the section content with its overlays, the AI entry
// sheet and the action toast. Keeps the window's own state and its 15-second clock.
class ContentView final : public QWidget {
    Q_OBJECT
public:
    static inline const QString sidebarExpandedKey = QStringLiteral("KavelWorklog.sidebarExpanded.v1");
    static inline const QString statisticsQueryKey = QStringLiteral("KavelWorklog.statisticsQuery.v1");
    static constexpr double clockInterval = 15;

    ContentView(WorklogStore& store, ContentViewServices services, QWidget* parent = nullptr);
    // With another overlay table than the application's (tests, previews).
    ContentView(WorklogStore& store, ContentViewServices services, std::vector<OverlayRow> overlays,
                QWidget* parent = nullptr);
    ~ContentView() override;

    WorklogStore& store() const { return m_store; }
    ContentViewState& state() { return m_state; }
    const ContentViewServices& services() const { return m_services; }
    const QString& windowTitleText() const { return m_services.windowTitle; }
    bool registersWindow() const { return m_services.registersWindow; }

    // The 15-second clock's step: the new current time, and the new day where the window
    // showed the day that just ended.
    void tick(Date now);
    // The sidebar button's action.
    void toggleSidebar();
    // Escape: closes the overlay sidebar; false when there was nothing to close.
    bool handleEscape();
    // The header's reset button: asks, then resets the selected day.
    void requestResetDay();

    SectionContent* sectionContent() const { return m_section; }
    ActionFeedbackView* toast() const { return m_toast; }
    AppSidebar* inlineSidebar() const { return m_inlineSidebar; }
    AppSidebar* overlaySidebar() const { return m_overlaySidebar; }
    QDialog* aiEntrySheet() const { return m_aiSheet; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeSidebarButton(QWidget* parent);
    void appear();
    void widthChanged(double width);
    void storeChanged(int property);
    void refreshPlacement();
    void refreshSectionBar();
    void refreshToast();
    void placeToast();
    void refreshAISheet();
    void refreshAppearance();
    void writeStatisticsQuery();

    WorklogStore& m_store;
    QMetaObject::Connection m_storeChanges;
    ContentViewServices m_services;
    ContentViewState m_state;
    std::unique_ptr<TimerScheduler> m_ownTimers;
    std::unique_ptr<RepeatingTimer> m_clock;
    // The clock's day as the last day change saw it.
    Date m_dayOfLastTick;
    AppSidebar* m_inlineSidebar = nullptr;
    QPointer<AppSidebar> m_overlaySidebar;
    QWidget* m_overlayLayer = nullptr;
    QWidget* m_mainColumn = nullptr;
    Band* m_sectionBar = nullptr;
    ToneLabel* m_sectionTitle = nullptr;
    StatusBanners* m_banners = nullptr;
    SectionContent* m_section = nullptr;
    QPointer<ActionFeedbackView> m_toast;
    QPointer<QDialog> m_aiSheet;
    bool m_appeared = false;
    bool m_weekReviewChildPresented = false;
};

} // namespace kavel
