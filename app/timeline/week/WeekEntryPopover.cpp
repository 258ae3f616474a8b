/*
 * Shows the form for one week entry draft and passes its outcome to the store. The fields read and
 * write the shared draft directly through callbacks, and the draft's change signals bring the
 * buttons' enabled state up to date. Saving, adopting, closing and cancelling are all store calls;
 * the popover does not remove itself. The constructor builds the sections from top to bottom, and
 * later steps rely on widgets the earlier ones created.
 */
#include "timeline/week/WeekEntryPopover.h"

#include "foundation/core/SkeletonDateFormat.h"
#include "foundation/l10n/AppLocalization.h"
#include "reference-editor/ReferenceEditor.h"
#include "reference-editor/ReferenceTextView.h"
#include "reference-editor/StoreReferenceSource.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreWeekDrafts.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/KavelIconButton.h"
#include "ui/controls/SymbolImage.h"
#include "ui/controls/SymbolView.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TimeFields.h"
#include "ui/controls/TokenLabel.h"
#include "ui/controls/UntilNextEntryButton.h"
#include "ui/controls/WorklogTextField.h"
#include "ui/palette/Palette.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavel {

namespace {

// The rounded, paper-coloured background behind the note editor. It only paints; the editor is
// placed into it by a layout with margins.
class NoteInset final : public QWidget {
public:
    explicit NoteInset(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::paper.resolve(*this));
        p.drawRoundedRect(QRectF(rect()), 9, 9);
    }
};

} // namespace

// Holds a share of the draft, so the draft stays alive while the fields' callbacks point at it.
// The first refresh has to come after buildActions(), which creates the save button, and setting
// the focus needs the editor from buildTitle().
WeekEntryPopover::WeekEntryPopover(WorklogStore& store, std::shared_ptr<WeekEntryDraft> draft, QWidget* parent)
    : QWidget(parent), m_store(store), m_draft(std::move(draft))
{
    setObjectName(QStringLiteral("weekEntryPopover"));
    setFixedWidth(popoverWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(13);
    buildHeader(*column);
    buildKindLine(*column);
    buildTitle(*column);
    // Empty for a new entry, which has no block behind it yet.
    const std::optional<QUuid> originalID =
        m_draft->original() ? std::optional(m_draft->original()->id) : std::nullopt;
    buildTimes(*column, originalID);
    buildNote(*column);
    buildActions(*column, originalID);

    // These are the three texts that decide whether the draft is valid. The note is left out
    // because it has no influence on that. With the popover as context object, the connections end
    // with it even if the draft lives on.
    for (auto signal : {&WeekEntryDraft::titleChanged, &WeekEntryDraft::startChanged, &WeekEntryDraft::endChanged})
        connect(m_draft.get(), signal, this, [this] { refreshButtons(); });
    refreshButtons();

    auto* shadow = new QGraphicsDropShadowEffect(this);
    // An alpha of 41 out of 255 makes a black of about 16 percent.
    shadow->setColor(QColor(0, 0, 0, 41));
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 8);
    setGraphicsEffect(shadow);
    m_title->setFocus(Qt::OtherFocusReason);
}

// The day and the close button.
void WeekEntryPopover::buildHeader(QVBoxLayout& column)
{
    auto* header = new QHBoxLayout;
    QLabel* day = overlayLabel(dayText(), 11, QFont::Normal, Palette::muted, this);
    day->setObjectName(QStringLiteral("weekEntryDay"));
    // Replaces the normal weight given to the label at creation with a medium one of the same
    // size.
    day->setFont(systemFont(11, QFont::Medium));
    header->addWidget(day);
    header->addStretch(1);
    auto* close = new KavelIconButton(QStringLiteral("xmark"), this);
    close->setObjectName(QStringLiteral("weekEntryClose"));
    close->setFixedSize(22, 22);
    close->setToolTip(l10n(u"Schließen"));
    close->setAccessibleName(l10n(u"Schließen"));
    // Closing by the button goes through resolveWeekDraft(), a different store call from the one
    // for Escape, so the two need not end the same way.
    connect(close, &QAbstractButton::clicked, this, [this] { storeWeekDrafts(m_store).resolveWeekDraft(); });
    header->addWidget(close);
    column.addLayout(header);
}

// What kind of entry this is, with its symbol.
void WeekEntryPopover::buildKindLine(QVBoxLayout& column)
{
    auto* kindLine = new QHBoxLayout;
    kindLine->setSpacing(4);
    auto* symbol = new SymbolView(kindSymbol(), 11, Palette::muted, this);
    symbol->setObjectName(QStringLiteral("weekEntryKindSymbol"));
    kindLine->addWidget(symbol);
    QLabel* kind = overlayLabel(kindText(), 10, QFont::Normal, Palette::muted, this);
    kind->setObjectName(QStringLiteral("weekEntryKind"));
    kindLine->addWidget(kind);
    kindLine->addStretch(1);
    column.addLayout(kindLine);
}

