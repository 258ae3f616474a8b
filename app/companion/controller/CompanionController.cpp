// The controller's state: its settings in the defaults, the derived session lists and the
// hook-up of the heartbeat and the suspension events.
#include "companion/controller/CompanionController.h"

#include "companion/controller/CompanionDictation.h"
#include "companion/controller/CompanionPresenting.h"
#include "companion/model/KavelyUptime.h"
#include "foundation/l10n/Defaults.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreCompanion.h"
#include "store/WorklogStorePractice.h"
#include "ui/appearance/SystemEvents.h"

#include <QTimer>
#include <QWidget>

namespace kavel {

namespace {

// The defaults' Boolean conversion: a number counts when it is not zero, a text when it starts
// like "yes", "true" or a number other than zero; anything else, like a missing key, is false.
bool convertedBool(const QVariant& value)
{
    // The stored type decides the rule. Numbers are all compared as doubles, so 0.5 and -1 count
    // as true and only zero as false.
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double: return value.toDouble() != 0;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return false;
        // Only the first letter matters here, in either case, so "Yes", "TRUE" and "t" all count.
        const QChar first = text.front().toLower();
        if (first == u'y' || first == u't')
            return true;
        bool ok = false;
        // The whole trimmed text has to parse as a number: "2" gives true, while "0.0" and "no"
        // give false.
        const double number = text.toDouble(&ok);
        return ok && number != 0;
    }
    default: return false;
    }
}

} // namespace

double CompanionController::systemUptime()
{
    return kavelyUptime();
}

CompanionController::CompanionController(WorklogStore& store, MeetingAgendaService& meetings, Defaults* defaults,
                                         Clock clock, Uptime uptime, bool ticking, bool enabled,
                                         CompanionDictation* dictation, SystemEvents* events, QObject* parent)
    : CompanionLink(parent), m_store(store), m_meetings(meetings), m_enabled(enabled), m_defaults(defaults),
      m_clock(clock ? std::move(clock) : [] { return Date::fromDateTime(QDateTime::currentDateTimeUtc()); }),
      m_uptime(uptime ? std::move(uptime) : &CompanionController::systemUptime), m_dictation(dictation)
{
    // Starting points for the heartbeat. Both clocks are read here, so that the first tick
    // measures from construction and not from the uptime's initial 0.
    m_now = m_clock();
    m_previousTick = m_clock();
    m_lastCheckpoint = m_clock();
    m_previousUptime = m_uptime();
    readSettings();
    // Only a companion that can be shown offers itself through the store: the sidebar's entry
    // opens it, the tray shows its live session and quitting closes that session.
    if (m_enabled) {
        // The store holds on to this callback, so it guards the controller with a QPointer and
        // does nothing once the controller is gone.
        storeCompanion(m_store).setOpenCompanion([self = QPointer(this)] {
            if (self)
                self->show();
        });
        storeCompanion(m_store).setCompanionController(this);
    }
    // A disabled controller never starts the timer, even when ticking is asked for, and
    // heartbeat() then stays null.
    if (m_enabled && ticking)
        startTicking(events);
}

CompanionController::~CompanionController()
{
    if (m_enabled) {
        storeCompanion(m_store).setOpenCompanion(nullptr);
        // A later companion on the same store keeps its own link.
        if (storeCompanion(m_store).companionController() == this)
            storeCompanion(m_store).setCompanionController(nullptr);
    }
    // The QPointer is null when the window has already been destroyed, and deleting null does
    // nothing.
    delete m_panel.data();
}

