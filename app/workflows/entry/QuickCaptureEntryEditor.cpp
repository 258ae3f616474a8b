/*
 * Lays out the quick-capture form of a pending change in two parts: a scrolling column with the
 * day above the fields, and an action bar below it. A PendingChangeView makes both inner widgets
 * and does the saving; the code here places them, sends it the submit key and paints the
 * background they sit on. The store is read once for the change to edit, then watched for data
 * operations, which disable the whole editor while they run.
 */
#include "workflows/entry/QuickCaptureEntryEditor.h"

#include "foundation/core/SkeletonDateFormat.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStorePendingChanges.h"
#include "ui/controls/Divider.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"
#include "workflows/entry/EntryKeys.h"
#include "workflows/entry/PendingChangeView.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kavel {

QuickCaptureEntryEditor::QuickCaptureEntryEditor(WorklogStore& store, QWidget* parent)
    : QWidget(parent), m_store(store)
{
    setObjectName(QStringLiteral("quickCaptureEntryEditor"));
    // With nothing pending, a default-constructed change stands in, so the editor always has one
    // to show. It keeps this copy; a later pending change in the store does not replace it.
    m_editor =
        new PendingChangeView(store, storePendingChanges(store).pendingChange().value_or(PendingChange{}), true, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("quickCaptureEditor"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always shown keeps the viewport width constant, so the fields do not shift
    // sideways when the content outgrows the height.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* body = new QWidget;
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->setSpacing(16);
    m_day = tokenLabel(body, 13, QFont::DemiBold, Palette::muted, QStringLiteral("quickCaptureDay"));
    stack->addWidget(m_day);
    // The view created its widgets under this editor; they move to the containers that now lay
    // them out.
    m_editor->editorContent()->setParent(body);
    stack->addWidget(m_editor->editorContent());
    stack->addStretch(1);
    scroll->setWidget(body);
    // Must follow setWidget(), which turns the body's background filling on. With all three off,
    // the colour from paintEvent shows through.
    body->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    column->addWidget(new Divider(this));
    // Outside the scroll area, so the actions stay in view however long the form gets.
    auto* bar = new QWidget(this);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(24, 14, 24, 14);
    m_editor->entryActions()->setParent(bar);
    barRow->addWidget(m_editor->entryActions());
    column->addWidget(bar);

    // The observer reports only later changes, so an operation already running has to be checked
    // here.
    setEnabled(!storeDataOperations(m_store).dataOperationActive());
    observeStore(m_store, this, [this](WorklogStoreProperty property) {
        if (property == WorklogStoreProperty::dataOperationActive)
            setEnabled(!storeDataOperations(m_store).dataOperationActive());
    });
    applyTexts();
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, [this] { applyTexts(); });
}

QUuid QuickCaptureEntryEditor::candidateID() const
{
    // Taken from the change the editor opened with, not from the store's current one.
    return m_editor->change().candidate.id;
}

void QuickCaptureEntryEditor::applyTexts()
{
    // Full weekday, day and month in the interface language's own order.
    m_day->setText(SkeletonDateFormat::format(m_editor->change().day, u"EEEEdMMMM",
                                              toText(AppLocalization::shared().language()),
                                              m_store.calendar().timeZone()));
}

void QuickCaptureEntryEditor::keyPressEvent(QKeyEvent* event)
{
    if (isSubmitKey(*event)) {
        // Accepted whether or not save() writes anything, so the submit key never travels on to
        // the panel.
        event->accept();
        m_editor->save();
        return;
    }
    // Escape and everything else belongs to the panel.
    QWidget::keyPressEvent(event);
}

void QuickCaptureEntryEditor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::panel.resolve(*this));
}

} // namespace kavel
