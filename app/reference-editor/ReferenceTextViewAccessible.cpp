/*
 * Presents a reference text view to assistive technology as plain text in which a reference reads
 * as its marker and name. A cached reading holds that text and a sorted table from document
 * positions to text offsets; offset() looks the table up and position() searches it the other way.
 * The caret, selection and geometry calls translate through these two and then work on the view's
 * own cursor, so the view alone holds caret and selection. Edits all pass through replaceText(),
 * which hands document positions back to the view.
 */
#include "reference-editor/ReferenceTextViewAccessible.h"

#include "reference-editor/ReferenceDocument.h"
#include "reference-editor/ReferenceTextView.h"
#include "ui/controls/ControlAccessibility.h"

#include <QLabel>
#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>

namespace kavel {

namespace {

QAccessibleInterface* accessibleFor(const QString&, QObject* object)
{
    if (auto* view = qobject_cast<ReferenceTextView*>(object))
        return new ReferenceTextViewAccessible(view);
    // Null tells Qt that this factory does not serve the object.
    return nullptr;
}

} // namespace

ReferenceTextViewAccessible::ReferenceTextViewAccessible(ReferenceTextView* view)
    : QAccessibleWidget(view, QAccessible::EditableText)
{
}

ReferenceTextViewAccessible::~ReferenceTextViewAccessible()
{
    // The connection's context is the document, not this object, so it would outlive this object
    // and its lambda would write to freed memory.
    QObject::disconnect(m_documentChanges);
}

const ReferenceDocument::Reading& ReferenceTextViewAccessible::reading() const
{
    QTextDocument* document = view()->document();
    // Covers the first call and a view given another document. The QPointer turns null when its
    // document dies, so a new document at the same address is not mistaken for the one already
    // read.
    if (m_readDocument != document) {
        QObject::disconnect(m_documentChanges);
        m_readDocument = document;
        m_reading.reset();
        m_documentChanges =
            QObject::connect(document, &QTextDocument::contentsChange, document, [this] { m_reading.reset(); });
    }
    // The reference handed out holds only until the next change to the document, which empties the
    // cache.
    if (!m_reading)
        m_reading = ReferenceDocument::read(*document);
    return *m_reading;
}

QLabel* ReferenceTextViewAccessible::caption() const
{
    // A caption found once is kept while it still names the editor; the window is looked over
    // only while the editor has none.
    if (m_caption && m_caption->buddy() == view())
        return m_caption;
    m_caption.clear();
    const QList<QLabel*> labels = view()->window()->findChildren<QLabel*>();
    const auto found =
        std::find_if(labels.begin(), labels.end(), [this](const QLabel* label) { return label->buddy() == view(); });
    if (found != labels.end())
        m_caption = *found;
    return m_caption;
}

QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
ReferenceTextViewAccessible::relations(QAccessible::Relation match) const
{
    auto related = QAccessibleWidget::relations(match);
    // Queries for other relations are spared the search through the window's labels.
    if (!(match & QAccessible::Label))
        return related;
    const bool labelled =
        std::any_of(related.begin(), related.end(), [](const auto& r) { return r.second & QAccessible::Label; });
    if (!labelled)
        if (QLabel* label = caption())
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label))
                related.append({iface, QAccessible::Label});
    return related;
}

ReferenceTextView* ReferenceTextViewAccessible::view() const
{
    return static_cast<ReferenceTextView*>(widget());
}

void* ReferenceTextViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Each interface is a separate base class with its own address inside this object. The result
    // is a void pointer, so the cast must pick the right base here.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString ReferenceTextViewAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return reading().text;
    QString text = QAccessibleWidget::text(t);
    // A name set on the widget wins, then the first label with a name, then the placeholder.
    if (text.isEmpty() && t == QAccessible::Name) {
        // The caption that labels the editor, as a combo box is named by its label.
        for (const auto& [label, relation] : relations(QAccessible::Label)) {
            const QString name = label->text(QAccessible::Name);
            if (!name.isEmpty())
                return name;
        }
        return view()->placeholderText();
    }
    // An empty field tells what it asks for, as a line edit does.
    if (text.isEmpty() && t == QAccessible::Description)
        text = view()->placeholderText();
    return text;
}

QAccessible::State ReferenceTextViewAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.multiLine = !view()->singleLine();
    s.selectableText = true;
    return s;
}

int ReferenceTextViewAccessible::offset(int position) const
{
    const std::vector<int>& offsets = reading().offsets;
    // Positions outside the document give the first or last offset.
    return offsets[std::size_t(std::clamp(position, 0, int(offsets.size()) - 1))];
}

