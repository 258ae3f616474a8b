// The suggestion panel of the reference text view: finding the query before the caret,
// showing and placing the panel, and accepting a row.
#include "reference-editor/ReferenceTextView.h"

#include "reference-editor/ReferenceSuggestionPanel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <utility>

namespace kavel {

namespace {

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// Where a typed name cannot go on: a line end, which no reference holds, or the comma or semicolon
// that ends a clause ("with @Anna, afterwards ..."). A name typed on past it is a sentence.
bool endsTypedName(QChar c)
{
    return isLineEnd(c) || c == u',' || c == u';';
}

// A marker right after a letter, digit, "_" or "." is part of a word ("a#b", "v1.2@x").
bool endsWord(const QTextDocument& document, int position)
{
    if (position <= 0)
        return false;
    const QChar c = document.characterAt(position - 1);
    char32_t code = c.unicode();
    if (c.isLowSurrogate() && position >= 2 && document.characterAt(position - 2).isHighSurrogate())
        code = QChar::surrogateToUcs4(document.characterAt(position - 2), c);
    return QChar::isLetterOrNumber(code) || code == U'_' || code == U'.';
}

} // namespace

int ReferenceTextView::optionCount() const
{
    return int(m_options.size()) + (WorklogReference::clean(m_queryName).isEmpty() ? 0 : 1);
}

void ReferenceTextView::updateSuggestions()
{
    const QTextCursor c = textCursor();
    if (m_composing || c.hasSelection()) {
        dismissSuggestions();
        return;
    }
    const int caret = c.position();
    const QTextDocument& doc = *document();
    if (caret > ReferenceDocument::length(doc)) {
        dismissSuggestions();
        return;
    }
    int marker = -1;
    for (int i = caret - 1; i >= 0; --i) {
        const QChar ch = doc.characterAt(i);
        if (endsTypedName(ch) || ch == QChar::ObjectReplacementCharacter)
            break;
        if (ch == u'#' || ch == u'@') {
            marker = i;
            break;
        }
    }
    if (marker < 0 || endsWord(doc, marker)) {
        dismissSuggestions();
        return;
    }
    QString name;
    for (int i = marker + 1; i < caret; ++i)
        name += doc.characterAt(i);
    if (name.contains(u'[')) {
        dismissSuggestions();
        return;
    }
    m_queryRange = TextRange{marker, caret - marker};
    m_queryKind = doc.characterAt(marker) == u'#' ? ReferenceKind::project : ReferenceKind::person;
    m_queryName = name;
    m_options = suggestions ? suggestions(m_queryKind, m_queryName) : std::vector<WorklogReference>{};
    m_selectedOption = 0;
    showSuggestions();
}

void ReferenceTextView::showSuggestions()
{
    // Not on screen: no panel; the query stays until the next dismissal.
    if (!isVisible() || !m_queryRange)
        return;
    if (!m_panel) {
        m_panel = new ReferenceSuggestionPanel(window(), [self = QPointer<ReferenceTextView>(this)](int index) {
            if (self)
                self->accept(index);
        });
    }
    m_panel->setPalette(palette());
    m_panel->setContent({m_queryKind, m_options, WorklogReference::clean(m_queryName), m_selectedOption});

    QRect anchor = cursorRect();
    anchor = anchor.isEmpty() ? QRect(mapToGlobal(QPoint(0, 0)), size())
                              : QRect(viewport()->mapToGlobal(anchor.topLeft()), anchor.size());
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect visible = screen ? screen->availableGeometry() : QRect(0, 0, 1440, 900);
    m_panel->setGeometry(ReferenceSuggestionPanel::placement(anchor, visible, m_panel->height()));
    m_panel->show();
    m_panel->raise();
}

void ReferenceTextView::dismissSuggestions()
{
    if (m_panel) {
        m_panel->hide();
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    m_queryRange.reset();
    m_options.clear();
    m_editingOccurrence = false;
}

void ReferenceTextView::accept(int index)
{
    if (!m_queryRange || optionCount() == 0)
        return;
    const bool existing = index >= 0 && index < int(m_options.size());
    const WorklogReference reference{
        existing ? m_options[std::size_t(index)].kind : m_queryKind,
        WorklogReference::clean(existing ? m_options[std::size_t(index)].name : m_queryName)};
    if (reference.name.isEmpty())
        return;
    const QString markup = ReferenceCodec::markup(reference);
    std::vector<ReferenceCodec::Part> insertion = ReferenceCodec::parts(markup);
    // A name the reader would not take back as one reference is not inserted as text instead.
    if (insertion.size() != 1 || !insertion.front().reference)
        return;
    // Dismissing forgets the query, so its range is taken first.
    const TextRange range = *m_queryRange;
    // The space that ends the reference, unless one already follows.
    const bool spaced = !m_editingOccurrence && document()->characterAt(range.end()) != u' ';
    if (spaced)
        insertion.push_back({QStringLiteral(" "), std::nullopt});
    dismissSuggestions();
    setFocus(Qt::OtherFocusReason);
    replace(range.location, range.end(), insertion);
    dismissSuggestions();
    // A space typed right after it takes the place of the one just added.
    m_addedSpace.reset();
    if (spaced)
        m_addedSpace = std::pair{textCursor().position(), document()->revision()};
}

bool ReferenceTextView::typesAddedSpace(const QKeyEvent& event)
{
    const std::optional<std::pair<int, int>> added = std::exchange(m_addedSpace, std::nullopt);
    const QTextCursor c = textCursor();
    return added && event.text() == u" " && !c.hasSelection() && c.position() == added->first &&
           document()->revision() == added->second && document()->characterAt(c.position() - 1) == u' ';
}

} // namespace kavel
