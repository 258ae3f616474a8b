/*
 * Puts the store's pending change into an overlay panel. A PendingChangeView supplies both the
 * fields and the action row, so it has to exist before the panel; the panel's close control goes
 * to its dismiss(), which may ask first, and a confirming key goes to its save().
 */
#include "workflows/entry/EntryEditorOverlay.h"

#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSheets.h"
#include "ui/controls/WorklogOverlay.h"
#include "workflows/entry/EntryKeys.h"
#include "workflows/entry/PendingChangeView.h"

#include <QKeyEvent>

namespace kavel {

EntryEditorOverlay::EntryEditorOverlay(WorklogStore& store, QWidget* parent) : CoveringOverlayHost(store, parent)
{
    setObjectName(QStringLiteral("entryEditorOverlay"));
    // An empty PendingChange stands in when the store has none, so the editor can still be built.
    // The `false` selects the form without the quick capture parts.
    m_editor =
        new PendingChangeView(store, storePendingChanges(store).pendingChange().value_or(PendingChange{}), false, this);
    const QString title = m_editor->change().isNew() ? l10n(u"Neue Tätigkeit") : l10n(u"Zeiten prüfen");
    setOverlay(new WorklogOverlay(title, 620, [this] { m_editor->dismiss(); }, m_editor->entryActions(), 640,
                                  QStringLiteral("worklogOverlayScroll"), {m_editor->editorContent()}, this));
}

bool EntryEditorOverlay::shows(const WorklogStore& store)
{
    return storePendingChanges(store).pendingChange().has_value() && !storeSheets(store).quickCapturePresented();
}

QUuid EntryEditorOverlay::candidateID() const
{
    return m_editor->change().candidate.id;
}

void EntryEditorOverlay::keyPressEvent(QKeyEvent* event)
{
    // Return that no field took (a time field, a button, the pause box) confirms.
    if (isSubmitKey(*event)) {
        event->accept();
        m_editor->save();
        return;
    }
    CoveringOverlayHost::keyPressEvent(event);
}

} // namespace kavel