// The title's editor, which takes the focus.
void WeekEntryPopover::buildTitle(QVBoxLayout& column)
{
    // The callbacks capture this plain pointer and not a share of the draft; they rely on m_draft
    // and must not run after it is gone.
    WeekEntryDraft* d = m_draft.get();
    ReferenceEditor title;
    title.text = {[d] { return d->title(); }, [d](const QString& t) { d->setTitle(t); }};
    title.source = storeReferenceSource(m_store);
    title.placeholder = l10n(u"Was hast du gemacht?");
    title.fontSize = 21;
    title.singleLine = true;
    title.autofocus = true;
    title.identifier = QStringLiteral("weekEntryTitle");
    // In the single-line title both the plain and the command submit save, in contrast to the
    // note.
    title.onSubmit = [this] { save(false); };
    title.onCommandSubmit = [this] { save(false); };
    m_title = title.makeView(this);
    m_title->setFixedHeight(32);
    column.addWidget(m_title);
}

// The start and end fields and the button that runs the entry up to the next one.
void WeekEntryPopover::buildTimes(QVBoxLayout& column, const std::optional<QUuid>& originalID)
{
    WeekEntryDraft* d = m_draft.get();
    // The fields work on the draft's raw texts, so half-typed times are stored as they are and
    // merely make the draft invalid. The minimum length is handed over once, at construction.
    m_timeFields = new TimeFields({[d] { return d->start(); }, [d](const QString& t) { d->setStart(t); }},
                                  {[d] { return d->end(); }, [d](const QString& t) { d->setEnd(t); }},
                                  d->minimumLength(), this);
    column.addWidget(m_timeFields);
    const Date draftDay = d->day();
    // The day's blocks are fetched through a callback, so the button can ask for the current ones
    // instead of a list frozen when the popover opened.
    m_untilNext = new UntilNextEntryButton([this, draftDay] { return storeDayQueries(m_store).blocks(draftDay); },
                                           originalID, [d] { return d->start(); },
                                           {[d] { return d->end(); }, [d](const QString& t) { d->setEnd(t); }},
                                           d->minimumLength(), QStringLiteral("weekEntryUntilNext"), this);
    column.addWidget(m_untilNext);
    // The fields and the button write to the same draft without passing through each other. Each
    // therefore has to be told of the other's change: the fields reload after the button has set
    // the end, and the button re-evaluates after the user has edited a time.
    connect(m_untilNext, &UntilNextEntryButton::applied, m_timeFields, &TimeFields::sync);
    connect(m_timeFields, &TimeFields::edited, m_untilNext, &UntilNextEntryButton::refresh);
}

// The optional note on its inset under its caption.
void WeekEntryPopover::buildNote(QVBoxLayout& column)
{
    WeekEntryDraft* d = m_draft.get();
    QLabel* noteCaption = overlayLabel(l10n(u"Notiz · optional"), 11, QFont::Normal, Palette::muted, this);
    column.addWidget(noteCaption);
    ReferenceEditor note;
    note.text = {[d] { return d->note(); }, [d](const QString& t) { d->setNote(t); }};
    note.source = storeReferenceSource(m_store);
    note.fontSize = 13;
    note.identifier = QStringLiteral("weekEntryNote");
    // A plain submit deliberately has no effect in the note; saving from here takes the command
    // submit.
    note.onSubmit = [] {};
    note.onCommandSubmit = [this] { save(false); };
    // The note sits inset on the paper colour, set apart from the popover's panel.
    auto* inset = new NoteInset(this);
    auto* insetLayout = new QVBoxLayout(inset);
    insetLayout->setContentsMargins(8, 8, 8, 8);
    // Made as a child of the inset so that it lies on the painted background.
    m_note = note.makeView(inset);
    // A screen reader names the note by its caption.
    noteCaption->setBuddy(m_note);
    m_note->setFrameShape(QFrame::NoFrame);
    insetLayout->addWidget(m_note);
    // With margins of 8 above and below, the editor keeps 84 of these 100 points.
    inset->setFixedHeight(100);
    column.addWidget(inset);
}

