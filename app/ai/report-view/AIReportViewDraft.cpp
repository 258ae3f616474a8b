/*
 * Builds the draft column and keeps it in step with the session: the report text, the export
 * buttons, the conversation with the model and the field for the next request. buildDraftColumn
 * creates the widgets and stores them in members, and refreshDraft pushes the current state into
 * them, so the column must be built first. The two text fields are described by short-lived editor
 * values whose closures read and write the session or m_request. Typing and caret moves in the
 * draft share a few fields that decide where one undo step ends. A changed conversation is laid
 * out again, fitted to its height and scrolled to the newest turn.
 */
#include "ai/report-view/AIReportView.h"

#include "ai/engine/LocalAIController.h"
#include "ai/entry-view/AIEntryViewParts.h"
#include "ai/entry-view/AIReferenceResolver.h"
#include "ai/views/AIPromptEditor.h"
#include "domain/references/ReferenceCodec.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "reference-editor/ReferenceEditor.h"
#include "reference-editor/ReferenceTextView.h"
#include "reference-editor/StoreReferenceSource.h"
#include "ui/controls/Divider.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/PlainButton.h"
#include "ui/controls/SystemFont.h"
#include "ui/export/ExportProgress.h"
#include "ui/palette/Palette.h"

#include <QCheckBox>
#include <QPointer>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace kavel {

namespace {

// Hands back the label it was given, so that the call can be wrapped around a label while it is
// being added to a layout.
QLabel* selectable(QLabel* label)
{
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

} // namespace

// Made afresh on each call: buildDraftColumn creates the view from it, and refreshDraft applies a
// new one to that view. The text closures read the session live, but the revision and the
// highlights are values of this moment, so a change to them reaches the view only through another
// call.
ReferenceEditor AIReportView::reportEditor()
{
    ReferenceEditor editor;
    editor.text = {[this] { return m_session.text(); },
                   [this](const QString& text) {
                       // The edit refreshes the window, which replaces this very setter: nothing
                       // of it may be used after the write.
                       AIReportView& view = *this;
                       view.draftTyped(text);
                   }};
    editor.source = storeReferenceSource(m_store);
    editor.placeholder = l10n(u"Dein Bericht erscheint hier. Du kannst ihn jederzeit selbst bearbeiten.");
    editor.fontSize = 14;
    editor.identifier = QStringLiteral("aiReportText");
    // The report's undo is the session's history, not the text view's.
    editor.onCommandUndo = [this] { m_session.undo(); };
    editor.selectionChanged = [this](TextRange range) { draftSelected(range); };
    editor.externalRevision = int(m_session.revision());
    editor.highlightedRanges = m_session.highlights();
    return editor;
}

ReferenceEditor AIReportView::requestEditor()
{
    ReferenceEditor editor;
    editor.text = {[this] { return m_request; },
                   [this](const QString& text) {
                       // The window is taken into a local first, since the refresh replaces this
                       // setter and with it the captured pointer.
                       AIReportView& view = *this;
                       view.m_request = text;
                       view.refresh();
                   }};
    editor.source = storeReferenceSource(m_store);
    editor.placeholder = l10n(u"Frage stellen oder eine bestimmte Stelle ändern …");
    editor.fontSize = 14;
    editor.identifier = QStringLiteral("aiReportRequest");
    editor.tabMovesFocus = true;
    // Ctrl+Return sends, as "Senden" does. Sending refreshes the window, which replaces this very
    // handler: nothing of it may be used after the call.
    editor.onCommandSubmit = [this] {
        AIReportView& view = *this;
        view.send();
    };
    // Typing leaves this number alone; setRequest raises it, which marks the text as one that came
    // from outside the editor.
    editor.externalRevision = m_requestRevision;
    return editor;
}

// Tells the session whether a keystroke opens a new undo step or continues the current one. The
// first change of a run passes false, those after it true, until the wait below runs out or
// draftSelected ends the run.
void AIReportView::draftTyped(const QString& text)
{
    // exchange returns the flag as it was before this keystroke and leaves it set for the next
    // one.
    const bool continues = std::exchange(m_typingRun, true);
    // Each keystroke numbers its own wait, so that older ones go stale. After three quick
    // keystrokes the waits 1 and 2 find the counter at 3 and do nothing; only wait 3 ends the run.
    const int wait = ++m_typingWait;
    // The guarded pointer covers a typingPause service that still holds the callback when the
    // window is gone. The Qt timer has the window as its context and is dropped with it.
    auto paused = [self = QPointer<AIReportView>(this), wait] {
        if (self && self->m_typingWait == wait)
            self->m_typingRun = false;
    };
    if (m_services.typingPause)
        m_services.typingPause(paused);
    else
        QTimer::singleShot(1000, this, paused);
    // Comes last because the edit refreshes the window; by then the run's flag and the wait number
    // are already up to date.
    m_session.manualEdit(text, continues);
}

void AIReportView::draftSelected(TextRange range)
{
    // The caret moved while the text stayed as it was: the next keystroke starts a new step.
    if (m_session.text() == m_textAtSelection)
        m_typingRun = false;
    // Typing moves the caret too, but then the text differs from the one remembered here and the
    // run goes on. With "ab" remembered, typing "c" reports a selection in "abc" and the run
    // survives; an arrow key after that finds "abc" unchanged and ends it.
    m_textAtSelection = m_session.text();
    m_session.setSelection(range);
}

void AIReportView::setRequest(const QString& request)
{
    // A text that did not come from the editor replaces what it shows even while it has the focus.
    m_request = request;
    // Raised before the refresh, so that a request editor described during it already carries the
    // new number.
    ++m_requestRevision;
    refresh();
}

// Returns the pane without a parent, so the caller has to place it in a widget that takes it over.
// The rows appear from top to bottom in the order they are added here.
QWidget* AIReportView::buildDraftColumn()
{
    auto* pane = new QWidget;
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);

