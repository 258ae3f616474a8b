#pragma once

#include "domain/references/WorklogReference.h"
#include "ui/controls/WorklogTextField.h"

#include <QWidget>

#include <memory>
#include <set>
#include <vector>

class QDateEdit;
class QLabel;
class QVBoxLayout;

namespace kavel {

class AdaptiveGrid;
class PlainButton;
class StatisticsButton;
struct StatisticsResult;
class WorklogStore;

// The filter area below the statistics header: the project, tag and people menus, the time
// mode, the search field, the custom dates while the period is custom, and, once a result is
// shown, the comparison line with "Clear filters" and the removable filter chips. It keeps no
// state of its own: every control shows and edits the store's query. It stays built across the
// screen's renders, so that typing in the search field keeps the field.
class StatisticsFilters final : public QWidget {
    Q_OBJECT
public:
    enum class Menu { projects, tags, people };

    StatisticsFilters(WorklogStore& store, QWidget* parent);
    ~StatisticsFilters() override;

    // Brings every control in line with the store's query and the result shown (null before
    // the first result).
    void sync(std::shared_ptr<const StatisticsResult> result);

    struct MenuContent {
        // The references offered, in the result's order.
        std::vector<WorklogReference> listed;
        // Selected ids that no listed reference has, in plain text order.
        std::vector<QString> missing;
    };
    // What a menu offers: the result's references of its kind, the projects menu only the
    // project tags and the tags menu only the others.
    static MenuContent menuContent(Menu menu, const StatisticsResult* result, const std::set<QString>& projectTagIDs,
                                   const std::set<QString>& selection);
    // "All tags" for no selection, else "Tags · 2".
    static QString menuLabel(Menu menu, std::size_t selected);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StatisticsButton* addMenu(Menu menu, QLayout* row);
    void fillMenu(Menu menu);
    void fillModeMenu();
    void syncDates();
    void syncChips();
    void syncComparison();

    WorklogStore& m_store;
    std::shared_ptr<const StatisticsResult> m_result;
    std::vector<StatisticsButton*> m_menus;
    StatisticsButton* m_mode = nullptr;
    WorklogTextField m_searchBinding;
    WorklogTextField::FocusTextField* m_search = nullptr;
    QWidget* m_searchStrip = nullptr;
    PlainButton* m_clearSearch = nullptr;
    QWidget* m_dates = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_through = nullptr;
    QWidget* m_comparison = nullptr;
    QVBoxLayout* m_comparisonLayout = nullptr;
    AdaptiveGrid* m_chips = nullptr;
};

} // namespace kavel
