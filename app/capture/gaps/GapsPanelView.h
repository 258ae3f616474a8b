#pragma once

#include "foundation/core/Date.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace kavel {

class WorklogStore;

// The column beside the day timeline that turns the selected day's open slots into cards: the
// missing stretches and the calendar copies to review, a button to fill them all at once, or the
// empty-day guidance when nothing is open; then the day's working hours and its totals. It keeps
// nothing of its own: every change of the store or of `now` draws it afresh. Collapsed it is a
// thin strip with its toggle.
class GapsPanelView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int expandedWidth = 224;
    static constexpr int collapsedWidth = 38;

    GapsPanelView(WorklogStore& store, Date now, QWidget* parent = nullptr);

    void setNow(Date now);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    QWidget* makeList();

    WorklogStore& m_store;
    Date m_now;
    QLabel* m_caption = nullptr;
    QLabel* m_badge = nullptr;
    QPushButton* m_toggle = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QScrollArea> m_scroll;
};

} // namespace kavel
