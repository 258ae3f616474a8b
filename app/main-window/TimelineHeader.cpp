#include "main-window/TimelineHeader.h"

#include "ui/controls/PopoverFrame.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreCreation.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreHandOffs.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStorePractice.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreWeekDrafts.h"
#include "workflows/model/AIAvailability.h"
#include "main-window/ContentViewState.h"
#include "ui/controls/PlainButton.h"
#include "ui/controls/ToneLabel.h"
#include "main-window/WindowDates.h"
#include "store/WorklogStore.h"
#include "ui/controls/Divider.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/KavelIconButton.h"
#include "ui/controls/SymbolImage.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QFrame>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace kavel {

namespace {

KavelIconButton* icon(const QString& symbol, const QString& help, const QString& id, QWidget* parent)
{
    auto* button = new KavelIconButton(symbol, parent);
    button->setFixedSize(32, 32);
    button->setToolTip(help);
    button->setAccessibleName(help);
    button->setObjectName(id.isEmpty() ? symbol : id);
    return button;
}

QIcon symbolIcon(const QString& symbol, PaletteColor color, const QWidget& widget)
{
    return QIcon(SymbolImage::pixmap(symbol, QSize(14, 14), color.resolve(widget), widget.devicePixelRatioF()));
}

} // namespace

TimelineHeader::TimelineHeader(WorklogStore& store, ContentViewState& state, Hooks hooks, QWidget* parent)
    : QWidget(parent), m_store(store), m_state(state), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("header"));
    setFixedHeight(68);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 0, 18, 0);
    row->setSpacing(12);

    if (m_hooks.sidebarButton) {
        m_sidebarButton = m_hooks.sidebarButton(this);
        row->addWidget(m_sidebarButton);
    }
    m_back = new PlainButton(QString(), QStringLiteral("arrow.left"), this);
    m_back->setObjectName(QStringLiteral("backToWeek"));
    m_back->setFixedSize(24, 30);
    connect(m_back, &PlainButton::clicked, this, [this] { storeNavigation(m_store).returnToWeek(); });
    row->addWidget(m_back);

    auto* navigation = new QHBoxLayout;
    navigation->setSpacing(4);
    m_previous = icon(QStringLiteral("chevron.left"), QString(), QString(), this);
    connect(m_previous, &KavelIconButton::clicked, this, [this] { storeNavigation(m_store).navigatePeriod(-1); });
    navigation->addWidget(m_previous);

    m_dateButton = new PlainButton(QString(), QStringLiteral("calendar"), this);
    m_dateButton->setObjectName(QStringLiteral("dayPickerButton"));
    m_dateButton->setForeground(Palette::muted);
    m_dateButton->setSymbolSide(15);
    m_dateButton->setLeading(true);
    m_dateButton->setMinimumWidth(160);
    m_dateButton->setFixedHeight(50);
    m_dateButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    auto* dateLines = new QVBoxLayout(m_dateButton);
    dateLines->setContentsMargins(22, 0, 4, 0);
    dateLines->setSpacing(3);
    m_title = new ToneLabel(QString(), m_dateButton);
    m_title->setObjectName(QStringLiteral("headerTitle"));
    m_title->setTextFont(systemFont(17, QFont::DemiBold));
    m_title->setElides(true);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_subtitle = new ToneLabel(QString(), m_dateButton);
    m_subtitle->setObjectName(QStringLiteral("headerSubtitle"));
    m_subtitle->setTextFont(systemFont(11));
    m_subtitle->setTone(Palette::muted);
    m_subtitle->setElides(true);
    m_subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    dateLines->addWidget(m_title);
    dateLines->addWidget(m_subtitle);
    connect(m_dateButton, &PlainButton::clicked, this, [this] { m_state.setDatePicker(!m_state.datePicker()); });
    navigation->addWidget(m_dateButton);

    m_next = icon(QStringLiteral("chevron.right"), QString(), QString(), this);
    connect(m_next, &KavelIconButton::clicked, this, [this] { storeNavigation(m_store).navigatePeriod(1); });
    navigation->addWidget(m_next);
    row->addLayout(navigation);
    // The gap before the actions gives way first.
    row->addSpacing(8);
    row->addStretch(1);

    // The actions keep their size; the gap before them gives way first.
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    m_search = icon(QStringLiteral("magnifyingglass"), QString(), QStringLiteral("searchButton"), this);
    connect(m_search, &KavelIconButton::clicked, this, [this] {
        if (storeWeekDrafts(m_store).resolveWeekDraft())
            storeSheets(m_store).setSearchPresented(true);
    });
    actions->addWidget(m_search);
    m_ai = new KavelButton(QString(), false, this);
    m_ai->setObjectName(QStringLiteral("aiInputOpen"));
    connect(m_ai, &KavelButton::clicked, this, [this] { storeHandOffs(m_store).beginAIEntries(); });
    actions->addWidget(m_ai);
    m_report = icon(QStringLiteral("doc.text"), QString(), QStringLiteral("reportButton"), this);
    connect(m_report, &KavelIconButton::clicked, this, [this] {
        if (storeWeekDrafts(m_store).resolveWeekDraft())
            storeSheets(m_store).setReportPresented(true);
    });
    actions->addWidget(m_report);
    m_newEntry = new KavelButton(QString(), true, this);
    m_newEntry->setObjectName(QStringLiteral("newEntryButton"));
    connect(m_newEntry, &KavelButton::clicked, this, &TimelineHeader::newEntry);
    actions->addWidget(m_newEntry);
    m_settings = icon(QStringLiteral("gearshape"), QString(), QStringLiteral("settingsButton"), this);
    connect(m_settings, &KavelIconButton::clicked, this, [this] {
        if (m_hooks.openSettings)
            m_hooks.openSettings();
    });
    actions->addWidget(m_settings);
    row->addLayout(actions);

    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &TimelineHeader::newEntry);

    observeStore(m_store, this, [this](WorklogStoreProperty) { refresh(); });
    connect(&m_state, &ContentViewState::nowChanged, this, &TimelineHeader::refresh);
    connect(&m_state, &ContentViewState::datePickerChanged, this, [this] { showDatePicker(m_state.datePicker()); });
    if (m_hooks.ai)
        connect(m_hooks.ai, &AIAvailability::changed, this, &TimelineHeader::refresh);
    followLanguage(this, [this] {
        for (KavelIconButton* button : {m_search, m_report}) {
            const QString help = button == m_search ? l10n(u"Suchen · Strg+F") : l10n(u"Tätigkeitsnachweis");
            button->setToolTip(help);
            button->setAccessibleName(help);
        }
        m_newEntry->setToolTip(l10n(u"Neuen Eintrag als Entwurf öffnen · Strg+N"));
        m_settings->setToolTip(l10n(u"Einstellungen · Strg+,"));
        m_settings->setAccessibleName(l10n(u"Einstellungen"));
        refresh();
    });
}