// Suppose "a #Kavel" holds its reference at document position 2, so the offsets are 0, 1, 2, 8.
// Offset 5 lies inside the reference: the search stops at the 8 and steps back to position 2, and
// rounding up gives 3. Offset 2 is an exact start and stays 2 either way. Offsets before the text
// give 0, those past it the last position.
int ReferenceTextViewAccessible::position(int offset, bool roundUp) const
{
    const std::vector<int>& offsets = reading().offsets;
    // The last position that begins at or before the offset.
    const auto after = std::upper_bound(offsets.begin(), offsets.end(), offset);
    int p = std::max(0, int(after - offsets.begin()) - 1);
    if (roundUp && p + 1 < int(offsets.size()) && offsets[std::size_t(p)] < offset)
        ++p;
    return p;
}

void ReferenceTextViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    const QTextCursor c = view()->textCursor();
    if (selectionIndex != 0 || !c.hasSelection())
        return;
    *startOffset = offset(c.selectionStart());
    *endOffset = offset(c.selectionEnd());
}

int ReferenceTextViewAccessible::selectionCount() const
{
    return view()->textCursor().hasSelection() ? 1 : 0;
}

void ReferenceTextViewAccessible::addSelection(int startOffset, int endOffset)
{
    // The view holds one selection, so adding one replaces it.
    setSelection(0, startOffset, endOffset);
}

void ReferenceTextViewAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    QTextCursor c = view()->textCursor();
    // The caret stays where it was; only the anchor moves to it.
    c.clearSelection();
    view()->setTextCursor(c);
}

void ReferenceTextViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    QTextCursor c = view()->textCursor();
    // The start rounds down and the end up, which takes in whole any reference the range cuts. The
    // caret ends at the later end even when the offsets come reversed.
    c.setPosition(position(std::min(startOffset, endOffset)));
    c.setPosition(position(std::max(startOffset, endOffset), true), QTextCursor::KeepAnchor);
    view()->setTextCursor(c);
}

int ReferenceTextViewAccessible::cursorPosition() const
{
    return offset(view()->textCursor().position());
}

void ReferenceTextViewAccessible::setCursorPosition(int position)
{
    QTextCursor c = view()->textCursor();
    // An offset inside a reference puts the caret before it, so cursorPosition() may then report a
    // smaller number.
    c.setPosition(this->position(position));
    view()->setTextCursor(c);
}

QString ReferenceTextViewAccessible::text(int startOffset, int endOffset) const
{
    const QString& all = reading().text;
    const int from = std::clamp(startOffset, 0, int(all.size()));
    // A negative end means the end of the text. An end before the start is raised to it and yields
    // an empty string.
    const int to = std::clamp(endOffset < 0 ? int(all.size()) : endOffset, from, int(all.size()));
    return all.mid(from, to - from);
}

int ReferenceTextViewAccessible::characterCount() const
{
    return int(reading().text.size());
}

QRect ReferenceTextViewAccessible::characterRect(int offset) const
{
    const int positions = int(reading().offsets.size());
    // Every offset inside a reference maps to the same position, so each gets the rectangle of the
    // whole reference.
    const int p = position(offset);
    QTextCursor c(view()->document());
    c.setPosition(p);
    const QRect before = view()->cursorRect(c);
    QRect rect = before;
    // The last position has no following caret to measure to and keeps the caret's own width.
    if (p + 1 < positions) {
        c.setPosition(p + 1);
        const QRect after = view()->cursorRect(c);
        // A character the line wraps after keeps the caret's width.
        if (after.top() == before.top())
            rect.setRight(std::max(before.left(), after.left() - 1));
    }
    return QRect(view()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

int ReferenceTextViewAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = view()->viewport()->mapFromGlobal(point);
    // Checked first because cursorForPosition() gives the nearest position even for a point
    // outside.
    if (!view()->viewport()->rect().contains(local))
        return -1;
    return offset(view()->cursorForPosition(local).position());
}

void ReferenceTextViewAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    QTextCursor c(view()->document());
    c.setPosition(position(endIndex, true));
    const QRect end = view()->cursorRect(c);
    c.setPosition(position(startIndex));
    const QRect start = view()->cursorRect(c);
    QScrollBar* bar = view()->verticalScrollBar();
    // Caret rectangles are in viewport coordinates: a bottom at 130 in a viewport 100 high moves
    // the bar by 30.
    if (end.bottom() > view()->viewport()->height())
        bar->setValue(bar->value() + end.bottom() - view()->viewport()->height());
    if (start.top() < 0)
        bar->setValue(bar->value() + start.top());
}

QString ReferenceTextViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = offset;
    return QString();
}

void ReferenceTextViewAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void ReferenceTextViewAccessible::insertText(int offset, const QString& text)
{
    // Between characters this is a pure insertion. Inside a reference the two ends round apart,
    // and the text replaces the reference.
    replaceText(offset, offset, text);
}

void ReferenceTextViewAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    // Guards deletion and insertion too, since both come through here.
    if (view()->isReadOnly() || !view()->isEnabled())
        return;
    const int from = position(std::min(startOffset, endOffset));
    const int to = position(std::max(startOffset, endOffset), true);
    view()->replaceWithText(from, to, text);
}

void installReferenceTextViewAccessibility()
{
    installAccessibleFactory(&accessibleFor);
}

} // namespace kavel
