#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kavel {

// What the AI entry window reads of the dictation and asks of it, implemented by the dictation
// subsystem. The window has none where dictation is not available: then it shows no dictation
// controls and treats the dictation as idle.
class EntryDictation : public QObject {
    Q_OBJECT
public:
    enum class Phase { idle, downloading, preparing, removing, recording, transcribing, cancelling, startingRecording };
    // Which field a running dictation writes into.
    enum class Target { focused, title, note };

    using QObject::QObject;

    // --- the local dictation
    virtual Phase phase() const = 0;
    // Local dictation is switched on.
    virtual bool enabled() const = 0;
    // A dictation (not the model test) is preparing, recording, transcribing, cancelling or
    // starting to record.
    virtual bool isDictating() const = 0;
    // The translated status text of the phase.
    virtual QString phaseLabel() const = 0;
    // 0 ... 1.
    virtual double inputLevel() const = 0;
    // Seconds recorded so far.
    virtual double elapsed() const = 0;
    virtual QString recordingSource() const = 0;
    virtual std::optional<QString> error() const = 0;
    // The last failure came from the model test of the settings.
    virtual bool errorInModelTest() const = 0;
    // A transcript that was not inserted because its field had changed.
    virtual std::optional<QString> recoveredText() const = 0;
    // Ends the dictation without inserting anything.
    virtual void cancel() = 0;

    // --- the router
    virtual std::optional<Target> activeTarget() const = 0;
    // Rises by one with each transcript inserted into its field.
    virtual int successfulLocalInsertions() const = 0;
    // The shortcut of dictation into the focused field, as shown ("⌃⇧D").
    virtual QString focusedShortcutText() const = 0;
    // Starts dictation into the key window's visible editor with that object name, or stops the
    // one that runs there.
    virtual void toggleDictation(const QString& editorIdentifier) = 0;
    // The object name of the key window's dictation target; none when there is none.
    virtual std::optional<QString> keyWindowTarget() const = 0;

    // --- views of the dictation subsystem
    // The compact choice of audio input, whose choice box is called `identifier`. The window that
    // shows it locks it (disables it) while the choice must not change.
    virtual QWidget* makeMicrophonePicker(const QString& identifier, QWidget* parent) = 0;
    // The message of a failed dictation with a retry and a way into the settings.
    virtual QWidget* makeRecoveryCard(const QString& message, std::function<void()> retry,
                                      std::function<void()> configure, QWidget* parent) = 0;
    virtual QWidget* makeSettings(QWidget* parent) = 0;

Q_SIGNALS:
    // Any of the values above changed.
    void changed();
    // The phase changed, after `changed`.
    void phaseChanged(kavel::EntryDictation::Phase phase);
};

} // namespace kavel
