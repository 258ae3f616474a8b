#pragma once

#include "ai/entry/EntryDictation.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace kavel {

class AIEntrySession;

// Follows a dictation into the entry input ("aiEntryInput") from its start to its end, and
// starts the generation by itself when it inserted text into an input that has no proposals.
class AIEntryDictationFollower final : public QObject {
    Q_OBJECT
public:
    static inline const QString inputIdentifier = QStringLiteral("aiEntryInput");

    struct Hooks {
        // The engine is ready and not busy.
        std::function<bool()> engineIdle;
        // The input holds no unresolved reference.
        std::function<bool()> inputResolved;
        // The same generation as the generate button's.
        std::function<void()> generate;
    };

    AIEntryDictationFollower(EntryDictation& dictation, AIEntrySession& session, Hooks hooks,
                             QObject* parent = nullptr);

    // The dictate button: a dictation that starts now is followed, then it is started or stopped.
    void toggle();

    // The input text when the followed dictation began; none while none is followed.
    const std::optional<QString>& baseline() const { return m_baseline; }

private:
    void phaseChanged(EntryDictation::Phase phase);
    void follow();

    QPointer<EntryDictation> m_dictation;
    AIEntrySession& m_session;
    Hooks m_hooks;
    std::optional<QString> m_baseline;
    int m_insertions = 0;
};

} // namespace kavel
