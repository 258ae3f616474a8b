/*
 * Builds the menu bar panel once and afterwards only updates it. The build functions create the
 * widgets without most of their texts; retranslate() fills in the fixed texts and ends in
 * refresh(), which reads store, agenda service and callbacks again and sets values and visibility.
 * Changes in the store, the agenda, the calendar access or the language lead back to these two.
 * Clicks go the other way, to the store, the agenda service or an optional callback in m_services.
 * The hovered row is held here and handed to strip and list, so both mark the same one.
 */
#include "menubar/MenuBarContent.h"

#include "calendar/meetings/MeetingAgendaService.h"
#include "calendar/model/CalendarService.h"
#include "calendar/model/MeetingLinkResolver.h"
#include "companion/model/CompanionLogic.h"
#include "companion/model/CompanionSession.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/SkeletonDateFormat.h"
#include "foundation/l10n/AppLocalization.h"
#include "main-window/ReminderActions.h"
#include "menubar/MenuAgendaList.h"
#include "menubar/MenuAgendaStrip.h"
#include "menubar/MenuPlainButton.h"
#include "store/CompanionLink.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreCompanion.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreReminders.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSettingsRequests.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/Divider.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/SymbolImage.h"
#include "ui/controls/SymbolView.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

namespace {

// The size shared by the small texts: the stale notice, the preview footer and the footer's
// messages.
constexpr double caption = 10;

// The filled accent circle before the application's name.
class AccentDot final : public QWidget {
public:
    explicit AccentDot(QWidget* parent) : QWidget(parent) { setFixedSize(9, 9); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::kavel.resolve(*this));
        painter.drawEllipse(rect());
    }
};

// Gives the child margins through a box of its own. The layout makes the box the child's parent,
// and the box gets its own parent when the caller adds it to a stack.
QWidget* padded(QWidget* child, int left, int top, int right, int bottom)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(0);
    layout->addWidget(child);
    return box;
}

// A layout without margins; a negative spacing leaves the gap to the widget style.
QHBoxLayout* row(QWidget* owner, int spacing = -1)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    if (spacing >= 0)
        layout->setSpacing(spacing);
    return layout;
}

// A plain button named for the tests that runs `action` when clicked.
MenuPlainButton* plainButton(QWidget* parent, const QString& symbol, double size, PaletteColor color, const QString& name,
                             std::function<void()> action)
{
    // The action is called without a check, so it must not be an empty function. Callbacks that
    // may be unset go through service() first.
    auto* button = new MenuPlainButton(symbol, QString(), size, color, parent);
    button->setObjectName(name);
    QObject::connect(button, &QAbstractButton::clicked, button, std::move(action));
    return button;
}

// One footer row: `leading` at the start, `trailing` at the end.
QWidget* spreadRow(QWidget* parent, QWidget* leading, QWidget* trailing)
{
    // Adding both widgets to the layout moves them into this box, so the parent they were created
    // with does not stay.
    auto* box = new QWidget(parent);
    QHBoxLayout* layout = row(box);
    layout->addWidget(leading);
    layout->addStretch(1);
    layout->addWidget(trailing);
    return box;
}

} // namespace

