/*
 * Draws the bar that switches the timeline between three day presentations and the week, with a
 * week review button, a range label and a jump to today. Clicks write to the store through its
 * navigation and week review interfaces, and the bar keeps no selection of its own. Store changes,
 * clock changes and language changes all end in refresh(), which derives highlighting and
 * visibility from the store again.
 */
#include "main-window/DayPresentationBar.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "main-window/ContentViewState.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStorePractice.h"
#include "store/WorklogStoreWeekReview.h"
#include "ui/controls/PlainButton.h"
#include "ui/controls/ToneLabel.h"
#include "main-window/WindowDates.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QPainter>

namespace kavel {

DayPresentationBar::DayPresentationBar(WorklogStore& store, ContentViewState& state, QWidget* parent)
    : QWidget(parent), m_store(store), m_state(state)
{
    setObjectName(QStringLiteral("dayPresentationBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 8, 20, 8);
    row->setSpacing(6);
    m_single = presentationButton(DayPresentation::single, QStringLiteral("dayViewSingle"));
    m_surrounding = presentationButton(DayPresentation::surrounding, QStringLiteral("dayViewSurrounding"));
    m_upcoming = presentationButton(DayPresentation::upcoming, QStringLiteral("dayViewUpcoming"));
    m_week = new PlainButton(QString(), QString(), this);
    m_week->setObjectName(QStringLiteral("dayViewWeek"));
    m_week->setTextFont(systemFont(11, QFont::Medium));
    m_week->setPadding(QMargins(12, 6, 12, 6));
    connect(m_week, &PlainButton::clicked, this, [this] {
        storeNavigation(m_store).setTimelineMode(TimelineMode::week);
        refresh();
    });
    for (PlainButton* button : {m_single, m_surrounding, m_upcoming, m_week})
        row->addWidget(button);
    // The stretch takes the spare width, so the widgets added before it stay left and the review
    // button, range and today button sit right.
    row->addStretch(1);

    m_review = new PlainButton(QString(), QString(), this);
    m_review->setObjectName(QStringLiteral("weekReviewButton"));
    m_review->setTextFont(systemFont(11, QFont::DemiBold));
    m_review->setPadding(QMargins(10, 6, 10, 6));
    connect(m_review, &PlainButton::clicked, this, [this] { storeWeekReview(m_store).openWeekReview(); });
    row->addWidget(m_review);
    m_range = new ToneLabel(QString(), this);
    m_range->setObjectName(QStringLiteral("dayViewRange"));
    m_range->setTextFont(systemFont(11));
    m_range->setTone(Palette::muted);
    row->addWidget(m_range);
    auto* today = new PlainButton(QString(), QString(), this);
    today->setObjectName(QStringLiteral("dayViewToday"));
    today->setTextFont(systemFont(11, QFont::Medium));
    today->setPadding(QMargins(10, 6, 10, 6));
    // The time is read at the click, not when the button is built, so a window left open past
    // midnight selects the new day once its clock has ticked.
    connect(today, &PlainButton::clicked, this, [this] { storeNavigation(m_store).selectDay(m_state.now()); });
    row->addWidget(today);

    // The property is ignored: any reported store change recomputes the whole bar, which also
    // covers changes made outside it.
    observeStore(m_store, this, [this](WorklogStoreProperty) { refresh(); });
    connect(&m_state, &ContentViewState::nowChanged, this, &DayPresentationBar::refresh);
    followLanguage(this, [this, today] {
        m_single->setText(l10n(u"Ein Tag"));
        m_surrounding->setText(l10n(u"Rund um diesen Tag"));
        m_surrounding->setToolTip(l10n(u"Vorheriger Arbeitstag, ausgewählter Tag und nächster Arbeitstag"));
        m_upcoming->setText(l10n(u"Nächste 3 Tage"));
        m_upcoming->setToolTip(l10n(u"Ausgewählter Tag und die nächsten zwei Arbeitstage"));
        m_week->setText(l10n(u"Woche"));
        m_review->setText(l10n(u"Woche prüfen"));
        today->setText(l10n(u"Heute"));
        // Runs after the labels so that the range text, which is not set here, is written again
        // too.
        refresh();
    });
}

// Builds one day button and leaves its caption to the language callback. The presentation is
// captured by value because the click comes long after this call returns.
PlainButton* DayPresentationBar::presentationButton(DayPresentation presentation, const QString& id)
{
    auto* button = new PlainButton(QString(), QString(), this);
    button->setObjectName(id);
    button->setTextFont(systemFont(11, QFont::Medium));
    button->setPadding(QMargins(12, 6, 12, 6));
    connect(button, &PlainButton::clicked, this, [this, presentation] {
        // Both steps run; each refuses on its own conditions.
        if (storeNavigation(m_store).timelineMode() == TimelineMode::week)
            storeNavigation(m_store).setTimelineMode(TimelineMode::day);
        // Leaving the week comes first, and the presentation is set even if the mode was already
        // day. The refresh below then shows what the store actually holds, so a refused step does
        // not leave a wrong button highlighted.
        storeNavigation(m_store).setDayPresentation(presentation);
        refresh();
    });
    return button;
}

// Sets both states in full, so a deselected button loses its fill and returns to the ink colour.
void DayPresentationBar::applySelected(PlainButton* button, bool selected)
{
    button->setForeground(selected ? Palette::current : Palette::ink);
    button->setFill(selected ? std::optional(Palette::kavel) : std::nullopt, 1, 7);
    button->setCheckable(true);
    button->setChecked(selected);
}

// Week mode overrides the stored presentation: with week mode and surrounding stored, only the
// week button is selected and the range is hidden. Back in day mode, surrounding is selected and
// the range shows.
void DayPresentationBar::refresh()
{
    const bool week = storeNavigation(m_store).timelineMode() == TimelineMode::week;
    const DayPresentation presentation = storeNavigation(m_store).dayPresentation();
    applySelected(m_single, !week && presentation == DayPresentation::single);
    applySelected(m_surrounding, !week && presentation == DayPresentation::surrounding);
    applySelected(m_upcoming, !week && presentation == DayPresentation::upcoming);
    applySelected(m_week, week);
    // The review belongs to the week view and stays hidden in practice mode even there.
    m_review->setVisible(week && !storePractice(m_store).isPracticeMode());
    const bool range = !week && presentation != DayPresentation::single;
    m_range->setVisible(range);
    // The text is computed only while the label is visible; a hidden label may keep an old range,
    // which is replaced before it shows again.
    if (range)
        m_range->setText(WindowDates::visibleRange(m_store));
}

void DayPresentationBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const AppearanceLook look = lookOf(*this);
    // The colour is resolved at each paint, so a repaint picks up the widget's current look.
    p.fillRect(rect(), Palette::panel.resolve(look));
}

} // namespace kavel
