/*
 * Edits one time block in an overlay panel. The title, time and note controls hold no data of
 * their own: they read and write a shared WeekEntryDraft through getter and setter pairs. Changes
 * to the draft, the store or the language end in refresh(), which sets the button states and the
 * range text again. The draft goes back to the store through saveExpandedDraft(), with a kind for
 * the adopt and pause buttons and with none for a plain save. The constructor builds content and
 * actions first, because applyTexts() writes into the widgets of both.
 */
#include "workflows/entry/EntryDetailView.h"

#include "foundation/l10n/AppLocalization.h"
#include "reference-editor/ReferenceEditor.h"
#include "reference-editor/ReferenceTextView.h"
#include "reference-editor/StoreReferenceSource.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreWeekDrafts.h"
#include "store/WorklogStoreWeekReview.h"
#include "timeline/model/WeekEntryDraft.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/TimeFields.h"
#include "ui/controls/TokenLabel.h"
#include "ui/controls/UntilNextEntryButton.h"
#include "ui/controls/WorklogOverlay.h"
#include "ui/palette/Palette.h"
#include "workflows/entry/EntryKeys.h"
#include "workflows/entry/RoundedBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

namespace {

// A logged block or a pause already has one of the two kinds that the adopt and pause buttons save
// as, so it gets neither button.
bool adoptable(BlockKind kind)
{
    return kind == BlockKind::calendar || kind == BlockKind::planned;
}

QString panelTitle(BlockKind kind)
{
    // Without a default label, a compiler that warns about switches can point here when a
    // BlockKind is added.
    switch (kind) {
    case BlockKind::calendar: return l10n(u"Kalendertermin · lokale Kopie");
    case BlockKind::planned: return l10n(u"Geplante Tätigkeit");
    case BlockKind::logged:
    case BlockKind::pause: break;
    }
    return l10n(u"Dein Eintrag");
}

// An input-coloured rounded field with an outline around one editor.
RoundedBox* fieldBox(QWidget* parent, QWidget*& inner, const std::function<QWidget*(QWidget*)>& make, int height)
{
    auto* box = new RoundedBox(Palette::input, 8, Palette::inputBorder, 1, parent);
    // The height comes from the layout: an editor 34 high asks for 34 + 6 + 6 = 46 with the
    // margins.
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* lines = new QVBoxLayout(box);
    lines->setContentsMargins(10, 6, 10, 6);
    // The editor needs the box as its parent, so it is made in here by the callback and handed
    // back through `inner`. A caller that wants to keep it stores it inside the callback, since
    // buildContent() uses one `inner` for both of its boxes.
    inner = make(box);
    inner->setFixedHeight(height);
    lines->addWidget(inner);
    return box;
}

} // namespace

// Takes the expanded block as a copy that stays as it was at this moment, while current() looks up
// the live one. With no expanded draft it makes its own from the selected date and that copy, so
// m_draft is always set. The draft's initializer reads m_block, which is why m_block must stay
// declared before m_draft in the class.
EntryDetailView::EntryDetailView(WorklogStore& store, QWidget* parent)
    : CoveringOverlayHost(store, parent), m_block(storeEditors(store).expandedBlock().value_or(TimeBlock{})),
      m_draft(storeEditors(store).expandedDraft()
                  ? storeEditors(store).expandedDraft()
                  : std::make_shared<WeekEntryDraft>(storeSelection(store).selectedDate(), m_block, m_block))
{
    setObjectName(QStringLiteral("entryDetailView"));
    // A block that is already shorter than ten minutes may keep its length: 540 to 545 gives a
    // minimum of 5, 540 to 600 gives 10. It has to be known before buildContent(), which passes it
    // to the time fields and the until-next button.
    m_minimum = std::min<std::int64_t>(m_block.endMinute - m_block.startMinute, 10);
    QWidget* content = buildContent();
    QWidget* actions = buildActions();
    // The close control settles a changed draft first; Escape (below) closes at once.
    auto* overlay = new WorklogOverlay(
        panelTitle(current().kind), 680,
        [this] {
            // A false answer leaves the panel open with the draft as it is.
            if (storeWeekDrafts(m_store).resolveWeekDraft())
                storeEditors(m_store).closeExpandedBlock();
        },
        actions, 640, QStringLiteral("worklogOverlayScroll"), {content}, this);
    // A key that a field ignores travels up through its parents and so arrives at the panel, where
    // this filter sees it before the panel does.
    overlay->installEventFilter(this);
    setOverlay(overlay);

    // The four signals share one type, which lets a single loop connect them. With `this` as the
    // context the connections end with the view, although the store may hold the draft for longer.
    for (auto signal : {&WeekEntryDraft::titleChanged, &WeekEntryDraft::noteChanged, &WeekEntryDraft::startChanged,
                        &WeekEntryDraft::endChanged})
        connect(m_draft.get(), signal, this, [this] { refresh(); });
    observeStore(m_store, this, [this] { refresh(); });
    // Has to follow both build methods and the observers' setup needs nothing from it; it also
    // runs the first refresh(), so the buttons start in the right state.
    applyTexts();
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, [this] { applyTexts(); });
}

