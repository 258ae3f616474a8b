// The clipboard, the pointer and the context menu of the reference text view: copies carry the
// markup and the flattened text, a click on a token opens its reference, and the context menu
// turns a token back into text to choose another reference.
#include "reference-editor/ReferenceTextView.h"

#include "foundation/l10n/AppLocalization.h"
#include "reference-editor/ReferenceAttachment.h"
#include "reference-editor/ReferenceClipboard.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>

namespace kavel {

namespace {

// The format of the character at a document position.
QTextCharFormat formatAt(const QTextDocument& document, int position)
{
    const QTextBlock block = document.findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (position >= fragment.position() && position < fragment.position() + fragment.length())
            return fragment.charFormat();
    }
    return {};
}

} // namespace

QMimeData* ReferenceTextView::createMimeDataFromSelection() const
{
    const QTextCursor c = textCursor();
    if (!c.hasSelection())
        return nullptr;
    return ReferenceClipboard::mimeData(encoded(c.selectionStart(), c.selectionEnd())).release();
}

bool ReferenceTextView::canInsertFromMimeData(const QMimeData* source) const
{
    return source && (source->hasFormat(ReferenceClipboard::mimeType) || source->hasText());
}

void ReferenceTextView::insertFromMimeData(const QMimeData* source)
{
    if (!source)
        return;
    const std::optional<std::vector<ReferenceCodec::Part>> parts =
        ReferenceClipboard::pastedParts(*source, m_singleLine);
    if (!parts)
        return;
    const QTextCursor c = textCursor();
    replace(c.selectionStart(), c.selectionEnd(), *parts);
    dismissSuggestions();
}

void ReferenceTextView::cutSelection()
{
    const QTextCursor c = textCursor();
    if (!c.hasSelection())
        return;
    QGuiApplication::clipboard()->setMimeData(createMimeDataFromSelection());
    replace(c.selectionStart(), c.selectionEnd(), {});
    dismissSuggestions();
}

std::optional<ReferenceTextView::TokenHit> ReferenceTextView::token(QPoint viewportPoint) const
{
    const QTextDocument& doc = *document();
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    if (!layout)
        return std::nullopt;
    const QPointF point =
        QPointF(viewportPoint) + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int hit = layout->hitTest(point, Qt::FuzzyHit);
    // The hit is the caret position nearest the point: the token is the character after or
    // before it, and only when its own box holds the point (beside a token is not on it).
    for (int position : {hit, hit - 1}) {
        if (position < 0 || position >= ReferenceDocument::length(doc) ||
            doc.characterAt(position) != QChar::ObjectReplacementCharacter)
            continue;
        const std::optional<ReferenceAttachment> token = ReferenceAttachment::from(formatAt(doc, position));
        const QTextBlock block = doc.findBlock(position);
        if (!token || !block.layout())
            continue;
        const int offset = position - block.position();
        const QTextLine line = block.layout()->lineForTextPosition(offset);
        if (!line.isValid())
            continue;
        const QPointF origin = layout->blockBoundingRect(block).topLeft();
        const double left = line.cursorToX(offset);
        const double right = line.cursorToX(offset + 1);
        const QRectF box(origin.x() + std::min(left, right), origin.y() + line.y(), std::abs(right - left),
                         line.height());
        if (box.contains(point))
            return TokenHit{position, token->reference};
    }
    return std::nullopt;
}

void ReferenceTextView::mousePressEvent(QMouseEvent* event)
{
    dismissSuggestions();
    m_addedSpace.reset();
    // Looked up before the press moves the caret or starts a selection.
    m_pressedToken.reset();
    if (event->button() == Qt::LeftButton && !(event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier))) {
        if (const std::optional<TokenHit> hit = token(event->position().toPoint()))
            m_pressedToken = hit->reference;
    }
    QTextEdit::mousePressEvent(event);
}

void ReferenceTextView::mouseReleaseEvent(QMouseEvent* event)
{
    QTextEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_pressedToken)
        return;
    const WorklogReference reference = *std::exchange(m_pressedToken, std::nullopt);
    // A drag that selected more than the token is a selection, not a click.
    const QTextCursor c = textCursor();
    if (c.selectionEnd() - c.selectionStart() <= 1 && openReference)
        openReference(reference);
}

void ReferenceTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_pressedToken.reset();
    dismissSuggestions();
    QTextEdit::mouseDoubleClickEvent(event);
}

QMenu* ReferenceTextView::menu(QPoint viewportPoint)
{
    const QPoint documentPoint = viewportPoint + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    QMenu* m = createStandardContextMenu(documentPoint);
    if (!m)
        m = new QMenu(this);
    // The standard actions edit through this view, so that a cut or an undo closes the panel.
    for (QAction* action : m->actions()) {
        if (action->objectName() == u"edit-undo" || action->objectName() == u"edit-redo")
            connect(action, &QAction::triggered, this, [this] { afterUndoOrRedo(); });
        else if (action->objectName() == u"edit-cut")
            connect(action, &QAction::triggered, this, [this] { dismissSuggestions(); });
    }
    const std::optional<TokenHit> hit = token(viewportPoint);
    if (!hit)
        return m;
    m_contextPosition = hit->position;
    auto* edit = new QAction(l10n(u"Verweis bearbeiten"), m);
    edit->setObjectName(QStringLiteral("editReference"));
    connect(edit, &QAction::triggered, this, [this] { editReference(); });
    m->insertAction(m->actions().value(0), edit);
    return m;
}

void ReferenceTextView::contextMenuEvent(QContextMenuEvent* event)
{
    dismissSuggestions();
    QMenu* m = menu(event->pos());
    if (m->isEmpty()) {
        delete m;
        return;
    }
    // Not run in a loop of its own: the view may go while the menu is open (its entry settled or
    // its card removed), and takes the menu with it.
    m->setAttribute(Qt::WA_DeleteOnClose);
    m->popup(event->globalPos());
}

void ReferenceTextView::editReference()
{
    if (!m_contextPosition)
        return;
    const int position = *m_contextPosition;
    const QTextDocument& doc = *document();
    // The text may have changed since the menu was built: only a token still there is edited.
    if (position >= ReferenceDocument::length(doc) || doc.characterAt(position) != QChar::ObjectReplacementCharacter)
        return;
    const std::optional<ReferenceAttachment> token = ReferenceAttachment::from(formatAt(doc, position));
    if (!token)
        return;
    setFocus(Qt::OtherFocusReason);
    replace(position, position + 1, {{token->label(), std::nullopt}});
    m_editingOccurrence = true;
}

} // namespace kavel
