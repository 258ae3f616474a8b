/*
 * Lets the user type a block's note in a panel that reads and writes the store's inline draft
 * instead of keeping its own text. The field calls back into note() and the draft, while
 * Ctrl+Return, the checkmark and the field's submit all end in commit(). Escape ends in discard(),
 * either through the event filter or through keyPressEvent. Each write or close first checks that
 * the store is still editing this block, because the store holds one draft that may meanwhile
 * belong to another.
 */
#include "timeline/day/InlineNoteEditor.h"

#include "foundation/l10n/AppLocalization.h"
#include "reference-editor/ReferenceEditor.h"
#include "reference-editor/ReferenceTextView.h"
#include "reference-editor/StoreReferenceSource.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePendingChanges.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace kavel {

namespace {

constexpr int padding = 10;
constexpr int side = 27;

// The checkmark on the accent colour that writes the note.
class CheckmarkButton final : public QAbstractButton {
public:
    explicit CheckmarkButton(QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("inlineNoteCommit"));
        setFixedSize(side, side);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(l10n(u"Speichern"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::kavel.resolve(*this));
        p.drawRoundedRect(QRectF(rect()), 7, 7);
        p.setPen(QPen(Palette::current.resolve(*this), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        // The points are fixed for the 27-pixel square and do not scale, so a change of side needs
        // new ones.
        tick.moveTo(8, 14);
        tick.lineTo(12, 18);
        tick.lineTo(19, 9);
        p.drawPath(tick);
        if (hasFocus()) {
            p.setPen(QPen(Qt::white, 1.2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        }
    }
};

} // namespace

InlineNoteEditor::InlineNoteEditor(WorklogStore& store, QUuid blockID, QWidget* parent)
    : QWidget(parent), m_store(store), m_blockID(blockID)
{
    setObjectName(QStringLiteral("inlineNotePanel"));
    ReferenceEditor spec;
    // Both callbacks look the draft up again at each call, since the store may replace or drop it
    // while the field is open.
    spec.text = {[this] { return note(); },
                 [this](const QString& text) {
                     // Typing goes into this block's draft only; anything else is dropped.
                     if (draftIsOurs())
                         storeEditors(m_store).inlineDraft()->setNote(text);
                 }};
    spec.source = storeReferenceSource(store);
    spec.fontSize = 12;
    spec.dark = true;
    spec.autofocus = true;
    spec.identifier = QStringLiteral("inlineNote");
    spec.onSubmit = [this] { commit(); };
    m_field = spec.makeView(this);
    // The field has the focus and gets the keys first, so Escape has to be caught there before the
    // field handles it.
    m_field->installEventFilter(this);

    auto* check = new CheckmarkButton(this);
    connect(check, &QAbstractButton::clicked, this, [this] { commit(); });
    m_checkmark = check;
    m_field->setFocus(Qt::OtherFocusReason);
}

// The field must be dismantled here, while it still exists: QWidget deletes its children only
// after this body has run.
InlineNoteEditor::~InlineNoteEditor()
{
    if (m_field)
        ReferenceEditor::dismantleView(*m_field);
}

// True only if a draft exists, was made from an existing block, and that block is this one. A
// draft without an original therefore never receives this field's text.
bool InlineNoteEditor::draftIsOurs() const
{
    const auto& draft = storeEditors(m_store).inlineDraft();
    return draft && draft->original() && draft->original()->id == m_blockID;
}

// Falls back to the stored note when the draft is gone or belongs elsewhere, and to an empty
// string when the block itself no longer exists.
QString InlineNoteEditor::note() const
{
    if (draftIsOurs())
        return storeEditors(m_store).inlineDraft()->note();
    const auto block = findBlock(storeBlockEdits(m_store).blocks(), m_blockID);
    return block ? block->note : QString();
}

// Does nothing once the store edits another block or none, so a late click cannot close someone
// else's text mode. Otherwise the store tries to write; success or a change now waiting for
// confirmation ends the matter, and only a plain refusal leads to a message.
void InlineNoteEditor::commit()
{
    if (!storeEditors(m_store).editingBlockID() || *storeEditors(m_store).editingBlockID() != m_blockID)
        return;
    // Fetched before closeTextMode runs, because the choice of message below depends on the draft
    // that was to be written.
    const auto draft = storeEditors(m_store).inlineDraft();
    if (storeEditors(m_store).closeTextMode() || storePendingChanges(m_store).pendingChange())
        return;
    // Refused and nothing else took over: say why instead of failing silently.
    if (draft && !draft->valid())
        storeBanners(m_store).setStatusMessage(
            l10nMessage(u"Die Notiz wurde nicht gespeichert: Der Eintrag braucht zuerst einen Titel."));
    else
        storeBanners(m_store).setStatusMessage(l10nMessage(
            u"Die Notiz wurde nicht gespeichert: Der Eintrag wurde inzwischen geändert. Escape verwirft die Notiz."));
}

void InlineNoteEditor::discard()
{
    if (storeEditors(m_store).editingBlockID() && *storeEditors(m_store).editingBlockID() == m_blockID)
        storeEditors(m_store).cancelTextMode();
}

// Handles keys the field has left unhandled and those pressed on the checkmark. Return without
// Ctrl goes to the base class, which ignores it, so Qt passes it on to the parent widget.
void InlineNoteEditor::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers().testFlag(Qt::ControlModifier)) {
        commit();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        discard();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool InlineNoteEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Escape in the field drops the note, unless the field's suggestions take it first.
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && !m_field->suggestionPanel()) {
            discard();
            // Returning true stops the event here, so the field does not see an Escape that has
            // already dropped the note.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void InlineNoteEditor::resizeEvent(QResizeEvent*)
{
    const int columnWidth = side;
    // The checkmark's column and a gap of 8 are taken from the field: a panel 300 wide leaves 300
    // - 20 - 27 - 8 = 245. The lower bound of 0 keeps a very narrow panel from asking for a
    // negative size.
    m_field->setGeometry(padding, padding, std::max(0, width() - 2 * padding - columnWidth - 8),
                         std::max(0, height() - 2 * padding));
    m_checkmark->move(width() - padding - columnWidth, height() - padding - side);
}

void InlineNoteEditor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::current.resolve(*this));
    p.drawRoundedRect(QRectF(rect()), 9, 9);
    QColor hint(Qt::white);
    hint.setAlphaF(0.55);
    p.setPen(hint);
    p.setFont(systemFont(9, QFont::DemiBold));
    // Sits 7 pixels above the checkmark and reaches 4 past it on both sides. In a panel 96 high
    // the checkmark starts at 59 and the hint runs from 40 to 52.
    const QRectF shortcut(width() - padding - side - 4, height() - padding - side - 7 - 12, side + 8, 12);
    p.drawText(shortcut, Qt::AlignCenter, QStringLiteral("Ctrl+↵"));
}

} // namespace kavel
