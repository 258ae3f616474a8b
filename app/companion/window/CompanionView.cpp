#include "companion/window/CompanionView.h"

#include "calendar/meetings/MeetingAgendaService.h"
#include "companion/controller/CompanionController.h"
#include "companion/controller/CompanionDictation.h"
#include "companion/figure/CompanionCharacterView.h"
#include "companion/model/CompanionError.h"
#include "companion/model/CompanionLogic.h"
#include "companion/window/CompanionAlerts.h"
#include "companion/window/CompanionPanelLogic.h"
#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "reference-editor/ReferenceEditor.h"
#include "reference-editor/ReferenceTextView.h"
#include "reference-editor/StoreReferenceSource.h"
#include "store/WorklogStore.h"
#include "ui/controls/Divider.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/KavelIconButton.h"
#include "ui/controls/SymbolImage.h"
#include "ui/palette/Palette.h"
#include "ui/controls/ButtonText.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kavel {

namespace {

using Property = CompanionController::Property;
namespace Panel = CompanionPanelLogic;

QFont sized(double points, bool bold = false)
{
    QFont font;
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont caption() { return sized(10); }

QLabel* label(const QString& text, const QFont& font, QWidget* parent, std::optional<PaletteColor> colour = {})
{
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    l->setWordWrap(true);
    if (colour) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colour->resolve(*parent));
        l->setPalette(p);
    }
    return l;
}

QPushButton* textButton(const QString& text, QWidget* parent, const QString& name = {})
{
    auto* b = new QPushButton(text, parent);
    b->setFlat(true);
    b->setFont(caption());
    b->setCursor(Qt::PointingHandCursor);
    if (!name.isEmpty())
        b->setObjectName(name);
    return b;
}

KavelIconButton* iconButton(const QString& symbol, const QString& name, const QString& accessible, QWidget* parent)
{
    auto* b = new KavelIconButton(symbol, parent);
    b->setFixedSize(22, 22);
    if (!name.isEmpty())
        b->setObjectName(name);
    b->setAccessibleName(accessible);
    b->setToolTip(accessible);
    return b;
}

QWidget* row(QWidget* parent, int spacing, QMargins margins, std::initializer_list<QWidget*> widgets, int stretchAt = -1)
{
    auto* host = new QWidget(parent);
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    int i = 0;
    for (QWidget* w : widgets) {
        if (i++ == stretchAt)
            layout->addStretch(1);
        w->setParent(host);
        layout->addWidget(w);
    }
    if (stretchAt >= i)
        layout->addStretch(1);
    return host;
}

QString range(std::int64_t start, std::int64_t end)
{
    return TimelineLogic::format(start) + u'–' + TimelineLogic::format(end);
}

QString phaseLabel(CompanionPhase phase)
{
    switch (phase) {
    case CompanionPhase::ready:
        return l10n(u"Bereit");
    case CompanionPhase::running:
        return l10n(u"Zeit läuft");
    case CompanionPhase::paused:
        return l10n(u"Pausiert");
    case CompanionPhase::review:
        return l10n(u"Zu prüfen");
    }
    return {};
}

void fill(QWidget* host, const QColor& colour, int radius = 0)
{
    host->setAttribute(Qt::WA_StyledBackground);
    host->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: %3px; }")
                            .arg(host->objectName(), colour.name(QColor::HexArgb))
                            .arg(radius));
}

// The frame an editor moves between bodies in.
QWidget& frameOf(ReferenceTextView& editor)
{
    return *editor.parentWidget();
}

// The microphone's level as the dictation reports it; nothing records without one.
double inputLevel(const CompanionController& controller)
{
    const CompanionDictation* dictation = controller.dictation();
    return dictation ? dictation->inputLevel() : 0;
}

// The level bar counts in thousandths: a progress bar holds whole numbers only.
constexpr int levelSteps = 1000;

int levelValue(double level)
{
    return int(std::lround(std::clamp(std::isfinite(level) ? level : 0.0, 0.0, 1.0) * levelSteps));
}

CompanionJournal withoutCheckpoints(CompanionJournal journal)
{
    for (CompanionSession& session : journal.sessions)
        session.checkpoint = Date();
    return journal;
}

// The store's parts that the window shows: the day's entries and open time, the working hours
// behind the daylight figures, the references offered and the saving error.
bool shownByWindow(WorklogStore::Property property)
{
    using P = WorklogStore::Property;
    switch (property) {
    case P::days:
    case P::coreStartMinute:
    case P::coreEndMinute:
    case P::workingWeekdays:
    case P::workSchedules:
    case P::dayWorkOverrides:
    case P::calendarSuppressions:
    case P::referenceStyles:
    case P::statisticsConfiguration:
    case P::companionJournal:
    case P::calendar:
    case P::persistenceErrorMessage:
    case P::liveCalendarDates:
        return true;
    default:
        return false;
    }
}

} // namespace

CompanionView::CompanionView(CompanionController& controller, Services services, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_services(std::move(services))
{
    setAutoFillBackground(true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    connect(&controller, &CompanionController::changed, this, [this](Property property) {
        if (property == Property::focusTarget) {
            // Scrolled to once the column shows the area the target lies in.
            const std::optional<QString>& target = m_controller.focusTarget();
            if (target && target != m_scrolledTo)
                m_scrollTarget = target;
            m_scrolledTo = target;
        }
        switch (property) {
        // The heartbeat's own changes: the clock, the typing flag and the end of a wait for a
        // dictation rebuild the body only when it would show something else.
        case Property::now:
        case Property::waitingForDictation:
            follow();
            return;
        case Property::editingText:
            follow();
            if (m_figure && !m_refreshPending)
                m_figure->setState(m_controller.cue(), inputLevel(m_controller), m_controller.editingText());
            return;
        default:
            scheduleRefresh();
        }
    });
    // The dictation's phase, failure and kept text change the body; its level moves in place.
    if (CompanionDictation* dictation = controller.dictation())
        connect(dictation, &CompanionDictation::changed, this, &CompanionView::follow);
    // Every text is rendered in the language current at the build, the editors' placeholders too.
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, [this] {
        m_editorSession.reset();
        scheduleRefresh();
    });
    connect(&controller.store(), &WorklogStore::changed, this, [this](WorklogStore::Property property) {
        if (property == WorklogStore::Property::companionJournal) {
            // The heartbeat's checkpoint moves nothing the window shows.
            if (withoutCheckpoints(m_controller.store().companionJournal()) == m_shownJournal) {
                follow();
                return;
            }
        } else if (!shownByWindow(property)) {
            return;
        }
        scheduleRefresh();
    });

    auto* alerts = m_services.alerts;
    controller.confirmDiscard = [this, alerts] { return alerts && alerts->confirmDiscard(window()); };
    controller.isTypingInWindow = [this] {
        for (ReferenceTextView* editor : {m_title.data(), m_references.data(), m_note.data()}) {
            if (editor && editor->hasFocus())
                return true;
        }
        return false;
    };
    controller.focusEditor = [this](const QString& identifier) {
        refresh();
        ReferenceTextView* editor = identifier == CompanionController::noteEditor ? m_note.data()
                                    : identifier == CompanionController::titleEditor ? m_title.data()
                                                                                     : nullptr;
        if (!editor)
            return false;
        editor->setFocus(Qt::OtherFocusReason);
        editor->moveCursor(QTextCursor::End);
        return true;
    };
    controller.notesText = [this] { return m_note ? m_note->encoded() : QString(); };
    controller.insertIntoNotes = [this](const QString& text) {
        if (m_note) {
            m_note->moveCursor(QTextCursor::End);
            m_note->insertPlainText(text);
        }
    };
    refresh();
}

CompanionView::~CompanionView()
{
    m_controller.confirmDiscard = nullptr;
    m_controller.isTypingInWindow = nullptr;
    m_controller.focusEditor = nullptr;
    m_controller.notesText = nullptr;
    m_controller.insertIntoNotes = nullptr;
}

void CompanionView::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_refreshPending)
            refresh();
    });
}