// Store and agenda service are kept by reference and must outlive the panel, while the services
// struct is moved in and belongs to it.
MenuBarContent::MenuBarContent(WorklogStore& store, MeetingAgendaService& meetings, MenuBarContentServices services,
                               QWidget* parent)
    : QWidget(parent), m_store(store), m_meetings(meetings), m_services(std::move(services))
{
    setObjectName(QStringLiteral("menuAgendaOverview"));
    setAccessibleName(QStringLiteral("menuAgendaOverview"));
    setFixedWidth(panelWidth);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    // The widgets must exist before anything is connected, because refresh() and retranslate() use
    // them without null checks.
    build();
    observeStore(store, this, [this](WorklogStoreProperty property) {
        // A new companion has to be followed before the refresh. Other properties need no such
        // step, and refresh() then reads the whole state again whichever property changed.
        if (property == WorklogStoreProperty::companionController)
            followCompanion();
        refresh();
    });
    // The observer reports later changes, so a companion that is already linked is picked up here.
    followCompanion();
    connect(&meetings, &MeetingAgendaService::changed, this, &MenuBarContent::refresh);
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &MenuBarContent::retranslate);
    // Without a calendar service there is nothing to connect, and calendarReady() returns false.
    // Access and chosen calendar decide about the chooser button and the note on missing meetings,
    // hence the two refreshes.
    if (const std::shared_ptr<CalendarService>& calendars = meetings.connection()) {
        connect(calendars.get(), &CalendarService::accessStateChanged, this, &MenuBarContent::refresh);
        connect(calendars.get(), &CalendarService::selectedCalendarIdentifierChanged, this, &MenuBarContent::refresh);
    }
    // This fills the panel for the first time, as retranslate() ends in refresh(). The list needs
    // its rows before it can scroll to one of them.
    retranslate();
    m_list->scrollToTarget();
}

MenuBarContent::~MenuBarContent() = default;

void MenuBarContent::build()
{
    // The call order below is the order on screen from top to bottom. Sections that do not apply
    // stay in the stack and are hidden by refresh().
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    buildHeader(*stack);
    buildCompanionRow(*stack);
    buildStrip(*stack);
    buildTodayRow(*stack);
    buildAgenda(*stack);
    buildStaleNotice(*stack);
    buildCalendarChooser(*stack);
    stack->addWidget(new Divider);
    buildPreviewFooter(*stack);
    buildFooter(*stack);
}

// The header: the name, the clock and the refresh button.
void MenuBarContent::buildHeader(QVBoxLayout& stack)
{
    auto* header = new QWidget;
    QHBoxLayout* headerRow = row(header);
    headerRow->addWidget(new AccentDot(header));
    QLabel* appName = tokenLabel(header, 13, QFont::Bold, Palette::ink, QStringLiteral("menuAgendaAppName"));
    // The application's name in every language.
    appName->setText(QStringLiteral("KavelWorklog"));
    headerRow->addWidget(appName);
    headerRow->addStretch(1);
    m_clock = tokenLabel(header, 12, QFont::Normal, Palette::muted, QStringLiteral("menuAgendaClock"));
    headerRow->addWidget(m_clock);
    m_refresh = plainButton(header, QStringLiteral("arrow.clockwise"), 12, Palette::ink, QStringLiteral("agendaRefresh"),
                            [this] { m_meetings.refresh(false, true); });
    headerRow->addWidget(m_refresh);
    stack.addWidget(padded(header, 18, 16, 18, 0));
}

// The companion, while one is linked to the store (the application's is switched off).
void MenuBarContent::buildCompanionRow(QVBoxLayout& stack)
{
    auto* line = new QWidget;
    QHBoxLayout* companionRow = row(line);
    // The controller is looked up at the click and not captured, because the store can link
    // another companion or none after the panel is built.
    m_openCompanion = plainButton(line, QString(), 12, Palette::ink, QStringLiteral("menuCompanion"), [this] {
        if (CompanionLink* companion = storeCompanion(m_store).companionController())
            companion->show();
    });
    companionRow->addWidget(m_openCompanion);
    companionRow->addStretch(1);
    m_companionTime = tokenLabel(line, 12, QFont::Normal, Palette::ink, QStringLiteral("menuCompanionTime"));
    // The running seconds keep the row still as they change.
    m_companionTime->setFont(monospacedFont(12));
    companionRow->addWidget(m_companionTime);
    m_stopCompanion = plainButton(line, QString(), 12, Palette::ink, QStringLiteral("menuCompanionStop"), [this] {
        // The stopped session opens in the companion's window to be checked.
        if (CompanionLink* companion = storeCompanion(m_store).companionController()) {
            // Stopping comes before showing, so the window opens on the session that has ended.
            companion->stopActive();
            companion->show();
        }
    });
    companionRow->addWidget(m_stopCompanion);
    // The member points to the padded box and not to the line inside it, so hiding the row also
    // removes its margins.
    m_companionRow = padded(line, 18, 12, 18, 0);
    m_companionRow->setObjectName(QStringLiteral("menuCompanionRow"));
    stack.addWidget(m_companionRow);
}

