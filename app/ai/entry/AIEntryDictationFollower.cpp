/*
 * Takes the input text and the insertion count when a dictation begins and compares both when its
 * phase returns to idle. A set m_baseline means that a dictation is being followed. Generation
 * starts only if all the checks at the end pass.
 */
#include "ai/entry/AIEntryDictationFollower.h"

#include "ai/entry/AIEntrySession.h"

namespace kavel {

AIEntryDictationFollower::AIEntryDictationFollower(EntryDictation& dictation, AIEntrySession& session, Hooks hooks,
                                                   QObject* parent)
    : QObject(parent), m_dictation(&dictation), m_session(session), m_hooks(std::move(hooks))
{
    connect(&dictation, &EntryDictation::phaseChanged, this, &AIEntryDictationFollower::phaseChanged);
}

void AIEntryDictationFollower::follow()
{
    m_baseline = m_session.input();
    m_insertions = m_dictation->successfulLocalInsertions();
}

void AIEntryDictationFollower::toggle()
{
    if (!m_dictation)
        return;
    // Done before toggleDictation(), so the baseline is the text before the dictation; a toggle
    // that stops one keeps the baseline it has.
    if (!m_dictation->activeTarget() && m_dictation->enabled())
        follow();
    m_dictation->toggleDictation(inputIdentifier);
}

void AIEntryDictationFollower::phaseChanged(EntryDictation::Phase phase)
{
    using Phase = EntryDictation::Phase;
    if (!m_dictation)
        return;
    if (phase == Phase::recording || phase == Phase::startingRecording) {
        // Also a dictation started by the global shortcut while the input had the focus.
        if (!m_baseline && m_dictation->keyWindowTarget() == inputIdentifier)
            follow();
        return;
    }
    if (phase != Phase::idle || !m_baseline)
        return;
    const QString before = *m_baseline;
    // Cleared before the checks, so one dictation is judged once, whatever the result.
    m_baseline.reset();
    // With a count of 3 at the start, 4 means that text was inserted and 3 that none was.
    const bool inserted = m_dictation->successfulLocalInsertions() > m_insertions;
    if (m_dictation->error() || !inserted || m_session.input() == before || !m_session.proposals().empty())
        return;
    if (!(m_hooks.engineIdle && m_hooks.engineIdle()) || m_session.busy())
        return;
    if (!(m_hooks.inputResolved && m_hooks.inputResolved()))
        return;
    if (m_hooks.generate)
        m_hooks.generate();
}

} // namespace kavel