void CompanionView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        scheduleRefresh();
}

QString CompanionView::daylightState(const Daylight& d)
{
    return d.complete && d.elapsed >= 1 ? l10n(u"Für jetzt vollständig") : l10n(u"%@ Min. offen", {QString::number(d.open)});
}

void CompanionView::setDaylightBar(QProgressBar& bar, const Daylight& d)
{
    bar.setRange(0, int(d.elapsed));
    // The bar ignores values above its maximum: more documented than elapsed shows full.
    bar.setValue(int(std::min(d.documented, d.elapsed)));
}

QString CompanionView::speechKey() const
{
    const CompanionDictation* dictation = m_controller.dictation();
    if (!dictation)
        return {};
    // The lock disables controls in every layout, the compact one's too.
    QStringList parts{QString::number(int(dictation->phase())), m_controller.navigationLocked() ? QStringLiteral("L") : QString()};
    if (dictation->phase() != CompanionDictation::Phase::idle)
        parts << dictation->phaseLabel();
    if (dictation->phase() == CompanionDictation::Phase::recording)
        parts << dictation->recordingSource();
    parts << dictation->error().value_or(QString()) << dictation->recoveredText().value_or(QString());
    if (offersSpeechSetup())
        parts << QStringLiteral("S");
    return parts.join(QChar(0x1f));
}

bool CompanionView::offersSpeechSetup() const
{
    const CompanionDictation* dictation = m_controller.dictation();
    return dictation && !dictation->modelReady() && dictation->enabled()
           && dictation->phase() == CompanionDictation::Phase::idle;
}

QString CompanionView::layoutKey() const
{
    QString key = QString::number(int(m_controller.cue())) + u'|' + speechKey() + u'|';
    if (m_controller.compact())
        return key;
    WorklogStore& store = m_controller.store();
    const Date now = m_controller.now();
    // The calendar hint: a planned end passing, meetings coming within reach or ending.
    const CompanionSession* active = m_controller.active();
    key += active && active->calendarEnd && active->calendarEnd->seconds <= now.seconds ? u'E' : u'-';
    for (const CalendarEventSnapshot& event : m_controller.calendarCandidates())
        key += event.agendaIdentifier();
    if (m_controller.area() != 1) {
        // Which entries lie before now and which open time is there to fill.
        const Calendar& calendar = store.calendar();
        const Date day = calendar.startOfDay(now);
        const std::int64_t minute = calendar.minuteOfDay(now);
        key += QStringLiteral("|%1").arg(day.seconds);
        for (const TimeBlock& block : store.blocks(day))
            key += block.startMinute < minute ? u'<' : u'>';
        if (m_controller.area() == 0) {
            for (const OpenSlot& slot : store.openSlots(day, now))
                if (slot.kind.isMissing())
                    key += QStringLiteral("|%1-%2").arg(slot.startMinute).arg(slot.endMinute);
        }
    }
    if (m_controller.motivation()) {
        // The figures themselves change in place; the sun, the bar's presence and the week line do not.
        const Daylight d = daylight();
        key += QStringLiteral("|%1%2|").arg(int(d.complete)).arg(int(d.elapsed >= 1)) + d.week;
    }
    return key;
}

void CompanionView::follow()
{
    if (m_refreshPending)
        return;
    if (layoutKey() != m_shownKey) {
        scheduleRefresh();
        return;
    }
    const Date now = m_controller.now();
    if (const CompanionSession* session = m_controller.session(); session && m_duration)
        m_duration->setText(CompanionLogic::durationLabel(session->duration(now)));
    const CompanionSession* active = m_controller.active();
    if (active && m_returnTime)
        m_returnTime->setText(CompanionLogic::durationLabel(active->duration(now)));
    if (m_miniTime) {
        const CompanionSession* shown = active ? active : m_controller.session();
        m_miniTime->setText(CompanionLogic::durationLabel(shown ? shown->duration(now) : 0));
    }
    if (m_daylightState || m_daylightBar) {
        const Daylight d = daylight();
        if (m_daylightState)
            m_daylightState->setText(daylightState(d));
        if (m_daylightBar)
            setDaylightBar(*m_daylightBar, d);
    }
    const double level = inputLevel(m_controller);
    if (m_speechLevel)
        m_speechLevel->setValue(levelValue(level));
    // The figure's antenna follows the voice; the clock's tick alone leaves it as it is.
    if (m_figure && m_figure->audioLevel() != level)
        m_figure->setState(m_controller.cue(), level, m_controller.editingText());
}