// The strip of the day's meetings.
void MenuBarContent::buildStrip(QVBoxLayout& stack)
{
    // The strip asks for the calendar through the panel and so uses the same one as rows() and the
    // date.
    m_strip = new MenuAgendaStrip(m_meetings, [this] { return currentCalendar(); });
    // The request returns to the strip through setHoveredAgendaRowID(). The strip's setter emits
    // nothing, so the round ends there.
    connect(m_strip, &MenuAgendaStrip::hoverChangeRequested, this, &MenuBarContent::setHoveredAgendaRowID);
    stack.addWidget(padded(m_strip, 18, 14, 18, 14));
    stack.addWidget(new Divider);
}

// Today's row: the day, its date and the number of meetings.
void MenuBarContent::buildTodayRow(QVBoxLayout& stack)
{
    // The word for today is set in retranslate(); date and count change with the data and are set
    // in refresh().
    auto* today = new QWidget;
    QHBoxLayout* todayRow = row(today);
    m_today = tokenLabel(today, 12, QFont::DemiBold, Palette::ink);
    m_date = tokenLabel(today, 12, QFont::Normal, Palette::muted, QStringLiteral("agendaTodayDate"));
    m_count = tokenLabel(today, 12, QFont::Normal, Palette::muted, QStringLiteral("agendaRowCount"));
    todayRow->addWidget(m_today);
    todayRow->addWidget(m_date);
    todayRow->addStretch(1);
    todayRow->addWidget(m_count);
    stack.addWidget(padded(today, 18, 12, 18, 12));
}

// The agenda: the empty state or the list.
void MenuBarContent::buildAgenda(QVBoxLayout& stack)
{
    // Empty state and list both sit in the stack, and refresh() shows exactly one of them,
    // depending on whether there are rows.
    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("agendaEmpty"));
    m_empty->setFixedHeight(80);
    auto* emptyStack = new QVBoxLayout(m_empty);
    emptyStack->setSpacing(8);
    emptyStack->addStretch(1);
    emptyStack->addWidget(new SymbolView(QStringLiteral("calendar"), 22, Palette::muted, m_empty), 0, Qt::AlignHCenter);
    m_emptyText = tokenLabel(m_empty, 12, QFont::Medium, Palette::ink);
    emptyStack->addWidget(m_emptyText, 0, Qt::AlignHCenter);
    emptyStack->addStretch(1);
    stack.addWidget(m_empty);
    m_list = new MenuAgendaList(m_meetings, m_services.reduceMotion);
    // The list just reports the choice. Opening and joining are decided here, where store,
    // services and preview mode are known.
    connect(m_list, &MenuAgendaList::openRequested, this, &MenuBarContent::openBlock);
    connect(m_list, &MenuAgendaList::joinRequested, this, &MenuBarContent::join);
    stack.addWidget(m_list);
}

// The notice that the calendar is out of date.
void MenuBarContent::buildStaleNotice(QVBoxLayout& stack)
{
    // Created without a parent; adding it to the stack gives it one. It shows while the agenda
    // service reports stale data.
    m_stale = wrappedTokenLabel(nullptr, caption, QFont::Normal, Palette::danger, QStringLiteral("agendaStaleNotice"));
    m_stale->setAlignment(Qt::AlignHCenter);
    m_stale->setContentsMargins(8, 8, 8, 8);
    stack.addWidget(m_stale);
}

