/*
 * Connects the work log to a source calendar and shows either the choice of calendars or the
 * request for access. The constructor builds both halves once, then subscribes to the service, the
 * introduction and the system events. Picks and button presses go to the store's calendar
 * integration or the service, and their change signals come back to refresh, which derives the
 * whole visible state anew. Two delayed calls run beside this: one lists the calendars again while
 * the list is empty, the other gathers bursts of change reports into one check.
 */
#include "settings/CalendarConnectionView.h"

#include "calendar/model/CalendarEventStore.h"
#include "calendar/model/CalendarService.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/ByteCountText.h"
#include "foundation/l10n/ModuleFailureText.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreIntroduction.h"
#include "ui/controls/PlainButton.h"
#include "onboarding/model/OnboardingState.h"
#include "settings/CalendarBookingChoiceView.h"
#include "settings/RadioChoice.h"
#include "settings/SettingsRows.h"
#include "ui/appearance/SystemEvents.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/SymbolView.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace kavel {

// The scheduler and the watcher are copied out of the services, because they are needed after
// construction: the first by later, the second by the destructor.
CalendarConnectionView::CalendarConnectionView(WorklogStore& store, const SettingsServices& services,
                                               std::function<void()> onSelection, QWidget* parent)
    : QWidget(parent), m_store(store), m_delayedCalls(services.delayedCalls),
      m_watchCalendarChanges(services.watchCalendarChanges), m_onSelection(std::move(onSelection))
{
    setObjectName(QStringLiteral("calendarReadOnlyNotice"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(languageLabel([] { return l10n(u"Termine werden nur gelesen. Änderungen bleiben ausschließlich hier."); },
                                    12, QFont::Normal, Palette::muted, this));
    column->addWidget(new CalendarBookingChoiceView(m_store, this));
    buildAccess(*column);
    buildConnect(*column);
    m_error = wrappedTokenLabel(this, 12, QFont::Normal, Palette::danger);
    m_error->setObjectName(QStringLiteral("calendarErrorMessage"));
    column->addWidget(m_error);

    // The connections come after every widget is built, because refresh uses the labels, buttons
    // and the picker without checking them for null.
    followChanges(services);
    followLanguage(this, [this] { refresh(); });
    // The list and the access are asked for once the connections stand, so that signals from these
    // calls reach refresh. restartRetries comes last and starts the count from the access as it is
    // then, even if the access handler has already started it during the check.
    service().listEveryCalendar();
    service().refreshAuthorization(false);
    restartRetries();
}

// Access granted: the source calendar.
void CalendarConnectionView::buildAccess(QVBoxLayout& column)
{
    m_access = new QWidget(this);
    auto* access = new QVBoxLayout(m_access);
    access->setContentsMargins(0, 0, 0, 0);
    access->setSpacing(12);
    m_accessLine = wrappedTokenLabel(nullptr, 13, QFont::DemiBold, Palette::ink);
    m_accessLine->setObjectName(QStringLiteral("calendarAccessLine"));
    QWidget* accessLine = symbolLine(QStringLiteral("checkmark.circle.fill"), Palette::ink, m_accessLine, m_access);
    // symbolLine hands back the whole row, so the symbol is looked up inside it. refresh swaps its
    // image and relies on it being found.
    m_accessSymbol = accessLine->findChild<SymbolView*>();
    access->addWidget(accessLine);
    m_picker = new RadioChoice(m_access);
    m_picker->setObjectName(QStringLiteral("calendarPicker"));
    // The picker reports the value of the chosen option, not its title; choose tells the special
    // values from real identifiers.
    connect(m_picker, &RadioChoice::chosen, this, &CalendarConnectionView::choose);
    access->addWidget(m_picker);
    m_loading = new QWidget(m_access);
    m_loading->setObjectName(QStringLiteral("calendarLoading"));
    auto* loading = new QHBoxLayout(m_loading);
    loading->setContentsMargins(0, 0, 0, 0);
    loading->addWidget(spinner(m_loading, QSize(48, 6)));
    loading->addWidget(languageLabel([] { return l10n(u"Loading your calendars… You can continue without one."); },
                                     11, QFont::Normal, Palette::ink, m_loading),
                       1);
    access->addWidget(m_loading);
    m_noCalendars = languageLabel(
        [] {
            return l10n(u"No calendars found. Add an account in macOS Calendar, then refresh. You can continue "
                        u"without a calendar.");
        },
        12, QFont::Normal, Palette::muted, m_access);
    access->addWidget(m_noCalendars);
    m_missingPart = wrappedTokenLabel(m_access, 12, QFont::Normal, Palette::danger);
    m_missingPart->setObjectName(QStringLiteral("calendarPartMissing"));
    access->addWidget(m_missingPart);
    m_tooLarge = wrappedTokenLabel(m_access, 12, QFont::Normal, Palette::danger);
    m_tooLarge->setObjectName(QStringLiteral("calendarFilesTooLarge"));
    access->addWidget(m_tooLarge);
    // The label starts without a parent and gets one from symbolLine. refresh hides that parent,
    // so that the checkmark disappears together with the text.
    m_selection = wrappedTokenLabel(nullptr, 12, QFont::Normal, Palette::kavelDeep);
    QWidget* selection = symbolLine(QStringLiteral("checkmark.circle.fill"), Palette::kavelDeep, m_selection, m_access);
    selection->setObjectName(QStringLiteral("calendarSelectionConfirmation"));
    access->addWidget(selection);
    buildAccessButtons(*access);
    column.addWidget(m_access);
}

// Refreshing the list and reading the chosen calendar now.
void CalendarConnectionView::buildAccessButtons(QVBoxLayout& access)
{
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* refreshList = new KavelButton(QString(), false, m_access);
    refreshList->setObjectName(QStringLiteral("refreshCalendarListButton"));
    followLanguage(refreshList, [refreshList] { refreshList->setText(l10n(u"Kalenderliste aktualisieren")); });
    // The buttons for checking again pass true here, while the checks the view starts by itself
    // pass false.
    connect(refreshList, &KavelButton::clicked, this, [this] { service().refreshAuthorization(true); });
    buttons->addWidget(refreshList);
    m_import = new KavelButton(QString(), false, m_access);
    m_import->setObjectName(QStringLiteral("importCalendarButton"));
    // The caption is set here, but refresh decides whether the button is visible and enabled.
    followLanguage(m_import, [this] { m_import->setText(l10n(u"Jetzt einlesen")); });
    connect(m_import, &KavelButton::clicked, this,
            [this] { storeCalendarIntegration(m_store).importSelectedCalendarEvents(); });
    buttons->addWidget(m_import);
    buttons->addStretch(1);
    access.addLayout(buttons);
}

// Any other state: the request for access.
void CalendarConnectionView::buildConnect(QVBoxLayout& column)
{
    m_connect = new QWidget(this);
    auto* connectColumn = new QVBoxLayout(m_connect);
    connectColumn->setContentsMargins(0, 0, 0, 0);
    connectColumn->setSpacing(12);
    // This text belongs to the denied and restricted states; in other states without full access
    // refresh hides it and leaves the rest of the request in place.
    m_denied = languageLabel(
        [] {
            return l10n(u"Der Zugriff ist nicht erlaubt. Du kannst ihn unter macOS → Datenschutz & Sicherheit → "
                        u"Kalender erlauben und es erneut versuchen.");
        },
        12, QFont::Normal, Palette::ink, m_connect);
    m_denied->setObjectName(QStringLiteral("calendarAccessDenied"));
    connectColumn->addWidget(m_denied);
    connectColumn->addWidget(languageLabel(
        [] { return l10n(u"macOS nennt die Leseberechtigung Vollzugriff. Die App verwendet ausschließlich die Lesefunktionen."); },
        11, QFont::Normal, Palette::muted, m_connect));
    auto* connectRow = new QHBoxLayout;
    connectRow->setSpacing(12);
    // The button gets its caption in refresh rather than through followLanguage, because the words
    // depend on the state of the request and on the selection as well as on the language.
    m_connectButton = new KavelButton(QString(), true, m_connect);
    m_connectButton->setObjectName(QStringLiteral("requestCalendarAccessButton"));
    connect(m_connectButton, &KavelButton::clicked, this,
            [this] { storeCalendarIntegration(m_store).requestCalendarAccess(); });
    connectRow->addWidget(m_connectButton);
    auto* recheck = new PlainButton(QString(), QString(), m_connect);
    recheck->setObjectName(QStringLiteral("recheckCalendarAccessButton"));
    recheck->setForeground(Palette::muted);
    recheck->setPadding(QMargins(4, 4, 4, 4));
    followLanguage(recheck, [recheck] {
        recheck->setText(l10n(u"Erneut prüfen"));
        recheck->setAccessibleName(recheck->text());
    });
    connect(recheck, &PlainButton::clicked, this, [this] { service().refreshAuthorization(true); });
    connectRow->addWidget(recheck);
    connectRow->addStretch(1);
    connectColumn->addLayout(connectRow);
    column.addWidget(m_connect);
}

// The calendar service, the introduction, the desktop and the calendar files all change what
// this view shows.
void CalendarConnectionView::followChanges(const SettingsServices& services)
{
    CalendarService* calendar = &service();
    // The list holds pointers to member functions of one type, so a signal with other parameters
    // cannot join it and needs a connection of its own. The access signal is connected separately
    // because it has to do more than refresh.
    for (const auto signal : {&CalendarService::availableCalendarsChanged, &CalendarService::selectedCalendarIdentifierChanged,
                              &CalendarService::isRequestingAccessChanged, &CalendarService::lastErrorMessageChanged,
                              &CalendarService::isLoadingCalendarsChanged, &CalendarService::missingPartChanged,
                              &CalendarService::tooLargeFilesChanged})
        connect(calendar, signal, this, &CalendarConnectionView::refresh);
    // A change from denied to restricted refreshes the view but leaves the retries alone, since
    // neither state is full access.
    connect(calendar, &CalendarService::accessStateChanged, this, [this] {
        refresh();
        // The retries follow whether access is granted: they start again when that changes.
        if ((service().accessState() == CalendarAccessState::fullAccess) != m_fullAccess)
            restartRetries();
    });
    // The introduction may be absent, in which case there is nothing to follow.
    if (const auto& introduction = storeIntroduction(m_store).introduction())
        connect(introduction.get(), &OnboardingState::isPresentedChanged, this, &CalendarConnectionView::refresh);
    if (services.events)
        connect(services.events, &SystemEvents::applicationActivated, this,
                [this] { service().refreshAuthorization(false); });
    // The watcher holds a plain function that Qt does not disconnect when the view is destroyed.
    // The guarded pointer becomes null then, so a report that arrives late does nothing.
    if (m_watchCalendarChanges) {
        QPointer<CalendarConnectionView> self(this);
        m_watchCalendarChanges([self] {
            if (self)
                self->calendarStoreChanged();
        });
    }
}

// Hands the watcher an empty function, so that it is told of the view's end.
CalendarConnectionView::~CalendarConnectionView()
{
    if (m_watchCalendarChanges)
        m_watchCalendarChanges({});
}

// Asks the integration on each call instead of keeping a pointer. The service must exist, because
// the result is dereferenced without a check.
CalendarService& CalendarConnectionView::service() const
{
    return *storeCalendarIntegration(m_store).calendarService();
}

// Uses the scheduler from the services if there is one and a Qt timer otherwise. The caller must
// keep the returned handle: the debounce works by replacing it, which relies on a dropped handle
// cancelling its call.
std::unique_ptr<DelayedCall> CalendarConnectionView::later(std::chrono::milliseconds delay,
                                                          std::function<void()> action) const
{
    return m_delayedCalls ? m_delayedCalls(delay, std::move(action)) : scheduleOnQtTimer(delay, std::move(action));
}

// Reads everything from the service and sets each part anew, so it can run after any signal and in
// any order. It starts no calendar work itself.
void CalendarConnectionView::refresh()
{
    const CalendarService& calendar = service();
    const bool full = calendar.accessState() == CalendarAccessState::fullAccess;
    m_access->setVisible(full);
    m_connect->setVisible(!full);

    // The selected identifier and the listed calendar are separate facts: an identifier can remain
    // while its calendar is missing from the list.
    const std::optional<QString>& selected = calendar.selectedCalendarIdentifier();
    // Two fixed entries come first: the placeholder for no choice yet, and an empty value that
    // stands for deliberately using no calendar. choose depends on both values.
    std::vector<RadioChoice::Option> options{{l10n(u"Select a calendar…"), choiceRequired},
                                             {l10n(u"Keinen Kalender verwenden"), QString()}};
    const std::optional<CalendarOption> listed = calendar.selectedCalendar();
    // A selected calendar that is not listed gets an entry of its own under the same identifier.
    // Without it the picker would be given a current value that none of its options has.
    if (selected && !listed)
        options.push_back({l10n(u"Erneut verbinden · Kalender nicht verfügbar"), *selected});
    for (const CalendarOption& option : calendar.availableCalendars())
        options.push_back({option.displayTitle(), option.id});
    m_picker->setAccessibleName(l10n(u"Quellkalender"));
    // Without a selected identifier the placeholder is the current value.
    m_picker->setOptions(std::move(options), selected.value_or(choiceRequired));
    m_loading->setVisible(calendar.isLoadingCalendars());
    // A part of the program that reads calendars is missing: that, not the desktop's accounts, is
    // why calendars may be missing from the list.
    const std::optional<QString>& missing = calendar.missingPart();
    // Without the calendar server's reader only the calendar files are listed: the line says
    // that much, not that every calendar can be reached.
    m_accessLine->setText(missing ? l10n(u"Nur Kalenderdateien lesbar · Kalender auswählen")
                                  : l10n(u"Zugriff erlaubt · Kalender auswählen"));
    m_accessSymbol->setSymbol(missing ? QStringLiteral("exclamationmark.triangle") : QStringLiteral("checkmark.circle.fill"));
    // The hint waits until loading has ended, and it gives way to the message about a missing
    // part, which explains the empty list better.
    m_noCalendars->setVisible(!calendar.isLoadingCalendars() && calendar.availableCalendars().empty() && !missing);
    m_missingPart->setVisible(missing.has_value());
    m_missingPart->setText(missing ? moduleFailureText(*missing) : QString());
    // A calendar file too large to read is named: its calendar or its events are missing.
    QStringList tooLarge;
    // Each file adds one line, so two files that are too large give two lines in the same label.
    for (const QString& file : calendar.tooLargeFiles())
        tooLarge << l10n(u"Kalenderdatei nicht gelesen, da größer als %@: %@",
                         {byteCountText(largestCalendarFile), file});
    m_tooLarge->setVisible(!tooLarge.isEmpty());
    m_tooLarge->setText(tooLarge.join(u'\n'));
    m_selection->parentWidget()->setVisible(listed.has_value());
    if (listed)
        m_selection->setText(l10n(u"Selected: ") + listed->displayTitle());
    // Without an introduction this is false and the import button is shown. While one is
    // presented, the button stays hidden.
    const bool introduction =
        storeIntroduction(m_store).introduction() && storeIntroduction(m_store).introduction()->isPresented();
    m_import->setVisible(!introduction);
    // The listed calendar counts here, not the identifier: a selected calendar that is currently
    // unavailable leaves the button disabled.
    m_import->setEnabled(listed.has_value());

    const CalendarAccessState state = calendar.accessState();
    m_denied->setVisible(state == CalendarAccessState::denied || state == CalendarAccessState::restricted);
    m_connectButton->setEnabled(!calendar.isRequestingAccess());
    // A running request takes precedence over the other captions. Otherwise an existing selection
    // makes it a reconnection, and no selection a first connection.
    m_connectButton->setText(calendar.isRequestingAccess() ? l10n(u"Verbindung wird angefragt …")
                             : selected                     ? l10n(u"Erneut verbinden")
                                                            : l10n(u"Kalender verbinden"));
    m_error->setText(calendar.lastErrorMessage().value_or(QString()));
    m_error->setVisible(calendar.lastErrorMessage().has_value());
}

// Translates the picker's value for the store: the placeholder is ignored, an empty value becomes
// no calendar, and anything else is passed on as an identifier. The callback runs after the store
// has been told, so it can already rely on that call having been made.
void CalendarConnectionView::choose(const QString& value)
{
    if (value == choiceRequired)
        return;
    storeCalendarIntegration(m_store).selectCalendar(value.isEmpty() ? std::nullopt : std::optional(value));
    if (m_onSelection)
        m_onSelection();
}

// Drops a pending retry before counting from zero, so that two series never run side by side. The
// access remembered here is what the access handler compares with to notice a change.
void CalendarConnectionView::restartRetries()
{
    m_retry.reset();
    m_attempt = 0;
    m_fullAccess = service().accessState() == CalendarAccessState::fullAccess;
    if (m_fullAccess)
        m_retry = later(retrySpacing, [this] { retry(); });
}

// Runs when a delay has passed and schedules its successor itself. With three retries the attempt
// counter is 0, 1 and 2 at about 3, 6 and 9 seconds; each run lists the calendars again, and the
// run at 2 schedules nothing more.
void CalendarConnectionView::retry()
{
    // A list that arrived, or access taken back, ends the retries.
    if (service().accessState() != CalendarAccessState::fullAccess || !service().availableCalendars().empty())
        return;
    service().refreshCalendars();
    // The check follows the listing, so the last attempt still reads the calendars before the
    // series ends.
    if (m_attempt == retries - 1)
        return;
    ++m_attempt;
    m_retry = later(retrySpacing, [this] { retry(); });
}

// Each report replaces the waiting call and starts the delay again. Reports at 0, 100 and 200 ms
// lead to one check at about 500 ms.
void CalendarConnectionView::calendarStoreChanged()
{
    m_debounce = later(changeDebounce, [this] { service().refreshAuthorization(false); });
}

} // namespace kavel