    auto* headerRow = new QHBoxLayout;
    QLabel* heading = entryTextLabel(l10n(u"Berichtsentwurf"), entryHeadlineFont(), pane);
    heading->setWordWrap(false);
    headerRow->addWidget(heading);
    headerRow->addStretch(1);
    m_undo = new KavelButton(l10nIn(u"draft", u"Rückgängig"), false, pane);
    m_undo->setObjectName(QStringLiteral("aiReportUndo"));
    // In a dialog, Return can press an auto-default button even while the focus is elsewhere;
    // Return belongs to the text fields here.
    m_undo->setAutoDefault(false);
    connect(m_undo, &QAbstractButton::clicked, this, [this] { m_session.undo(); });
    headerRow->addWidget(m_undo);
    column->addLayout(headerRow);

    auto* paper = new EntryCard(10, Palette::paper, pane);
    auto* paperLayout = new QVBoxLayout(paper);
    paperLayout->setContentsMargins(12, 12, 12, 12);
    m_text = reportEditor().makeView(paper);
    paperLayout->addWidget(m_text);
    // The draft takes the height the column leaves, never less than 220.
    paper->setMinimumHeight(220);
    column->addWidget(paper, 1);

    m_highlightHint = entryToneLabel(l10n(u"Die zuletzt geänderten Stellen sind markiert."), entryCaptionFont(),
                                     Palette::muted, pane);
    m_highlightHint->setObjectName(QStringLiteral("aiReportHighlightHint"));
    column->addWidget(m_highlightHint);

    m_exportRow = new QWidget(pane);
    m_exportRow->setObjectName(QStringLiteral("aiReportExportRow"));
    auto* exports = new QHBoxLayout(m_exportRow);
    exports->setContentsMargins(0, 0, 0, 0);
    // Takes the action as a pointer to member, so one helper wires every export button. All of
    // them are children of m_exportRow, which lets refreshDraft grey them together by disabling
    // the row.
    const auto exportButton = [this](const QString& text, const QString& name, void (AIReportView::*action)()) {
        auto* button = new KavelButton(text, false, m_exportRow);
        button->setObjectName(name);
        button->setAutoDefault(false);
        connect(button, &QAbstractButton::clicked, this, action);
        m_exportRow->layout()->addWidget(button);
    };
    exportButton(l10n(u"Text kopieren"), QStringLiteral("aiReportCopy"), &AIReportView::copyText);
    exportButton(l10n(u"PDF exportieren"), QStringLiteral("aiReportPDF"), &AIReportView::exportPDF);
    exportButton(l10n(u"CSV"), QStringLiteral("aiReportCSV"), &AIReportView::exportCSV);
    exports->addStretch(1);
    column->addWidget(m_exportRow);
    // A long report takes a moment to set and write: the window says it works.
    m_exportProgress = exportProgress(QStringLiteral("aiReportExportProgress"), pane);
    column->addWidget(m_exportProgress);
    column->addWidget(new Divider(pane));