// The button that chooses the calendars.
void MenuBarContent::buildCalendarChooser(QVBoxLayout& stack)
{
    m_chooseCalendarRow = new QWidget;
    m_chooseCalendar = plainButton(m_chooseCalendarRow, QStringLiteral("calendar.badge.plus"), 12, Palette::ink,
                                   QStringLiteral("agendaChooseCalendar"), [this] {
                                       // The request tells the settings window where to go, and
                                       // openSettingsWith() raises it before the window opens.
                                       openSettingsWith(&WorklogStoreSettingsRequests::setRequestCalendarSettings);
                                   });
    QHBoxLayout* chooseRow = row(m_chooseCalendarRow);
    // Replaces the zero margins from row() with 10 below. They belong to the row widget, so they
    // vanish with it when the calendar is ready.
    chooseRow->setContentsMargins(0, 0, 0, 10);
    chooseRow->addWidget(m_chooseCalendar, 0, Qt::AlignHCenter);
    stack.addWidget(m_chooseCalendarRow);
}

// The guided preview's footer, in place of the footer while the preview shows.
void MenuBarContent::buildPreviewFooter(QVBoxLayout& stack)
{
    // refresh() shows either this footer or the normal one, according to the guidedPreview flag.
    m_previewFooter = new QWidget;
    m_previewFooter->setObjectName(QStringLiteral("guidedPreviewFooter"));
    auto* preview = new QVBoxLayout(m_previewFooter);
    preview->setContentsMargins(14, 14, 14, 14);
    preview->setSpacing(8);
    // Stays hidden until join() is used in the preview and sets a message.
    m_previewMessageLabel = tokenLabel(m_previewFooter, caption, QFont::Normal, Palette::muted,
                                       QStringLiteral("guidedMeetingPreviewMessage"));
    wrapWords(*m_previewMessageLabel);
    m_previewNote = tokenLabel(m_previewFooter, caption, QFont::Normal, Palette::muted);
    wrapWords(*m_previewNote);
    preview->addWidget(m_previewMessageLabel);
    preview->addWidget(m_previewNote);
    stack.addWidget(m_previewFooter);
}

// The footer: capturing, the meeting's messages, the reminder, the windows, the settings, quitting.
void MenuBarContent::buildFooter(QVBoxLayout& stack)
{
    m_footer = new QWidget;
    m_footer->setObjectName(QStringLiteral("menuFooter"));
    auto* footer = new QVBoxLayout(m_footer);
    footer->setContentsMargins(14, 14, 14, 14);
    footer->setSpacing(8);
    // Shown just while capturesNow() holds. The plain quick capture button further down runs the
    // same callback and stays in the footer at other times too.
    m_capture = new KavelButton(QString(), true, m_footer);
    m_capture->setObjectName(QStringLiteral("captureCurrentActivity"));
    m_capture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_capture, &QAbstractButton::clicked, this, service(&MenuBarContentServices::quickCapture));
    footer->addWidget(m_capture);
    // Says that no meeting with a link is left today. refresh() holds it back while the calendar
    // is not ready or out of date, since the claim would then have no basis.
    m_noJoinable =
        wrappedTokenLabel(m_footer, caption, QFont::Normal, Palette::muted, QStringLiteral("agendaNoJoinable"));
    m_noJoinable->setAlignment(Qt::AlignHCenter);
    footer->addWidget(m_noJoinable);
    m_actionMessage =
        wrappedTokenLabel(m_footer, caption, QFont::Normal, Palette::muted, QStringLiteral("meetingActionStatus"));
    m_actionMessage->setAlignment(Qt::AlignHCenter);
    footer->addWidget(m_actionMessage);
    // Visible while the store holds a reminder notice, whose title becomes the button's text in
    // refresh().
    m_reminder = plainButton(m_footer, QStringLiteral("clock.badge.exclamationmark"), 12, Palette::ink,
                             QStringLiteral("agendaOpenReminder"), [this] {
                                 if (m_services.reminders)
                                     m_services.reminders->open();
                             });
    footer->addWidget(m_reminder, 0, Qt::AlignHCenter);

    m_quickCapture = plainButton(m_footer, QStringLiteral("plus"), 12, Palette::ink, QStringLiteral("agendaQuickCapture"),
                                 service(&MenuBarContentServices::quickCapture));
    m_openMain = plainButton(m_footer, QString(), 12, Palette::ink, QStringLiteral("agendaOpenMain"),
                             service(&MenuBarContentServices::openMain));
    footer->addWidget(spreadRow(m_footer, m_quickCapture, m_openMain));

    buildSettingsRow(*footer);
    footer->addWidget(new Divider(m_footer));

    // A null request opens the settings without asking for a certain page.
    m_settings = plainButton(m_footer, QStringLiteral("gearshape"), 11, Palette::muted, QStringLiteral("agendaSettings"),
                             [this] { openSettingsWith(nullptr); });
    m_quit = plainButton(m_footer, QStringLiteral("power"), 11, Palette::muted, QStringLiteral("agendaQuit"),
                         service(&MenuBarContentServices::quit));
    footer->addWidget(spreadRow(m_footer, m_settings, m_quit));
    stack.addWidget(m_footer);
}

