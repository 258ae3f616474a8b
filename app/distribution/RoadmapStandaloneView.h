#pragma once

#include "distribution/MarkdownDocument.h"
#include "distribution/RoadmapTab.h"

#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace kavel {

class RoadmapTabButton;
class SectionGrid;

// The roadmap and history window's page: a header, two tabs, and the shown document as a summary
// card with section cards in a grid (roadmap) or on a timeline (history). Every load reads the
// bundle afresh; nothing is kept but the tab and the document.
class RoadmapStandaloneView final : public QWidget {
    Q_OBJECT
public:
    // `onClose` empty: no close button. While `reduceMotion` says so, a tab change shows its new
    // look at once instead of easing over to it.
    RoadmapStandaloneView(std::function<void()> onClose, MarkdownDocument document, ResourceBundle bundle,
                          std::function<bool()> reduceMotion, QWidget* parent = nullptr);

    RoadmapTab selectedTab() const { return m_selectedTab; }
    // The tab buttons and the page ease out to the new tab over 0.18 s unless motion is reduced.
    void setSelectedTab(RoadmapTab tab);
    const MarkdownDocument& document() const { return m_document; }
    void reload();
    // How many documents were read since creation (each tab change, refresh and showing).
    int loads() const { return m_loads; }
    // The roadmap's grid, while the roadmap tab shows.
    SectionGrid* grid() const { return m_grid; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildTabBar();
    void rebuildContent();
    QWidget* summaryCard(QWidget* parent);
    QWidget* kickerRow(QWidget* parent);
    QWidget* sectionCard(const MarkdownDocument::Section& section, std::size_t index, QWidget* parent);
    QWidget* sectionIcon(const std::optional<MarkdownDocument::Block>& image, QWidget* parent);
    QWidget* historyRow(const MarkdownDocument::Section& section, std::size_t index, bool isLast, QWidget* parent);
    QWidget* footerNote(QWidget* parent);

    std::function<void()> m_onClose;
    ResourceBundle m_bundle;
    std::function<bool()> m_reduceMotion;
    RoadmapTab m_selectedTab = RoadmapTab::roadmap;
    MarkdownDocument m_document;
    int m_loads = 0;
    std::vector<RoadmapTabButton*> m_tabs;
    QScrollArea* m_scroll = nullptr;
    SectionGrid* m_grid = nullptr;
};

} // namespace kavel