// The constructor can fall back when the block or the draft is absent, but the view is meant to be
// shown only when the store has both.
bool EntryDetailView::shows(const WorklogStore& store)
{
    return storeEditors(store).expandedBlock().has_value() && storeEditors(store).expandedDraft() != nullptr;
}

// Searches the store anew on each call, so a kind changed there reaches refresh(). A block that is
// gone from the list, for example after a removal, yields the copy from construction instead of an
// empty block.
TimeBlock EntryDetailView::current() const
{
    for (const TimeBlock& block : storeBlockEdits(m_store).blocks()) {
        if (block.id == m_block.id)
            return block;
    }
    return m_block;
}

QWidget* EntryDetailView::buildContent()
{
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("entryDetail"));
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);
    m_caption = tokenLabel(content, 11, QFont::Normal, Palette::muted);
    setLabelSymbol(*m_caption, QStringLiteral("pencil"));
    stack->addWidget(m_caption);

    // The bindings below capture this bare pointer, not the shared one; m_draft is what keeps the
    // draft alive for them.
    WeekEntryDraft* draft = m_draft.get();
    QWidget* inner = nullptr;
    stack->addWidget(fieldBox(content, inner, [&](QWidget* box) {
        ReferenceEditor title;
        title.text = {[draft] { return draft->title(); }, [draft](const QString& t) { draft->setTitle(t); }};
        title.source = storeReferenceSource(m_store);
        title.placeholder = l10n(u"Überschrift");
        title.fontSize = 24;
        title.singleLine = true;
        title.identifier = QStringLiteral("entryDetailTitle");
        title.onSubmit = [this] { save(); };
        return m_title = title.makeView(box);
    }, 34));

    m_timeFields = new TimeFields({[draft] { return draft->start(); }, [draft](const QString& t) { draft->setStart(t); }},
                                  {[draft] { return draft->end(); }, [draft](const QString& t) { draft->setEnd(t); }},
                                  m_minimum, content);
    stack->addWidget(m_timeFields);
    // The blocks are passed as a callback rather than a list, so the button can ask for the
    // store's current ones. The block's own id goes along with them.
    m_untilNext = new UntilNextEntryButton(
        [this] { return storeBlockEdits(m_store).blocks(); }, m_block.id, [draft] { return draft->start(); },
        {[draft] { return draft->end(); }, [draft](const QString& t) { draft->setEnd(t); }}, m_minimum,
        QStringLiteral("entryDetailUntilNext"), content);
    // The button writes the new end into the draft through its own binding, past the time fields,
    // so they are told to read it again.
    connect(m_untilNext, &UntilNextEntryButton::applied, m_timeFields, &TimeFields::sync);
    stack->addWidget(m_untilNext);
    m_range = tokenLabel(content, 11, QFont::Normal, Palette::muted, QStringLiteral("entryDetailRange"));
    stack->addWidget(m_range);
    m_noteCaption = tokenLabel(content, 11, QFont::Normal, Palette::muted);
    stack->addWidget(m_noteCaption);
    stack->addWidget(fieldBox(content, inner, [&](QWidget* box) {
        ReferenceEditor note;
        note.text = {[draft] { return draft->note(); }, [draft](const QString& t) { draft->setNote(t); }};
        note.source = storeReferenceSource(m_store);
        note.fontSize = 14;
        note.identifier = QStringLiteral("entryDetailNote");
        // Tab leaves the note as in every form: a keyboard user gets out, and no note gains a tab.
        note.tabMovesFocus = true;
        note.onSubmit = [this] { save(); };
        return m_note = note.makeView(box);
    }, 170));
    // A screen reader names the note by its caption.
    m_noteCaption->setBuddy(m_note);
    return content;
}