// The footer's row of the titles switch and the settings menu.
void MenuBarContent::buildSettingsRow(QVBoxLayout& footer)
{
    m_showTitles = new QCheckBox(m_footer);
    m_showTitles->setObjectName(QStringLiteral("agendaShowTitles"));
    m_showTitles->setFont(systemFont(11));
    // toggled also fires when code changes the box, so refresh() blocks the signal while it copies
    // the service's value into it.
    connect(m_showTitles, &QCheckBox::toggled, this, [this](bool on) { m_meetings.setShowsTitles(on); });
    // The menu is created after this button, which works because the lambda reads m_settingsMenu
    // at the click. It opens at the button's lower left corner.
    m_settingsButton = plainButton(m_footer, QStringLiteral("ellipsis"), 12, Palette::muted,
                                   QStringLiteral("agendaSettingsMenu"), [this] {
                                       m_settingsMenu->popup(m_settingsButton->mapToGlobal(QPoint(0, m_settingsButton->height())));
                                   });
    m_settingsMenu = new QMenu(m_settingsButton);
    m_settingsMenu->setObjectName(QStringLiteral("agendaSettingsMenuItems"));
    // Entries start without text. retranslate() labels them by position, so adding, removing or
    // moving one here means changing the indices there.
    const auto item = [this](const char* name, std::function<void()> action) {
        QAction* entry = m_settingsMenu->addAction(QString());
        entry->setObjectName(QString::fromLatin1(name));
        connect(entry, &QAction::triggered, this, std::move(action));
    };
    item("agendaMenuBarSettings",
         [this] { openSettingsWith(&WorklogStoreSettingsRequests::setRequestMenuBarSettings); });
    item("agendaPauseReminders", [this] {
        if (m_services.reminders)
            m_services.reminders->pauseToday();
    });
    item("agendaMeetingSettings",
         [this] { openSettingsWith(&WorklogStoreSettingsRequests::setRequestMeetingSettings); });
    item("agendaAllSettings", [this] { openSettingsWith(nullptr); });
    footer.addWidget(spreadRow(m_footer, m_showTitles, m_settingsButton));
}

// Without a callback a default Calendar is used, so callers need no check.
Calendar MenuBarContent::currentCalendar() const
{
    return m_services.currentCalendar ? m_services.currentCalendar() : Calendar();
}

// Three things must hold: there is a calendar service, it has full access, and a calendar has been
// chosen. Access alone is not enough.
bool MenuBarContent::calendarReady() const
{
    const std::shared_ptr<CalendarService>& calendars = m_meetings.connection();
    return calendars && calendars->accessState() == CalendarAccessState::fullAccess
           && calendars->selectedCalendarIdentifier().has_value();
}