void CompanionView::refresh()
{
    m_refreshPending = false;
    // The look is the one around the view: its own palette still holds the panel colours of the
    // look it was last built in, and would keep it there when the application's look changes.
    const AppearanceLook look = parentWidget() ? lookOf(*parentWidget()) : lookOf(QApplication::palette(this));
    QPalette p = palette();
    p.setColor(QPalette::Window, Palette::panel.resolve(look));
    p.setColor(QPalette::WindowText, Palette::ink.resolve(look));
    setPalette(p);

    ensureEditors();
    // Kept before the editors move: the focus a moved editor loses passes on to the next field,
    // and the column scrolls to that.
    const int scrollPosition = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    // The editors outlive the body; everything else is made anew. Moving them between bodies
    // takes their focus, which the one being typed in gets back below. Found before any moves,
    // for the same reason.
    QPointer<ReferenceTextView> focused;
    for (ReferenceTextView* editor : {m_title.data(), m_references.data(), m_note.data()}) {
        if (editor && editor->hasFocus())
            focused = editor;
    }
    for (ReferenceTextView* editor : {m_title.data(), m_references.data(), m_note.data()}) {
        if (editor && frameOf(*editor).parentWidget() != m_editorHost)
            frameOf(*editor).setParent(m_editorHost);
    }
    for (std::size_t i = 0; i < m_editors.size(); ++i) {
        ReferenceTextView* view = i == 0 ? m_title.data() : i == 1 ? m_references.data() : m_note.data();
        if (view)
            m_editors[i].updateView(*view);
    }
    QWidget* old = m_body;
    if (old) {
        m_layout->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    m_duration = m_returnTime = m_miniTime = m_daylightState = nullptr;
    m_daylightBar = m_speechLevel = nullptr;
    m_figure = nullptr;
    m_shownKey = layoutKey();
    m_shownJournal = withoutCheckpoints(m_controller.store().companionJournal());
    m_body = new QWidget(this);
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_layout->addWidget(m_body);

    body->addWidget(buildHeader());
    if (m_controller.compact()) {
        body->addWidget(buildCompactBar());
        body->addStretch(1);
        m_body->show();
        return;
    }
    if (QWidget* bar = buildReturnBar())
        body->addWidget(bar);
    body->addWidget(buildAreaSwitch());
    if (m_controller.characterVisible())
        body->addWidget(buildPrompt());

    m_scroll = new QScrollArea(m_body);
    m_scroll->setObjectName(QStringLiteral("companionColumn"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A click on a label or a microphone button leaves the focus in the field: a dictation into
    // it would end the moment the column took it.
    m_scroll->setFocusPolicy(Qt::TabFocus);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 0, 16, 14);
    column->setSpacing(14);
    if (m_controller.introduction())
        column->addWidget(buildIntroduction());
    if (m_controller.area() == 1)
        buildEditor(column);
    else
        buildContext(column);

    const std::optional<QString> error =
        m_controller.error() ? m_controller.error() : m_controller.store().persistenceErrorMessage();
    if (error) {
        QLabel* line = label(*error, caption(), content, Palette::danger);
        line->setObjectName(QStringLiteral("companionError"));
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(line);
    }
    if (m_controller.feedback()) {
        QLabel* line = label(*m_controller.feedback(), caption(), content, Palette::kavelDeep);
        line->setObjectName(QStringLiteral("companionFeedback"));
        column->addWidget(line);
    }
    column->addStretch(1);
    m_scroll->setWidget(content);
    m_scroll->verticalScrollBar()->setValue(scrollPosition);
    body->addWidget(m_scroll, 1);

    body->addWidget(new Divider(m_body));
    body->addWidget(buildActions());
    if (m_controller.motivation())
        body->addWidget(buildDaylight());
    // Shown now, not once the layout gets round to it, so that what the body holds can be used at once.
    m_body->show();
    if (focused && focused->isVisibleTo(this))
        focused->setFocus(Qt::OtherFocusReason);
    if (m_scrollTarget) {
        // After the new column has its geometry.
        QTimer::singleShot(0, this, [this] {
            const std::optional<QString> target = std::exchange(m_scrollTarget, std::nullopt);
            QWidget* anchor = target == CompanionController::noteAnchor ? m_note.data() : m_title.data();
            if (target && m_scroll && anchor && anchor->isVisibleTo(m_scroll))
                m_scroll->ensureWidgetVisible(anchor, 0, std::max(0, (m_scroll->viewport()->height() - anchor->height()) / 2));
        });
    }
}

QWidget* CompanionView::buildHeader()
{
    QWidget* mark;
    if (m_controller.characterVisible()) {
        auto* image = new QLabel;
        image->setObjectName(QStringLiteral("companionMark"));
        QPixmap pixmap(QSize(28, 28) * devicePixelRatioF());
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            QSvgRenderer(QStringLiteral(":/companion/CompanionCharacter.svg")).render(&painter);
        }
        pixmap.setDevicePixelRatio(devicePixelRatioF());
        image->setPixmap(pixmap);
        image->setFixedSize(28, 28);
        mark = image;
    } else {
        auto* monogram = new QLabel(QStringLiteral("K"));
        monogram->setObjectName(QStringLiteral("companionMonogram"));
        monogram->setAlignment(Qt::AlignCenter);
        monogram->setFont(sized(13, true));
        monogram->setFixedSize(23, 23);
        monogram->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 11px;")
                                    .arg(Palette::kavel.resolve(*this).name(), Palette::current.resolve(*this).name()));
        mark = monogram;
    }
    auto* title = new QLabel(l10n(u"Kavelys Zuhause"));
    title->setFont(sized(13, true));

    auto* pin = iconButton(m_controller.pinned() ? QStringLiteral("pin.fill") : QStringLiteral("pin"),
                           QStringLiteral("companionPin"), l10n(u"Immer im Vordergrund"), this);
    connect(pin, &QAbstractButton::clicked, this, [this] { m_controller.setPinned(!m_controller.pinned()); });
    auto* compact = iconButton(m_controller.compact() ? QStringLiteral("arrow.up.left.and.arrow.down.right")
                                                      : QStringLiteral("arrow.down.right.and.arrow.up.left"),
                               QStringLiteral("companionCompact"), l10n(u"Ansicht wechseln"), this);
    compact->setEnabled(!m_controller.navigationLocked());
    connect(compact, &QAbstractButton::clicked, this, [this] { m_controller.setCompact(!m_controller.compact()); });

    auto* settings = new QToolButton;
    settings->setObjectName(QStringLiteral("companionSettings"));
    settings->setAccessibleName(l10n(u"Begleiter-Einstellungen"));
    settings->setAutoRaise(true);
    settings->setPopupMode(QToolButton::InstantPopup);
    settings->setIcon(QIcon(SymbolImage::pixmap(u"ellipsis", QSize(16, 16), Palette::muted.resolve(*this), devicePixelRatioF())));
    settings->setFixedWidth(20);
    auto* menu = new QMenu(settings);
    auto toggle = [this, menu](const QString& text, bool on, std::function<void(bool)> setter, const QString& name = {}) {
        QAction* action = menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(on);
        if (!name.isEmpty())
            action->setObjectName(name);
        connect(action, &QAction::toggled, this, std::move(setter));
    };
    CompanionController& c = m_controller;
    toggle(l10n(u"Kavely auf dem Desktop"), c.desktopEnabled(), [&c](bool on) { c.setDesktopEnabled(on); },
           QStringLiteral("kavelyDesktopToggle"));
    QMenu* modes = menu->addMenu(l10n(u"Kalenderwechsel"));
    for (CompanionCalendarMode mode : allCompanionCalendarModes) {
        QAction* action = modes->addAction(label(mode));
        action->setCheckable(true);
        action->setChecked(mode == m_controller.calendarMode());
        connect(action, &QAction::triggered, this, [this, mode] { m_controller.setCalendarMode(mode); });
    }
    toggle(l10n(u"Motivation anzeigen"), c.motivation(), [&c](bool on) { c.setMotivation(on); });
    toggle(l10n(u"Begleiter-Figur anzeigen"), c.characterVisible(), [&c](bool on) { c.setCharacterVisible(on); });
    toggle(l10n(u"Freundliche Nachfragen"), c.gentlePrompts(), [&c](bool on) { c.setGentlePrompts(on); });
    QAction* speech = menu->addAction(l10n(u"Spracheingabe einrichten"));
    connect(speech, &QAction::triggered, this, [this] {
        if (m_services.openSettings)
            m_services.openSettings();
    });
    settings->setMenu(menu);
    return row(m_body, 8, QMargins(12, 12, 12, 12), {mark, title, pin, compact, settings}, 2);
}

