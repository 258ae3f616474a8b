#pragma once

#include "dictation/microphone/MicrophoneInventory.h"
#include "dictation/microphone/MicrophoneQueueOperation.h"
#include "dictation/microphone/MicrophoneSystem.h"
#include "foundation/core/CancellationToken.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QThreadPool;

namespace kavel {

class Defaults;

// Which inputs the machine has and which one the user chose for dictation (empty: the system's
// default input at the moment a recording starts). The inventory is read from the sound server on
// a queue of its own, with a time-out, and read again whenever the server's sources or its default
// input change. The server is reached through the audio module, which the first read or watch
// opens (or does not: then the inventory stays empty, and a recording is refused with the reason).
// Used on the GUI thread.
class MicrophoneInputs : public QObject {
    Q_OBJECT
public:
    using Read = std::function<MicrophoneInventory()>;

    static inline const QString defaultsKey = QStringLiteral("KavelWorklog.localDictation.microphone.v1");
    static constexpr std::chrono::milliseconds readTimeout{4000};

    // `read` replaces every read of the sound server (tests); without one the server is read
    // through the audio module `audio` opens (the program's without one), and with `observeSystem`
    // its changes are followed. Without `defaults` the choice lives in memory.
    MicrophoneInputs(Defaults* defaults, Read read, bool observeSystem, MicrophoneSystem::Opener audio = {},
                     QObject* parent = nullptr);
    ~MicrophoneInputs() override;

    const QString& selectedUID() const { return m_selectedUID; }
    // Stored at once, also the empty text.
    void setSelectedUID(const QString& id);
    const MicrophoneInventory& inventory() const { return m_inventory; }
    bool isRefreshPending() const { return m_refreshPending; }

    // Reads the inventory again in the background, unless a read is under way already.
    void refresh();
    // Reads the inventory afresh and gives the source to record from. Fails with SpeechError (the
    // read took too long, the chosen input is gone, no default input) or SpeechCancelled.
    QFuture<MicrophoneSource> resolveForRecording(const CancellationToken& cancellation = {});

    // A source is chosen and the inventory does not have it.
    bool selectedUnavailable() const;
    // The loader's reason when the audio module is missing or did not open.
    const std::optional<QString>& missingModule() const { return m_missingModule; }
    // "Automatisch (System)", with the default input's name when the inventory has it.
    QString automaticLabel() const;
    // The sources to switch to: all but the current one, built-in first, then the default input,
    // then by name.
    std::vector<MicrophoneSource> alternatives() const;

Q_SIGNALS:
    void selectedUIDChanged();
    void inventoryChanged();

private:
    QFuture<MicrophoneInventory> readSystem();
    void setInventory(MicrophoneInventory inventory);
    MicrophoneSource resolve() const;

    Defaults* m_defaults;
    Read m_read;
    QString m_selectedUID;
    MicrophoneInventory m_inventory;
    std::unique_ptr<QThreadPool> m_inventoryThread;
    MicrophoneQueue m_inventoryQueue;
    bool m_refreshPending = false;
    std::uint64_t m_refreshTicket = 0;
    // The sound server's watch, from the audio module.
    std::shared_ptr<void> m_watch;
    // Opened when the server is read; lives as long as the process.
    MicrophoneSystem* m_system = nullptr;
    std::optional<QString> m_missingModule;
};

} // namespace kavel
