/*
 * Builds the sheet that closes a week as fresh widgets over one snapshot of the review, which the
 * store computes for the current time. Store changes, calendar signals, a language change and a
 * new clock value end in rebuild(), which compares the new snapshot with the one last shown and
 * returns early when they are equal. Otherwise the helpers make figures, cards and footer, and
 * replaceKeepingPlace() swaps the new overlay in, carrying over scroll position and keyboard
 * focus. The buttons keep no state here: they hand their gap, entry or day to the store's week
 * review.
 */
#include "workflows/review/WeekReviewView.h"

#include "calendar/model/CalendarService.h"
#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/SkeletonDateFormat.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreWeekReview.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/PlainButton.h"
#include "ui/controls/SymbolView.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/WorklogOverlay.h"
#include "ui/palette/Palette.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kavel {

namespace {

// Both ends are minute numbers, not dates, and are joined by an en dash without spaces.
QString range(std::int64_t start, std::int64_t end)
{
    return TimelineLogic::format(start) + u'\u2013' + TimelineLogic::format(end);
}

// A text-only button that shows the keyboard focus with its ring.
PlainButton* plainButton(const QString& text, double size, QFont::Weight weight, const QString& identifier)
{
    // Made without a parent: the widget whose layout takes the button becomes its owner.
    auto* button = new PlainButton(text);
    button->setTextFont(systemFont(size, weight));
    button->setPadding(QMargins(6, 3, 6, 3));
    button->setObjectName(identifier);
    // A default only; gapCard() replaces it where several buttons would read the same.
    button->setAccessibleName(text);
    return button;
}

// The identifier becomes the object name, by which replaceKeepingPlace() finds the focused button
// again after a rebuild. It has to be unique within the sheet and come out the same for the same
// item each time.
KavelButton* kavelButton(const QString& text, const QString& identifier, bool prominent = false)
{
    auto* button = new KavelButton(text, prominent);
    button->setObjectName(identifier);
    return button;
}

// A label whose text holds a user's isolated text: a screen reader gets it without the isolates.
QLabel* userTextLabel(const QString& text, double size, QFont::Weight weight = QFont::Normal,
                      std::optional<PaletteColor> color = std::nullopt)
{
    QLabel* label = overlayLabel(text, size, weight, color);
    label->setAccessibleName(unicode::withoutIsolates(text));
    return label;
}

// Takes a finished layout without a parent. Setting it on the panel makes the panel the parent of
// the layout and of the widgets already in it, nested rows included, so the builders need no
// parent of their own.
RoundedPanel* card(QLayout* content)
{
    auto* panel = new RoundedPanel(Palette::input, std::nullopt, 10);
    content->setContentsMargins(14, 12, 14, 12);
    panel->setLayout(content);
    return panel;
}

} // namespace

WeekReviewView::WeekReviewView(WorklogStore& store, Date now, QWidget* parent)
    : OverlayHost(parent), m_store(store), m_now(now)
{
    setObjectName(QStringLiteral("weekReviewHost"));
    observeStore(store, this, [this](WorklogStoreProperty property) {
        using P = WorklogStoreProperty;
        // The properties listed here lead to a rebuild; the rest of the store's changes are
        // ignored. A listed change that leaves the sheet's content equal still costs no widgets,
        // since rebuild() compares before it builds.
        switch (property) {
        case P::days:
        case P::weekReviewSession:
        case P::calendar:
        case P::coreStartMinute:
        case P::coreEndMinute:
        case P::workingWeekdays:
        case P::workSchedules:
        case P::dayWorkOverrides:
        case P::calendarSuppressions:
            rebuild();
            break;
        default:
            break;
        }
    });
    // The service may be null, and then there is nothing to connect. Its signals are needed beside
    // the store's because the status line depends on access and on the selected calendar, which
    // can change while the log stays the same.
    if (CalendarService* calendar = storeCalendarIntegration(store).calendarService().get()) {
        connect(calendar, &CalendarService::accessStateChanged, this, &WeekReviewView::rebuild);
        connect(calendar, &CalendarService::selectedCalendarIdentifierChanged, this, &WeekReviewView::rebuild);
        connect(calendar, &CalendarService::availableCalendarsChanged, this, &WeekReviewView::rebuild);
    }
    // The texts are translated while the widgets are built, so a new language needs new widgets.
    // The language is part of the compared snapshot for that reason: the review itself would
    // compare equal.
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &WeekReviewView::rebuild);
    // Shows a review that is already running when the view is made; without one the host stays
    // empty.
    rebuild();
}

