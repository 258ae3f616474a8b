// Week entry drafts (the week timeline's popover) and the draft resolution that almost every
// action runs first, so that nothing half edited is lost without the user's answer.
#include "store/WorklogStoreWeekDrafts.h"

#include "store/WorklogStoreBulkEntry.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStorePrivate.h"

#include "domain/timeline/MinuteArithmetic.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"

#include <algorithm>

namespace kavel {

using Property = WorklogStoreProperty;

namespace {

bool isUnchanged(const WeekEntryDraft& draft)
{
    return draft.candidate() == draft.initial();
}

enum class Texts { entry, week };

// Discarding an entry that is not in the log yet leaves nothing as it was: the typing is lost,
// and the question says so instead of promising the entry unchanged.
QString newEntryDetail()
{
    return l10n(u"Speichern trägt ein, was du eingegeben hast. Verwerfen löscht deine Eingabe.");
}

KeepChangesAnswer ask(const KeepChangesPrompt& prompt, Texts texts, bool newEntry = false)
{
    // Without a way to ask, nothing typed may be dropped or written unasked.
    if (!prompt)
        return KeepChangesAnswer::keepEditing;
    if (texts == Texts::week)
        return prompt(l10n(u"Änderungen am Wocheneintrag behalten?"),
                      newEntry ? newEntryDetail()
                               : l10n(u"Speichern übernimmt gültige Änderungen. Verwerfen lässt den bisherigen "
                                      u"Eintrag unverändert."));
    return prompt(l10n(u"Änderungen am Eintrag behalten?"),
                  newEntry ? newEntryDetail()
                           : l10n(u"Speichern übernimmt alle Änderungen. Verwerfen lässt den Eintrag unverändert."));
}

} // namespace

std::optional<KeepChangesAnswer> WorklogStorePrivate::askKeepEntryChanges() const
{
    if (!askKeepChanges())
        return std::nullopt;
    // Asked only over a new entry's typed text (the entry sheet, quick capture).
    return ask(askKeepChanges(), Texts::entry, true);
}

bool WorklogStoreWeekDrafts::resolveWeekDraft()
{
    WorklogStorePrivate& s = m_store;
    if (s.m_resolveAIChanges && !s.m_resolveAIChanges())
        return false;
    // The open editor's text reaches its draft first, so that "unchanged" below is what the user sees.
    if (s.m_editors->commitActiveEditor())
        s.m_editors->commitActiveEditor()();

    // Each kind of draft is settled in turn; an answer that lets the caller go on moves to the
    // next kind, because the caller may clear whatever is left.
    const bool bulkModified = s.m_bulkEntry->bulkEntryDraft() && s.m_bulkEntry->bulkEntryDraft()->modifiedCount() > 0;
    if (!m_weekConfirmationDraft && (s.m_pendingChanges->pendingChange() || bulkModified)) {
        switch (ask(s.askKeepChanges(), Texts::entry,
                    s.m_pendingChanges->pendingChange() && s.m_pendingChanges->pendingChange()->isNew())) {
        case KeepChangesAnswer::keepEditing:
            return false;
        case KeepChangesAnswer::discard:
            s.m_pendingChanges->setPendingChange(std::nullopt);
            s.m_editors->setTitleFocusRequestID(std::nullopt);
            s.assign(m_weekConfirmationDraft, nullptr, Property::weekConfirmationDraft);
            s.m_bulkEntry->setBulkEntryDraft(std::nullopt);
            s.m_bulkEntry->setBulkEntryError(std::nullopt);
            break;
        case KeepChangesAnswer::save:
            if (bulkModified && !s.m_bulkEntry->applyBulkEntry())
                return false;
            if (s.m_pendingChanges->pendingChange()) {
                // Saving from the question needs a full entry of 10 minutes, whatever the block was.
                const TimeBlock& c = s.m_pendingChanges->pendingChange()->candidate;
                if (unicode::isBlank(c.title) || c.startMinute < 0 || c.endMinute > 1440 ||
                    c.lengthMinutes() < 10)
                    return false;
                s.m_pendingChanges->confirmPendingChange(false, false);
                if (s.m_pendingChanges->pendingChange())
                    return false;
            }
            break;
        }
    }

    if (s.m_editors->inlineDraft()) {
        if (isUnchanged(*s.m_editors->inlineDraft())) {
            if (!s.m_editors->closeTextMode())
                return false;
        } else {
            switch (ask(s.askKeepChanges(), Texts::entry)) {
            case KeepChangesAnswer::keepEditing:
                return false;
            case KeepChangesAnswer::discard:
                s.m_editors->cancelTextMode();
                break;
            case KeepChangesAnswer::save:
                if (!s.m_editors->closeTextMode())
                    return false;
                break;
            }
        }
    }

    // An unchanged expanded draft stays open with its editor.
    if (s.m_editors->expandedDraft() && !isUnchanged(*s.m_editors->expandedDraft())) {
        switch (ask(s.askKeepChanges(), Texts::entry)) {
        case KeepChangesAnswer::keepEditing:
            return false;
        case KeepChangesAnswer::discard:
            s.m_editors->closeExpandedBlock();
            break;
        case KeepChangesAnswer::save:
            if (!s.m_editors->saveExpandedDraft(std::nullopt))
                return false;
            break;
        }
    }

    const std::shared_ptr<WeekEntryDraft> week = m_weekDraft ? m_weekDraft : m_weekConfirmationDraft;
    if (!week)
        return true;
    if (isUnchanged(*week)) {
        setWeekDraft(nullptr);
        return true;
    }
    switch (ask(s.askKeepChanges(), Texts::week, !week->original())) {
    case KeepChangesAnswer::keepEditing:
        return false;
    case KeepChangesAnswer::save:
        // A draft that already waits in the entry editor is decided there, with its overlaps.
        if (m_weekConfirmationDraft)
            return false;
        return saveWeekDraft(false);
    case KeepChangesAnswer::discard:
        setWeekDraft(nullptr);
        if (m_weekConfirmationDraft) {
            s.m_pendingChanges->setPendingChange(std::nullopt);
            s.m_editors->setTitleFocusRequestID(std::nullopt);
            s.assign(m_weekConfirmationDraft, nullptr, Property::weekConfirmationDraft);
        }
        return true;
    }
    return false;
}

void WorklogStoreWeekDrafts::beginWeekEntry(Date day, const std::optional<TimeBlock>& block,
                                            const std::optional<OpenSlot>& slot)
{
    WorklogStorePrivate& s = m_store;
    if (s.m_dataOperationActive || s.m_pendingChanges->pendingChange() || !resolveWeekDraft())
        return;

    std::int64_t start = 0;
    std::int64_t end = 0;
    if (slot) {
        start = slot->startMinute;
        end = slot->endMinute;
    } else {
        start = s.workWindow(day).value_or(WorkWindow{s.m_coreStartMinute, s.m_coreStartMinute}).startMinute;
        end = saturating::add(start, 30);
    }

    TimeBlock edited;
    if (block) {
        edited = *block;
    } else {
        edited.id = QUuid::createUuid();
        edited.startMinute = start;
        // At least 10 minutes, but never past the end of the day.
        edited.endMinute = std::min<std::int64_t>(std::max(end, saturating::add(start, 10)), 1440);
        edited.kind = BlockKind::logged;
    }
    setWeekDraft(std::make_shared<WeekEntryDraft>(s.m_calendar.startOfDay(day), block, edited));
}

bool WorklogStoreWeekDrafts::saveWeekDraft(bool adoptCalendar)
{
    WorklogStorePrivate& s = m_store;
    if (!m_weekDraft || s.m_dataOperationActive || !m_weekDraft->valid())
        return false;
    const std::shared_ptr<WeekEntryDraft> draft = m_weekDraft;
    if (draft->original() && isUnchanged(*draft) && !adoptCalendar) {
        setWeekDraft(nullptr);
        return true;
    }

    TimeBlock candidate = draft->candidate();
    if (adoptCalendar) {
        candidate.detachCalendarCopy();
        candidate.kind = BlockKind::logged;
    }
    s.m_pendingChanges->setPendingChange(
        PendingChange{draft->day(), draft->original(), candidate, std::nullopt, std::nullopt});
    setWeekDraft(nullptr);

    // Only new times can create overlaps that the user has to decide on.
    const bool sameTimes = draft->original() && draft->original()->startMinute == candidate.startMinute &&
                           draft->original()->endMinute == candidate.endMinute;
    if (sameTimes || s.m_pendingChanges->conflicts(candidate).empty()) {
        s.m_pendingChanges->confirmPendingChange(false, false);
        return !s.m_pendingChanges->pendingChange();
    }
    s.assign(m_weekConfirmationDraft, draft, Property::weekConfirmationDraft);
    return false;
}

// --- The facet

void WorklogStoreWeekDrafts::setWeekDraft(std::shared_ptr<WeekEntryDraft> value)
{
    m_store.assign(m_weekDraft, std::move(value), Property::weekDraft);
}

void WorklogStoreWeekDrafts::setWeekConfirmationDraft(std::shared_ptr<WeekEntryDraft> value)
{
    m_store.assign(m_weekConfirmationDraft, std::move(value), Property::weekConfirmationDraft);
}

void WorklogStoreWeekDrafts::dropWeekConfirmationDraft()
{
    m_store.assignAlways(m_weekConfirmationDraft, nullptr, Property::weekConfirmationDraft);
}

WorklogStoreWeekDrafts& storeWeekDrafts(WorklogStore& store)
{
    return *storeData(store).m_weekDrafts;
}

const WorklogStoreWeekDrafts& storeWeekDrafts(const WorklogStore& store)
{
    return *storeData(store).m_weekDrafts;
}

} // namespace kavel
