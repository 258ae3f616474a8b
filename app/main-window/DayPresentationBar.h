#pragma once

#include "timeline/model/DayPresentation.h"

#include <QWidget>

namespace kavel {

class ContentViewState;
class PlainButton;
class ToneLabel;
class WorklogStore;

// The bar that chooses how many days the timeline shows: one day, the days around it, the next
// three days or the week; with the week review's entry, the shown range and "today".
class DayPresentationBar final : public QWidget {
    Q_OBJECT
public:
    DayPresentationBar(WorklogStore& store, ContentViewState& state, QWidget* parent = nullptr);

    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PlainButton* presentationButton(DayPresentation presentation, const QString& id);
    static void applySelected(PlainButton* button, bool selected);

    WorklogStore& m_store;
    ContentViewState& m_state;
    PlainButton* m_single = nullptr;
    PlainButton* m_surrounding = nullptr;
    PlainButton* m_upcoming = nullptr;
    PlainButton* m_week = nullptr;
    PlainButton* m_review = nullptr;
    ToneLabel* m_range = nullptr;
};

} // namespace kavel