void WeekReviewView::setNow(Date now)
{
    if (now == m_now)
        return;
    // Has to be stored before the rebuild, which asks the store for the review as of m_now.
    m_now = now;
    rebuild();
}

QString WeekReviewView::calendarStatus() const
{
    const CalendarService* calendar = storeCalendarIntegration(m_store).calendarService().get();
    // Connected means all of it together: integration switched on, a service present, full access
    // and a calendar selected. If one is missing, for example full access but no selected
    // calendar, the text at the end is used.
    if (storeCalendarIntegration(m_store).calendarIntegrationEnabled() && calendar &&
        calendar->accessState() == CalendarAccessState::fullAccess) {
        if (const std::optional<CalendarOption> selected = calendar->selectedCalendar())
            return l10n(u"Kalender verbunden: ") + unicode::isolated(selected->title);
    }
    return l10n(u"Kalender nicht verbunden · Prüfung anhand vorhandener Einträge.");
}

QString WeekReviewView::dayLabel(Date date) const
{
    // Formats in the time zone of the store's calendar, not the computer's, so that a date near
    // midnight is not labelled as the neighbouring day.
    return SkeletonDateFormat::format(date, u"EEEEdMMM", toText(AppLocalization::shared().language()),
                                      m_store.calendar().timeZone());
}

QWidget* WeekReviewView::metrics(const WeekReview& review)
{
    const TimeSummary summary = review.summary();
    auto* row = new QWidget;
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // The identifier is the value label's object name and is not shown, hence plain Latin-1 beside
    // the translated title.
    const struct {
        QString title;
        QString value;
        const char* identifier;
    } figures[] = {
        {l10n(u"Geleistete Arbeit"), TimelineLogic::durationLabel(summary.worked), "weekReviewWorked"},
        {l10n(u"Noch offen"), TimelineLogic::durationLabel(summary.missing), "weekReviewMissing"},
        {l10n(u"Einträge zu prüfen"), QString::number(summary.unreviewed), "weekReviewUnreviewed"},
    };
    for (const auto& figure : figures) {
        auto* column = new QVBoxLayout;
        column->setSpacing(4);
        column->addWidget(overlayLabel(figure.title, 11, QFont::Normal, Palette::muted));
        QLabel* value = overlayLabel(figure.value, 22, QFont::DemiBold);
        value->setObjectName(QString::fromLatin1(figure.identifier));
        column->addWidget(value);
        // Equal stretch for each card, so the three share the width evenly whatever the length of
        // their figures.
        layout->addWidget(card(column), 1);
    }
    return row;
}