// Creates the buttons without labels, as applyTexts() fills them in, now and after a change of
// language. The order of the calls is the order in the row: adopt, pause and discard on the left,
// then the hint, then cancel and done.
QWidget* EntryDetailView::buildActions()
{
    auto* actions = new QWidget(this);
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const auto button = [actions, row](const char16_t* name, bool prominent) {
        auto* b = new KavelButton(QString(), prominent, actions);
        b->setObjectName(QString::fromUtf16(name));
        // Buttons keep their whole labels; the key hint gives way when the row is short.
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(b);
        return b;
    };
    m_adopt = button(u"entryDetailAdopt", false);
    connect(m_adopt, &QAbstractButton::clicked, this,
            [this] { storeEditors(m_store).saveExpandedDraft(BlockKind::logged); });
    m_pause = button(u"entryDetailPause", false);
    connect(m_pause, &QAbstractButton::clicked, this,
            [this] { storeEditors(m_store).saveExpandedDraft(BlockKind::pause); });
    m_discard = button(u"weekReviewDiscardEntry", false);
    connect(m_discard, &QAbstractButton::clicked, this, [this] {
        // The id and the store are copied out of the view first, so that both store calls below
        // use nothing of this object, should the removal lead to its deletion.
        const QUuid id = m_block.id;
        WorklogStore& store = m_store;
        storeBlockEdits(store).removeBlock(id);
        storeEditors(store).closeExpandedBlock();
    });
    m_keyHint = tokenLabel(actions, 10, QFont::Normal, Palette::muted);
    // Ignored drops the label's own width from the calculation; with the stretch of 1 it gets just
    // the room that the fixed buttons leave, which also pushes cancel and done to the right edge.
    m_keyHint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_keyHint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_keyHint, 1);
    m_cancel = button(u"entryDetailCancel", false);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { storeEditors(m_store).closeExpandedBlock(); });
    m_done = button(u"entryDetailDone", true);
    connect(m_done, &QAbstractButton::clicked, this, [this] { save(); });
    return actions;
}

// No kind is named here, in contrast to the adopt and pause buttons, which save the same draft as
// a given kind.
void EntryDetailView::save()
{
    storeEditors(m_store).saveExpandedDraft(std::nullopt);
}

bool EntryDetailView::eventFilter(QObject* watched, QEvent* event)
{
    // Escape closes at once, from any field, without asking; the close control asks.
    if (watched == overlay() && event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // The modifiers must be empty, so Shift+Escape and the like take the normal path.
        if (key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier) {
            event->accept();
            storeEditors(m_store).closeExpandedBlock();
            return true;
        }
    }
    return CoveringOverlayHost::eventFilter(watched, event);
}

// Takes Ctrl+Return when no field has used it. Plain Return does not save from here; the title and
// note editors have their own onSubmit for what they accept.
void EntryDetailView::keyPressEvent(QKeyEvent* event)
{
    if (isCommandSubmitKey(*event)) {
        event->accept();
        save();
        return;
    }
    CoveringOverlayHost::keyPressEvent(event);
}

void EntryDetailView::refresh()
{
    // Asks for the live kind, not the one at construction, so the buttons go away once the store
    // holds the block as logged or as a pause.
    const bool offers = adoptable(current().kind);
    m_adopt->setVisible(offers);
    m_pause->setVisible(offers);
    m_discard->setVisible(offers && storeWeekReview(m_store).weekReviewSession().has_value());
    // The times as typed, also while they are invalid.
    m_range->setText(m_draft->start() + QStringLiteral("–") + m_draft->end());
    // The button depends on the draft's start and on the day's blocks, and this method runs for
    // changes of either.
    m_untilNext->refresh();
    m_done->setEnabled(m_draft->valid());
}

// Holds the texts that depend on the language alone; the closing refresh() adds what depends on
// the draft and the block.
void EntryDetailView::applyTexts()
{
    m_caption->setText(l10n(u"Title · click to edit"));
    // Named as its caption calls it; the placeholder is only a prompt.
    m_title->setAccessibleName(l10n(u"Titel"));
    m_noteCaption->setText(l10n(u"Notizen, Ergebnisse und nächste Schritte"));
    m_adopt->setText(l10n(u"Ins Worklog übernehmen"));
    m_pause->setText(l10n(u"Als Pause"));
    m_discard->setText(l10n(u"Lokal verwerfen"));
    m_keyHint->setText(l10n(u"⌘↵ Fertig"));
    m_cancel->setText(l10n(u"Abbrechen"));
    m_done->setText(l10n(u"Fertig"));
    refresh();
}

} // namespace kavel
