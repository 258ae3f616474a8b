#pragma once

#include "domain/references/WorklogReference.h"
#include "statistics/view/StatisticsTagSetup.h"

#include <QDialog>

#include <vector>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace kavel {

class WorklogStore;

// The sheet that switches one role on or off for each tag of the work log: a search over the
// tags, one switch per tag, each change stored and saved at once. "Manage tags" closes it and
// opens the Tags section. Window-modal over its parent; every sheet starts with an empty search.
class StatisticsTagSetupView final : public QDialog {
    Q_OBJECT
public:
    // `references`: the tags offered, in the order shown.
    StatisticsTagSetupView(WorklogStore& store, StatisticsTagSetup role, std::vector<WorklogReference> references,
                           QWidget* parent = nullptr);

    StatisticsTagSetup role() const { return m_role; }
    // The tags whose label ("#" and the name as written) holds `search`, ignoring case and
    // diacritics; all of them for an empty search. The search is not trimmed.
    static std::vector<WorklogReference> shownTags(const std::vector<WorklogReference>& references,
                                                   const QString& search);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showTags();
    void followStore();
    bool hasRole(const WorklogReference& reference) const;

    WorklogStore& m_store;
    StatisticsTagSetup m_role;
    std::vector<WorklogReference> m_references;
    QLineEdit* m_search = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_manage = nullptr;
};

} // namespace kavel