// Sets the members directly instead of through the setters, so loading neither emits changed nor
// writes anything back. Without defaults the initial values from the class declaration stay.
void CompanionController::readSettings()
{
    if (!m_defaults)
        return;
    // These four count only when a Boolean is stored; anything else keeps them on.
    const auto onUnlessFalse = [this](const QString& key) { return m_defaults->boolValue(key).value_or(true); };
    // Compact and desktopEnabled take the lenient conversion, where a missing key means off. The
    // settings read with onUnlessFalse start switched on instead.
    m_compact = convertedBool(m_defaults->value(compactKey));
    m_pinned = onUnlessFalse(pinnedKey);
    m_motivation = onUnlessFalse(motivationKey);
    // A missing key is parsed as an empty text, and whatever the parser does not recognise becomes
    // suggest.
    m_calendarMode = companionCalendarModeFromText(m_defaults->stringValue(calendarModeKey).value_or(QString()))
                         .value_or(CompanionCalendarMode::suggest);
    // The key records that the introduction is done, while the member says that it is still to be
    // shown, hence the negation: with no key stored the introduction appears.
    m_introduction = !convertedBool(m_defaults->value(introducedKey));
    m_characterVisible = onUnlessFalse(characterVisibleKey);
    m_gentlePrompts = onUnlessFalse(gentlePromptsKey);
    m_desktopEnabled = convertedBool(m_defaults->value(desktopEnabledKey));
}

void CompanionController::startTicking(SystemEvents* events)
{
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    // Ticks are not counted: each reads both clocks itself, so a late one only widens the gap.
    m_timer->setTimerType(Qt::CoarseTimer);
    connect(m_timer, &QTimer::timeout, this, &CompanionController::tick);
    m_timer->start();
    // Without events the timer alone runs, and nothing here calls suspend directly.
    if (!events)
        return;
    // One interruption can raise several of these signals, such as a lock followed by a sleep, so
    // suspend has to cope with repeated calls.
    connect(events, &SystemEvents::willSleep, this, &CompanionController::suspend);
    connect(events, &SystemEvents::sessionDeactivated, this, &CompanionController::suspend);
    connect(events, &SystemEvents::screenLocked, this, &CompanionController::suspend);
}

// The new value is in place before the signal goes out, so a slot that reads the property sees it.
// An equal value returns early without a signal.
template <typename T>
void CompanionController::assign(T& member, T value, Property property)
{
    if (member == value)
        return;
    member = std::move(value);
    Q_EMIT changed(property);
}

// The comparison is made here as well because assign does not tell whether it changed anything,
// and nowChanged has to stay silent for an unchanged time too.
void CompanionController::setNow(Date now)
{
    if (m_now == now)
        return;
    assign(m_now, now, Property::now);
    Q_EMIT nowChanged();
}
// The setters from here to setIntroduction go through assign alone and write nothing to the
// defaults, unlike the settings further down.
void CompanionController::setSelectedID(std::optional<QUuid> id) { assign(m_selectedID, id, Property::selectedID); }
void CompanionController::setArea(int area) { assign(m_area, area, Property::area); }
void CompanionController::setError(std::optional<QString> text) { assign(m_error, std::move(text), Property::error); }
void CompanionController::setFeedback(std::optional<QString> text)
{
    assign(m_feedback, std::move(text), Property::feedback);
}
void CompanionController::setWaitingForDictation(bool value)
{
    assign(m_waitingForDictation, value, Property::waitingForDictation);
}
void CompanionController::setQuietUntil(std::optional<Date> until)
{
    assign(m_quietUntil, until, Property::quietUntil);
}
void CompanionController::setSuccessUntil(std::optional<Date> until)
{
    assign(m_successUntil, until, Property::successUntil);
}
void CompanionController::setFocusTarget(std::optional<QString> target)
{
    assign(m_focusTarget, std::move(target), Property::focusTarget);
}
void CompanionController::setEditingText(bool value) { assign(m_editingText, value, Property::editingText); }
void CompanionController::setIntroduction(bool value) { assign(m_introduction, value, Property::introduction); }

// Does nothing without defaults. It stands apart from assign, so a setting is written even when
// its value stays the same.
void CompanionController::writeBool(const QString& key, bool value)
{
    if (m_defaults)
        m_defaults->setBool(key, value);
}

// The member is set first, because resizePanel works from the current layout. Slots connected to
// changed run before the write and the resize.
void CompanionController::setCompact(bool value)
{
    assign(m_compact, value, Property::compact);
    writeBool(compactKey, value);
    resizePanel();
}

