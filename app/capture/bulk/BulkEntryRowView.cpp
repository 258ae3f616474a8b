/*
 * Builds and updates one card for editing a row of the store's draft. The widgets hold no state of
 * their own that counts: each edit fetches the current row, changes one member and hands the whole
 * row to the store. In the other direction, refresh() reads the stored row, sets the widgets from
 * it and derives the state label, length, validation message and overlap lines. Both directions
 * are guarded, so that showing a value does not count as an edit. The card's colours follow the
 * modified flag that refresh() leaves for painting.
 */
#include "capture/bulk/BulkEntryRowView.h"

#include "capture/common/FocusNextField.h"
#include "domain/features/TimeInput.h"
#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "reference-editor/ReferenceTextView.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreBulkEntry.h"
#include "store/WorklogStoreReferences.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

namespace {

// The warning colour of overlap lines.
constexpr PaletteColor warning = PaletteColor::fixed(0x85531C);

// Return in a time field moves on to the next field, as Tab does.
class TimeFieldKeys final : public QObject {
public:
    using QObject::QObject;
    // Watches key presses before the line edit sees them. It must be installed on widgets only, as
    // the watched object is cast to QWidget without a check.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            const auto modifiers = static_cast<QKeyEvent*>(event)->modifiers();
            // Key_Enter is the key on the number pad. With Ctrl held the event passes through, so
            // that the sheet's shortcut can apply the draft.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(modifiers & Qt::ControlModifier)) {
                focusNextField(*static_cast<QWidget*>(watched));
                // Returning true ends the event here, and the line edit does not handle the key as
                // well.
                return true;
            }
        }
        return false;
    }
};

} // namespace

// The row's identifier is appended to the object names, which tells the widgets of different cards
// apart. The given row is kept as the fallback for row(), which the editors and the closing
// refresh() already use while the card is being built.
BulkEntryRowView::BulkEntryRowView(WorklogStore& store, const QUuid& draftID, const BulkEntryRow& row,
                                   bool autofocus, QWidget* parent)
    : QFrame(parent), m_store(store), m_draftID(draftID), m_initial(row), m_field(row.fieldIdentifier()),
      m_autofocus(autofocus)
{
    setObjectName(QStringLiteral("bulkRow-") + m_field);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);

    auto* head = new QHBoxLayout;
    QLabel* kind = tokenLabel(this, 11, QFont::Normal, Palette::muted, QStringLiteral("bulkKind-") + m_field);
    // A row with an original stands for an existing block; one without stands for time still open.
    kind->setText(row.original ? l10n(u"Kalendertermin") : l10n(u"Offene Zeit"));
    setLabelSymbol(*kind, row.original ? QStringLiteral("calendar") : QStringLiteral("clock"));
    m_state = tokenLabel(this, 11, QFont::DemiBold, Palette::muted, QStringLiteral("bulkState-") + m_field);
    head->addWidget(kind);
    head->addStretch();
    head->addWidget(m_state);
    column->addLayout(head);

    auto* editing = new QHBoxLayout;
    editing->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    // Only this first description may ask for focus. Later updates pass false, so a refresh does
    // not pull the cursor back into the title.
    m_title = titleEditor(autofocus).makeView(this);
    m_title->setFixedHeight(22 + 8);
    m_note = noteEditor().makeView(this);
    m_note->setFixedHeight(44);
    texts->addWidget(m_title);
    texts->addWidget(m_note);
    editing->addLayout(texts, 1);
    m_start = timeField(l10n(u"Von"), QStringLiteral("bulkStart-") + m_field, this);
    m_end = timeField(l10n(u"Bis"), QStringLiteral("bulkEnd-") + m_field, this);
    for (QLineEdit* field : {m_start, m_end}) {
        auto* box = new QVBoxLayout;
        box->setSpacing(2);
        QLabel* caption = tokenLabel(this, 10, QFont::Normal, Palette::muted);
        // The visible caption reuses the accessible name set by timeField(), so the two cannot
        // drift apart.
        caption->setText(field->accessibleName());
        box->addWidget(caption);
        box->addWidget(field);
        box->addStretch();
        editing->addLayout(box);
    }
    auto* durationBox = new QVBoxLayout;
    durationBox->setSpacing(2);
    QLabel* durationCaption = tokenLabel(this, 10, QFont::Normal, Palette::muted);
    durationCaption->setText(l10n(u"Dauer"));
    durationCaption->setAlignment(Qt::AlignRight);
    m_duration = new QLabel(this);
    m_duration->setObjectName(QStringLiteral("bulkDuration-") + m_field);
    m_duration->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A fixed width keeps the time fields in line from card to card, however long the text is.
    m_duration->setFixedWidth(82);
    durationBox->addWidget(durationCaption);
    durationBox->addWidget(m_duration);
    durationBox->addStretch();
    editing->addLayout(durationBox);
    column->addLayout(editing);

    // Other rows have no switch: m_confirm stays null for them, and refresh() tests for that.
    if (row.original && row.original->kind == BlockKind::calendar) {
        m_confirm = new QCheckBox(l10n(u"Teilnahme best\u00e4tigen"), this);
        m_confirm->setObjectName(QStringLiteral("bulkConfirm-") + m_field);
        connect(m_confirm, &QCheckBox::toggled, this, [this](bool on) {
            // The constructor's parameter hides the method of the same name, hence this->.
            BulkEntryRow r = this->row();
            r.confirmActual = on;
            write(r);
        });
        column->addWidget(m_confirm);
    }
    m_validation = tokenLabel(this, 13, QFont::Normal, Palette::danger, QStringLiteral("bulkValidation-") + m_field);
    column->addWidget(m_validation);
    m_overlaps = tokenLabel(this, 13, QFont::Normal, warning, QStringLiteral("bulkOverlaps-") + m_field);
    wrapWords(*m_overlaps);
    column->addWidget(m_overlaps);

    // textEdited reports typing but not setText(), so the texts set by refresh() are not written
    // back. What was typed is stored as it is, even half a time such as "9:"; parsing comes later.
    connect(m_start, &QLineEdit::textEdited, this, [this](const QString& text) {
        BulkEntryRow r = this->row();
        r.start = text;
        write(r);
    });
    connect(m_end, &QLineEdit::textEdited, this, [this](const QString& text) {
        BulkEntryRow r = this->row();
        r.end = text;
        write(r);
    });
    // Needs all the widgets above. Overlaps are not known to a single card; the sheet passes them
    // in with its own refresh.
    refresh({});
}

