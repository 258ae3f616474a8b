#include "main-window/StandardContentViews.h"

#include "capture/gaps/GapsPanelView.h"
#include "capture/strip/QuickStripView.h"
#include "main-window/ContentViewState.h"
#include "statistics/view/ReferenceRenameDialog.h"
#include "statistics/view/StatisticsView.h"

namespace kavel {

namespace {

template <typename View>
QWidget* following(View* view, const ContentViewState& state)
{
    QObject::connect(&state, &ContentViewState::nowChanged, view, [view, &state] { view->setNow(state.now()); });
    return view;
}

} // namespace

void addStandardViews(ContentViewServices& services)
{
    if (!services.quickStrip) {
        services.quickStrip = [](WorklogStore& store, const ContentViewState& state, QWidget* parent) {
            return following(new QuickStripView(store, state.now(), parent), state);
        };
    }
    if (!services.gapsPanel) {
        services.gapsPanel = [](WorklogStore& store, const ContentViewState& state, QWidget* parent) {
            return following(new GapsPanelView(store, state.now(), parent), state);
        };
    }
    if (!services.statisticsView) {
        services.statisticsView = [schedule = services.delayedCalls, calculation = services.statisticsCalculation,
                                   defaults = services.defaults](WorklogStore& store, const ContentViewState& state,
                                                                 QWidget* parent) {
            auto* controller = new StatisticsController(schedule, calculation);
            auto* view = new StatisticsView(store, state.now(), controller, defaults, parent);
            view->setRenamePresenter(&ReferenceRenameDialog::ask);
            return following(view, state);
        };
    }
}

} // namespace kavel
