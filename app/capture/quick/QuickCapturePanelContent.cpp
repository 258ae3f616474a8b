/*
 * Joins the entry editor, the range bar and the AI button, and keeps them in line with the store.
 * The button merely sets a flag in the store; the observer then opens or removes the sheet. Edits
 * travel both ways between the bar and the time fields. When the pending change disappears, the
 * content reports it once through the finished callback.
 */
#include "capture/quick/QuickCapturePanelContent.h"

#include "capture/quick/AIEntrySheet.h"

#include "capture/range/QuickCaptureRangeView.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSheets.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/TimeFields.h"
#include "workflows/entry/PendingChangeView.h"
#include "workflows/entry/QuickCaptureEntryEditor.h"

#include <QVBoxLayout>

namespace kavel {

QuickCapturePanelContent::QuickCapturePanelContent(WorklogStore& store, QuickCaptureAI ai, const PendingChange& change,
                                                   std::function<void()> finished, QWidget* parent)
    : QWidget(parent), m_store(store), m_ai(std::move(ai)), m_change(change), m_finished(std::move(finished))
{
    setObjectName(QStringLiteral("quickCaptureContent"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* aiRow = new QHBoxLayout;
    aiRow->setContentsMargins(10, 10, 10, 10);
    m_aiButton = new KavelButton(l10n(u"Aus Text oder Diktat"), false, this);
    m_aiButton->setObjectName(QStringLiteral("aiQuickCaptureOpen"));
    connect(m_aiButton, &QPushButton::clicked, this, [this] { storeSheets(m_store).setAIEntriesPresented(true); });
    aiRow->addStretch();
    aiRow->addWidget(m_aiButton);
    aiRow->addStretch();
    column->addLayout(aiRow);

    m_editor = new QuickCaptureEntryEditor(store, this);
    column->addWidget(m_editor, 1);

    PendingChangeView& view = m_editor->editor();
    // Without a slot in the editor there is no bar and m_range stays null, which the observer
    // checks for.
    if (QVBoxLayout* slot = view.rangeBarSlot()) {
        m_range = new QuickCaptureRangeView(
            view.startBinding(), view.endBinding(), [this] { return storeBlockEdits(m_store).blocks(); },
            view.editorContent());
        slot->addWidget(m_range);
        // The time fields show what the bar wrote.
        m_range->onDragged = [&view] {
            if (auto* fields = view.editorContent()->findChild<TimeFields*>())
                fields->sync();
            view.fieldsEdited();
            view.refresh();
        };
        // The opposite direction: times typed into the fields move the bar.
        connect(&view, &PendingChangeView::timesChanged, m_range, [this] { m_range->refresh(); });
    }

    // Noted before observing starts, so that the first removal is recognised as an end.
    if (storePendingChanges(m_store).pendingChange())
        m_candidate = storePendingChanges(m_store).pendingChange()->candidate.id;
    observeStore(m_store, this, [this](WorklogStoreProperty p) {
        if (p == WorklogStoreProperty::pendingChange)
            pendingChangeChanged();
        else if (p == WorklogStoreProperty::days && m_range)
            m_range->refresh();
        else if (p == WorklogStoreProperty::aiEntriesPresented)
            refreshAISheet();
    });
    refreshAI();
}

void QuickCapturePanelContent::refreshAISheet()
{
    AIEntrySheet::follow(m_aiSheet, storeSheets(m_store).aiEntriesPresented(), this, m_store, m_ai.entryView);
}

void QuickCapturePanelContent::refreshAI()
{
    // Missing callbacks count as false, so without canOpenFeatures the button stays disabled.
    const bool canOpen = m_ai.canOpenFeatures && m_ai.canOpenFeatures();
    const bool busy = m_ai.busy && m_ai.busy();
    m_aiButton->setEnabled(canOpen && !busy);
    m_aiButton->setToolTip(m_ai.availabilityHint ? m_ai.availabilityHint() : QString());
}

bool QuickCapturePanelContent::holdsInput() const
{
    const PendingChangeView& view = m_editor->editor();
    // Compares with the entry as it was when the content was built, ignoring surrounding spaces.
    return view.title().trimmed() != m_change.candidate.title.trimmed() ||
           view.candidate().note.trimmed() != m_change.candidate.note.trimmed();
}

bool QuickCapturePanelContent::save()
{
    m_editor->editor().save();
    // A pending change that is still there means the entry was not saved, so the caller keeps the
    // panel open.
    return !storePendingChanges(m_store).pendingChange();
}

void QuickCapturePanelContent::pendingChangeChanged()
{
    const std::optional<QUuid> id = storePendingChanges(m_store).pendingChange()
                                        ? std::optional(storePendingChanges(m_store).pendingChange()->candidate.id)
                                        : std::nullopt;
    // Only the step from an entry to none is an end; another entry taking its place just updates
    // the remembered id.
    const bool ended = m_candidate && !id;
    m_candidate = id;
    if (ended && !m_done && m_finished) {
        // Set before the call, because the callback closes the panel and can lead back here.
        m_done = true;
        m_finished();
    }
}

} // namespace kavel
