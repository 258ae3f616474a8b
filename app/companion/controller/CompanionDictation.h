#pragma once

#include <QString>

#include <optional>

namespace kavel {

// What the companion needs of the dictation that may own its text fields: whether it records,
// works otherwise or rests, whether it shows an error, the field it writes into, and the three
// commands the companion gives it. The dictation itself implements this; the companion never
// records or transcribes anything.
class CompanionDictation {
public:
    // `busy` covers every phase between idle and recording: downloading a model, preparing the
    // microphone, transcribing.
    enum class Phase { idle, busy, recording };

    virtual ~CompanionDictation() = default;

    virtual Phase phase() const = 0;
    virtual bool hasError() const = 0;
    // The identifier of the text field a dictation is aimed at, while one is.
    virtual std::optional<QString> activeTarget() const = 0;

    // Ends a recording and transcribes it into its target field.
    virtual void finish() = 0;
    // Drops a dictation in any phase; nothing of it is inserted.
    virtual void cancel() = 0;
    // Starts a dictation into the field when none runs, otherwise stops the running one.
    virtual void toggle(const QString& editorIdentifier) = 0;
};

} // namespace kavel