QWidget* CompanionView::buildCompactBar()
{
    const CompanionSession* shown = m_controller.active() ? m_controller.active() : m_controller.session();
    auto* title = new QLabel(shown ? shown->displayTitle() : l10n(u"Bereit"));
    title->setFont(caption());
    auto* time = new QLabel(CompanionLogic::durationLabel(shown ? shown->duration(m_controller.now()) : 0));
    time->setObjectName(QStringLiteral("companionMiniDuration"));
    m_miniTime = time;
    auto* dictate = iconButton(QStringLiteral("mic"), QStringLiteral("companionMiniDictate"),
                               l10n(u"Arbeitspunkt diktieren"), this);
    connect(dictate, &QAbstractButton::clicked, this, [this] { m_controller.dictate(true); });
    const bool running = m_controller.active() && m_controller.active()->phase == CompanionPhase::running;
    auto* startPause = iconButton(running ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"),
                                  QStringLiteral("companionMiniStartPause"), l10n(u"Start oder Pause"), this);
    connect(startPause, &QAbstractButton::clicked, this, [this] {
        if (const CompanionSession* active = m_controller.active())
            m_controller.select(active->id);
        m_controller.startOrPause();
    });
    auto* stop = iconButton(QStringLiteral("stop.fill"), QStringLiteral("companionMiniStop"), l10n(u"Stopp & prüfen"), this);
    stop->setEnabled(m_controller.active() != nullptr);
    connect(stop, &QAbstractButton::clicked, this, [this] { m_controller.stopActive(); });
    return row(m_body, 10, QMargins(12, 0, 12, 12), {title, time, dictate, startPause, stop}, 1);
}

QWidget* CompanionView::buildReturnBar()
{
    const CompanionSession* active = m_controller.active();
    if (!active)
        return nullptr;
    const CompanionSession* selected = m_controller.session();
    if (m_controller.area() == 1 && selected && selected->id == active->id)
        return nullptr;
    auto* bar = new QPushButton(m_body);
    bar->setObjectName(QStringLiteral("companionReturnNow"));
    bar->setFlat(true);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* dot = new QLabel(bar);
    dot->setFixedSize(6, 6);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;").arg(Palette::kavelDeep.resolve(*this).name()));
    layout->addWidget(dot);
    layout->addWidget(new QLabel(active->displayTitle(), bar));
    layout->addStretch(1);
    m_returnTime = new QLabel(CompanionLogic::durationLabel(active->duration(m_controller.now())), bar);
    m_returnTime->setObjectName(QStringLiteral("companionReturnDuration"));
    layout->addWidget(m_returnTime);
    bar->setMinimumHeight(layout->sizeHint().height());
    const QUuid id = active->id;
    connect(bar, &QPushButton::clicked, this, [this, id] { m_controller.select(id); });
    return bar;
}

QWidget* CompanionView::buildAreaSwitch()
{
    auto* host = new QWidget(m_body);
    host->setObjectName(QStringLiteral("companionAreas"));
    host->setAccessibleName(l10n(u"Zeitraum"));
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(0);
    const QString names[] = {l10n(u"Davor"), l10n(u"Jetzt"), l10n(u"Danach")};
    for (int area = 0; area < 3; ++area) {
        auto* button = new QPushButton(names[area], host);
        button->setObjectName(QStringLiteral("companionArea%1").arg(area));
        button->setCheckable(true);
        button->setChecked(m_controller.area() == area);
        connect(button, &QPushButton::clicked, this, [this, area] { m_controller.setArea(area); });
        layout->addWidget(button, 1);
    }
    host->setEnabled(!m_controller.navigationLocked());
    return host;
}

QWidget* CompanionView::buildPrompt()
{
    auto* outer = new QWidget(m_body);
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(12, 0, 12, 8);
    auto* bubble = new QWidget(outer);
    bubble->setObjectName(QStringLiteral("companionPrompt"));
    fill(bubble, Palette::paper.resolve(*this), 12);
    outerLayout->addWidget(bubble);
    auto* layout = new QHBoxLayout(bubble);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    const CompanionCue cue = m_controller.cue();
    auto* figure = new CompanionCharacterView(m_services.reduceMotion, bubble);
    figure->setFixedSize(72, 82);
    figure->setState(cue, inputLevel(m_controller), m_controller.editingText());
    m_figure = figure;
    layout->addWidget(figure);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(5);
    QLabel* heading = label(title(cue), sized(11, true), bubble);
    heading->setObjectName(QStringLiteral("companionCharacterTitle"));
    texts->addWidget(heading);
    texts->addWidget(label(detail(cue), caption(), bubble, Palette::muted));
    if (isQuestion(cue)) {
        auto* answers = new QHBoxLayout;
        answers->setSpacing(12);
        auto quiet = [this] { m_controller.setQuietUntil(m_controller.clock()().addingSeconds(CompanionController::promptQuietTime)); };
        if (cue == CompanionCue::askTitle) {
            auto* b = textButton(l10n(u"Tätigkeit eingeben"), bubble, QStringLiteral("companionCharacterEnterTitle"));
            connect(b, &QPushButton::clicked, this, [this] { m_controller.focusEntry(false); });
            answers->addWidget(b);
        } else if (cue == CompanionCue::askPoint) {
            auto* b = textButton(l10n(u"Punkt ergänzen"), bubble, QStringLiteral("companionCharacterAddPoint"));
            connect(b, &QPushButton::clicked, this, [this] { m_controller.focusEntry(true); });
            answers->addWidget(b);
        } else if (cue == CompanionCue::calendar) {
            auto* b = textButton(l10n(u"Termin ansehen"), bubble);
            connect(b, &QPushButton::clicked, this, [this, quiet] {
                if (m_controller.area() != 2)
                    m_controller.setArea(2);
                quiet();
            });
            answers->addWidget(b);
        }
        auto* later = textButton(l10n(u"Später"), bubble, QStringLiteral("companionCharacterSnooze"));
        connect(later, &QPushButton::clicked, this, quiet);
        answers->addWidget(later);
        answers->addStretch(1);
        texts->addLayout(answers);
    }
    layout->addLayout(texts, 1);
    return outer;
}