// Merges the store's blocks of the day with the calendar's events. The list is built anew on each
// call, and joinable() builds it once more, so the result is a snapshot for the caller to keep.
std::vector<MenuAgendaRow> MenuBarContent::rows() const
{
    const Date now = m_meetings.now();
    const std::shared_ptr<CalendarService>& calendars = m_meetings.connection();
    // Without a calendar service there is no source, and the rows are built with nullopt in its
    // place.
    const std::optional<QString> source = calendars ? calendars->selectedCalendarIdentifier() : std::nullopt;
    return MenuAgendaRow::rows(storeDayQueries(m_store).blocks(now), m_meetings.todayEvents(), source, now,
                               currentCalendar());
}

std::optional<MenuAgendaRow> MenuBarContent::joinable() const
{
    const Date now = m_meetings.now();
    // rows() returns a fresh vector that lives as long as the loop, so the row found can be moved
    // out of it without touching shared data.
    for (MenuAgendaRow& row : rows()) {
        // The start is not compared, so a meeting that is already running counts until its end.
        // The first match in the order of rows() wins.
        if (row.meetingLink() && now < row.end && !row.isAllDay())
            return std::move(row);
    }
    return std::nullopt;
}

// Tells whether now lies in the day's work window with no block covering it. A day without a
// window gives false.
bool MenuBarContent::capturesNow() const
{
    const Date now = m_meetings.now();
    const std::optional<WorkWindow> window = storeSchedules(m_store).workWindow(now);
    if (!window)
        return false;
    const std::int64_t minute = TimelineLogic::minuteOfDay(now, currentCalendar());
    // The start minute belongs to the window and the end minute does not: for 540 to 1020, minute
    // 540 passes and minute 1020 does not.
    if (minute < window->startMinute || minute >= window->endMinute)
        return false;
    const std::vector<TimeBlock> blocks = storeDayQueries(m_store).blocks(now);
    // Blocks count the same way. A block from 600 to 660 covers minute 630, but at 660 the time is
    // free again unless another block starts there.
    return std::none_of(blocks.begin(), blocks.end(),
                        [minute](const TimeBlock& b) { return b.startMinute <= minute && minute < b.endMinute; });
}

void MenuBarContent::setHoveredAgendaRowID(const std::optional<QString>& id)
{
    // Strip and list can both lead here, and a repeated id stops before either is updated again.
    if (m_hovered == id)
        return;
    m_hovered = id;
    m_strip->setHoveredRowID(id);
    m_list->setHoveredRowID(id);
}

// The row is taken by value, so it stays valid even if a refresh gives the list new rows during
// the call.
void MenuBarContent::join(MenuAgendaRow row)
{
    // The preview comes first, so no link is opened in it. The message is kept in a member because
    // refresh() sets the label from there.
    if (m_services.guidedPreview) {
        m_previewMessage =
            l10n(u"In the real app, this button opens the supported meeting link in your browser.");
        refresh();
        return;
    }
    // An event's own link goes before the block's. If the event yields none, the row falls through
    // to its block.
    if (row.event && MeetingLinkResolver::resolve(*row.event)) {
        m_meetings.join(*row.event);
        return;
    }
    if (!row.blockID)
        return;
    const Date now = m_meetings.now();
    // The row carries just the block's id, so the block is read from the store again. If it is
    // gone by now, nothing happens.
    for (const TimeBlock& block : storeDayQueries(m_store).blocks(now)) {
        if (block.id == *row.blockID) {
            m_meetings.joinLocalBlock(block, now);
            return;
        }
    }
}

void MenuBarContent::openBlock(const QUuid& blockID)
{
    const Date now = m_meetings.now();
    // The block belongs to today's agenda, so today has to be the selected day before its editor
    // opens.
    storeNavigation(m_store).selectDay(now);
    // The store may refuse the switch (a data operation, quick capture, a kept week draft).
    if (!m_store.calendar().isSameDay(storeSelection(m_store).selectedDate(), now))
        return;
    // The editor is set up before the main window is asked for, so the window comes up with the
    // block open.
    storeEditors(m_store).openExpandedBlock(blockID);
    if (m_services.openMain)
        m_services.openMain();
}