// A day with several gaps gets a card for each, but the button that fills the whole day belongs on
// one of them. The caller decides which through firstOfDay.
QWidget* WeekReviewView::gapCard(const WeekReview::Gap& gap, bool firstOfDay)
{
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(overlayLabel(dayLabel(gap.date), 13, QFont::DemiBold));
    auto* line = new QHBoxLayout;
    line->addWidget(overlayLabel(range(gap.slot.startMinute, gap.slot.endMinute), 12));
    line->addStretch(1);
    // The length is end minus start: a slot from 540 to 615 is labelled as 75 minutes.
    line->addWidget(
        overlayLabel(TimelineLogic::durationLabel(gap.slot.endMinute - gap.slot.startMinute), 12, QFont::Normal,
                     Palette::muted));
    // Day and start minute together tell the gaps of a week apart; a gap that starts at 540 gets a
    // name ending in "-540". If its start moves, the name changes too, and the focus is not
    // restored to it.
    const QString day = m_store.dateID(gap.date);
    KavelButton* fill = kavelButton(l10n(u"Ergänzen"), QStringLiteral("weekReviewGap-") + day + u'-' +
                                                           QString::number(gap.slot.startMinute));
    // Each of a week's buttons says the day and the time it completes, after its own word.
    fill->setAccessibleName(
        l10n(u"%@ · %@",
             {fill->text(), l10n(u"%@ · %@", {dayLabel(gap.date), range(gap.slot.startMinute, gap.slot.endMinute)})}));
    // Captures the gap by value, because the vector it comes from is local to rebuild() and gone
    // by the time of a click.
    connect(fill, &QAbstractButton::clicked, this, [this, gap] { storeWeekReview(m_store).openWeekReviewGap(gap); });
    line->addWidget(fill);
    column->addLayout(line);
    if (firstOfDay) {
        PlainButton* bulk =
            plainButton(l10n(u"Tag schnell ausfüllen"), 11, QFont::Normal, QStringLiteral("weekReviewBulk-") + day);
        // Each day's fill-in says which day it fills.
        bulk->setAccessibleName(l10n(u"%@ · %@", {bulk->text(), dayLabel(gap.date)}));
        const Date date = gap.date;
        // The day is copied, but m_now is read through the view at the time of the click. The
        // clock may have moved on since this card was built, as setNow() leaves an unchanged sheet
        // standing.
        connect(bulk, &QAbstractButton::clicked, this,
                [this, date] { storeWeekReview(m_store).fillWeekReviewDay(date, m_now); });
        column->addWidget(bulk, 0, Qt::AlignLeft);
    }
    return card(column);
}

QWidget* WeekReviewView::entryCard(const WeekReview::Entry& entry)
{
    auto* row = new QHBoxLayout;
    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    column->addWidget(
        userTextLabel(unicode::isolated(ReferenceCodec::drawnText(entry.block.title)), 13, QFont::DemiBold));
    column->addWidget(overlayLabel(dayLabel(entry.date) + QStringLiteral(" · ") +
                                       range(entry.block.startMinute, entry.block.endMinute),
                                   11, QFont::Normal, Palette::muted));
    // A choice of two: each kind other than calendar is captioned as a planned activity.
    column->addWidget(overlayLabel(entry.block.kind == BlockKind::calendar ? l10n(u"Kalendertermin · lokale Kopie")
                                                                           : l10n(u"Geplante Tätigkeit"),
                                   10, QFont::Normal, Palette::muted));
    row->addLayout(column, 1);
    KavelButton* review =
        kavelButton(l10n(u"Prüfen"), QStringLiteral("weekReviewEntry-") + entry.block.id.toString(QUuid::WithoutBraces).toUpper());
    // The entry is copied into the handler, since the reference does not outlast the build.
    connect(review, &QAbstractButton::clicked, this,
            [this, entry] { storeWeekReview(m_store).openWeekReviewEntry(entry); });
    row->addWidget(review, 0, Qt::AlignTop);
    return card(row);
}

QWidget* WeekReviewView::hintCard(const WeekReview::Hint& hint)
{
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(overlayLabel(dayLabel(hint.date), 13, QFont::DemiBold));
    // Decides wording, colour and button names. Overlap with a pause is shown in the danger colour
    // as minutes deducted; the other case is a muted remark that parallel minutes count once.
    const bool pause = hint.kind == WeekReview::Hint::Kind::pause;
    QLabel* message =
        pause ? overlayLabel(l10n(u"%@ Min. überschneiden sich mit Pausen und wurden abgezogen.",
                                  {QString::number(hint.minutes)}),
                             12, QFont::Normal, Palette::danger)
              : overlayLabel(l10n(u"%@ Min. parallel · Jede Minute zählt einmal.", {QString::number(hint.minutes)}),
                             12, QFont::Normal, Palette::muted);
    wrapWords(*message);
    column->addWidget(message);
    for (const TimeBlock& block : hint.blocks) {
        auto* line = new QHBoxLayout;
        line->addWidget(userTextLabel(l10n(u"%@ · %@", {unicode::isolated(ReferenceCodec::drawnText(block.title)),
                                                        range(block.startMinute, block.endMinute)}),
                                      12));
        line->addStretch(1);
        // The hint's kind is part of the name, so that a block listed under both kinds still has
        // two distinct names and the focus returns to the right button.
        PlainButton* open = plainButton(l10n(u"Im Tag ansehen"), 12, QFont::Medium,
                                        QStringLiteral("weekReviewHint-") +
                                            (pause ? QStringLiteral("pause-") : QStringLiteral("parallel-")) +
                                            block.id.toString(QUuid::WithoutBraces).toUpper());
        // Pairs the hint's day with the block, which lets these lines use the same way into the
        // day as the entry cards.
        const WeekReview::Entry target{hint.date, block};
        connect(open, &QAbstractButton::clicked, this,
                [this, target] { storeWeekReview(m_store).openWeekReviewEntry(target); });
        line->addWidget(open);
        column->addLayout(line);
    }
    return card(column);
}