QWidget* CompanionView::buildIntroduction()
{
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("companionIntroduction"));
    fill(card, Palette::kavel.resolve(lookOf(*this), 0.12), 10);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(6);
    layout->addWidget(label(l10n(u"Dein Begleiter durch den Arbeitstag."), sized(12, true), card));
    layout->addWidget(label(l10n(u"Zeit starten, Arbeitspunkte sprechen und Termine begleiten. Schließen blendet das "
                                 u"Fenster aus; die Erfassung bleibt in der Menüleiste erreichbar."),
                            caption(), card));
    auto* done = new QPushButton(l10n(u"Loslegen"), card);
    done->setObjectName(QStringLiteral("companionIntroDone"));
    connect(done, &QPushButton::clicked, this, [this] { m_controller.finishIntroduction(); });
    layout->addWidget(done, 0, Qt::AlignLeft);
    return card;
}

void CompanionView::ensureEditors()
{
    const CompanionSession* session = m_controller.session();
    const std::optional<QUuid> id = session ? std::optional(session->id) : std::nullopt;
    if (!m_editorHost) {
        m_editorHost = new QWidget(this);
        m_editorHost->hide();
    }
    if (id == m_editorSession && m_title)
        return;
    for (ReferenceTextView* editor : {m_title.data(), m_references.data(), m_note.data()}) {
        if (editor) {
            ReferenceEditor::dismantleView(*editor);
            frameOf(*editor).deleteLater();
        }
    }
    m_editorSession = id;
    if (!id)
        return;
    WorklogStore& store = m_controller.store();
    auto binding = [this](QString CompanionSession::*field, bool note) {
        return ReferenceEditor::TextBinding{
            [this, field] {
                const CompanionSession* s = m_controller.session();
                return s ? s->*field : QString();
            },
            [this, field, note](const QString& text) {
                m_controller.typed(note);
                m_controller.update([field, text](CompanionSession& s) { s.*field = text; }, std::nullopt, false);
            }};
    };
    auto editor = [&](QString CompanionSession::*field, bool note, const QString& placeholder, double size,
                      bool singleLine, const QString& identifier) {
        ReferenceEditor e;
        e.text = binding(field, note);
        e.source = storeReferenceSource(store);
        e.placeholder = placeholder;
        e.fontSize = size;
        e.singleLine = singleLine;
        e.identifier = identifier;
        e.submitOnReturn = true;
        return e;
    };
    m_editors[0] = editor(&CompanionSession::title, false, l10n(u"Woran arbeitest du?"), 17, true,
                          CompanionController::titleEditor);
    m_editors[1] = editor(&CompanionSession::references, false, l10n(u"#Projekt #Tag @Person"), 13, true,
                          QStringLiteral("companionReferences"));
    m_editors[2] = editor(&CompanionSession::note, true, l10n(u"• Was hast du gemacht?"), 13, false,
                          CompanionController::noteEditor);
    // Each editor lies in a frame of its own, and the frame moves between bodies: the editor keeps
    // its parent, which a dictation into it takes as the sign that it is still the same field.
    auto framed = [this](ReferenceTextView* view) {
        auto* frame = new QWidget(m_editorHost);
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        return view;
    };
    m_title = framed(m_editors[0].makeView(m_editorHost));
    m_title->setFixedHeight(32);
    m_references = framed(m_editors[1].makeView(m_editorHost));
    m_references->setFixedHeight(28);
    m_note = framed(m_editors[2].makeView(m_editorHost));
    m_note->setMinimumHeight(95);
}

QHBoxLayout* CompanionView::labelRow(const QString& text, bool note, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->addWidget(label(text, caption(), parent));
    row->addStretch(1);
    const CompanionDictation* dictation = m_controller.dictation();
    const bool recording = dictation && dictation->phase() == CompanionDictation::Phase::recording;
    auto* microphone = textButton(recording ? l10n(u"Diktat beenden") : l10n(u"Diktieren"), parent,
                                  note ? QStringLiteral("companionDictateNote") : QStringLiteral("companionDictateTitle"));
    // The field being dictated into keeps the focus: a dictation ends when its field loses it.
    microphone->setFocusPolicy(Qt::NoFocus);
    microphone->setIcon(QIcon(SymbolImage::pixmap(recording ? u"stop.circle.fill" : u"mic", QSize(12, 12),
                                                  Palette::kavelDeep.resolve(*this), devicePixelRatioF())));
    QPalette colours = microphone->palette();
    colours.setColor(QPalette::ButtonText, Palette::kavelDeep.resolve(*this));
    microphone->setPalette(colours);
    connect(microphone, &QPushButton::clicked, this, [this, note] { m_controller.dictate(note); });
    row->addWidget(microphone);
    return row;
}

void CompanionView::buildEditor(QVBoxLayout* column)
{
    const CompanionSession* session = m_controller.session();
    if (!session || !m_title)
        return;
    QWidget* content = column->parentWidget();
    const bool locked = m_controller.navigationLocked();

    auto* status = new QHBoxLayout;
    status->addWidget(label(phaseLabel(session->phase), caption(), content, Palette::muted));
    status->addStretch(1);
    const std::vector<CompanionSession> pending = m_controller.pending();
    if (!pending.empty()) {
        auto* reviews = new QToolButton(content);
        reviews->setObjectName(QStringLiteral("companionReviews"));
        reviews->setText(l10n(u"Entwürfe") + QStringLiteral(" (%1)").arg(pending.size()));
        reviews->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(reviews);
        for (const CompanionSession& waiting : pending) {
            const QUuid id = waiting.id;
            connect(menu->addAction(buttonText(waiting.displayTitle())), &QAction::triggered, this, [this, id] { m_controller.select(id); });
        }
        reviews->setMenu(menu);
        reviews->setEnabled(!locked);
        status->addWidget(reviews);
    }
    column->addLayout(status);

    auto* duration = new QLabel(CompanionLogic::durationLabel(session->duration(m_controller.now())), content);
    duration->setObjectName(QStringLiteral("companionDuration"));
    m_duration = duration;
    QFont big = sized(30);
    big.setStyleHint(QFont::Monospace);
    duration->setFont(big);
    column->addWidget(duration);
    if (session->recoveryRequired) {
        QLabel* notice = label(l10n(u"Wiederhergestellt: Prüfe den letzten gesicherten Zeitraum. Die Zeit danach wurde "
                                    u"nicht ergänzt."),
                               caption(), content, Palette::noteHint);
        notice->setObjectName(QStringLiteral("companionRecovered"));
        column->addWidget(notice);
    }
    column->addLayout(labelRow(l10n(u"Tätigkeit"), false, content));
    auto place = [column, content](ReferenceTextView& editor) {
        QWidget& frame = frameOf(editor);
        frame.setParent(content);
        column->addWidget(&frame);
        frame.show();
    };
    place(*m_title);
    column->addWidget(label(l10n(u"Projekt, #Tags und @Personen"), caption(), content, Palette::muted));
    place(*m_references);

    auto* projects = new QToolButton(content);
    projects->setObjectName(QStringLiteral("companionProjects"));
    projects->setText(l10n(u"Projekt auswählen"));
    projects->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(projects);
    for (const WorklogReference& project : Panel::markedProjects(m_controller.store())) {
        const QString name = project.name;
        connect(menu->addAction(buttonText(QStringLiteral("#") + name)), &QAction::triggered, this, [this, name] {
            m_controller.update([name](CompanionSession& s) { s.references = Panel::appendingProject(s.references, name); },
                                std::nullopt, false);
        });
    }
    projects->setMenu(menu);
    projects->setEnabled(!locked);
    column->addWidget(projects, 0, Qt::AlignLeft);

    column->addLayout(labelRow(l10n(u"Arbeitspunkte"), true, content));
    place(*m_note);
    if (QWidget* speech = buildSpeechStatus(content))
        column->addWidget(speech);
    if (session->phase == CompanionPhase::review)
        column->addWidget(buildReview());
    if (QWidget* hint = buildCalendarHint(content))
        column->addWidget(hint);
}