// Opening the day, adopting a calendar entry where offered, and saving.
void WeekEntryPopover::buildActions(QVBoxLayout& column, const std::optional<QUuid>& originalID)
{
    auto* actions = new QHBoxLayout;
    auto* openDay = new QPushButton(l10n(u"Tag öffnen"), this);
    openDay->setObjectName(QStringLiteral("weekEntryOpenDay"));
    openDay->setFlat(true);
    // Leads to the draft's day and names the existing block, or none for a new entry. This handler
    // itself neither saves nor drops the draft.
    connect(openDay, &QPushButton::clicked, this,
            [this, originalID] { storeNavigation(m_store).enterWeekDay(m_draft->day(), originalID, std::nullopt); });
    actions->addWidget(openDay);
    actions->addStretch(1);
    // The button exists only for calendar and planned blocks, which is why refreshButtons() tests
    // m_adopt before using it.
    if (offersAdoption()) {
        m_adopt = new KavelButton(l10n(u"Ins Worklog übernehmen"), false, this);
        m_adopt->setObjectName(QStringLiteral("weekEntryAdopt"));
        connect(m_adopt, &QPushButton::clicked, this, [this] { save(true); });
        actions->addWidget(m_adopt);
    }
    // Carries an icon and no text, so the accessible name below is what tells a screen reader its
    // purpose. The icon is rendered at the widget's current pixel ratio to stay sharp on dense
    // screens.
    m_save = new KavelButton(QString(), true, this);
    m_save->setIcon(QIcon(SymbolImage::pixmap(u"checkmark", QSize(14, 14), Palette::current.resolve(*this),
                                              devicePixelRatioF())));
    m_save->setObjectName(QStringLiteral("weekEntrySave"));
    m_save->setToolTip(l10n(u"Speichern · ⌘↵"));
    m_save->setAccessibleName(l10n(u"Speichern"));
    connect(m_save, &QPushButton::clicked, this, [this] { save(false); });
    actions->addWidget(m_save);
    column.addLayout(actions);
}

// The editor views are dismantled here, while they still exist: the base class destructor deletes
// child widgets only after this body has run and the members are gone.
WeekEntryPopover::~WeekEntryPopover()
{
    ReferenceEditor::dismantleView(*m_title);
    ReferenceEditor::dismantleView(*m_note);
}

QString WeekEntryPopover::dayText() const
{
    // The locale's own form of weekday, day and month ("Montag, 7. Dezember", "lundi 7 décembre").
    return SkeletonDateFormat::format(m_draft->day(), u"EEEEdMMMM", toText(AppLocalization::shared().language()),
                                      m_store.calendar().timeZone());
}

QString WeekEntryPopover::kindText() const
{
    const auto& original = m_draft->original();
    if (!original)
        return l10n(u"Tätigkeit fehlt");
    // Logged blocks and pauses share the text after the switch. Without a default case, a compiler
    // can warn when a new kind is added and not handled here.
    switch (original->kind) {
    case BlockKind::calendar:
        return l10n(u"Kalendertermin prüfen");
    case BlockKind::planned:
        return l10n(u"Geplante Tätigkeit");
    case BlockKind::logged:
    case BlockKind::pause:
        break;
    }
    return l10n(u"Erfasst");
}

QString WeekEntryPopover::kindSymbol() const
{
    const auto& original = m_draft->original();
    if (original && original->kind == BlockKind::calendar)
        return QStringLiteral("calendar");
    if (original && original->kind == BlockKind::planned)
        return QStringLiteral("clock");
    // Covers new entries as well as logged blocks and pauses.
    return QStringLiteral("square.and.pencil");
}

// A new entry has no original and so nothing to adopt, and logged blocks and pauses are not
// offered it either.
bool WeekEntryPopover::offersAdoption() const
{
    const auto& original = m_draft->original();
    return original && (original->kind == BlockKind::calendar || original->kind == BlockKind::planned);
}

void WeekEntryPopover::refreshButtons()
{
    const bool valid = m_draft->valid();
    m_save->setEnabled(valid);
    if (m_adopt)
        m_adopt->setEnabled(valid);
}

// The flag separates the two buttons: true comes from the adopt button alone, while the save
// button, the submits and the keyboard shortcut pass false.
void WeekEntryPopover::save(bool adoptCalendar)
{
    // The store refuses an invalid draft itself; the check spares it the call.
    if (!m_draft->valid())
        return;
    storeWeekDrafts(m_store).saveWeekDraft(adoptCalendar);
}

void WeekEntryPopover::keyPressEvent(QKeyEvent* event)
{
    // Sets the store's draft to null instead of resolving it. Nothing of the popover is used after
    // the call, as the store may react by taking the popover down.
    if (event->key() == Qt::Key_Escape) {
        storeWeekDrafts(m_store).setWeekDraft(nullptr);
        return;
    }
    // Return and the keypad's Enter are separate keys in Qt, so both are checked. On macOS Qt
    // reports the Command key as ControlModifier, which matches the shortcut in the save button's
    // tooltip.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers().testFlag(Qt::ControlModifier)) {
        save(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

void WeekEntryPopover::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Palette::calendarBorder.resolve(*this), 1));
    p.setBrush(Palette::panel.resolve(*this));
    // A pen 1 wide is centred on its path. Moving the path in by 0.5 puts the stroke between 0 and
    // 1, so the border is not cut off at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

} // namespace kavel