// A palette change can arrive while the constructor is still running, so both editors are tested
// before use.
void BulkEntryRowView::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    // The editors take their text colour from the look around them, which the card only learns
    // once the sheet is placed in the window.
    if (event->type() == QEvent::PaletteChange && m_title && m_note) {
        titleEditor(false).updateView(*m_title);
        noteEditor().updateView(*m_note);
    }
}

// Describes the title editor, both for making its view and for updating it later. The functions in
// it read the row anew at each call instead of keeping a copy. They hold this card, so they must
// not be called after it is gone.
ReferenceEditor BulkEntryRowView::titleEditor(bool autofocus) const
{
    ReferenceEditor e;
    e.text = {[this] { return row().title; },
              [this](const QString& t) {
                  BulkEntryRow r = row();
                  // An editor reporting the text it already shows causes no write, and so no
                  // further round of store notices.
                  if (r.title == t)
                      return;
                  r.title = t;
                  const_cast<BulkEntryRowView*>(this)->write(r);
              }};
    WorklogStore* store = &m_store;
    e.source.days = [store]() -> const WorklogDays& { return store->allDays(); };
    e.source.index = [store] { return storeReferences(*store).referenceIndex(); };
    e.placeholder = l10n(u"Was hast du gemacht?");
    e.fontSize = 14;
    e.singleLine = true;
    e.autofocus = autofocus;
    e.identifier = QStringLiteral("bulkTitle-") + m_field;
    // Plain Return moves on to the next field, while the command variant applies the whole draft.
    e.onSubmit = [this] { focusNextField(*m_title); };
    e.onCommandSubmit = [store] { storeBulkEntry(*store).applyBulkEntry(); };
    return e;
}

// Works like titleEditor(), but for a text of several lines.
ReferenceEditor BulkEntryRowView::noteEditor() const
{
    ReferenceEditor e;
    e.text = {[this] { return row().note; },
              [this](const QString& t) {
                  BulkEntryRow r = row();
                  if (r.note == t)
                      return;
                  r.note = t;
                  const_cast<BulkEntryRowView*>(this)->write(r);
              }};
    WorklogStore* store = &m_store;
    e.source.days = [store]() -> const WorklogDays& { return store->allDays(); };
    e.source.index = [store] { return storeReferences(*store).referenceIndex(); };
    e.placeholder = l10n(u"Notiz \u00b7 optional");
    e.fontSize = 12;
    // Return is taken by line breaks here, so Tab is the key that leads on to the next field.
    e.tabMovesFocus = true;
    e.identifier = QStringLiteral("bulkNote-") + m_field;
    // Ctrl+Return applies through the submit action; plain Return breaks the line.
    e.onSubmit = [store] { storeBulkEntry(*store).applyBulkEntry(); };
    return e;
}