TimelineHeader::~TimelineHeader()
{
    delete m_popover.data();
}

void TimelineHeader::refresh()
{
    const bool week = storeNavigation(m_store).timelineMode() == TimelineMode::week;
    const bool practice = storePractice(m_store).isPracticeMode();
    if (m_sidebarButton) {
        const AppSection section = storeSections(m_store).appSection();
        m_sidebarButton->setVisible(section == AppSection::timeline || section == AppSection::weeklyReview);
    }
    m_back->setVisible(storeNavigation(m_store).weekReturnDate().has_value());
    const QString back = storeNavigation(m_store).overviewReturnLabel();
    m_back->setToolTip(back);
    m_back->setAccessibleName(back);
    const QString previous = week ? l10n(u"Vorherige Woche") : l10n(u"Vorheriger Tag");
    const QString next = week ? l10n(u"Nächste Woche") : l10n(u"Nächster Tag");
    m_previous->setToolTip(previous);
    m_previous->setAccessibleName(previous);
    m_next->setToolTip(next);
    m_next->setAccessibleName(next);
    m_title->setText(week ? WindowDates::weekTitle(m_store) : WindowDates::dayTitle(m_store, m_state.now()));
    m_subtitle->setText(week ? WindowDates::weekRange(m_store) : WindowDates::daySubtitle(m_store));
    m_dateButton->setAccessibleName(m_title->text() + QStringLiteral(", ") + m_subtitle->text());
    // At least 160 wide, and as wide as its two lines.
    m_dateButton->setMinimumWidth(
        std::max(160, 22 + 4 + std::max(m_title->sizeHint().width(), m_subtitle->sizeHint().width())));

    m_ai->setVisible(!practice);
    m_report->setVisible(!practice);
    m_settings->setVisible(!practice && !storeDemo(m_store).isDemoMode());
    const bool aiReady = m_hooks.ai && m_hooks.ai->canOpenFeatures() && !m_hooks.ai->busy();
    m_ai->setEnabled(aiReady);
    m_ai->setToolTip(m_hooks.ai ? m_hooks.ai->availabilityHint() : QString());
    m_newEntry->setEnabled(!storeActivity(m_store).busy());
    applyCompact();
}

std::int64_t TimelineHeader::newEntryStart() const
{
    const Date now = m_state.now();
    if (m_store.calendar().isSameDay(storeSelection(m_store).selectedDate(), now)) {
        const Calendar system = m_hooks.currentCalendar ? m_hooks.currentCalendar() : Calendar();
        return system.minuteOfDay(now);
    }
    if (const std::optional<WorkWindow> window =
            storeSchedules(m_store).workWindow(storeSelection(m_store).selectedDate()))
        return window->startMinute;
    return storeSchedules(m_store).coreStartMinute();
}

void TimelineHeader::newEntry()
{
    if (storeActivity(m_store).busy())
        return;
    storeCreation(m_store).createQuickDuration(30, newEntryStart(), storeCreation(m_store).visibleRange(m_state.now()));
}

void TimelineHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyCompact();
}

