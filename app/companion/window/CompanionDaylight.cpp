/*
 * Measures how much of today's working time up to now is documented and shows it as a text, a bar
 * and a line about the week. figures() computes everything afresh from the store and the
 * controller, and inputs(), build() and follow() each call it. inputs() holds what is fixed when
 * the widgets are built; the minutes are left out, and follow() writes them into the existing
 * label and bar. build() leaves these two in m_state and m_bar, and follow() does nothing while
 * both are null.
 */
#include "companion/window/CompanionDaylight.h"

#include "companion/controller/CompanionController.h"
#include "companion/model/CompanionLogic.h"
#include "companion/window/CompanionControls.h"
#include "companion/window/CompanionPanelLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreCompanion.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreWeekReview.h"
#include "ui/controls/SymbolImage.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace kavel {

using namespace CompanionControls;

namespace {

QString stateText(const CompanionDaylight::Figures& d)
{
    // Before work begins and on a day without a work window, `elapsed` is 0. The text then reads
    // "0 Min. offen" even if `complete` is true, as no time has passed that could be complete.
    return d.complete && d.elapsed >= 1 ? l10n(u"Für jetzt vollständig") : l10n(u"%@ Min. offen", {QString::number(d.open)});
}

void setBar(QProgressBar& bar, const CompanionDaylight::Figures& d)
{
    // A range from 0 to 0 turns a QProgressBar into a busy indicator, which is why build() creates
    // the bar only from one elapsed minute on.
    bar.setRange(0, int(d.elapsed));
    // The bar ignores values above its maximum: more documented than elapsed shows full.
    bar.setValue(int(std::min(d.documented, d.elapsed)));
}

bool shown(const CompanionController& controller) { return !controller.compact() && controller.motivation(); }

} // namespace

CompanionDaylight::CompanionDaylight(CompanionController& controller, std::function<void()> openMain, QWidget* parent)
    : CompanionSection(parent), m_controller(controller), m_openMain(std::move(openMain))
{
}

CompanionDaylight::Figures CompanionDaylight::figures(const CompanionController& controller)
{
    WorklogStore& store = controller.store();
    const Calendar& calendar = store.calendar();
    const Date now = controller.now();
    const Date day = calendar.startOfDay(now);
    const std::optional<WorkWindow> window = storeSchedules(store).workWindow(day);
    // A day without a work window becomes the empty window 0 to 0, so that `elapsed` and `open`
    // come out as 0.
    const std::int64_t ws = window ? window->startMinute : 0;
    const std::int64_t we = window ? window->endMinute : 0;
    const std::int64_t n = calendar.minuteOfDay(now);
    Figures d;
    // With a window from 540 to 1020, now at 600 gives 60 minutes and now at 1100 gives the full
    // 480. At 480 the difference is -60, which is raised to 0.
    d.elapsed = std::max<std::int64_t>(0, std::min(we, n) - ws);
    d.documented = CompanionLogic::documentedMinutes(storeDayQueries(store).blocks(day), ws, std::min(we, n));
    // With 60 minutes elapsed and 45 documented, 15 are open. More documented than elapsed gives
    // 0, not a negative number.
    d.open = std::max<std::int64_t>(0, d.elapsed - d.documented);
    const TimeSummary summary = storeDayQueries(store).summary(day, now);
    const auto& sessions = storeCompanion(store).companionJournal().sessions;
    // Stricter than having no open minutes: overlaps, pause conflicts, unreviewed entries, an
    // active session, a session in review or a reported persistence error each keep the day from
    // being complete.
    d.complete = summary.parallel == 0 && summary.pauseConflict == 0 && summary.missing == 0 &&
                 summary.unreviewed == 0 && !controller.active() && !storeBanners(store).persistenceErrorMessage() &&
                 std::none_of(sessions.begin(), sessions.end(),
                              [](const CompanionSession& s) { return s.phase == CompanionPhase::review; });
    const CompanionPanelLogic::WeekProgress week = CompanionPanelLogic::completedWeek(store, now);
    // If the week has no days to count, the text stays empty and build() leaves the line out.
    if (week.total >= 1)
        d.week = l10n(u"Diese Woche: %@ von %@ Tagen geklärt", {QString::number(week.done), QString::number(week.total)});
    return d;
}

QString CompanionDaylight::inputs() const
{
    if (!shown(m_controller))
        return {};
    const Figures d = figures(m_controller);
    // `elapsed` goes in just as the yes or no that decides about the bar. The minute count itself
    // would change this text, and with it the widgets, every minute of the working time.
    return key({flag(d.complete), flag(d.elapsed >= 1), d.week});
}

bool CompanionDaylight::build(QWidget& content)
{
    // Cleared before the early return, so that follow() cannot reach widgets of an earlier build
    // when this one shows nothing.
    m_state = nullptr;
    m_bar = nullptr;
    if (!shown(m_controller))
        return false;
    const Figures d = figures(m_controller);
    content.setObjectName(QStringLiteral("companionDaylight"));
    auto* layout = new QVBoxLayout(&content);
    layout->setContentsMargins(14, 0, 14, 12);
    layout->setSpacing(5);
    auto* head = new QHBoxLayout;
    auto* sun = new QLabel(&content);
    sun->setPixmap(SymbolImage::pixmap(d.complete ? u"sun.max.fill" : u"sun.max", QSize(12, 12),
                                       Palette::kavelDeep.resolve(*this), devicePixelRatioF()));
    head->addWidget(sun);
    head->addWidget(label(l10n(u"Tageslicht"), caption(), &content, Palette::kavelDeep));
    head->addStretch(1);
    m_state = label(stateText(d), caption(), &content);
    m_state->setObjectName(QStringLiteral("companionDaylightState"));
    // The shared label wraps by default; the state has to stay on one line next to the stretch.
    m_state->setWordWrap(false);
    head->addWidget(m_state);
    layout->addLayout(head);
    if (d.elapsed >= 1) {
        m_bar = new QProgressBar(&content);
        m_bar->setObjectName(QStringLiteral("companionDaylightBar"));
        m_bar->setTextVisible(false);
        m_bar->setFixedHeight(6);
        setBar(*m_bar, d);
        layout->addWidget(m_bar);
    }
    if (!d.week.isEmpty()) {
        QLabel* line = label(d.week, caption(), &content, Palette::muted);
        line->setObjectName(QStringLiteral("companionWeek"));
        layout->addWidget(line);
    }
    auto* check = textButton(l10n(u"Tag und Woche prüfen"), &content, QStringLiteral("companionCheckWeek"));
    connect(check, &QPushButton::clicked, this, [this] {
        // The button is not disabled by the lock, and the lock is not part of inputs(), so it has
        // to be tested at the click.
        if (m_controller.navigationLocked())
            return;
        // The store is moved to today and the review opened first, so the main window comes up
        // with both in place. `m_openMain` may be empty, and calling an empty std::function
        // throws.
        storeNavigation(m_controller.store()).selectDay(m_controller.now());
        storeWeekReview(m_controller.store()).openWeekReview();
        if (m_openMain)
            m_openMain();
    });
    layout->addWidget(check, 0, Qt::AlignLeft);
    return true;
}

void CompanionDaylight::follow()
{
    if (!m_state && !m_bar)
        return;
    const Figures d = figures(m_controller);
    if (m_state)
        m_state->setText(stateText(d));
    if (m_bar)
        setBar(*m_bar, d);
}

} // namespace kavel
