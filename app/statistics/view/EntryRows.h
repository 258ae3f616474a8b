#pragma once

#include "statistics/engine/StatisticsEntry.h"
#include "statistics/view/StatisticsTheme.h"
#include "statistics/view/geometry/EntriesTableGeometry.h"

#include <QAbstractButton>
#include <QString>

#include <vector>

namespace kavel {

class StatisticsScreen;
struct TimeBlock;
class WorklogStore;

// The entries table's order for a sort key; an unknown key keeps the engine's order, newest
// first. Stable: equal entries keep that order.
std::vector<const StatisticsEntry*> sortedEntries(const std::vector<StatisticsEntry>& entries, const QString& sort);
// The Activity column: the title's words without its references, else the title as shown.
QString activityTitle(const TimeBlock& block);
// A block kind as the Status column names it.
QString statusText(BlockKind kind);

// What one row shows, worked out once when the row is made.
struct EntryRowContent {
    QString date;
    QString activity;
    StatisticsTheme::ChartColor projectColor;
    QString projects;
    // The first two non-project tags as chips, and how many more there are.
    std::vector<std::pair<QString, StatisticsTheme::ChartColor>> tags;
    std::size_t moreTags = 0;
    QString people;
    QString time;
    QString duration;
    QString status;
    QString net;
    QString notes;
};
EntryRowContent entryRowContent(const StatisticsEntry& entry, const StatisticsScreen& view, const WorklogStore& store);

// The titles of the shown columns over the table's top divider.
class EntryHeader final : public QWidget {
public:
    EntryHeader(std::vector<EntryColumnWidth> columns, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<EntryColumnWidth> m_columns;
};

// One entry as a row of cells that is a button as a whole; its faint divider below.
class EntryRow final : public QAbstractButton {
    Q_OBJECT
public:
    EntryRow(EntryRowContent content, std::vector<EntryColumnWidth> columns, double padding, QWidget* parent);

    const EntryRowContent& content() const { return m_content; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString cellText(EntryColumn column) const;

    EntryRowContent m_content;
    std::vector<EntryColumnWidth> m_columns;
    double m_padding;
    int m_height = 0;
};

} // namespace kavel