void TimelineHeader::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The text buttons' symbols are pixmaps drawn in the look they were made in.
    if (event->type() == QEvent::PaletteChange)
        applyCompact();
}

// The width the bar needs with every text shown, from the controls' own minimum sizes (the
// layout's caches lag behind a text change).
static int neededWidth(const QLayout* layout, const QWidget* bar)
{
    int width = layout->contentsMargins().left() + layout->contentsMargins().right();
    int items = 0;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (const QLayout* inner = item->layout()) {
            width += neededWidth(inner, bar);
            ++items;
        } else if (const QWidget* widget = item->widget()) {
            if (!widget->isVisibleTo(bar))
                continue;
            width += std::max(widget->minimumWidth(), widget->minimumSizeHint().width());
            ++items;
        } else if (item->spacerItem()) {
            width += item->minimumSize().width();
        }
    }
    const auto* box = qobject_cast<const QBoxLayout*>(layout);
    return width + (box ? std::max(0, items - 1) * box->spacing() : 0);
}

void TimelineHeader::applyCompact()
{
    // A narrow window keeps every control: the two text buttons show only their symbols.
    m_ai->setIcon(symbolIcon(QStringLiteral("sparkles"), Palette::ink, *this));
    m_newEntry->setIcon(symbolIcon(QStringLiteral("plus"), Palette::current, *this));
    const QString ai = l10n(u"KI-Eingabe");
    const QString entry = l10n(u"Neuer Eintrag");
    m_ai->setText(ai);
    m_newEntry->setText(entry);
    m_compact = width() > 0 && neededWidth(layout(), this) > width();
    if (m_compact) {
        m_ai->setText(QString());
        m_newEntry->setText(QString());
    }
    m_ai->setAccessibleName(ai);
    m_newEntry->setAccessibleName(entry);
}

void TimelineHeader::showDatePicker(bool shown)
{
    if (!shown) {
        if (m_popover)
            m_popover->hide();
        return;
    }
    if (!m_popover)
        m_popover = buildDatePicker();
    if (auto* calendar = m_popover->findChild<QCalendarWidget*>())
        calendar->setSelectedDate(m_store.calendar().localDate(storeSelection(m_store).selectedDate()));
    m_popover->adjustSize();
    m_popover->move(m_dateButton->mapToGlobal(QPoint(0, m_dateButton->height() + 4)));
    m_popover->show();
}

QWidget* TimelineHeader::buildDatePicker()
{
    auto* popover = new PopoverFrame([this] { m_state.setDatePicker(false); }, this);
    popover->setObjectName(QStringLiteral("datePicker"));
    auto* column = new QVBoxLayout(popover);
    column->setContentsMargins(18, 18, 18, 18);
    auto* calendar = new QCalendarWidget(popover);
    calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    followLanguage(calendar, [calendar] { calendar->setAccessibleName(l10nIn(u"day", u"Tag")); });
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    connect(calendar, &QCalendarWidget::clicked, this,
            [this](QDate day) { storeNavigation(m_store).selectDay(m_store.calendar().startOfDay(day)); });
    column->addWidget(calendar);
    auto* today = new QPushButton(popover);
    followLanguage(today, [today] { today->setText(l10n(u"Heute")); });
    today->setObjectName(QStringLiteral("datePickerToday"));
    connect(today, &QPushButton::clicked, this, [this] {
        storeNavigation(m_store).selectDay(m_state.now());
        m_state.setDatePicker(false);
    });
    column->addWidget(today);
    column->addWidget(new Divider(popover));
    auto* reread = new QPushButton(popover);
    followLanguage(reread, [reread] { reread->setText(l10n(u"Kalender neu einlesen")); });
    reread->setObjectName(QStringLiteral("calendarRefreshButton"));
    connect(reread, &QPushButton::clicked, this, [this] {
        storeCalendarIntegration(m_store).setCalendarRefreshRequested(true);
        storeCalendarIntegration(m_store).refreshCalendarWhenIdle();
        m_state.setDatePicker(false);
    });
    column->addWidget(reread);
    auto* reset = new QPushButton(popover);
    followLanguage(reset, [reset] { reset->setText(l10n(u"Aktuellen Tag zurücksetzen")); });
    reset->setObjectName(QStringLiteral("resetDayButton"));
    connect(reset, &QPushButton::clicked, this, [this] {
        m_state.setDatePicker(false);
        if (m_hooks.requestReset)
            m_hooks.requestReset();
    });
    column->addWidget(reset);
    auto refreshButtons = [this, reread, reset] {
        reread->setEnabled(storeCalendarIntegration(m_store).calendarIntegrationEnabled());
        reset->setEnabled(m_hooks.canResetDay && storeNavigation(m_store).timelineMode() != TimelineMode::week);
    };
    refreshButtons();
    observeStore(m_store, popover, refreshButtons);
    return popover;
}

void TimelineHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const AppearanceLook look = lookOf(*this);
    p.fillRect(rect(), Palette::panel.resolve(look));
}

} // namespace kavel