    auto* conversation = m_conversation = new QScrollArea(pane);
    conversation->setObjectName(QStringLiteral("aiReportConversation"));
    conversation->setWidgetResizable(true);
    conversation->setFrameShape(QFrame::NoFrame);
    conversation->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    conversation->setMinimumHeight(80);
    conversation->setMaximumHeight(160);
    // The viewport is watched rather than the scroll area, because its width is the one the cards
    // wrap at.
    conversation->viewport()->installEventFilter(this);
    // Has no parent yet; setWidget below hands it to the scroll area.
    m_cards = new QWidget;
    m_cardRows = new QVBoxLayout(m_cards);
    m_cardRows->setContentsMargins(0, 0, 0, 0);
    m_cardRows->setSpacing(12);
    conversation->setWidget(m_cards);
    conversation->viewport()->setAutoFillBackground(false);
    m_cards->setAutoFillBackground(false);
    // A failed request is told where it was asked, under the last answer.
    m_conversationError = entryToneLabel(QString(), entryCaptionFont(), Palette::danger, m_cards);
    // A child of m_cards but in no layout yet: refreshConversation appends it after the cards
    // whenever it rebuilds them.
    m_conversationError->setObjectName(QStringLiteral("aiReportConversationError"));
    m_conversationError->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_conversationError->setVisible(false);
    column->addWidget(conversation);

    column->addWidget(new AIPromptEditor(
        m_store, {AIPromptTemplate::Kind::revision},
        {[this] { return m_revisionTemplate; }, [this](const QString& id) { m_revisionTemplate = id; }},
        {[this] { return m_revisionPrompt; }, [this](const QString& prompt) { m_revisionPrompt = prompt; }}, pane));

    auto* requestPaper = new EntryCard(8, Palette::paper, pane);
    auto* requestLayout = new QVBoxLayout(requestPaper);
    requestLayout->setContentsMargins(10, 10, 10, 10);
    m_requestView = requestEditor().makeView(requestPaper);
    requestLayout->addWidget(m_requestView);
    // With the margins of 10 above and below, 42 are left for the text view; longer requests have
    // to scroll inside it.
    requestPaper->setFixedHeight(62);
    column->addWidget(requestPaper);

    // The resolver writes through setRequest, not through the editor's own setter, so its text
    // also replaces what a focused field shows.
    m_resolver = new AIReferenceResolver({[this] { return m_request; },
                                          [this](const QString& text) { setRequest(text); }},
                                         [this] { return known(); }, pane);
    column->addWidget(m_resolver);

    auto* sendRow = new QHBoxLayout;
    m_wholeDocumentToggle = new QCheckBox(l10n(u"Vollständige Neufassung erlauben"), pane);
    m_wholeDocumentToggle->setObjectName(QStringLiteral("aiReportWholeDocument"));
    m_wholeDocumentToggle->setFont(entryCaptionFont());
    connect(m_wholeDocumentToggle, &QCheckBox::toggled, this, [this](bool on) { m_wholeDocument = on; });
    sendRow->addWidget(m_wholeDocumentToggle);
    sendRow->addStretch(1);
    m_send = new KavelButton(l10n(u"Senden"), true, pane);
    m_send->setObjectName(QStringLiteral("aiReportSend"));
    m_send->setAutoDefault(false);
    connect(m_send, &QAbstractButton::clicked, this, &AIReportView::send);
    sendRow->addWidget(m_send);
    column->addLayout(sendRow);
    return pane;
}