// Wraps an optional callback named by its member pointer. The callback is looked up when the
// result is called, and an unset one does nothing, so buttons can be connected without a check.
std::function<void()> MenuBarContent::service(std::function<void()> MenuBarContentServices::*action) const
{
    return [this, action] {
        if (m_services.*action)
            (m_services.*action)();
    };
}

void MenuBarContent::openSettingsWith(void (WorklogStoreSettingsRequests::*request)(bool))
{
    // The flag is raised first, so that it is already set when the settings open. Without an
    // openSettings callback the flag is still set.
    if (request)
        (storeSettingsRequests(m_store).*request)(true);
    if (m_services.openSettings)
        m_services.openSettings();
}

// Sets the texts that depend on the language alone. Those that also depend on data, such as date
// and times, follow from the refresh() at the end.
void MenuBarContent::retranslate()
{
    m_refresh->setToolTip(l10n(u"Kalender aktualisieren"));
    m_openCompanion->setText(l10n(u"Begleiter öffnen"));
    m_stopCompanion->setText(l10n(u"Stopp & prüfen"));
    // The strip sets this name in setAgenda() too, but returns early there when rows and now are
    // unchanged, which a change of language does not alter.
    m_strip->setAccessibleName(l10n(u"Zeitfenster rund um jetzt"));
    m_today->setText(l10n(u"Heute"));
    m_emptyText->setText(l10n(u"Heute keine Einträge"));
    m_stale->setText(l10n(u"Kalender nicht aktuell · bitte aktualisieren"));
    m_chooseCalendar->setText(l10n(u"Kalender auswählen …"));
    m_previewNote->setText(l10n(u"Example entries · meeting links stay closed in this preview"));
    m_capture->setText(l10n(u"Was machst du gerade?"));
    m_capture->setIcon(QIcon(QStringLiteral(":/symbols/square.and.pencil.svg")));
    m_noJoinable->setText(l10n(u"Kein bevorstehendes Meeting mit Link"));
    m_quickCapture->setText(l10n(u"Schnell erfassen …"));
    m_openMain->setText(l10n(u"Öffnen"));
    m_showTitles->setText(l10n(u"Titel von Einträgen und Terminen anzeigen"));
    m_settingsButton->setAccessibleName(l10n(u"Einstellungen …"));
    m_settingsButton->setToolTip(l10n(u"Einstellungen …"));
    // The positions follow the order of the item() calls in buildSettingsRow(). at() needs a valid
    // index, so four entries must exist.
    const QList<QAction*> items = m_settingsMenu->actions();
    items.at(0)->setText(l10n(u"Menüleisten-Einstellungen …"));
    items.at(1)->setText(l10n(u"Erinnerungen heute pausieren"));
    items.at(2)->setText(l10n(u"Meeting-Einstellungen …"));
    items.at(3)->setText(l10n(u"Einstellungen …"));
    m_settings->setText(l10n(u"Einstellungen …"));
    m_quit->setText(l10n(u"Beenden"));
    // New texts have new widths, so the layouts are told to measure these buttons again.
    for (QAbstractButton* button :
         std::initializer_list<QAbstractButton*>{m_openCompanion, m_stopCompanion, m_chooseCalendar, m_quickCapture,
                                                 m_openMain, m_settings, m_quit})
        button->updateGeometry();
    refresh();
}