QWidget* CompanionView::buildSpeechStatus(QWidget* parent)
{
    CompanionDictation* dictation = m_controller.dictation();
    if (!dictation)
        return nullptr;
    const CompanionDictation::Phase phase = dictation->phase();
    const std::optional<QString> error = dictation->error();
    const std::optional<QString> recovered = dictation->recoveredText();
    const bool setup = offersSpeechSetup();
    if (phase == CompanionDictation::Phase::idle && !error && !recovered && !setup)
        return nullptr;

    auto* status = new QWidget(parent);
    status->setObjectName(QStringLiteral("companionSpeechStatus"));
    auto* layout = new QVBoxLayout(status);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    if (phase != CompanionDictation::Phase::idle) {
        auto* activity = new QHBoxLayout;
        QLabel* name = label(dictation->phaseLabel(), caption(), status);
        name->setObjectName(QStringLiteral("companionSpeechPhase"));
        activity->addWidget(name, 1);
        auto* cancel = textButton(l10n(u"Abbrechen"), status, QStringLiteral("companionSpeechCancel"));
        // Looked up at the press: the dictation may have moved on since the block was built.
        connect(cancel, &QPushButton::clicked, this, [this] {
            if (CompanionDictation* d = m_controller.dictation())
                d->cancel();
        });
        activity->addWidget(cancel);
        layout->addLayout(activity);
        if (phase == CompanionDictation::Phase::recording) {
            auto* level = new QProgressBar(status);
            level->setObjectName(QStringLiteral("companionSpeechLevel"));
            level->setRange(0, levelSteps);
            level->setValue(levelValue(dictation->inputLevel()));
            level->setTextVisible(false);
            level->setFixedHeight(6);
            QPalette tint = level->palette();
            tint.setColor(QPalette::Highlight, Palette::kavelDeep.resolve(*this));
            level->setPalette(tint);
            m_speechLevel = level;
            layout->addWidget(level);
            QLabel* source = label(dictation->recordingSource(), caption(), status);
            source->setObjectName(QStringLiteral("companionSpeechSource"));
            layout->addWidget(source);
        }
    }
    if (error) {
        QLabel* line = label(*error, caption(), status, Palette::danger);
        line->setObjectName(QStringLiteral("companionSpeechError"));
        layout->addWidget(line);
    }
    if (recovered) {
        QLabel* kept = label(*recovered, caption(), status);
        kept->setObjectName(QStringLiteral("companionSpeechRecovered"));
        kept->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        layout->addWidget(kept);
    }
    if (setup) {
        auto* button = textButton(l10n(u"Spracheingabe einrichten"), status, QStringLiteral("companionSpeechSetup"));
        connect(button, &QPushButton::clicked, this, [this] {
            if (m_services.openSettings)
                m_services.openSettings();
        });
        layout->addWidget(button, 0, Qt::AlignLeft);
    }
    return status;
}

QWidget* CompanionView::buildReview()
{
    const CompanionSession& session = *m_controller.session();
    auto* review = new QWidget;
    review->setObjectName(QStringLiteral("companionReview"));
    auto* layout = new QVBoxLayout(review);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(label(l10n(u"Arbeitsjournal: minutengenau. Rundung auf die nächste Minute; kurze Abschnitte bitte "
                                 u"prüfen."),
                            caption(), review, Palette::muted));
    const QTimeZone zone = m_controller.store().calendar().timeZone();
    for (const CompanionInterval& interval : session.intervals) {
        auto* box = new QWidget(review);
        box->setObjectName(QStringLiteral("companionInterval-") + interval.id.toString(QUuid::WithoutBraces).toUpper());
        auto* rows = new QVBoxLayout(box);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(4);
        auto* head = new QHBoxLayout;
        head->addWidget(label(interval.isPause ? l10n(u"Pause") : l10n(u"Arbeit"), caption(), box));
        head->addStretch(1);
        auto* remove = textButton(l10n(u"Entfernen"), box, QStringLiteral("companionRemoveInterval"));
        const QUuid id = interval.id;
        connect(remove, &QPushButton::clicked, this, [this, id] { removeInterval(id); });
        head->addWidget(remove);
        rows->addLayout(head);
        for (bool start : {true, false}) {
            auto* line = new QHBoxLayout;
            line->addWidget(label(start ? l10n(u"Von") : l10n(u"Bis"), caption(), box));
            auto* picker = new QDateTimeEdit(box);
            picker->setObjectName(start ? QStringLiteral("companionIntervalStart") : QStringLiteral("companionIntervalEnd"));
            picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
            // The picker shows the wall clock of the store's zone, which need not be the system's.
            const Date shown = start ? interval.start : interval.end.value_or(m_controller.now());
            const QDateTime local = shown.toDateTime().toTimeZone(zone);
            picker->setDateTime(QDateTime(local.date(), local.time()));
            connect(picker, &QDateTimeEdit::editingFinished, this, [this, id, start, picker, zone] {
                setIntervalDate(id, start, QDateTime(picker->date(), picker->time(), zone));
            });
            line->addWidget(picker, 1);
            rows->addLayout(line);
        }
        box->setEnabled(!m_controller.navigationLocked());
        layout->addWidget(box);
    }
    try {
        for (const CompanionBooking& booking : CompanionLogic::bookings(session)) {
            const TimeBlock& block = booking.block;
            QLabel* line = label(range(block.startMinute, block.endMinute) + QStringLiteral(" · ")
                                     + TimelineLogic::durationLabel(block.endMinute - block.startMinute),
                                 caption(), review);
            line->setObjectName(QStringLiteral("companionBookingPreview"));
            layout->addWidget(line);
        }
    } catch (const CompanionError&) {
        // The reason shows when the user books.
    }
    return review;
}