// Copies the state of the session and the window into widgets that already exist. It also sets the
// close button, which is not part of this column, so that must have been built too.
void AIReportView::refreshDraft()
{
    const bool busy = m_session.busy();
    // Undo needs a step to go back to, and it waits while a request runs, since the answer is
    // meant for the text as it stands.
    m_undo->setEnabled(!m_session.history().empty() && !busy);
    reportEditor().updateView(*m_text);
    m_highlightHint->setVisible(!m_session.highlights().empty());
    // An empty report has nothing to export, and a second export must not start while one is
    // running.
    m_exportRow->setEnabled(!m_session.text().isEmpty() && !m_exporting);
    m_exportProgress->setVisible(m_exporting);
    m_close->setEnabled(!m_exporting);
    refreshConversation();
    requestEditor().updateView(*m_requestView);
    m_resolver->refresh();
    m_send->setEnabled(canSend());
}

// Rebuilds the cards only when the turns, their sources or the conversation's error changed. Other
// refreshes, such as one for each keystroke in the request field, thus keep opened sources open
// and the scroll position where it is.
void AIReportView::refreshConversation()
{
    // Any other error is left to refreshSources, which shows it in the sources column.
    const std::optional<QString> error = m_errorInConversation ? m_session.error() : std::nullopt;
    const std::vector<AISource> sources = m_session.context() ? m_session.context()->sources : std::vector<AISource>{};
    // m_shownTurns starts without a value, which is unequal even to an empty list of turns, so the
    // first call always builds the layout.
    if (m_shownTurns == m_session.turns() && m_shownSources == sources && m_shownConversationError == error)
        return;
    m_shownTurns = m_session.turns();
    m_shownSources = sources;
    m_shownConversationError = error;
    // takeAt gives up the layout item but leaves its widget alone, so both are deleted. The error
    // label is spared because it is reused, and the stretch has no widget, for which deleting null
    // does nothing.
    while (QLayoutItem* item = m_cardRows->takeAt(0)) {
        if (item->widget() != m_conversationError)
            delete item->widget();
        delete item;
    }
    for (const AIConversationTurn& turn : m_session.turns()) {
        QWidget* card = turnCard(turn, m_cards);
        m_cardRows->addWidget(card);
        // Shown now rather than once the event loop runs, so that the height below counts it.
        card->setVisible(true);
    }
    m_conversationError->setText(error.value_or(QString()));
    m_conversationError->setVisible(error.has_value());
    m_cardRows->addWidget(m_conversationError);
    // Takes up spare height, so that a few short cards stay at the top of the box.
    m_cardRows->addStretch(1);
    followNewestTurn();
}

void AIReportView::followNewestTurn()
{
    // The box gets its height first, because the scroll range depends on it.
    const int content = fitConversation();
    // Sized by hand instead of waiting for the event loop, so that the scroll bar's maximum
    // already counts the new cards. With 300 of content in a viewport of 160 the maximum becomes
    // 140, and going there shows the last card's end.
    m_cards->resize(m_conversation->viewport()->width(), std::max(content, m_conversation->viewport()->height()));
    m_conversation->verticalScrollBar()->setValue(m_conversation->verticalScrollBar()->maximum());
    // A column too short for all its rows keeps the question being asked in view, with its button.
    if (m_draftColumn && m_draftColumn->widget()) {
        // Applies pending layout changes at once; otherwise the send button's old position would
        // be scrolled to.
        m_draftColumn->widget()->layout()->activate();
        m_draftColumn->ensureWidgetVisible(m_send, 0, 18);
    }
}

int AIReportView::fitConversation()
{
    // As tall as the cards, from 80 up to 160, so that a short exchange shows whole; beyond that
    // it scrolls, and it shows the newest turn (or the error under it). It grows only into the
    // room the draft column leaves over its other rows' least heights: the draft gives up its
    // extra height first, and the rows under the conversation stay in the window.
    const int width = m_conversation->viewport()->width();
    // Wrapped labels get taller as the column gets narrower, so the height is asked for at the
    // present width.
    const int content = m_cardRows->hasHeightForWidth() ? m_cardRows->totalHeightForWidth(width)
                                                        : m_cardRows->totalSizeHint().height();
    int room = 160;
    if (m_draftColumn && m_draftColumn->widget() && m_draftColumn->widget()->layout()) {
        // After an earlier call the conversation's minimum is its fixed height, so subtracting it
        // leaves the other rows alone. If the column needs at least 600 with the conversation at
        // 120, the others need 480, and a viewport of 580 leaves room for 100.
        const int others = m_draftColumn->widget()->layout()->minimumSize().height() - m_conversation->minimumHeight();
        room = m_draftColumn->viewport()->height() - others;
    }
    // Content of 300 with room for 100 gives 100, with room for 400 it gives 160. Too little or
    // even negative room still gives 80, and then the draft column itself has to scroll.
    m_conversation->setFixedHeight(std::clamp(std::min(content, room), 80, 160));
    return content;
}