QLineEdit* BulkEntryRowView::timeField(const QString& caption, const QString& identifier, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(identifier);
    field->setAccessibleName(caption);
    field->setPlaceholderText(QStringLiteral("HH:MM"));
    field->setFixedWidth(65);
    QFont digits = field->font();
    digits.setStyleHint(QFont::Monospace);
    field->setFont(digits);
    // The filter is a child of the field it watches and is deleted with it.
    field->installEventFilter(new TimeFieldKeys(field));
    return field;
}

// Finds the row by its id in the current draft. The result is a copy: changing it has no effect
// until it is passed to write().
BulkEntryRow BulkEntryRowView::row() const
{
    if (const std::optional<BulkEntryDraft>& draft = storeBulkEntry(m_store).bulkEntryDraft()) {
        const auto found = std::find_if(draft->rows.begin(), draft->rows.end(),
                                        [this](const BulkEntryRow& r) { return r.id == m_initial.id; });
        if (found != draft->rows.end())
            return *found;
    }
    return m_initial;
}

// The draft's id goes along, so the store can tell which draft the edit was meant for.
void BulkEntryRowView::write(const BulkEntryRow& row)
{
    storeBulkEntry(m_store).updateBulkEntryRow(row, m_draftID);
}

void BulkEntryRowView::refresh(const std::vector<MoveOverlap>& overlaps)
{
    const BulkEntryRow r = row();
    const std::optional<QString> message = r.validationMessage();
    m_modified = r.isModified();
    // Tested before the message: an untouched row is shown as staying open even if it has a
    // validation message, which still appears below.
    if (!m_modified) {
        m_state->setText(l10n(u"Bleibt offen"));
        setLabelColor(*m_state, Palette::muted);
        setLabelSymbol(*m_state, QStringLiteral("circle.dotted"));
    } else if (message) {
        m_state->setText(l10n(u"Zeit pr\u00fcfen"));
        setLabelColor(*m_state, Palette::danger);
        setLabelSymbol(*m_state, QStringLiteral("exclamationmark.circle"));
    } else {
        m_state->setText(l10n(u"Wird \u00fcbernommen"));
        setLabelColor(*m_state, Palette::ink);
        setLabelSymbol(*m_state, QStringLiteral("checkmark.circle.fill"));
    }
    // setText() moves the cursor to the end and clears the undo history, so it is called only when
    // the text differs. While the user types, the stored text equals the field's and the cursor
    // stays.
    if (m_start->text() != r.start)
        m_start->setText(r.start);
    if (m_end->text() != r.end)
        m_end->setText(r.end);
    titleEditor(false).updateView(*m_title);
    noteEditor().updateView(*m_note);
    if (m_confirm && m_confirm->isChecked() != r.confirmActual) {
        // setChecked() emits toggled, whose handler would write the row back to the store in the
        // middle of a refresh.
        const QSignalBlocker block(m_confirm);
        m_confirm->setChecked(r.confirmActual);
    }
    const std::optional<std::int64_t> start = TimeInput::parse(r.start);
    const std::optional<std::int64_t> end = TimeInput::parse(r.end);
    // Parsed values of 540 and 630 give the label 90. A dash appears when either time cannot be
    // parsed, when both are equal or when the end comes first.
    m_duration->setText(start && end && *start < *end ? TimelineLogic::durationLabel(*end - *start)
                                                      : QStringLiteral("\u2013"));
    m_validation->setText(message.value_or(QString()));
    // A hidden label takes no room in the layout, whereas an empty visible one would leave a gap.
    m_validation->setVisible(message.has_value());
    QStringList lines;
    for (const MoveOverlap& overlap : overlaps)
        lines.append(l10n(u"Parallel zu %@ \u00b7 %@\u2013%@ \u00b7 %@ Min.",
                          {ReferenceCodec::plainText(overlap.title), TimelineLogic::format(overlap.startMinute),
                           TimelineLogic::format(overlap.endMinute), QString::number(overlap.overlapMinutes)}));
    // An empty list clears the lines of an earlier refresh and hides the label.
    m_overlaps->setText(lines.join(u'\n'));
    m_overlaps->setVisible(!lines.isEmpty());
    // The card's own background depends on m_modified, and changed labels do not by themselves
    // repaint it.
    update();
}

void BulkEntryRowView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The inset of half a pixel centres the thin outline on whole pixels and keeps it inside the
    // widget: on a card 400 wide it runs from 0.5 to 399.5.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(shape, (m_modified ? Palette::logged : Palette::paper).resolve(*this));
    p.setPen((m_modified ? Palette::calendarBorder : Palette::line).resolve(*this));
    p.drawPath(shape);
}

} // namespace kavel
