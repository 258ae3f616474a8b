#pragma once

#include "statistics/model/AppSection.h"
#include "statistics/model/SavedStatisticsView.h"

#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class QMenu;
class QVBoxLayout;

namespace kavel {

class PlainButton;
class WorklogStore;

// The navigation column of a window: the application's name, the companion entry where one is
// attached, the seven sections in three groups, the saved statistics views, and the Settings
// link (or, for a demo or practice store, the notice that nothing is saved). An overlay sidebar
// gets a dismiss action, called after each successful navigation.
class AppSidebar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int sidebarWidth = 220;
    using AskRename = std::function<std::optional<QString>(const QString& current)>;

    AppSidebar(WorklogStore& store, std::function<void()> dismiss, std::function<void()> openSettings,
               AskRename askRename, QWidget* parent = nullptr);

    void refresh();

    // The three actions of a saved view's context menu.
    QMenu* contextMenu(const SavedStatisticsView& view, QWidget* parent);
    void renameSavedView(const QUuid& id);
    void updateSavedView(const QUuid& id);
    void deleteSavedView(const QUuid& id);
    void openSavedView(const QUuid& id);
    void chooseSection(AppSection section);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The column's sections, top to bottom.
    void buildHeader(QVBoxLayout& column);
    void buildList(QVBoxLayout& column);
    void buildCompanionEntry(QWidget& list, QVBoxLayout& blocks);
    void buildSectionGroups(QWidget& list, QVBoxLayout& blocks);
    void buildSavedViewsBlock(QWidget& list, QVBoxLayout& blocks);
    void buildFooter(QVBoxLayout& column);
    void rebuildSavedViews();
    void refreshSections();
    std::optional<SavedStatisticsView> savedView(const QUuid& id) const;
    void dismiss();

    WorklogStore& m_store;
    std::function<void()> m_dismiss;
    std::function<void()> m_openSettings;
    AskRename m_askRename;
    std::map<AppSection, PlainButton*> m_sections;
    PlainButton* m_companion = nullptr;
    QWidget* m_savedBlock = nullptr;
    QVBoxLayout* m_savedRows = nullptr;
    QWidget* m_settingsLink = nullptr;
    QWidget* m_demoNotice = nullptr;
    std::vector<SavedStatisticsView> m_shownViews;
};

} // namespace kavel