// Only watches: the event always goes on to the base class, so the viewports still handle their
// own resizing.
bool AIReportView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && m_conversation) {
        // fitConversation changes the height of the conversation's viewport itself, so only a
        // change of width counts there; reacting to height would call it again from its own
        // effect.
        const auto* resize = static_cast<QResizeEvent*>(event);
        // A narrower or wider column wraps the cards anew: the box takes their new height. A
        // taller or shorter window gives the box more or less room.
        if ((watched == m_conversation->viewport() && resize->oldSize().width() != resize->size().width()) ||
            (m_draftColumn && watched == m_draftColumn->viewport() &&
             resize->oldSize().height() != resize->size().height()))
            fitConversation();
    }
    return QWidget::eventFilter(watched, event);
}

// Builds one exchange as a card: the request, the answer as selectable text, then a collapsed
// disclosure for each source found, in the order the turn names them.
QWidget* AIReportView::turnCard(const AIConversationTurn& turn, QWidget* parent) const
{
    auto* card = new EntryCard(10, Palette::input, parent);
    card->setObjectName(QStringLiteral("aiReportTurn-") + turn.id.toString(QUuid::WithoutBraces).toUpper());
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(10, 10, 10, 10);
    rows->setSpacing(6);
    rows->setAlignment(Qt::AlignTop);
    // The request as references show everywhere, without markup, and without the blank lines
    // around it that were sent along.
    rows->addWidget(
        entryTextLabel(ReferenceCodec::plainText(turn.request).trimmed(), systemFont(13, QFont::DemiBold), card));
    rows->addWidget(selectable(entryTextLabel(turn.answer, systemFont(13), card)));
    for (const QString& id : turn.sourceIDs) {
        // Without a context no other id could be found either, so the loop ends instead of going
        // on to the next.
        if (!m_session.context())
            break;
        const std::vector<AISource>& sources = m_session.context()->sources;
        const auto source = std::find_if(sources.begin(), sources.end(), [&id](const AISource& s) { return s.id == id; });
        // A source the context does not hold is not shown.
        if (source != sources.end())
            rows->addWidget(sourceDisclosure(*source, card));
    }
    return card;
}

// Whether a source is open is kept only in its widgets, so a rebuild by refreshConversation starts
// it collapsed again.
QWidget* AIReportView::sourceDisclosure(const AISource& source, QWidget* parent) const
{
    auto* group = new QWidget(parent);
    group->setObjectName(QStringLiteral("aiReportSource-") + source.id);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* toggle = new PlainButton(source.date + QStringLiteral(" · ") +
                                       unicode::isolated(ReferenceCodec::drawnText(source.title)),
                                   QStringLiteral("chevron.right"), group);
    toggle->setTextFont(entryCaptionFont());
    toggle->setPadding(plainButtonRingRoom);
    column->addWidget(toggle, 0, Qt::AlignLeft);
    auto* content = new QWidget(group);
    content->setObjectName(group->objectName() + QStringLiteral("-details"));
    auto* lines = new QVBoxLayout(content);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    lines->addWidget(entryTextLabel(source.start + QStringLiteral("–") + source.end + QStringLiteral(" · ") +
                                        source.status,
                                    entryCaptionFont(), content));
    // A missing note and an empty one are treated alike: neither adds a blank line to the details.
    if (source.note && !source.note->isEmpty())
        lines->addWidget(selectable(entryTextLabel(ReferenceCodec::plainText(*source.note), entryCaptionFont(), content)));
    content->setVisible(false);
    column->addWidget(content);
    // The group is the connection's context and the parent of both captured widgets, so the
    // handler cannot outlive them.
    connect(toggle, &QAbstractButton::clicked, group, [toggle, content] {
        const bool open = !content->isVisible();
        content->setVisible(open);
        toggle->setSymbol(open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
    });
    return group;
}

} // namespace kavel
