// The session actions of the companion window and the menu bar. Every change of a session goes
// through update(); starting, pausing, stopping and booking are saved at once.
#include "companion/controller/CompanionController.h"

#include "companion/controller/CompanionDictation.h"
#include "companion/model/CompanionError.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"
#include "persistence/BackupError.h"
#include "store/WorklogStoreCompanion.h"
#include "store/WorklogStoreSaving.h"

#include <QTimer>

#include <algorithm>

namespace kavel {

// Carries out the session commands by editing a copy of the companion journal and handing the
// whole copy back to the store, so a change takes effect only once setCompanionJournal() has run.
// update() does this for one session: the one given by id or, without an id, the selected one; if
// neither exists in the journal, nothing happens. newDraft() leaves its draft selected, which is
// why switchTask() can start the draft with an update() that names no id. A running dictation
// locks most of these commands through navigationLocked(), while stopActive() stops the time
// regardless.
void CompanionController::update(const SessionChange& change, std::optional<QUuid> id, bool flush)
{
    const std::optional<QUuid> target = id ? id : m_selectedID;
    if (!target)
        return;
    CompanionJournal journal = storeCompanion(m_store).companionJournal();
    const auto found = std::find_if(journal.sessions.begin(), journal.sessions.end(),
                                    [&](const CompanionSession& s) { return s.id == *target; });
    if (found == journal.sessions.end())
        return;
    change(*found);
    storeCompanion(m_store).setCompanionJournal(std::move(journal));
    if (flush)
        storeSaving(m_store).flushPersistence();
}

void CompanionController::newDraft(const QString& title, const QString& references)
{
    if (navigationLocked())
        return;
    // An empty draft is reused, so repeated calls do not pile up blank sessions. It keeps its id,
    // time zone and checkpoint; only title and references are overwritten.
    for (const CompanionSession& s : storeCompanion(m_store).companionJournal().sessions) {
        // Untouched: not a single character anywhere, a blank counts as text.
        if (s.phase == CompanionPhase::ready && s.title.isEmpty() && s.note.isEmpty() && s.references.isEmpty()) {
            setSelectedID(s.id);
            setArea(1);
            // No id is passed: the draft was selected just above, and update() falls back to the
            // selection.
            update(
                [&](CompanionSession& draft) {
                    draft.title = title;
                    draft.references = references;
                },
                std::nullopt, false);
            return;
        }
    }
    CompanionSession draft;
    draft.id = QUuid::createUuid();
    draft.title = title;
    draft.references = references;
    draft.timeZoneIdentifier = storeZoneIdentifier();
    draft.checkpoint = m_clock();
    CompanionJournal journal = storeCompanion(m_store).companionJournal();
    journal.sessions.push_back(draft);
    storeCompanion(m_store).setCompanionJournal(std::move(journal));
    setSelectedID(draft.id);
    setArea(1);
    setFeedback(std::nullopt);
}

void CompanionController::select(const QUuid& id)
{
    if (navigationLocked())
        return;
    setSelectedID(id);
    setArea(1);
    setError(std::nullopt);
}

void CompanionController::startOrPause()
{
    setNow(m_clock());
    setError(std::nullopt);
    const CompanionSession* selected = session();
    if (!selected)
        return;
    // Copied into a local so the lambdas capture the time by value; the session gets the same
    // instant that m_now holds.
    const Date at = m_now;
    switch (selected->phase) {
    case CompanionPhase::ready:
    case CompanionPhase::paused:
        // Another live session blocks the start, so two never run side by side. Comparing the ids
        // lets the selected session through when it is itself the live one.
        if (const CompanionSession* live = active(); live && live->id != selected->id) {
            setError(l10n(u"Wechsle zuerst von der laufenden Tätigkeit."));
            return;
        }
        update([at](CompanionSession& s) { s.start(at); }, selected->id, true);
        return;
    case CompanionPhase::running: update([at](CompanionSession& s) { s.pause(at); }, selected->id, true); return;
    case CompanionPhase::review: return;
    }
}

void CompanionController::stopActive()
{
    const CompanionSession* live = active();
    if (!live)
        return;
    // The id is copied first, so nothing after update() has to read through live once the journal
    // has been replaced.
    const QUuid id = live->id;
    setNow(m_clock());
    const Date at = m_now;
    update([at](CompanionSession& s) { s.stop(at); }, id, true);
    setSelectedID(id);
    setArea(1);
    setCompact(false);
    // Checked only after the stop: dictation may delay the text, but not the end of the measured
    // time.
    if (navigationLocked()) {
        // The words said so far belong to the session: a recording is finished now, one still
        // starting by the heartbeat once it records.
        setWaitingForDictation(true);
        if (isRecording())
            m_dictation->finish();
    }
    setFeedback(l10n(u"Zeit gestoppt. Prüfe die minutengenaue Übernahme."));
}

void CompanionController::save()
{
    if (navigationLocked() || !m_selectedID)
        return;
    // Text still held by the editor has to reach the session before commitCompanion() books it.
    if (commitEditor)
        commitEditor();
    bool booked = false;
    // An exception leaves selection, feedback and success display as they were, so the user can
    // correct the session and save again.
    try {
        booked = storeCompanion(m_store).commitCompanion(*m_selectedID);
    } catch (const CompanionError& error) {
        setError(error.description());
        return;
    } catch (const std::exception& error) {
        setError(describe(error));
        return;
    }
    if (!booked)
        return;
    const QString done = l10n(u"Eintrag übernommen");
    setSuccessUntil(m_clock().addingSeconds(successDisplay));
    setFeedback(done);
    setError(std::nullopt);
    // Asked only after the booking, so the choice is made from the journal as the booking left it.
    setSelectedID(nextSelection());
    if (!m_selectedID) {
        newDraft(QString(), QString());
        // newDraft() clears the feedback when it appends a new session, so the message has to be
        // set again.
        setFeedback(done);
    }
}

void CompanionController::switchTask()
{
    if (navigationLocked())
        return;
    // One instant serves both the stop and the start: if the old session ends at 10:00:07, the new
    // one begins at 10:00:07, with no gap or overlap.
    const Date at = m_clock();
    if (const CompanionSession* live = active())
        update([at](CompanionSession& s) { s.stop(at); }, live->id, true);
    newDraft(QString(), QString());
    // Must follow newDraft(), which selects the draft that this call starts.
    update([at](CompanionSession& s) { s.start(at); }, std::nullopt, true);
    setNow(at);
}

void CompanionController::discard()
{
    const CompanionSession* selected = session();
    // An active session has to be stopped before it can be discarded.
    if (!selected || selected->isActive() || navigationLocked())
        return;
    // Without a confirmation hook the answer counts as no, so nothing is deleted unasked.
    if (!confirmDiscard || !confirmDiscard())
        return;
    const QUuid id = selected->id;
    CompanionJournal journal = storeCompanion(m_store).companionJournal();
    std::erase_if(journal.sessions, [&](const CompanionSession& s) { return s.id == id; });
    storeCompanion(m_store).setCompanionJournal(std::move(journal));
    storeSaving(m_store).flushPersistence();
    // The session is already out of the journal here. If no other is left to select, an empty
    // draft takes its place.
    setSelectedID(nextSelection());
    if (!m_selectedID)
        newDraft(QString(), QString());
}

void CompanionController::typed(bool note)
{
    // tick() compares this time with typingWindow to decide when editing is over.
    m_lastTypingAt = m_clock();
    setEditingText(true);
    setSuccessUntil(std::nullopt);
    // Typing in the note counts as a new work point and restarts the wait before cue() asks for
    // the next one.
    if (note && m_selectedID)
        m_lastPointAt[*m_selectedID] = m_lastTypingAt;
}

void CompanionController::focusEntry(bool note)
{
    setCompact(false);
    setArea(1);
    // Holds back the prompts in cue() for a while, since the user is just turning to the entry.
    setQuietUntil(m_clock().addingSeconds(promptQuietTime));
    setFocusTarget(note ? noteAnchor : titleAnchor);
    // After the window has laid out the area it switched to.
    QTimer::singleShot(0, this, [this, note] {
        if (focusEditor)
            focusEditor(note ? noteEditor : titleEditor);
    });
}

QString CompanionController::bulletInsertion(const QString& notes)
{
    // Empty notes get "• " alone; notes such as "• Call" get a line break first, so the new bullet
    // starts its own line.
    return notes.isEmpty() ? QStringLiteral("• ") : QStringLiteral("\n• ");
}

void CompanionController::dictate(bool note)
{
    setCompact(false);
    setArea(1);
    QTimer::singleShot(0, this, [this, note] {
        // A running dictation is stopped by the same call, and then gets no new bullet.
        if (note && !navigationLocked() && focusEditor && focusEditor(noteEditor) && insertIntoNotes)
            insertIntoNotes(bulletInsertion(notesText ? notesText() : QString()));
        // Toggled after the bullet is inserted, so a new dictation starts with the bullet already
        // in place.
        if (m_dictation)
            m_dictation->toggle(note ? noteEditor : titleEditor);
    });
}

void CompanionController::finishIntroduction()
{
    setIntroduction(false);
    writeBool(introducedKey, true);
}

} // namespace kavel
