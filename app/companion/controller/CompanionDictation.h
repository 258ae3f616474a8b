#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace kavel {

// What the companion needs of the dictation that may own its text fields: whether it records,
// works otherwise or rests, what its status block shows (the phase's name, the microphone's
// level and name, a failure, a transcript that found no field, whether the model still has to
// be set up), the field it writes into, and the three commands the companion gives it. The
// dictation itself implements this; the companion never records or transcribes anything.
class CompanionDictation : public QObject {
    Q_OBJECT
public:
    // `busy` covers every phase between idle and recording: downloading a model, preparing the
    // microphone, transcribing.
    enum class Phase { idle, busy, recording };

    using QObject::QObject;

    virtual Phase phase() const = 0;
    // The translated name of the phase ("Hört zu", "Wird transkribiert" ...).
    virtual QString phaseLabel() const = 0;
    // The microphone's level while it records, 0 ... 1.
    virtual double inputLevel() const = 0;
    // The name of the microphone being recorded.
    virtual QString recordingSource() const = 0;
    // The message of the last failure, until the next dictation starts.
    virtual std::optional<QString> error() const = 0;
    bool hasError() const { return error().has_value(); }
    // A transcript that was not inserted because its field had changed, for the user to copy.
    virtual std::optional<QString> recoveredText() const = 0;
    // The user switched on-device dictation on.
    virtual bool enabled() const = 0;
    // The chosen speech model is installed and usable.
    virtual bool modelReady() const = 0;
    // The identifier of the text field a dictation is aimed at, while one is.
    virtual std::optional<QString> activeTarget() const = 0;

    // Ends a recording and transcribes it into its target field.
    virtual void finish() = 0;
    // Drops a dictation in any phase; nothing of it is inserted.
    virtual void cancel() = 0;
    // Starts a dictation into the field when none runs, otherwise stops the running one.
    virtual void toggle(const QString& editorIdentifier) = 0;

Q_SIGNALS:
    // Any of the values above changed.
    void changed();
};

} // namespace kavel