// The footer is made anew with each overlay, which receives it as its own part, apart from the
// scrolled content. Only the report button is prominent.
QWidget* WeekReviewView::actions()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    KavelButton* close = kavelButton(l10n(u"Zurück zur Woche"), QStringLiteral("weekReviewClose"));
    connect(close, &QAbstractButton::clicked, this, [this] { storeWeekReview(m_store).closeWeekReview(); });
    layout->addWidget(close);
    layout->addStretch(1);
    KavelButton* report = kavelButton(l10n(u"Wochenbericht ansehen"), QStringLiteral("weekReviewReport"), true);
    connect(report, &QAbstractButton::clicked, this, [this] { storeWeekReview(m_store).openWeekReviewReport(); });
    layout->addWidget(report);
    return row;
}

void WeekReviewView::rebuild()
{
    const std::optional<WeekReview> review = storeWeekReview(m_store).weekReview(m_now);
    // Snapshot and overlay are dropped together, so a review that starts later is built from
    // scratch even if it equals the one shown last.
    if (!review) {
        m_shown.reset();
        setOverlay(nullptr);
        return;
    }
    const QString language = toText(AppLocalization::shared().language());
    // The clock and every save of the log come here; what shows the same stays as it is.
    Shown shown{*review, calendarStatus(), language};
    // Equality alone is not enough: without an overlay there is nothing on screen that could stay.
    if (overlay() && m_shown == shown)
        return;
    // The snapshot holds its own copy of the review, so moving it leaves the local review intact
    // for the lines below.
    m_shown = std::move(shown);
    const QTimeZone& zone = m_store.calendar().timeZone();
    QList<QWidget*> content;
    content << overlayLabel(l10n(u"KW %@ · %@", {QString::number(review->week.number), QString::number(review->week.year)}),
                            20, QFont::DemiBold);
    // back() on an empty list would be undefined, so a week without dates falls back to its start
    // and shows that day at both ends.
    const Date last = review->week.dates.empty() ? review->week.start : review->week.dates.back();
    // Only the last day carries the year. For a week from 29 December to 4 January that is the new
    // year.
    content << overlayLabel(SkeletonDateFormat::format(review->week.start, u"dMMM", language, zone) +
                                QStringLiteral(" \u2013 ") + SkeletonDateFormat::format(last, u"dMMMy", language, zone),
                            13, QFont::Normal, Palette::muted);
    content << metrics(*review);

    const TimeSummary summary = review->summary();
    // Complete means no missing minutes and no entry left to review; time hints do not stand in
    // the way. A week still running is called complete only up to now.
    if (summary.missing == 0 && summary.unreviewed == 0) {
        QLabel* complete = overlayLabel(review->isOngoing ? l10n(u"Bis jetzt vollständig") : l10n(u"Erfassung vollständig"),
                                        13, QFont::Medium, Palette::kavelDeep);
        complete->setObjectName(QStringLiteral("weekReviewComplete"));
        content << complete;
    }

    auto* status = new QWidget;
    auto* statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(6);
    statusRow->addWidget(new SymbolView(QStringLiteral("calendar"), 13, Palette::muted));
    // The text can contain the calendar's title, which is the user's own, hence the label that
    // removes the isolates for screen readers.
    QLabel* statusText = userTextLabel(calendarStatus(), 11, QFont::Normal, Palette::muted);
    statusText->setObjectName(QStringLiteral("weekReviewCalendarStatus"));
    statusRow->addWidget(statusText, 1);
    content << status;

    // A section is its heading and its cards (or its empty text) in one column.
    const auto section = [&content](const QString& title, const QString& emptyText, const QList<QWidget*>& cards) {
        auto* column = new QWidget;
        column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 6, 0, 0);
        layout->setSpacing(8);
        layout->addWidget(overlayLabel(title, 14, QFont::DemiBold));
        if (cards.isEmpty())
            layout->addWidget(overlayLabel(emptyText, 11, QFont::Normal, Palette::muted));
        for (QWidget* card : cards)
            layout->addWidget(card);
        // Appends to the sheet's content, so the order of the calls below is the order on screen.
        content << column;
    };

    QList<QWidget*> cards;
    const std::vector<WeekReview::Gap> gaps = review->gaps();
    for (const WeekReview::Gap& gap : gaps) {
        // Finds the first gap of the same day and compares identities. Gaps on Monday at 540,
        // Monday at 780 and Tuesday at 600 give true, false, true. The search starts at the front
        // each time, so a day's gaps need not stand next to each other.
        const auto first = std::find_if(gaps.begin(), gaps.end(), [&](const auto& g) { return g.date == gap.date; });
        cards << gapCard(gap, first->id() == gap.id());
    }
    // The exchange hands the cards over and leaves the list empty; otherwise the gap cards would
    // turn up again in the next section.
    section(l10n(u"Offene Zeiten"), l10n(u"Keine vergangenen Erfassungslücken."), std::exchange(cards, {}));
    for (const WeekReview::Entry& entry : review->entries())
        cards << entryCard(entry);
    section(l10n(u"Termine und geplante Tätigkeiten"), l10n(u"Keine vergangenen Einträge zu prüfen."),
            std::exchange(cards, {}));
    for (const WeekReview::Hint& hint : review->hints())
        cards << hintCard(hint);
    section(l10n(u"Zeitliche Hinweise"), l10n(u"Keine zeitlichen Überschneidungen."), cards);

    // The overlay gets the same closing call as the footer's back button, so both ways out end the
    // review in the store.
    auto* overlay = new WorklogOverlay(
        l10n(u"Wochenabschluss"), 800, [this] { storeWeekReview(m_store).closeWeekReview(); }, actions(), 640,
        QStringLiteral("weekReviewScroll"), content, this);
    overlay->setObjectName(QStringLiteral("weekReviewOverlay"));
    replaceKeepingPlace(overlay);
}

