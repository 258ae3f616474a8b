#include "reference-editor/ReferenceTextView.h"

#include "reference-editor/ReferenceAttachment.h"
#include "reference-editor/ReferenceCell.h"
#include "reference-editor/ReferenceClipboard.h"
#include "reference-editor/ReferenceSuggestionPanel.h"
#include "reference-editor/ReferenceTextViewAccessible.h"
#include "ui/palette/Palette.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

namespace kavel {

namespace {

// A run of characters without a space longer than this is wrapped anywhere; shorter ones cost
// the word-boundary wrap little.
constexpr qsizetype longestWrappedWord = 1000;

bool holdsLongWord(QStringView text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > longestWrappedWord)
            return true;
    }
    return false;
}

bool holdsLongWord(const std::vector<ReferenceCodec::Part>& parts)
{
    return std::any_of(parts.begin(), parts.end(),
                       [](const ReferenceCodec::Part& part) { return !part.reference && holdsLongWord(part.text); });
}

bool holdsLongWord(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (holdsLongWord(block.text()))
            return true;
    }
    return false;
}

} // namespace

ReferenceTextView::ReferenceTextView(QWidget* parent) : QTextEdit(parent), m_cell(new ReferenceCell(this))
{
    installReferenceTextViewAccessibility();
    document()->documentLayout()->registerHandler(ReferenceAttachment::objectType, m_cell);
    // Plain editing only: no spelling or link machinery, no pictures; the clipboard and drops
    // go through the markup (insertFromMimeData).
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // No inset at the sides, 2 above and below the text; the placeholder shares the inset.
    document()->setDocumentMargin(0);
    setViewportMargins(0, 2, 0, 2);
    applyLineMode();
    setTextColor(QColor::fromRgbF(0.08f, 0.10f, 0.09f));

    connect(document(), &QTextDocument::contentsChange, this, [this](int, int, int) { contentsDidChange(); });
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        keepTypingAttributes();
        reportSelection();
    });
    connect(this, &QTextEdit::selectionChanged, this, [this] { reportSelection(); });
}

ReferenceTextView::~ReferenceTextView()
{
    // The panel belongs to the window, which may outlive the view.
    delete m_panel.data();
}

void ReferenceTextView::setSingleLine(bool on)
{
    if (m_singleLine == on)
        return;
    m_singleLine = on;
    applyLineMode();
}

void ReferenceTextView::applyLineMode()
{
    const bool on = m_singleLine;
    setLineWrapMode(on ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, on ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    updateGeometry();
}

void ReferenceTextView::wrapForLongWords(bool longWord)
{
    const QTextOption::WrapMode mode = longWord ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (wordWrapMode() != mode)
        setWordWrapMode(mode);
}

void ReferenceTextView::setDark(bool on)
{
    if (std::exchange(m_dark, on) == on)
        return;
    m_cell->setDark(on);
    viewport()->update();
}

void ReferenceTextView::setTextColor(const QColor& color)
{
    m_textColor = color;
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::PlaceholderText,
               m_dark ? QColor(Qt::lightGray) : Palette::muted.resolve(AppearanceLook::light));
    if (p != palette())
        setPalette(p);
}

void ReferenceTextView::setPlaceholderText(const QString& text)
{
    if (m_placeholder == text)
        return;
    m_placeholder = text;
    if (document()->isEmpty())
        viewport()->update();
}

void ReferenceTextView::paintEvent(QPaintEvent* event)
{
    QTextEdit::paintEvent(event);
    if (m_placeholder.isEmpty() || !document()->isEmpty() || m_composing)
        return;
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::PlaceholderText));
    const QRect room = viewport()->rect();
    if (!m_singleLine) {
        p.drawText(room, Qt::AlignTop | Qt::AlignLeading | Qt::TextWordWrap, m_placeholder);
        return;
    }
    // A single-line field shows its prompt on its one line: wrapped, the second half would fall
    // below the field's height. Cut short only where the line has no room for all of it.
    const QString shown = QFontMetrics(p.font()).elidedText(m_placeholder, Qt::ElideRight, room.width());
    p.drawText(room, Qt::AlignTop | Qt::AlignLeading | Qt::TextSingleLine, shown);
}

QSize ReferenceTextView::sizeHint() const
{
    if (!m_singleLine)
        return QTextEdit::sizeHint();
    // One line of text or tokens, which stand 3 above the font's height, and the insets.
    const QFontMetricsF metrics(font());
    return {200, int(std::ceil(metrics.height())) + 3 + 4};
}

QSize ReferenceTextView::minimumSizeHint() const
{
    return m_singleLine ? QSize(0, sizeHint().height()) : QTextEdit::minimumSizeHint();
}

QTextCharFormat ReferenceTextView::baseAttributes() const
{
    // No colour of its own: the text is drawn in the palette's, so that a new text colour (another
    // look) recolours what is already written as well.
    QTextCharFormat f;
    f.setFont(font());
    return f;
}

ReferenceDocument::TokenStyle ReferenceTextView::tokenStyle() const
{
    return {font(), referenceColor};
}

