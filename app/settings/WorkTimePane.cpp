/*
 * Builds the work-time settings page once and from then on fills it with values read from the
 * store. The build methods lay out the sections and wire their controls to lambdas that write a
 * plan or a day override through storeSchedules and leave the widgets alone. The store observer
 * then runs refresh, which reads the result back into the controls. The two date fields take
 * another path: they write the view state and call refresh themselves. WorkTimeChoices turns a
 * picked minute into a complete window before it is stored.
 */
#include "settings/WorkTimePane.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Calendar.h"
#include "foundation/l10n/AppLocalization.h"
#include "settings/NumberPicker.h"
#include "settings/SettingsRows.h"
#include "settings/SettingsViewState.h"
#include "settings/TimeRow.h"
#include "settings/WeekdayNames.h"
#include "settings/WeekdayButton.h"
#include "settings/WorkTimeChoices.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreSchedules.h"
#include "ui/controls/ControlAccessibility.h"
#include "ui/controls/DateFields.h"
#include "ui/controls/Divider.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/RetiredWidget.h"
#include "ui/controls/SymbolView.h"
#include "ui/palette/Palette.h"
#include "workflows/reports/OverlayParts.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kavel {

namespace {

// A day picker over a date of the view state: it shows the date's day in the store's calendar
// and reports only the user's choice.
QDateEdit* dayField(const QString& identifier, QWidget* parent)
{
    auto* field = new DateField(parent);
    field->setObjectName(identifier);
    field->setCalendarPopup(true);
    // The field measures its text once; another language brings month names of another length.
    QObject::connect(&AppLocalization::shared(), &AppLocalization::languageChanged, field, [field] {
        // sendEvent delivers synchronously and does not take ownership, so the event can live on
        // the stack. Posting it instead would need a heap object.
        QEvent remeasure(QEvent::FontChange);
        QCoreApplication::sendEvent(field, &remeasure);
    });
    return field;
}

// The view state holds a Date, not a calendar day, so the day shown depends on the calendar passed
// in. The date fields' handlers do the reverse with startOfDay.
void showDay(QDateEdit& field, Date date, const Calendar& calendar)
{
    showDateInField(field, calendar.localDate(date));
}

QLabel* heading(SettingsText text, double size, QWidget* parent)
{
    return languageLabel(std::move(text), size, QFont::DemiBold, Palette::ink, parent);
}

} // namespace