void MenuBarContent::refresh()
{
    // Changing the titles switch below signals the agenda, which lands here again.
    if (m_refreshing)
        return;
    m_refreshing = true;
    // One now serves the clock, the strip, the date and the list, so these agree within a refresh.
    const Date now = m_meetings.now();
    const std::vector<MenuAgendaRow> all = rows();
    const QString language = toText(AppLocalization::shared().language());

    m_clock->setText(m_meetings.formatTime(now, false));
    m_strip->setAgenda(all, now);
    m_date->setText(SkeletonDateFormat::format(now, u"EEEdMMM", language, currentCalendar().timeZone()));
    // Counts the rows as listed, including all-day ones, which the strip leaves out.
    m_count->setText(QString::number(all.size()));
    refreshCompanion();

    // Holds just what is the same for the whole panel. Running, past and hovered differ from row
    // to row and keep their defaults here; the list gets now and the hovered id beside it.
    MenuAgendaRowState shared;
    shared.guidedPreview = m_services.guidedPreview;
    shared.busy = storeActivity(m_store).busy();
    shared.stale = m_meetings.isStale();
    m_empty->setVisible(all.empty());
    m_list->setVisible(!all.empty());
    m_list->setRows(all, now, shared, m_hovered);
    // The list comes into view: at its target, without animation.
    if (!all.empty() && !m_listShown)
        m_list->scrollToTarget();
    // Remembered after the check above, so the list scrolls when it goes from empty to filled, and
    // a later refresh with rows leaves the user's scroll position alone.
    m_listShown = !all.empty();

    m_stale->setVisible(m_meetings.isStale());
    // The preview works with example entries, so it does not ask for a calendar.
    m_chooseCalendarRow->setVisible(!m_services.guidedPreview && !calendarReady());

    m_previewFooter->setVisible(m_services.guidedPreview);
    m_previewMessageLabel->setVisible(m_previewMessage.has_value());
    m_previewMessageLabel->setText(m_previewMessage.value_or(QString()));
    m_footer->setVisible(!m_services.guidedPreview);
    m_capture->setVisible(capturesNow());
    // Both conditions on the calendar matter: without access or with old data, an empty result
    // would not mean that there is no meeting.
    m_noJoinable->setVisible(!joinable() && calendarReady() && !m_meetings.isStale());
    m_actionMessage->setVisible(m_meetings.actionMessage().has_value());
    m_actionMessage->setText(m_meetings.actionMessage().value_or(QString()));
    const std::optional<ReminderDecision>& notice = storeReminders(m_store).reminderNotice();
    m_reminder->setVisible(notice.has_value());
    // Without a notice the old text stays on the hidden button and is replaced before it shows
    // again.
    if (notice)
        m_reminder->setText(notice->title());
    m_reminder->updateGeometry();
    {
        // Without the blocker, setChecked() would emit toggled and write the value just read back
        // to the service. The braces end the block right after it.
        const QSignalBlocker quiet(m_showTitles);
        m_showTitles->setChecked(m_meetings.showsTitles());
    }
    // Reached on every path past the guard. A new return further up would have to clear the flag
    // too, or later refreshes would stop at the guard.
    m_refreshing = false;
}

void MenuBarContent::followCompanion()
{
    // Drops the connection to the former companion first, so two of them cannot both drive the
    // row. Before the first connection this does nothing.
    disconnect(m_companionNow);
    // The companion's clock updates just its own row. A full refresh() would rebuild the agenda at
    // each of its signals.
    if (CompanionLink* companion = storeCompanion(m_store).companionController())
        m_companionNow = connect(companion, &CompanionLink::nowChanged, this, &MenuBarContent::refreshCompanion);
}

// Called by refresh() and by the companion's clock, so it looks up the controller itself and
// relies on nothing from refresh().
void MenuBarContent::refreshCompanion()
{
    CompanionLink* companion = storeCompanion(m_store).companionController();
    const bool shown = companion && !m_services.guidedPreview;
    m_companionRow->setVisible(shown);
    // A hidden row counts as having no session. A companion without an active one keeps its open
    // button, while time and stop button disappear.
    const CompanionSession* live = shown ? companion->active() : nullptr;
    m_companionTime->setVisible(live != nullptr);
    m_stopCompanion->setVisible(live != nullptr);
    // The duration is measured against the companion's own now, the one whose change triggers this
    // update, and not the agenda's.
    if (live)
        m_companionTime->setText(CompanionLogic::durationLabel(live->duration(companion->now())));
}

} // namespace kavel