void ReferenceTextView::load(const QString& markup, bool keepHistory)
{
    m_loading = true;
    if (!keepHistory)
        document()->setUndoRedoEnabled(false);
    QTextCursor c(document());
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    c.setBlockFormat(QTextBlockFormat());
    const std::vector<ReferenceCodec::Part> parts = ReferenceCodec::parts(markup);
    // Decided before the text goes in, so that the first layout of a long word is the quick one.
    wrapForLongWords(holdsLongWord(parts));
    ReferenceDocument::insert(c, parts, baseAttributes(), tokenStyle());
    c.endEditBlock();
    if (!keepHistory)
        document()->setUndoRedoEnabled(true);
    m_loading = false;
    keepTypingAttributes();
}

QString ReferenceTextView::encoded() const
{
    return ReferenceDocument::encode(*document());
}

QString ReferenceTextView::encoded(int from, int to) const
{
    return ReferenceDocument::encode(*document(), from, to);
}

void ReferenceTextView::replace(int from, int to, const std::vector<ReferenceCodec::Part>& content)
{
    if (from < 0 || from > to || to > ReferenceDocument::length(*document()))
        return;
    m_replacing = true;
    QTextCursor c(document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    // One undo step of its own, never merged with the typing around it.
    c.beginEditBlock();
    c.removeSelectedText();
    if (holdsLongWord(content))
        wrapForLongWords(true);
    ReferenceDocument::insert(c, content, baseAttributes(), tokenStyle());
    c.endEditBlock();
    setTextCursor(c);
    m_replacing = false;
    keepTypingAttributes();
    textDidChange();
}

void ReferenceTextView::contentsDidChange()
{
    wrapForLongWords(holdsLongWord(*document()));
    // The text edit repaints what changed; the view's own edits report themselves.
    if (m_loading || m_replacing)
        return;
    textDidChange();
}

void ReferenceTextView::textDidChange()
{
    // An open composition is not text yet: the owner hears of the change once it ends.
    if (m_composing) {
        m_changedWhileComposing = true;
        return;
    }
    m_changedWhileComposing = false;
    if (changed)
        changed(encoded());
    updateSuggestions();
}

void ReferenceTextView::keepTypingAttributes()
{
    // Text typed next to a token takes the view's own attributes, never the token's.
    if (textCursor().hasSelection())
        return;
    const QTextCharFormat base = baseAttributes();
    if (currentCharFormat() != base)
        setCurrentCharFormat(base);
}

void ReferenceTextView::reportSelection()
{
    if (!selectionChanged)
        return;
    // Reported after the current event, and only when the text is still the same by then.
    const QString before = encoded();
    QMetaObject::invokeMethod(
        this,
        [this, before] {
            const QTextCursor c = textCursor();
            if (!selectionChanged || c.selectionEnd() > ReferenceDocument::length(*document()) || encoded() != before)
                return;
            const TextRange range = ReferenceDocument::markupRange(
                *document(), {c.selectionStart(), c.selectionEnd() - c.selectionStart()});
            // A move of the caret and of the selection can both announce one change.
            if (std::exchange(m_lastReported, std::pair{range, before}) != std::pair{range, before})
                selectionChanged(range);
        },
        Qt::QueuedConnection);
}

void ReferenceTextView::showHighlights(const std::vector<TextRange>& ranges)
{
    QList<QTextEdit::ExtraSelection> selections;
    QColor yellow(255, 204, 0);
    yellow.setAlphaF(0.22f);
    for (const TextRange& range : ReferenceDocument::displayRanges(*document(), ranges)) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(document());
        selection.cursor.setPosition(range.location);
        selection.cursor.setPosition(range.end(), QTextCursor::KeepAnchor);
        selection.format.setBackground(yellow);
        selections.append(selection);
    }
    setExtraSelections(selections);
}

QString ReferenceTextView::accessibilityValue() const
{
    return ReferenceDocument::read(*document()).text;
}

void ReferenceTextView::replaceWithText(int from, int to, const QString& text)
{
    // One line takes no break: each becomes a space, as in a paste.
    const QString literal = m_singleLine ? ReferenceClipboard::joinLines(text) : text;
    replace(from, to, literal.isEmpty() ? std::vector<ReferenceCodec::Part>{} : std::vector<ReferenceCodec::Part>{{literal, std::nullopt}});
    dismissSuggestions();
}

void ReferenceTextView::requestFocusOnce()
{
    if (!m_autofocus || m_requestedFocus || window() == this)
        return;
    m_requestedFocus = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            setFocus(Qt::OtherFocusReason);
            if (m_singleLine)
                selectAll();
        },
        Qt::QueuedConnection);
}

void ReferenceTextView::inputMethodEvent(QInputMethodEvent* event)
{
    m_composing = !event->preeditString().isEmpty();
    QTextEdit::inputMethodEvent(event);
    // Text committed while a composition stayed open is reported when the composition ends,
    // even when it ends without a commit of its own.
    if (!m_composing && m_changedWhileComposing)
        textDidChange();
    else if (!m_composing)
        updateSuggestions();
}

void ReferenceTextView::focusOutEvent(QFocusEvent* event)
{
    // A context menu borrows the focus; anything else takes it.
    if (event->reason() != Qt::PopupFocusReason)
        dismissSuggestions();
    QTextEdit::focusOutEvent(event);
}

void ReferenceTextView::hideEvent(QHideEvent* event)
{
    dismissSuggestions();
    QTextEdit::hideEvent(event);
}

} // namespace kavel
