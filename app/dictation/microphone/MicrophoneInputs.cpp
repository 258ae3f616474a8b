/*
 * Keeps the list of microphones and the user's choice, and turns the two into the source a
 * recording should use. Readings come either from an injected function, called directly, or from
 * the audio system, through a one-thread queue with a time limit and a future. A refresh updates
 * the list in the background and swallows failures; a resolution for a recording takes a new
 * reading first and passes failures on. Both store through setInventory(), and a ticket lets a
 * finished resolution outdate a refresh still under way.
 */
#include "dictation/microphone/MicrophoneInputs.h"

#include "dictation/microphone/MicrophoneSystem.h"
#include "foundation/core/FutureFollowUps.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"
#include "foundation/l10n/ModuleFailureText.h"
#include "speech/SpeechError.h"

#include <QPointer>
#include <QThreadPool>

#include <algorithm>

namespace kavel {

MicrophoneInputs::MicrophoneInputs(Defaults* defaults, Read read, bool observeSystem, MicrophoneSystem::Opener audio,
                                   QObject* parent)
    : QObject(parent), m_defaults(defaults), m_read(std::move(read)), m_inventoryThread(std::make_unique<QThreadPool>())
{
    // One thread makes the pool a serial queue: tasks handed to m_inventoryQueue run one after
    // another.
    m_inventoryThread->setMaxThreadCount(1);
    m_inventoryThread->setObjectName(QStringLiteral("KavelWorklog.microphone.inventory"));
    m_inventoryQueue = [pool = m_inventoryThread.get()](std::function<void()> task) { pool->start(std::move(task)); };
    if (m_defaults)
        m_selectedUID = m_defaults->stringValue(defaultsKey).value_or(QString());
    // An injected read fills the inventory at once and without a signal; otherwise it stays empty
    // until the first refresh has come back.
    if (m_read) {
        m_inventory = m_read();
    } else {
        QString failure;
        m_system = audio ? audio(&failure) : MicrophoneSystem::shared(&failure);
        // Construction goes on without the audio module; resolve() throws the kept failure once a
        // source is needed.
        if (!m_system)
            m_missingModule = failure;
    }
    if (MicrophoneSystem* system = observeSystem ? m_system : nullptr) {
        // The watch calls on its own thread; the refresh happens here, if this object still is.
        m_watch = system->watchSources([self = QPointer<MicrophoneInputs>(this)] {
            QMetaObject::invokeMethod(
                self, [self] {
                    if (self)
                        self->refresh();
                },
                Qt::QueuedConnection);
        });
    }
    if (!m_read)
        refresh();
}

MicrophoneInputs::~MicrophoneInputs()
{
    // The watch first: no change arrives any more.
    m_watch.reset();
    // Blocks until the tasks already handed to the pool have ended, while the other members still
    // exist.
    m_inventoryThread->waitForDone();
}

// Stores the choice even when it is unchanged, but signals only a real change. An empty id stands
// for the system's default source.
void MicrophoneInputs::setSelectedUID(const QString& id)
{
    if (m_defaults)
        m_defaults->setString(defaultsKey, id);
    if (id == m_selectedUID)
        return;
    m_selectedUID = id;
    Q_EMIT selectedUIDChanged();
}

void MicrophoneInputs::setInventory(MicrophoneInventory inventory)
{
    if (inventory == m_inventory)
        return;
    m_inventory = std::move(inventory);
    Q_EMIT inventoryChanged();
}

// Without an audio system the reading is an empty inventory, not an error.
QFuture<MicrophoneInventory> MicrophoneInputs::readSystem()
{
    return MicrophoneQueueOperation<MicrophoneInventory>::run(
        m_inventoryQueue, readTimeout,
        l10n(u"Die Mikrofonprüfung dauert zu lange. Verbinde die Quelle erneut oder wähle ein anderes Mikrofon."),
        [system = m_system] { return system ? system->inventory() : MicrophoneInventory{}; },
        {});
}

void MicrophoneInputs::refresh()
{
    if (m_read) {
        setInventory(m_read());
        return;
    }
    // The read under way stands for this request too.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    // If this refresh takes ticket 5 and a resolution finishes before it, the counter stands at 6
    // and the refresh drops its reading.
    const std::uint64_t ticket = ++m_refreshTicket;
    whenDone(readSystem(), this, [this, ticket](QFuture<MicrophoneInventory> read) {
        // Cleared before the result is looked at, so a failed read does not block later refreshes.
        m_refreshPending = false;
        try {
            MicrophoneInventory inventory = read.result();
            // A resolution since has stored a fresher reading.
            if (ticket == m_refreshTicket)
                setInventory(std::move(inventory));
        } catch (const std::exception&) {
            // A background read that fails leaves the inventory as it was.
        }
    });
}

QFuture<MicrophoneSource> MicrophoneInputs::resolveForRecording(const CancellationToken& cancellation)
{
    if (m_read) {
        // With an injected read this stores the new inventory before it returns, so resolve()
        // already sees it.
        refresh();
        try {
            return QtFuture::makeReadyFuture(resolve());
        } catch (...) {
            // The failure travels in the future, so callers handle it the same way on both paths.
            QPromise<MicrophoneSource> failed;
            failed.start();
            failed.setException(std::current_exception());
            failed.finish();
            return failed.future();
        }
    }
    return followUp(readSystem(), this, [this, cancellation](QFuture<MicrophoneInventory> read) {
        // Rethrows a failed read, which ends the step here with the inventory and the ticket
        // untouched; so does a cancellation.
        MicrophoneInventory inventory = read.result();
        if (cancellation.isCancelled())
            throw SpeechCancelled();
        ++m_refreshTicket;
        setInventory(std::move(inventory));
        return resolve();
    });
}

// A chosen source that is missing is an error, never a silent switch to the default.
MicrophoneSource MicrophoneInputs::resolve() const
{
    if (m_missingModule)
        throw SpeechError::message(moduleFailureText(*m_missingModule));
    const auto& sources = m_inventory.sources;
    if (!m_selectedUID.isEmpty()) {
        const auto it = std::find_if(sources.begin(), sources.end(), [&](const MicrophoneSource& s) { return s.id == m_selectedUID; });
        if (it == sources.end())
            throw SpeechError::message(
                l10n(u"Das gewählte Mikrofon ist nicht verfügbar. Verbinde es erneut oder wähle eine andere Quelle."));
        return *it;
    }
    const auto it = std::find_if(sources.begin(), sources.end(),
                                 [&](const MicrophoneSource& s) { return s.deviceID == m_inventory.defaultDeviceID; });
    // Device ID 0 means there is no default, even if a source should carry that ID.
    if (m_inventory.defaultDeviceID == 0 || it == sources.end())
        throw SpeechError::message(l10n(u"Kein Systemmikrofon verfügbar. Wähle eine Eingabequelle aus."));
    return *it;
}

// While the inventory is empty, any explicit choice counts as unavailable.
bool MicrophoneInputs::selectedUnavailable() const
{
    if (m_selectedUID.isEmpty())
        return false;
    return std::none_of(m_inventory.sources.begin(), m_inventory.sources.end(),
                        [&](const MicrophoneSource& s) { return s.id == m_selectedUID; });
}

QString MicrophoneInputs::automaticLabel() const
{
    for (const MicrophoneSource& source : m_inventory.sources) {
        if (m_inventory.defaultDeviceID != 0 && source.deviceID == m_inventory.defaultDeviceID)
            return l10n(u"Automatisch (System): %@", {source.name});
    }
    return l10n(u"Automatisch (System)");
}

std::vector<MicrophoneSource> MicrophoneInputs::alternatives() const
{
    // The source in use is left out: the chosen one or, on automatic, the default. If neither is
    // known, the whole list stays.
    QString current = m_selectedUID;
    if (current.isEmpty()) {
        for (const MicrophoneSource& source : m_inventory.sources) {
            if (m_inventory.defaultDeviceID != 0 && source.deviceID == m_inventory.defaultDeviceID)
                current = source.id;
        }
    }
    std::vector<MicrophoneSource> out;
    for (const MicrophoneSource& source : m_inventory.sources) {
        if (current.isEmpty() || source.id != current)
            out.push_back(source);
    }
    // The inventory is in name order already; a stable sort keeps it within each group.
    MicrophoneInventory::sortByName(out);
    const std::uint32_t defaultID = m_inventory.defaultDeviceID;
    std::stable_sort(out.begin(), out.end(), [defaultID](const MicrophoneSource& a, const MicrophoneSource& b) {
        // Built-in sources come first, and the default leads its group: built-in default 0, other
        // built-in 1, default that is not built in 2, the rest 3.
        const auto rank = [defaultID](const MicrophoneSource& s) { return (s.isBuiltIn ? 0 : 2) + (s.deviceID == defaultID ? 0 : 1); };
        return rank(a) < rank(b);
    });
    return out;
}

} // namespace kavel