WorkTimePane::WorkTimePane(const SettingsContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("workTimePane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(24);
    // Texts are handed over as functions rather than finished strings, so that they can be looked
    // up again after a change of language.
    column->addWidget(paneHeader([] { return l10n(u"Kernarbeitszeit"); },
                                 [] { return l10n(u"Bestimmt die hervorgehobene Zeit und die offenen Lücken im Tagesplan."); },
                                 this));
    column->addWidget(buildPlan());
    column->addWidget(buildCoreHours());
    column->addWidget(buildWeekdays());
    column->addWidget(buildException());
    column->addWidget(buildSummary());
    auto* restore = new KavelButton(QString(), true, this);
    restore->setObjectName(QStringLiteral("restoreWorkTimeDefaults"));
    followLanguage(restore, [restore] { restore->setText(l10n(u"Arbeitszeit zurücksetzen")); });
    // The effective date is read at the click, not when the button is built, so the reset applies
    // to the date chosen at that moment.
    connect(restore, &KavelButton::clicked, this,
            [this] { storeSchedules(m_context.store).restoreWorkTimeDefaults(m_context.state.scheduleEffectiveDate); });
    column->addWidget(restore, 0, Qt::AlignLeft);
    column->addWidget(settingsFooter(this));
    column->addStretch(1);

    // Registered after the build methods, since refresh dereferences the widgets they create
    // without checking them. The list names the store values that refresh depends on; if refresh
    // comes to read another one, its property has to be added here or the pane will show an old
    // value.
    observeStore(m_context.store, this, [this](WorklogStoreProperty property) {
        using P = WorklogStoreProperty;
        if (property == P::workSchedules || property == P::dayWorkOverrides || property == P::coreStartMinute ||
            property == P::coreEndMinute || property == P::workingWeekdays || property == P::calendar)
            refresh();
    });
    // The weekday buttons and the summary get finished strings in refresh, so a new language
    // reaches them through another refresh.
    followLanguage(this, [this] { refresh(); });
}

// Asks the store again on each call, with the effective date as it is now. The handlers rely on
// this to work on the current plan rather than on the one shown when they were connected.
EffectiveWorkSchedule WorkTimePane::schedule() const
{
    return storeSchedules(m_context.store).schedule(m_context.state.scheduleEffectiveDate);
}

// The window that the core-hours pickers and the summary show. It is also the base for core-hours
// edits and the fallback for a new single-day window.
WorkWindow WorkTimePane::selectedWindow() const
{
    return WorkTimeChoices::selectedWindow(schedule(), storeSchedules(m_context.store).coreStartMinute(),
                                           storeSchedules(m_context.store).coreEndMinute());
}

QWidget* WorkTimePane::buildPlan()
{
    auto* plan = new QWidget(this);
    auto* column = new QVBoxLayout(plan);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* dateRow = new QHBoxLayout;
    QLabel* dateTitle = languageLabel([] { return l10n(u"Gültig ab"); }, 12, QFont::Normal, Palette::ink, plan);
    dateRow->addWidget(dateTitle);
    m_effectiveDate = dayField(QStringLiteral("scheduleEffectiveDate"), plan);
    dateTitle->setBuddy(m_effectiveDate);
    // The date is view state and not a store property, so the observer does not hear of it and the
    // handler has to refresh by itself. Other sections follow the new date too, because refresh
    // reads the plan in force on it.
    connect(m_effectiveDate, &QDateEdit::dateChanged, this, [this](QDate day) {
        m_context.state.scheduleEffectiveDate = m_context.store.calendar().startOfDay(day);
        refresh();
    });
    dateRow->addWidget(m_effectiveDate);
    dateRow->addStretch(1);
    column->addLayout(dateRow);
    column->addWidget(languageLabel(
        [] { return l10n(u"Änderungen gelten ab diesem Datum. Frühere Tage behalten ihren bisherigen Plan."); }, 11,
        QFont::Normal, Palette::muted, plan));
    column->addWidget(heading([] { return l10n(u"Arbeitstage"); }, 13, plan));
    auto* days = new QHBoxLayout;
    days->setSpacing(7);
    for (const int weekday : weekdaysMondayFirst) {
        auto* button = new WeekdayButton(plan);
        button->setObjectName(QStringLiteral("workingDay-%1").arg(weekday));
        // Switches one weekday within the complete set of working days, since setWorkingWeekdays
        // takes the set as a whole. The set comes from the keys of the current plan: a weekday
        // without a window is a free day.
        connect(button, &WeekdayButton::clicked, this, [this, weekday] {
            std::set<std::int64_t> working;
            for (const auto& entry : schedule().windowsByWeekday)
                working.insert(entry.first);
            // erase returns the number of elements removed, so 0 means that the day was free and
            // must be added. With 2, 3, 4 working, a click on 3 leaves 2, 4, and a click on 7
            // gives 2, 3, 4, 7. Switching off the last working day passes an empty set.
            if (!working.erase(weekday))
                working.insert(weekday);
            storeSchedules(m_context.store).setWorkingWeekdays(working, m_context.state.scheduleEffectiveDate);
        });
        days->addWidget(button);
        // Kept by weekday number so that refresh can match each button with the plan's keys.
        m_weekdayButtons[weekday] = button;
    }
    days->addStretch(1);
    column->addLayout(days);
    column->addWidget(languageLabel(
        [] { return l10n(u"Freie Tage bleiben schmal sichtbar. Einträge sind weiterhin möglich."); }, 11,
        QFont::Normal, Palette::muted, plan));
    return plan;
}

QWidget* WorkTimePane::buildCoreHours()
{
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    m_coreStart = new TimeRow([] { return l10n(u"Beginn"); }, [] { return l10n(u"Erste erwartete Arbeitsminute"); },
                              QStringLiteral("coreStartPicker"), [this](std::int64_t start) {
                                  // Both edges are written even though one was picked, because
                                  // pushedEnd may have moved the other. The window is read at the
                                  // moment of the pick, so an earlier edit of the end is not
                                  // overwritten with an old value.
                                  const WorkWindow window = WorkTimeChoices::pushedEnd(selectedWindow(), start);
                                  storeSchedules(m_context.store)
                                      .setCoreHours(window.startMinute, window.endMinute,
                                                    m_context.state.scheduleEffectiveDate);
                              });
    m_coreEnd = new TimeRow([] { return l10n(u"Ende"); }, [] { return l10n(u"Ende der Kernarbeitszeit"); },
                            QStringLiteral("coreEndPicker"), [this](std::int64_t end) {
                                // The mirror of the start picker: here the picked end stands and
                                // the start moves if fewer than 30 minutes would remain. An end of
                                // 555 on a window starting at 540 gives 525 to 555.
                                const WorkWindow window = WorkTimeChoices::pulledStart(selectedWindow(), end);
                                storeSchedules(m_context.store)
                                    .setCoreHours(window.startMinute, window.endMinute,
                                                  m_context.state.scheduleEffectiveDate);
                            });
    m_coreStart->setFixedHeight(52);
    m_coreEnd->setFixedHeight(52);
    rows->addWidget(m_coreStart);
    rows->addWidget(new Divider);
    rows->addWidget(m_coreEnd);
    QWidget* card = settingsCard(rows, this);
    card->setObjectName(QStringLiteral("coreHoursCard"));
    return card;
}

QWidget* WorkTimePane::buildWeekdays()
{
    auto* column = new QVBoxLayout;
    column->setSpacing(10);
    // Created without a parent, like other widgets on the cards. Qt gives a widget its parent once
    // the layout holding it is installed on one.
    column->addWidget(heading([] { return l10n(u"Unterschiedliche Wochentage"); }, 14, nullptr));
    // Stays empty here. Its rows depend on which weekdays the plan has, so refreshWeekdayRows
    // fills it and keeps using this pointer.
    m_weekdayList = new QVBoxLayout;
    m_weekdayList->setSpacing(8);
    column->addLayout(m_weekdayList);
    QWidget* card = settingsCard(column, this);
    card->setObjectName(QStringLiteral("weekdayWindowsCard"));
    return card;
}

QWidget* WorkTimePane::buildException()
{
    auto* column = new QVBoxLayout;
    column->setSpacing(12);
    column->addWidget(heading([] { return l10n(u"Einzelner Tag"); }, 14, nullptr));
    auto* dateRow = new QHBoxLayout;
    QLabel* dateTitle = languageLabel([] { return l10n(u"Datum"); }, 12, QFont::Normal, Palette::ink, nullptr);
    dateRow->addWidget(dateTitle);
    m_exceptionDate = dayField(QStringLiteral("scheduleExceptionDate"), nullptr);
    dateTitle->setBuddy(m_exceptionDate);
    // The exception date is independent of the effective date above: this card's buttons and
    // pickers write to it, while the plan controls write from the effective date on. As view state
    // it also needs its own refresh.
    connect(m_exceptionDate, &QDateEdit::dateChanged, this, [this](QDate day) {
        m_context.state.exceptionDate = m_context.store.calendar().startOfDay(day);
        refresh();
    });
    dateRow->addWidget(m_exceptionDate);
    dateRow->addStretch(1);
    column->addLayout(dateRow);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Makes one of the three action buttons and appends it to the row, so the order of the calls
    // is the order on screen. The title is moved into the language callback, which outlives this
    // helper, and the pane is the connection's context, so the action is disconnected when the
    // pane is destroyed.
    const auto button = [this, buttons](const QString& name, SettingsText title, std::function<void()> action) {
        auto* b = new KavelButton(QString(), false);
        b->setObjectName(name);
        followLanguage(b, [b, title = std::move(title)] { b->setText(title()); });
        connect(b, &KavelButton::clicked, this, std::move(action));
        buttons->addWidget(b);
    };
    // A day has three states: an override without a window is a day off, an override with a window
    // sets its own hours, and no override leaves the day to the weekly plan. The nullopt inside
    // the braces is the missing window, so this is the first state.
    button(
        QStringLiteral("exceptionDayOff"), [] { return l10n(u"Arbeitsfrei"); },
        [this] {
            storeSchedules(m_context.store)
                .setDayWorkOverride(DayWorkOverride{std::nullopt}, m_context.state.exceptionDate);
        });
    button(
        QStringLiteral("exceptionOwnWindow"), [] { return l10n(u"Eigene Arbeitszeit"); },
        [this] {
            // The new window starts from what the store gives for that day, so the user adjusts
            // known hours instead of beginning at zero. If the store has none for the day, the
            // window shown under the core hours is used.
            const WorkWindow window =
                storeSchedules(m_context.store).workWindow(m_context.state.exceptionDate).value_or(selectedWindow());
            storeSchedules(m_context.store).setDayWorkOverride(DayWorkOverride{window}, m_context.state.exceptionDate);
        });
    // Here nullopt stands for the override itself, not for its window, so the day's exception is
    // removed rather than turned into a day off.
    button(
        QStringLiteral("exceptionWeeklyPlan"), [] { return l10n(u"Wochenplan verwenden"); },
        [this] { storeSchedules(m_context.store).setDayWorkOverride(std::nullopt, m_context.state.exceptionDate); });
    buttons->addStretch(1);
    column->addLayout(buttons);

    m_dayOff = languageLabel([] { return l10n(u"Dieser Tag ist arbeitsfrei."); }, 12, QFont::Normal, Palette::muted,
                             nullptr);
    m_dayOff->setObjectName(QStringLiteral("exceptionDayOffNote"));
    column->addWidget(m_dayOff);
    // The two pickers share a container so that refreshException can show or hide them together.
    m_exceptionWindow = new QWidget;
    auto* rows = new QVBoxLayout(m_exceptionWindow);
    rows->setContentsMargins(0, 0, 0, 0);
    // Yields nothing both for a day without an override and for a day off, and the pickers below
    // then ignore the pick. Each of them holds its own copy of this lambda, which looks the
    // override up again at every pick.
    const auto exceptionWindow = [this] {
        const std::optional<DayWorkOverride> own =
            storeSchedules(m_context.store).dayWorkOverride(m_context.state.exceptionDate);
        return own && own->window ? own->window : std::nullopt;
    };
    // Unlike the core hours, the edge that was not picked stays where it is. With an end of 1020,
    // a start of 1005 is stored as 990.
    m_exceptionStart = new TimeRow([] { return l10n(u"Beginn"); }, [] { return l10n(u"Nur für diesen Tag"); },
                                   QStringLiteral("exceptionStartPicker"), [this, exceptionWindow](std::int64_t start) {
                                       if (const auto window = exceptionWindow())
                                           storeSchedules(m_context.store)
                                               .setDayWorkOverride(
                                                   DayWorkOverride{WorkTimeChoices::limitedStart(*window, start)},
                                                   m_context.state.exceptionDate);
                                   });
    // The start stays fixed and the picked end is raised if needed: with a start of 540, an end of
    // 555 is stored as 570.
    m_exceptionEnd = new TimeRow([] { return l10n(u"Ende"); }, [] { return l10n(u"Nur für diesen Tag"); },
                                 QStringLiteral("exceptionEndPicker"), [this, exceptionWindow](std::int64_t end) {
                                     if (const auto window = exceptionWindow())
                                         storeSchedules(m_context.store)
                                             .setDayWorkOverride(
                                                 DayWorkOverride{WorkTimeChoices::raisedEnd(*window, end)},
                                                 m_context.state.exceptionDate);
                                 });
    rows->addWidget(m_exceptionStart);
    rows->addWidget(new Divider);
    rows->addWidget(m_exceptionEnd);
    column->addWidget(m_exceptionWindow);
    QWidget* card = settingsCard(column, this);
    card->setObjectName(QStringLiteral("exceptionCard"));
    return card;
}

QWidget* WorkTimePane::buildSummary()
{
    auto* summary = new QWidget(this);
    summary->setObjectName(QStringLiteral("coreTimeSummary"));
    auto* row = new QHBoxLayout(summary);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* tile = new RoundedPanel(Palette::kavel, std::nullopt, 10, summary, 1, 0.18);
    tile->setFixedSize(38, 38);
    auto* tileLayout = new QHBoxLayout(tile);
    tileLayout->setContentsMargins(10, 10, 10, 10);
    tileLayout->addWidget(new SymbolView(QStringLiteral("clock.badge.checkmark"), 18, Palette::kavelDeep, tile));
    row->addWidget(tile);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    // Both summary labels are created without text; refresh writes the range and the length from
    // the selected window.
    m_summaryRange = wrappedTokenLabel(summary, 17, QFont::Bold, Palette::ink);
    m_summaryRange->setObjectName(QStringLiteral("coreTimeRange"));
    lines->addWidget(m_summaryRange);
    m_summaryLength = wrappedTokenLabel(summary, 10, QFont::Medium, Palette::soft);
    m_summaryLength->setObjectName(QStringLiteral("coreTimeLength"));
    lines->addWidget(m_summaryLength);
    row->addLayout(lines, 1);
    return summary;
}

// Brings the widgets in line with the store and the view state. It does not compare old and new
// values, except that the weekday rows are rebuilt only when the set of working days differs.
void WorkTimePane::refresh()
{
    const Calendar& calendar = m_context.store.calendar();
    showDay(*m_effectiveDate, m_context.state.scheduleEffectiveDate, calendar);
    showDay(*m_exceptionDate, m_context.state.exceptionDate, calendar);
    // One copy of the plan serves the buttons and the weekday rows, so both show the same state
    // within a pass.
    const EffectiveWorkSchedule plan = schedule();
    for (const auto& [weekday, button] : m_weekdayButtons) {
        const bool working = plan.windowsByWeekday.contains(weekday);
        button->setText(l10n(weekdayShortKey(weekday)));
        button->setWorking(working);
        // The working state is also passed on as a toggle state and a description, so it does not
        // depend on the button's look alone.
        setToggledOn(button, working);
        button->setAccessibleName(button->text());
        button->setAccessibleDescription(working ? l10n(u"Arbeitstag") : l10n(u"Arbeitsfrei"));
    }
    const WorkWindow selected = selectedWindow();
    // The options include the current minute even when it lies off the grid: a start of 487 is
    // listed between 480 and 495, so the picker can show it as selected.
    m_coreStart->setChoices(WorkTimeChoices::startOptions(selected), selected.startMinute);
    m_coreEnd->setChoices(WorkTimeChoices::endOptions(selected), selected.endMinute);
    refreshWeekdayRows(plan);
    refreshException();
    m_summaryRange->setText(TimelineLogic::format(selected.startMinute) + u'\u2013' +
                            TimelineLogic::format(selected.endMinute));
    // The length is the plain difference of the two edges: 540 to 1020 passes 480 minutes to
    // durationLabel, whose text takes the place of the marker.
    m_summaryLength->setText(
        l10n(u"%@ Kernarbeitszeit", {TimelineLogic::durationLabel(selected.endMinute - selected.startMinute)}));
}

// Works in two steps: the rows are rebuilt if the working weekdays changed, and then the choices
// of the rows are updated in either case. A changed minute therefore keeps the existing pickers,
// including the one the user has just used.
void WorkTimePane::refreshWeekdayRows(const EffectiveWorkSchedule& plan)
{
    std::set<int> working;
    // The plan's keys are converted to int so that they can be compared as a set with the keys of
    // the rows.
    for (const auto& entry : plan.windowsByWeekday)
        working.insert(int(entry.first));
    std::set<int> shown;
    for (const auto& entry : m_weekdayRows)
        shown.insert(entry.first);
    // Adding or removing one day replaces the whole list. That keeps the rows in order without
    // having to find the place for a single new one.
    if (working != shown) {
        for (auto& entry : m_weekdayRows) {
            m_weekdayList->removeWidget(entry.second.row);
            retire(entry.second.row);
        }
        // The map holds plain pointers to widgets that have just been retired, so it is emptied
        // before new rows are entered and before the loop at the end uses it.
        m_weekdayRows.clear();
        // Walks the display order, not the numeric order of the plan's keys, so Monday's row comes
        // first although its number is 2.
        for (const int weekday : weekdaysMondayFirst) {
            if (!working.contains(weekday))
                continue;
            WeekdayRow row;
            row.row = new QWidget(this);
            auto* line = new QHBoxLayout(row.row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(10);
            QLabel* name = languageLabel([weekday] { return l10n(weekdayShortKey(weekday)); }, 12, QFont::DemiBold,
                                         Palette::ink, row.row);
            name->setFixedWidth(34);
            line->addWidget(name);
            // Adds a caption and a minute picker to the line. It captures by reference and may do
            // so because it is called only within this pass of the loop; the language callback
            // inside it lives longer and therefore copies its pointers.
            const auto picker = [&](const QString& identifier, SettingsText label) {
                auto* title = languageLabel(std::move(label), 11, QFont::Normal, Palette::muted, row.row);
                line->addWidget(title);
                NumberPicker* p = minutePicker(row.row);
                // The identifier carries a place for the weekday number, so Monday's start picker
                // is named weekdayStart-2.
                p->setObjectName(identifier.arg(weekday));
                p->setFixedWidth(135);
                title->setBuddy(p);
                // The captions repeat in every row, so the spoken name puts the day in front of
                // the caption. It is built from the texts of the two labels and has to be set
                // again when they change language.
                followLanguage(p, [p, title, name] { p->setAccessibleName(name->text() + u' ' + title->text()); });
                line->addWidget(p);
                return p;
            };
            row.start = picker(QStringLiteral("weekdayStart-%1"), [] { return l10n(u"Beginn"); });
            row.end = picker(QStringLiteral("weekdayEnd-%1"), [] { return l10n(u"Ende"); });
            line->addStretch(1);
            // Looks the window up at the time of the pick. A row survives a change of the
            // effective date if the new plan has the same working days, so a window captured while
            // building the row could belong to another plan. If the weekday no longer has a
            // window, the result is empty and the pick is dropped.
            const auto windowOf = [this, weekday]() -> std::optional<WorkWindow> {
                const EffectiveWorkSchedule current = schedule();
                const auto found = current.windowsByWeekday.find(weekday);
                return found == current.windowsByWeekday.end() ? std::nullopt : std::optional(found->second);
            };
            // The end stays and the start gives way, as with the single day. The result is written
            // for this weekday, from the effective date on.
            connect(row.start, &NumberPicker::chosen, this, [this, weekday, windowOf](qint64 start) {
                if (const auto window = windowOf())
                    storeSchedules(m_context.store)
                        .setWorkWindow(WorkTimeChoices::limitedStart(*window, start), weekday,
                                       m_context.state.scheduleEffectiveDate);
            });
            connect(row.end, &NumberPicker::chosen, this, [this, weekday, windowOf](qint64 end) {
                if (const auto window = windowOf())
                    storeSchedules(m_context.store)
                        .setWorkWindow(WorkTimeChoices::raisedEnd(*window, end), weekday,
                                       m_context.state.scheduleEffectiveDate);
            });
            m_weekdayList->addWidget(row.row);
            m_weekdayRows[weekday] = row;
        }
    }
    // at throws for a missing key, but the rows cover only weekdays of this plan: either the sets
    // were equal above or the rows were just rebuilt from it.
    for (const auto& [weekday, row] : m_weekdayRows) {
        const WorkWindow window = plan.windowsByWeekday.at(weekday);
        // Each grid depends on the opposite edge, so both pickers get new choices even if one edge
        // changed. Moving the end from 1020 to 960 shortens the starts from 990 to 930.
        row.start->setChoices(WorkTimeChoices::startGrid(window), window.startMinute);
        row.end->setChoices(WorkTimeChoices::endGrid(window), window.endMinute);
    }
}

void WorkTimePane::refreshException()
{
    // The outer optional tells whether the day has an override, the inner one whether that
    // override has hours. Without an override the note and the pickers are both hidden; otherwise
    // exactly one of them is shown.
    const std::optional<DayWorkOverride> own =
        storeSchedules(m_context.store).dayWorkOverride(m_context.state.exceptionDate);
    m_dayOff->setVisible(own && !own->window);
    m_exceptionWindow->setVisible(own && own->window);
    // The pickers are filled only when there is a window to read. While hidden they keep their
    // former choices, which are replaced before the next window is shown to the user.
    if (own && own->window) {
        m_exceptionStart->setChoices(WorkTimeChoices::startGrid(*own->window), own->window->startMinute);
        m_exceptionEnd->setChoices(WorkTimeChoices::endGrid(*own->window), own->window->endMinute);
    }
}

} // namespace kavel