void WeekReviewView::replaceKeepingPlace(WorklogOverlay* overlay)
{
    // Built anew, the sheet keeps the place the user scrolled to and the row they are on.
    int scrolled = 0;
    // Remembered by object name, as the widget itself goes with the old sheet. A focused widget
    // without a name leaves this empty, and no focus is set.
    QString focused;
    if (WorklogOverlay* old = this->overlay()) {
        scrolled = old->scrollArea()->verticalScrollBar()->value();
        // Only focus inside the old sheet counts; a rebuild must not pull it away from another
        // part of the window.
        if (QWidget* focus = QApplication::focusWidget(); focus && old->isAncestorOf(focus))
            focused = focus->objectName();
    }
    // Scroll value and focus have to be read before this line, which replaces the old overlay.
    setOverlay(overlay);
    if (scrolled > 0) {
        // The body's size, and with it the scroll range, is laid out once the overlay is placed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The scroll bar limits the value to its range, so a sheet that has become shorter ends up
        // at its bottom.
        overlay->scrollArea()->verticalScrollBar()->setValue(scrolled);
    }
    // If the focused item is gone, such as a gap just filled, no widget has the name and the focus
    // is left alone.
    if (!focused.isEmpty())
        if (auto* again = overlay->findChild<QWidget*>(focused))
            again->setFocus(Qt::OtherFocusReason);
}

} // namespace kavel