QWidget* CompanionView::buildCalendarHint(QWidget* parent)
{
    const bool locked = m_controller.navigationLocked();
    const CompanionSession* active = m_controller.active();
    if (active && active->calendarEnd && active->calendarEnd->seconds <= m_controller.now().seconds) {
        auto* card = new QWidget(parent);
        card->setObjectName(QStringLiteral("companionMeetingEnded"));
        auto* layout = new QVBoxLayout(card);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        layout->addWidget(label(l10n(u"Der geplante Termin ist zu Ende."), caption(), card));
        if (active->previousTitle) {
            auto* resume = textButton(l10n(u"Vorherige Tätigkeit fortsetzen"), card, QStringLiteral("companionResumePrevious"));
            connect(resume, &QPushButton::clicked, this, [this] { m_controller.resumePrevious(); });
            layout->addWidget(resume, 0, Qt::AlignLeft);
        }
        auto* goesOn = textButton(l10n(u"Termin läuft weiter"), card, QStringLiteral("companionMeetingGoesOn"));
        const QUuid id = active->id;
        connect(goesOn, &QPushButton::clicked, this, [this, id] {
            m_controller.update([](CompanionSession& s) { s.calendarEnd.reset(); }, id, false);
        });
        layout->addWidget(goesOn, 0, Qt::AlignLeft);
        card->setEnabled(!locked);
        return card;
    }
    const std::vector<CalendarEventSnapshot> candidates = m_controller.calendarCandidates();
    if (candidates.empty())
        return nullptr;
    auto* list = new QWidget(parent);
    auto* cards = new QVBoxLayout(list);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(14);
    for (const CalendarEventSnapshot& event : candidates) {
        auto* card = new QWidget(list);
        card->setObjectName(QStringLiteral("companionMeeting"));
        card->setProperty("agendaIdentifier", event.agendaIdentifier());
        fill(card, Palette::calendar.resolve(*this), 9);
        auto* layout = new QVBoxLayout(card);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->setSpacing(8);
        auto* head = new QHBoxLayout;
        auto* symbol = new QLabel(card);
        symbol->setPixmap(SymbolImage::pixmap(u"calendar", QSize(12, 12), Palette::ink.resolve(*this), devicePixelRatioF()));
        head->addWidget(symbol);
        head->addWidget(label(event.title, sized(10, true), card), 1);
        layout->addLayout(head);
        layout->addWidget(label(m_controller.meetings().formatTime(event.startDate, false), caption(), card));
        auto* buttons = new QHBoxLayout;
        auto* change = textButton(l10n(u"Zum Termin wechseln"), card, QStringLiteral("companionSwitchToMeeting"));
        change->setEnabled(!locked);
        connect(change, &QPushButton::clicked, this, [this, event] { m_controller.switchToMeeting(event); });
        auto* ignore = textButton(l10n(u"Weiterarbeiten"), card, QStringLiteral("companionIgnoreMeeting"));
        connect(ignore, &QPushButton::clicked, this, [this, event] {
            m_controller.ignore(event);
            // The controller keeps what it ignores to itself.
            scheduleRefresh();
        });
        buttons->addWidget(change);
        buttons->addWidget(ignore);
        buttons->addStretch(1);
        layout->addLayout(buttons);
        cards->addWidget(card);
    }
    return list;
}

void CompanionView::setIntervalDate(const QUuid& id, bool start, const QDateTime& value)
{
    const Date requested = Date::fromDateTime(value);
    m_controller.update(
        [id, start, requested](CompanionSession& s) {
            const auto found = std::find_if(s.intervals.begin(), s.intervals.end(),
                                            [&](const CompanionInterval& i) { return i.id == id; });
            if (found == s.intervals.end())
                return;
            const std::size_t index = std::size_t(found - s.intervals.begin());
            if (start)
                found->start = Panel::limitedStart(s.intervals, index, requested);
            else
                found->end = Panel::limitedEnd(s.intervals, index, requested);
        },
        std::nullopt, false);
}

void CompanionView::removeInterval(const QUuid& id)
{
    if (!m_services.alerts || !m_services.alerts->confirmRemoveInterval(window()))
        return;
    m_controller.update([id](CompanionSession& s) { std::erase_if(s.intervals, [&](const CompanionInterval& i) { return i.id == id; }); },
                        std::nullopt, false);
}

void CompanionView::buildContext(QVBoxLayout* column)
{
    QWidget* content = column->parentWidget();
    WorklogStore& store = m_controller.store();
    const Calendar& calendar = store.calendar();
    const Date now = m_controller.now();
    const Date day = calendar.startOfDay(now);
    const std::int64_t minute = calendar.minuteOfDay(now);
    const bool locked = m_controller.navigationLocked();
    const std::vector<TimeBlock> blocks = store.blocks(day);
    if (m_controller.area() == 0) {
        for (const OpenSlot& slot : store.openSlots(day, now)) {
            if (!slot.kind.isMissing())
                continue;
            auto* gap = textButton(range(slot.startMinute, slot.endMinute) + QStringLiteral(" · ") + l10n(u"Ergänzen"), content,
                                   QStringLiteral("companionGap"));
            gap->setIcon(QIcon(SymbolImage::pixmap(u"plus.circle", QSize(14, 14), Palette::ink.resolve(*this), devicePixelRatioF())));
            gap->setEnabled(!locked);
            const std::int64_t from = slot.startMinute;
            const std::int64_t to = slot.endMinute;
            connect(gap, &QPushButton::clicked, this, [this, from, to, day] {
                if (!m_controller.navigationLocked())
                    m_controller.fillGap(from, to, day);
            });
            column->addWidget(gap, 0, Qt::AlignLeft);
        }
        for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
            if (it->startMinute >= minute)
                continue;
            auto* entry = textButton(ReferenceCodec::plainText(it->title) + u'\n' + range(it->startMinute, it->endMinute), content,
                                     QStringLiteral("companionEarlierEntry"));
            entry->setEnabled(!locked);
            const TimeBlock block = *it;
            connect(entry, &QPushButton::clicked, this, [this, block, day] { m_controller.edit(block, day); });
            column->addWidget(entry, 0, Qt::AlignLeft);
        }
        return;
    }
    column->addWidget(label(l10n(u"Vorbereitung zählt noch nicht als geleistete Arbeit."), caption(), content, Palette::muted));
    if (QWidget* hint = buildCalendarHint(content))
        column->addWidget(hint);
    for (const TimeBlock& block : blocks) {
        if (block.startMinute < minute)
            continue;
        auto* later = new QWidget(content);
        later->setObjectName(QStringLiteral("companionLaterEntry"));
        auto* layout = new QVBoxLayout(later);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(5);
        layout->addWidget(label(ReferenceCodec::plainText(block.title), sized(12, true), later));
        layout->addWidget(label(range(block.startMinute, block.endMinute), caption(), later));
        auto* prepare = textButton(l10n(u"Für später vorbereiten"), later);
        prepare->setEnabled(!locked);
        connect(prepare, &QPushButton::clicked, this, [this, block, day] { m_controller.prepare(block, day); });
        layout->addWidget(prepare, 0, Qt::AlignLeft);
        column->addWidget(later);
    }
    auto* next = new QPushButton(l10n(u"Nächste Tätigkeit vorbereiten"), content);
    next->setObjectName(QStringLiteral("companionNewDraft"));
    next->setEnabled(!locked);
    connect(next, &QPushButton::clicked, this, [this] { m_controller.newDraft(QString(), QString()); });
    column->addWidget(next, 0, Qt::AlignLeft);
}

