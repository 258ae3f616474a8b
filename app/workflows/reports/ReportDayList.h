#pragma once

#include "workflows/reports/ReportEntryCard.h"

#include "domain/features/WorklogReport.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <vector>

class QScrollArea;

namespace kavel {

// The report's list of days: each day with entries as its label and then one card per entry,
// 14 points apart. The list is as tall as all its rows, but only the rows inside the scroll
// area's view exist as widgets; the others are a height each, so a period of years costs what
// its entries' heights cost, and scrolling builds the rows that come into view.
class ReportDayList final : public QWidget {
public:
    explicit ReportDayList(QWidget* parent = nullptr);

    void setReport(WorklogReport report, bool includeNotes);
    // The scroll area the list stands in; without one, the rows in the list's visible region.
    void follow(QScrollArea* scroll);

    // Day labels and entry cards, built or not.
    qsizetype rowCount() const { return qsizetype(m_rows.size()); }
    qsizetype builtRows() const { return qsizetype(m_built.size()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        int day;
        int block; // -1: the day's label
    };
    struct Layout {
        std::vector<int> heights;
        std::vector<int> tops; // each row's top, and one more: the list's height
    };
    const Layout& layoutAt(int width) const;
    int rowHeight(const Row& row, int width) const;
    QWidget* buildRow(const Row& row) const;
    // Builds the rows in view, drops the others and places them.
    void placeRows();
    void forgetLayouts();
    void dropRows();

    WorklogReport m_report;
    bool m_includeNotes = false;
    std::vector<Row> m_rows;
    QPointer<QScrollArea> m_scroll;
    // Measured lazily by heightForWidth, which is const; a layout per width the parent asked for.
    mutable ReportRowMeasure m_measure;
    mutable std::map<int, Layout> m_layouts;
    std::map<std::size_t, QWidget*> m_built;
    bool m_placing = false;
};

} // namespace kavel