// On fresh defaults setPinned(true) emits nothing, since true is already the initial value, but it
// still stores the key and applies the pinning again.
void CompanionController::setPinned(bool value)
{
    assign(m_pinned, value, Property::pinned);
    writeBool(pinnedKey, value);
    applyPinned();
}

void CompanionController::setMotivation(bool value)
{
    assign(m_motivation, value, Property::motivation);
    writeBool(motivationKey, value);
}

// Stored as text that readSettings parses at the next start, so toText and
// companionCalendarModeFromText must agree on each mode's spelling; an unknown one would come back
// as suggest.
void CompanionController::setCalendarMode(CompanionCalendarMode mode)
{
    assign(m_calendarMode, mode, Property::calendarMode);
    if (m_defaults)
        m_defaults->setString(calendarModeKey, toText(mode));
}

void CompanionController::setCharacterVisible(bool value)
{
    assign(m_characterVisible, value, Property::characterVisible);
    writeBool(characterVisibleKey, value);
}

void CompanionController::setGentlePrompts(bool value)
{
    assign(m_gentlePrompts, value, Property::gentlePrompts);
    writeBool(gentlePromptsKey, value);
}

// The figure is brought up to date last, because restoreDesktop goes by the flag set here.
void CompanionController::setDesktopEnabled(bool value)
{
    assign(m_desktopEnabled, value, Property::desktopEnabled);
    writeBool(desktopEnabledKey, value);
    restoreDesktop();
}

// The pointer leads into the journal's own list, so use it before the sessions change, and keep
// the id instead when it is needed for longer. Null means that no session is live.
const CompanionSession* CompanionController::active() const
{
    for (const CompanionSession& s : storeCompanion(m_store).companionJournal().sessions)
        if (s.isActive())
            return &s;
    return nullptr;
}

// Null both when nothing is selected and when the selected id is no longer in the journal, so a
// selection alone does not guarantee a session. The pointer is as short-lived as the one from
// active().
const CompanionSession* CompanionController::session() const
{
    if (!m_selectedID)
        return nullptr;
    for (const CompanionSession& s : storeCompanion(m_store).companionJournal().sessions)
        if (s.id == *m_selectedID)
            return &s;
    return nullptr;
}

// Returns copies, which stay valid when the journal changes. With nothing selected the id
// comparison excludes no session, as an empty optional differs from every id.
std::vector<CompanionSession> CompanionController::pending() const
{
    std::vector<CompanionSession> out;
    for (const CompanionSession& s : storeCompanion(m_store).companionJournal().sessions)
        if ((s.phase == CompanionPhase::ready || s.phase == CompanionPhase::review) && s.id != m_selectedID)
            out.push_back(s);
    return out;
}

// Unlike pending(), this includes the selected session and leaves out ready ones. With A ready, B
// and C in review and B selected, pending() gives A and C, and reviews() gives B and C.
std::vector<CompanionSession> CompanionController::reviews() const
{
    std::vector<CompanionSession> out;
    for (const CompanionSession& s : storeCompanion(m_store).companionJournal().sessions)
        if (s.phase == CompanionPhase::review)
            out.push_back(s);
    return out;
}

// Returns an id, not a pointer, so the result outlasts changes to the journal. Ready sessions are
// never chosen: with one ready and none live or in review, the result is empty.
std::optional<QUuid> CompanionController::nextSelection() const
{
    if (const CompanionSession* live = active())
        return live->id;
    for (const CompanionSession& s : storeCompanion(m_store).companionJournal().sessions)
        if (s.phase == CompanionPhase::review)
            return s.id;
    return std::nullopt;
}

// The zone id of the calendar the store is working with, in the same text form that
// currentZoneIdentifier returns, so the two can be compared directly.
QString CompanionController::storeZoneIdentifier() const
{
    return QString::fromUtf8(m_store.calendar().timeZone().id());
}

QString CompanionController::currentZoneIdentifier() const
{
    // The store's own reading of the system zone, spelt as the store spells its calendar's: the
    // same zone under two names would look like a zone change.
    return QString::fromUtf8(storePractice(m_store).environment().currentCalendar().timeZone().id());
}

} // namespace kavel