QWidget* CompanionView::buildActions()
{
    const CompanionSession* session = m_controller.session();
    const bool locked = m_controller.navigationLocked();
    auto* host = new QWidget(m_body);
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(12, 12, 12, 12);
    if (session && session->phase == CompanionPhase::review && m_controller.area() == 1) {
        auto* save = new KavelButton(l10n(u"Übernehmen"), true, host);
        save->setObjectName(QStringLiteral("companionSave"));
        save->setEnabled(!locked);
        connect(save, &QPushButton::clicked, this, [this] { m_controller.save(); });
        auto* discard = new KavelButton(l10n(u"Verwerfen"), true, host);
        discard->setObjectName(QStringLiteral("companionDiscard"));
        discard->setEnabled(!locked);
        connect(discard, &QPushButton::clicked, this, [this] { m_controller.discard(); });
        layout->addWidget(save);
        layout->addWidget(discard);
    } else {
        const CompanionPhase phase = session ? session->phase : CompanionPhase::ready;
        const QString title = phase == CompanionPhase::running  ? l10n(u"Pause")
                              : phase == CompanionPhase::paused ? l10n(u"Fortsetzen")
                                                                : l10n(u"Start");
        auto* startPause = new KavelButton(title, true, host);
        startPause->setObjectName(QStringLiteral("companionStartPause"));
        startPause->setEnabled(m_controller.area() == 1);
        connect(startPause, &QPushButton::clicked, this, [this] { m_controller.startOrPause(); });
        layout->addWidget(startPause);
    }
    if (m_controller.active()) {
        auto* stop = new KavelButton(l10n(u"Stopp & prüfen"), true, host);
        stop->setObjectName(QStringLiteral("companionStop"));
        connect(stop, &QPushButton::clicked, this, [this] { m_controller.stopActive(); });
        layout->addWidget(stop);
    }
    layout->addStretch(1);
    auto* change = iconButton(QStringLiteral("arrow.right.arrow.left"), QStringLiteral("companionSwitch"),
                              l10n(u"Tätigkeit wechseln"), host);
    change->setEnabled(!locked);
    connect(change, &QAbstractButton::clicked, this, [this] { m_controller.switchTask(); });
    layout->addWidget(change);
    return host;
}

CompanionView::Daylight CompanionView::daylight() const
{
    WorklogStore& store = m_controller.store();
    const Calendar& calendar = store.calendar();
    const Date now = m_controller.now();
    const Date day = calendar.startOfDay(now);
    const std::optional<WorkWindow> window = store.workWindow(day);
    const std::int64_t ws = window ? window->startMinute : 0;
    const std::int64_t we = window ? window->endMinute : 0;
    const std::int64_t n = calendar.minuteOfDay(now);
    Daylight d;
    d.elapsed = std::max<std::int64_t>(0, std::min(we, n) - ws);
    d.documented = CompanionLogic::documentedMinutes(store.blocks(day), ws, std::min(we, n));
    d.open = std::max<std::int64_t>(0, d.elapsed - d.documented);
    const TimeSummary summary = store.summary(day, now);
    const auto& sessions = store.companionJournal().sessions;
    d.complete = summary.parallel == 0 && summary.pauseConflict == 0 && summary.missing == 0 && summary.unreviewed == 0
                 && !m_controller.active() && !store.persistenceErrorMessage()
                 && std::none_of(sessions.begin(), sessions.end(),
                                 [](const CompanionSession& s) { return s.phase == CompanionPhase::review; });
    const Panel::WeekProgress week = Panel::completedWeek(store, now);
    if (week.total >= 1)
        d.week = l10n(u"Diese Woche: %@ von %@ Tagen geklärt", {QString::number(week.done), QString::number(week.total)});
    return d;
}

QWidget* CompanionView::buildDaylight()
{
    const Daylight d = daylight();
    auto* host = new QWidget(m_body);
    host->setObjectName(QStringLiteral("companionDaylight"));
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(14, 0, 14, 12);
    layout->setSpacing(5);
    auto* head = new QHBoxLayout;
    auto* sun = new QLabel(host);
    sun->setPixmap(SymbolImage::pixmap(d.complete ? u"sun.max.fill" : u"sun.max", QSize(12, 12),
                                       Palette::kavelDeep.resolve(*this), devicePixelRatioF()));
    head->addWidget(sun);
    head->addWidget(label(l10n(u"Tageslicht"), caption(), host, Palette::kavelDeep));
    head->addStretch(1);
    QLabel* state = label(daylightState(d), caption(), host);
    state->setObjectName(QStringLiteral("companionDaylightState"));
    m_daylightState = state;
    state->setWordWrap(false);
    head->addWidget(state);
    layout->addLayout(head);
    if (d.elapsed >= 1) {
        auto* bar = new QProgressBar(host);
        bar->setObjectName(QStringLiteral("companionDaylightBar"));
        m_daylightBar = bar;
        bar->setTextVisible(false);
        bar->setFixedHeight(6);
        setDaylightBar(*bar, d);
        layout->addWidget(bar);
    }
    if (!d.week.isEmpty()) {
        QLabel* line = label(d.week, caption(), host, Palette::muted);
        line->setObjectName(QStringLiteral("companionWeek"));
        layout->addWidget(line);
    }
    auto* check = textButton(l10n(u"Tag und Woche prüfen"), host, QStringLiteral("companionCheckWeek"));
    connect(check, &QPushButton::clicked, this, [this] {
        if (m_controller.navigationLocked())
            return;
        m_controller.store().selectDay(m_controller.now());
        m_controller.store().openWeekReview();
        if (m_services.openMain)
            m_services.openMain();
    });
    layout->addWidget(check, 0, Qt::AlignLeft);
    return host;
}

} // namespace kavel
