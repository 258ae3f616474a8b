/*
 * Builds and refreshes the pane where AI proposals are checked one at a time, corrected and
 * written to the worklog. The session holds the proposals, and the card shows the one at the
 * clamped position. Edits travel from a widget through editCurrent, or through changeDate for the
 * date, into the session, and refreshReview brings the session's state back into the widgets. The
 * card is rebuilt when another proposal is shown and otherwise only refreshed. Applying waits
 * until no issue is left and new references are confirmed. buildReviewPane has to run before the
 * first refreshReview, which uses its widgets unchecked.
 */
#include "ai/entry-view/AIEntryView.h"

#include "ai/engine/AIErrorText.h"
#include "ai/entry-view/AIEntryViewParts.h"
#include "ai/entry/EntryDictation.h"
#include "ai/model/AIEntryTimeResolver.h"
#include "domain/features/TimeInput.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "reference-editor/ReferenceEditor.h"
#include "reference-editor/ReferenceTextView.h"
#include "reference-editor/StoreReferenceSource.h"
#include "domain/references/ReferenceCodec.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreAIProposals.h"
#include "store/WorklogStoreStatistics.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/LineLimitedLabel.h"
#include "ui/controls/PlainButton.h"
#include "ui/controls/PopoverFrame.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace kavel {

namespace {

// Widget object names end in this form of the id, so names on the card stay distinct from one
// proposal to the next.
QString idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString flattened(const WorklogReference& reference)
{
    // Serves both as the text shown for a reference and as the sort key in newReferences, so a
    // change here also changes the order of that list.
    return toText(reference.kind) + reference.name;
}

// The line of the catalogue text `labelled` ("Tags: %@") naming the references; none without any.
QString referenceLine(const char16_t* labelled, const std::vector<WorklogReference>& references)
{
    if (references.empty())
        return {};
    QStringList names;
    for (const WorklogReference& r : references)
        names << flattened(r);
    return l10n(labelled, {names.join(QStringLiteral(", "))});
}

void setTextQuietly(QLineEdit* field, const QString& text)
{
    // Equal text is left alone because setText would move the cursor to the end and drop the undo
    // history, which is noticeable when a refresh runs while someone is typing.
    if (field->text() == text)
        return;
    const QSignalBlocker quiet(field);
    field->setText(text);
}

// A clock field takes what can still become a time: "H:MM" and "HH:MM", and the short forms
// typed for them ("930", "9h30", "9.30").
QValidator* clockValidator(QObject* parent)
{
    // Each part is optional, so every prefix of an allowed text matches too, as does an empty
    // field. That matters for editingFinished, which QLineEdit emits only for acceptable input: a
    // half-typed time still lets the field finish. Five digits in a row are refused.
    static const QRegularExpression clock(QStringLiteral(R"(\s*[0-9]{0,4}([:hH.][0-9]{0,2})?\s*)"));
    return new QRegularExpressionValidator(clock, parent);
}

// The minute of the day a clock field holds: what people type for a time, and for a start never
// 24:00, which only ends a day.
std::optional<std::int64_t> clockMinute(const QString& typed, bool start)
{
    const std::optional<std::int64_t> minute = TimeInput::parseTyped(typed);
    // 24 * 60 is 1440, the minute just past the last one of a day. As an end it passes through; as
    // a start it counts as unreadable, so markClock flags it.
    if (start && minute == 24 * 60)
        return std::nullopt;
    return minute;
}

// The proposal's time for what the clock field holds: "H:MM" and "HH:MM" as typed, a short form
// ("930", "9h30", "9:5") as "HH:MM", the time it is read as; a text that is no time as typed.
QString clockText(const QString& typed, bool start)
{
    const std::optional<std::int64_t> minute = clockMinute(typed, start);
    if (!minute)
        return typed;
    // Two characters after the colon mean the text is already in long form: "9:05" stays exactly
    // as typed, without a leading zero being added under the cursor. "9:5" has only one and "930"
    // has no colon, so both go on to be formatted.
    const qsizetype colon = typed.indexOf(u':');
    if (colon >= 0 && typed.sliced(colon + 1).trimmed().size() == 2)
        return typed;
    return TimelineLogic::format(*minute);
}

// Shows the proposal's time, unless the field already holds it in a short form still being typed.
void showClock(QLineEdit& field, const QString& time, bool start)
{
    // With "930" typed, the proposal already holds "09:30". Both mean the same here, so the field
    // keeps "930" while it has the focus; otherwise a refresh would replace the text in the middle
    // of typing. A time that really differs is still written.
    if (field.hasFocus() && clockText(field.text(), start) == time)
        return;
    setTextQuietly(&field, time);
}

// A clock field holding text that is not a time says so in the danger colour and its tooltip, as
// does an end that is not after the start (`beforeStart`); so does an empty one the proposal needs
// (`needed`), in its placeholder.
void markClock(QLineEdit& field, bool needed, bool start, bool beforeStart = false)
{
    // Blank and unreadable exclude each other, and a blank field is never wrong, only missing if
    // it is needed. An unreadable text takes precedence over the order of the times when the hint
    // is chosen below.
    const bool blank = field.text().trimmed().isEmpty();
    const bool unreadable = !blank && !clockMinute(field.text(), start);
    const bool wrong = unreadable || (!blank && beforeStart);
    const bool missing = blank && needed;
    if (wrong || missing) {
        QPalette palette = field.palette();
        // Typed text and placeholder have separate palette roles, so the role is picked by which
        // of the two is visible: the text for a wrong time, the placeholder for a missing one.
        palette.setColor(wrong ? QPalette::Text : QPalette::PlaceholderText, Palette::danger.resolve(field));
        // setPalette sets this attribute, so it tells whether the field carries colours of its
        // own. A field that was never marked is not touched on each refresh.
        field.setPalette(palette);
    } else if (field.testAttribute(Qt::WA_SetPalette)) {
        // Back to the window's colours, which follow the look.
        field.setPalette(QPalette());
    }
    const QString hint = unreadable ? l10n(u"Bitte gültige Zeiten als HH:MM eingeben.")
                         : wrong    ? l10n(u"Das Ende muss nach dem Beginn liegen.")
                         : missing  ? (start ? l10n(u"Beginn eintragen") : l10n(u"Ende eintragen"))
                                    : QString();
    field.setToolTip(hint);
    field.setAccessibleDescription(hint);
}

} // namespace

// --- derived state

int AIEntryView::currentPosition() const
{
    // Clamps without writing m_proposalIndex back: an index of 5 with three proposals gives 2, and
    // -1 gives 0. An empty list also gives 0, which is no valid index then, so code that reads a
    // proposal goes through currentIndex instead.
    const int count = int(m_session.proposals().size());
    if (count == 0)
        return 0;
    return std::min(count - 1, std::max(m_proposalIndex, 0));
}

std::optional<std::size_t> AIEntryView::currentIndex() const
{
    if (m_session.proposals().empty())
        return std::nullopt;
    return std::size_t(currentPosition());
}

bool AIEntryView::inputChanged() const
{
    if (m_session.proposals().empty())
        return false;
    // The proposals belong to the input and day they were generated from. If either differs now
    // they are out of date, and issues turns that into a message that blocks applying.
    return m_session.input() != m_session.sourceInput() || m_store.dateID(m_inputDate) != m_session.selectedDateID();
}

std::vector<QString> AIEntryView::issues() const
{
    // The whole list is checked against the baseline, not just the proposal on the card, so a
    // message can stem from one that is currently not shown.
    std::vector<QString> all = storeAIProposals(m_store).aiProposalIssues(m_session.proposals(), m_session.baseline());
    if (inputChanged())
        all.push_back(l10n(u"Die Eingabe oder der Tag wurde geändert. Erzeuge die Vorschläge erneut."));
    return all;
}

std::vector<WorklogReference> AIEntryView::newReferences() const
{
    // Collects references that the selected proposals use and known() does not contain. Unselected
    // proposals are skipped, so clearing a selection can remove the need to confirm. An id found
    // several times is listed once, as it first appeared.
    std::set<QString> knownIDs;
    for (const WorklogReference& r : known())
        knownIDs.insert(r.id());
    std::vector<WorklogReference> found;
    std::set<QString> seen;
    for (const AIEntryProposal& p : m_session.proposals()) {
        if (!p.selected)
            continue;
        // The space keeps the end of the title and the beginning of the note from running together
        // into one reference.
        for (const WorklogReference& r : ReferenceCodec::references(QString(p.title + u' ' + p.note))) {
            const QString id = r.id();
            if (seen.insert(id).second && !knownIDs.contains(id))
                found.push_back(r);
        }
    }
    // Sorting by normalised code points makes the order independent of which proposal comes first.
    // refreshReview compares the ids as a sequence, so an unsorted list could look changed when
    // only the order differs.
    std::stable_sort(found.begin(), found.end(), [](const WorklogReference& a, const WorklogReference& b) {
        return unicode::codePointLess(unicode::nfc(flattened(a)), unicode::nfc(flattened(b)));
    });
    return found;
}

// Nothing may be applied while the session is busy or dictation is under way, since both can still
// be in the middle of their work. The confirmation counts only if there are new references;
// without any, its value is ignored.
bool AIEntryView::canApply() const
{
    if (m_session.busy())
        return false;
    if (m_dictation && m_dictation->phase() != EntryDictation::Phase::idle)
        return false;
    if (!issues().empty())
        return false;
    return newReferences().empty() || m_confirmReferences;
}

void AIEntryView::apply()
{
    // Checked again here, so a call that arrives while the conditions do not hold writes nothing.
    if (!canApply())
        return;
    bool written = false;
    try {
        // There are three outcomes. An exception becomes the session's error text, and false
        // returns quietly; both keep the proposals and the input, so the user can correct them and
        // try again. Only true clears them and goes on to closeGuard.
        written = storeAIProposals(m_store).applyAIProposals(m_session.proposals(), m_session.baseline());
    } catch (...) {
        m_session.setError(aiErrorText(std::current_exception()));
        return;
    }
    if (!written)
        return;
    // The proposals go first: with an empty list inputChanged returns false, so emptying the input
    // afterwards does not count as a change that makes proposals out of date.
    m_session.setProposals({});
    m_session.setInput(QString());
    closeGuard();
}

// --- the pane

QWidget* AIEntryView::buildReviewPane()
{
    auto* pane = new QWidget(this);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* title = entryTextLabel(QString(), entryHeadlineFont(), pane);
    title->setWordWrap(false);
    translated([title] { title->setText(l10n(u"Vorschläge prüfen")); });
    header->addWidget(title);
    header->addStretch(1);
    m_previous = new PlainButton(QString(), QStringLiteral("chevron.left"), pane);
    m_previous->setObjectName(QStringLiteral("aiEntryPrevious"));
    translated([this] { m_previous->setAccessibleName(l10n(u"Vorheriger Vorschlag")); });
    connect(m_previous, &QAbstractButton::clicked, this, [this] {
        // Steps from the clamped position, not from the stored index. With a stored 5 and three
        // proposals the page shows the third, and one click leads to the second; 5 - 1 would be
        // clamped to the third again and the click would seem to do nothing.
        m_proposalIndex = currentPosition() - 1;
        refresh();
    });
    header->addWidget(m_previous);
    m_page = entryTextLabel(QString(), entryMonospacedFont(), pane);
    m_page->setObjectName(QStringLiteral("aiEntryPage"));
    m_page->setWordWrap(false);
    header->addWidget(m_page);
    m_next = new PlainButton(QString(), QStringLiteral("chevron.right"), pane);
    m_next->setObjectName(QStringLiteral("aiEntryNext"));
    translated([this] { m_next->setAccessibleName(l10n(u"Nächster Vorschlag")); });
    connect(m_next, &QAbstractButton::clicked, this, [this] {
        m_proposalIndex = currentPosition() + 1;
        refresh();
    });
    header->addWidget(m_next);
    column->addLayout(header);

    // A fixed place in the column for a card that comes and goes. Cards are deleted and added
    // inside this slot, so the widgets around it keep their positions.
    m_cardSlot = new QWidget(pane);
    m_cardLayout = new QVBoxLayout(m_cardSlot);
    m_cardLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_cardSlot);

    m_emptyState = new QWidget(pane);
    m_emptyState->setObjectName(QStringLiteral("aiEntryEmptyState"));
    auto* empty = new QVBoxLayout(m_emptyState);
    empty->setContentsMargins(0, 0, 0, 0);
    empty->setSpacing(12);
    empty->addStretch(1);
    // Used as a picture only: it lets mouse events through and takes no focus, so it neither
    // reacts to clicks nor becomes a stop for the Tab key.
    auto* symbol = new PlainButton(QString(), QStringLiteral("checkmark.rectangle"), m_emptyState);
    symbol->setSymbolSide(32);
    symbol->setForeground(Palette::muted);
    symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    symbol->setFocusPolicy(Qt::NoFocus);
    empty->addWidget(symbol, 0, Qt::AlignLeft);
    QFont title3 = entryHeadlineFont();
    title3.setPixelSize(15);
    QLabel* emptyTitle = entryTextLabel(QString(), title3, m_emptyState);
    empty->addWidget(emptyTitle);
    QLabel* emptyHint = entryToneLabel(QString(), entryCaptionFont(), Palette::muted, m_emptyState);
    empty->addWidget(emptyHint);
    translated([emptyTitle, emptyHint] {
        emptyTitle->setText(l10n(u"Deine Vorschläge erscheinen hier."));
        emptyHint->setText(l10n(u"Zeiten, Projekte, Tags und Personen werden erkannt. Du prüfst die Vorschläge und "
                                u"übernimmst die ausgewählten Einträge."));
    });
    empty->addStretch(1);
    column->addWidget(m_emptyState, 1);

    column->addStretch(0);
    m_confirm = new QCheckBox(pane);
    m_confirm->setObjectName(QStringLiteral("aiEntryConfirmReferences"));
    m_confirm->setFont(entryCaptionFont());
    // The refresh makes the hint below follow the new state at once. It also sets this box again,
    // which is why refreshReview blocks the box's signals while doing so.
    connect(m_confirm, &QCheckBox::toggled, this, [this](bool on) {
        m_confirmReferences = on;
        refresh();
    });
    column->addWidget(m_confirm);
    // Says why "Ausgewählte Buchungen übernehmen" waits when only the confirmation holds it back.
    m_confirmHint = entryToneLabel(QString(), entryCaptionFont(), Palette::muted, pane);
    m_confirmHint->setObjectName(QStringLiteral("aiEntryConfirmReferencesHint"));
    column->addWidget(m_confirmHint);
    m_issues = entryToneLabel(QString(), entryCaptionFont(), Palette::danger, pane);
    m_issues->setObjectName(QStringLiteral("aiEntryIssues"));
    m_issues->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_issues);
    m_error = entryToneLabel(QString(), entryCaptionFont(), Palette::danger, pane);
    m_error->setObjectName(QStringLiteral("aiEntryError"));
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_error);
    return pane;
}

// Brings the pane in line with the session, in an order that matters: first the card, then the new
// references and whether their confirmation still holds, and last the box, hint and messages that
// depend on it.
void AIEntryView::refreshReview()
{
    const int count = int(m_session.proposals().size());
    const bool any = count > 0;
    const int position = currentPosition();
    m_previous->setVisible(any);
    m_page->setVisible(any);
    m_next->setVisible(any);
    m_previous->setEnabled(position > 0);
    m_next->setEnabled(position + 1 < count);
    m_page->setText(QString::number(position + 1) + QStringLiteral(" / ") + QString::number(count));

    m_emptyState->setVisible(!any);
    m_cardSlot->setVisible(any);
    // The card is tied to the proposal's id, not to its position. Editing the same proposal keeps
    // the widgets, and with them focus and cursor; paging, or a new list with other ids, replaces
    // them.
    const std::optional<QUuid> shown = any ? std::optional(m_session.proposals()[std::size_t(position)].id) : std::nullopt;
    if (shown != m_cardID) {
        // Deleting the card deletes its child widgets too, so the pointers to its fields are
        // usable only while m_card is set. That is why refreshCard runs behind a check of it.
        delete m_card;
        m_card = nullptr;
        // Set before buildCard, because cardEditor forms the identifiers of the title and note
        // views from this id.
        m_cardID = shown;
        if (shown)
            buildCard();
    }
    if (m_card)
        refreshCard();

    std::vector<QString> keys;
    const std::vector<WorklogReference> fresh = newReferences();
    for (const WorklogReference& r : fresh)
        keys.push_back(r.id());
    // A confirmation covers exactly the references that were listed when it was given. As soon as
    // one is added or drops out, it is withdrawn and has to be given again, so no reference slips
    // in under an earlier tick.
    if (keys != m_newReferenceIDs) {
        m_newReferenceIDs = keys;
        m_confirmReferences = false;
    }
    m_confirm->setVisible(any && !fresh.empty());
    {
        // Without the blocker, setChecked would emit toggled, whose handler calls refresh from
        // within this refresh.
        const QSignalBlocker quiet(m_confirm);
        m_confirm->setChecked(m_confirmReferences);
    }
    m_confirm->setText(l10n(u"Neue Verweise übernehmen") + QStringLiteral(" (") + QString::number(fresh.size()) +
                       u')');
    const std::vector<QString> problems = any ? issues() : std::vector<QString>{};
    const bool dictationIdle = !m_dictation || m_dictation->phase() == EntryDictation::Phase::idle;
    // These conditions repeat those of canApply except for the confirmation itself, so the hint
    // appears only when ticking the box is all that remains. A condition added there belongs here
    // as well.
    m_confirmHint->setVisible(any && !fresh.empty() && !m_confirmReferences && problems.empty() &&
                              !m_session.busy() && dictationIdle);
    m_confirmHint->setText(l10n(u"Zum Übernehmen „%@“ ankreuzen.", {l10n(u"Neue Verweise übernehmen")}));
    QStringList lines(problems.begin(), problems.end());
    m_issues->setVisible(!lines.isEmpty());
    m_issues->setText(lines.join(u'\n'));
    m_error->setVisible(m_session.error().has_value());
    m_error->setText(m_session.error().value_or(QString()));
}

// --- the card

ReferenceEditor AIEntryView::cardEditor(bool title)
{
    // Describes the title or the note for the editor view. buildCardTexts uses it to make the view
    // and refreshCard to update it, so both steps work from the same settings.
    ReferenceEditor e;
    e.text = {[this, title] {
                  // Looks up the current proposal at each call and keeps no pointer to it, since
                  // editCurrent replaces the list. With no proposal left it yields an empty text.
                  const auto i = currentIndex();
                  return i ? (title ? m_session.proposals()[*i].title : m_session.proposals()[*i].note) : QString();
              },
              [this, title](const QString& text) {
                  editCurrent([title, text](AIEntryProposal& q) { (title ? q.title : q.note) = text; });
              }};
    e.source = storeReferenceSource(m_store);
    // As in the account: the entries show here, not in a search behind the sheet.
    e.source.open = [this, title](const WorklogReference& r) {
        // The view is read from the member when a reference is opened. It could not be captured
        // earlier: while the view is being made, m_title or m_note has not been assigned yet.
        openReferenceEntries(r, title ? static_cast<QWidget*>(m_title) : m_note);
    };
    e.placeholder = title ? l10n(u"Tätigkeit") : l10n(u"Notiz");
    e.fontSize = 14;
    e.singleLine = title;
    e.tabMovesFocus = true;
    e.identifier = (title ? QStringLiteral("aiEntryTitle-") : QStringLiteral("aiEntryNote-")) +
                   (m_cardID ? idText(*m_cardID) : QString());
    return e;
}

void AIEntryView::editCurrent(const std::function<void(AIEntryProposal&)>& edit, bool resolve)
{
    // Without a current proposal the edit is dropped, so handlers need no check of their own.
    const std::optional<std::size_t> index = currentIndex();
    if (!index)
        return;
    // The edit is made on a copy of the list, which then goes back to the session as a whole.
    // Times are resolved only after that, because resolveTimes works on what the session holds.
    // Callers ask for it when an edit touches a time or an event; text, selection and project
    // marks do not need it.
    std::vector<AIEntryProposal> proposals = m_session.proposals();
    edit(proposals[*index]);
    m_session.setProposals(std::move(proposals));
    if (resolve)
        m_session.resolveTimes();
}

void AIEntryView::buildCard()
{
    // Needs at least one proposal, as the index is used unchecked; refreshReview calls this only
    // when there is one to show. Most widgets start without values, which refreshCard fills in
    // right afterwards.
    const AIEntryProposal& p = m_session.proposals()[*currentIndex()];
    const QString id = idText(p.id);
    auto* card = new EntryCard(12, Palette::input, m_cardSlot);
    card->setObjectName(QStringLiteral("aiEntryCard-") + id);
    m_card = card;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);
    buildCardHeader(p, id, card, *column);
    buildCardTimes(id, card, *column);
    buildCardAnchors(id, card, *column);
    buildCardTexts(card, *column);
    buildCardReferences(card, *column);
    m_cardLayout->addWidget(card);
    // Comes last because it searches the finished card for its controls.
    orderCardTabs(card);
}

// The selection and the date.
void AIEntryView::buildCardHeader(const AIEntryProposal& p, const QString& id, QWidget* card, QVBoxLayout& column)
{
    auto* top = new QHBoxLayout;
    m_selected = new QCheckBox(l10n(u"Übernehmen"), card);
    m_selected->setObjectName(QStringLiteral("aiEntrySelected-") + id);
    m_selected->setFont(entryCaptionFont());
    // Reacts to toggled, which programmatic changes emit too; refreshCard therefore blocks the
    // signals when it sets the box.
    connect(m_selected, &QCheckBox::toggled, this, [this](bool on) { editCurrent([on](AIEntryProposal& q) { q.selected = on; }); });
    top->addWidget(m_selected);
    top->addStretch(1);
    m_cardDate = new QLineEdit(card);
    m_cardDate->setObjectName(QStringLiteral("aiEntryDate-") + id);
    m_cardDate->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    m_cardDate->setAccessibleName(l10n(u"Datum"));
    m_cardDate->setFixedWidth(110);
    // The date is changed by the proposal's id, which the handler keeps as a copy, and by a
    // session call of its own instead of editCurrent. textEdited fires only for the user's typing,
    // so writing the field in a refresh does not come back here.
    connect(m_cardDate, &QLineEdit::textEdited, this, [this, pid = p.id](const QString& text) {
        m_session.changeDate(pid, text);
    });
    top->addWidget(m_cardDate);
    column.addLayout(top);
}

// The start and end times and the stated duration.
void AIEntryView::buildCardTimes(const QString& id, QWidget* card, QVBoxLayout& column)
{
    auto* times = new QHBoxLayout;
    m_start = buildClockField(*times, card, id, l10n(u"Beginn"), QStringLiteral("aiEntryStart-"), true);
    times->addWidget(entryTextLabel(QStringLiteral("–"), entryCaptionFont(), card));
    m_end = buildClockField(*times, card, id, l10n(u"Ende"), QStringLiteral("aiEntryEnd-"), false);
    // The length the user stated, from which an open side follows. It takes the row's rest and
    // never widens the card: a long phrase wraps, and its end is elided past two lines.
    auto* duration = new LineLimitedLabel(2, Palette::muted, card);
    duration->setFont(entryCaptionFont());
    m_duration = duration;
    m_duration->setObjectName(QStringLiteral("aiEntryDuration-") + id);
    times->addSpacing(8);
    times->addWidget(m_duration, 1, Qt::AlignVCenter);
    column.addLayout(times);
}

// One side's labelled time field, added to the row of times.
QLineEdit* AIEntryView::buildClockField(QHBoxLayout& times, QWidget* card, const QString& id, const QString& label,
                                        const QString& name, bool start)
{
    // The same code serves both sides, and `start` decides which members of the proposal are
    // meant. Every choice in the handler below therefore has to name the typed side and the other
    // side the right way round.
    times.addWidget(entryToneLabel(label, entryCaptionFont(), Palette::muted, card));
    auto* field = new QLineEdit(card);
    field->setObjectName(name + id);
    field->setPlaceholderText(QStringLiteral("HH:mm"));
    field->setAccessibleName(label);
    field->setFixedWidth(70);
    field->setValidator(clockValidator(field));
    connect(field, &QLineEdit::textEdited, this, [this, start](const QString& text) {
        // A typed time wins over the quoted phrase and the event it was tied to.
        editCurrent(
            [start, time = clockText(text, start)](AIEntryProposal& q) {
                // durationBoundary names the side that was worked out from the duration, if there
                // is one. Say the start is 09:00 and the end 10:00 with the boundary "end". Typing
                // "930" as the start stores 09:30, and since the end was computed, followDuration
                // is asked to set it anew. If it returns false, the old 10:00 is cleared together
                // with the boundary.
                const QString side = start ? QStringLiteral("start") : QStringLiteral("end");
                const QString otherSide = start ? QStringLiteral("end") : QStringLiteral("start");
                (start ? q.start : q.end) = time;
                (start ? q.startReference : q.endReference).reset();
                (start ? q.startText : q.endText).reset();
                // Typing into the computed side makes it the user's own time, so it must no longer
                // be treated as following from the duration.
                if (q.durationBoundary == side)
                    q.durationBoundary.reset();
                // The other side follows the quoted duration while it is open or was set by
                // it; one so set never stays beside a side it no longer follows from.
                const bool computed = q.durationBoundary == otherSide;
                // Open means that the other side has neither a time nor an event to get one from.
                // A time the user typed there is neither open nor computed, and so is left as it
                // is.
                const bool open = (start ? q.end : q.start).isEmpty() &&
                                  !(start ? q.endReference : q.startReference);
                // followDuration runs in both cases, but only a computed side is cleared on
                // failure; an open one is empty already.
                if ((open || computed) && !q.followDuration(start) && computed) {
                    (start ? q.end : q.start).clear();
                    q.durationBoundary.reset();
                }
            },
            true);
    });
    // A short form left in the field is shown as the time it reads as.
    connect(field, &QLineEdit::editingFinished, field,
            [field, start] { setTextQuietly(field, clockText(field->text(), start)); });
    times.addWidget(field);
    return field;
}

// The events each side can be tied to.
void AIEntryView::buildCardAnchors(const QString& id, QWidget* card, QVBoxLayout& column)
{
    // Both editors are made for every card, even without an event. refreshTimeReference shows or
    // hides them, so a reference can come or go without a new card.
    for (bool start : {true, false}) {
        auto* editor = new QWidget(card);
        auto* rows = new QVBoxLayout(editor);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(4);
        auto* row = new QHBoxLayout;
        QLabel* label = entryTextLabel(QString(), entryCaptionFont(), editor);
        // This name and "message" below are how refreshTimeReference finds the labels again;
        // renaming one here alone would leave it with a null pointer.
        label->setObjectName(QStringLiteral("label"));
        label->setWordWrap(false);
        row->addWidget(label);
        auto* picker = new QComboBox(editor);
        picker->setObjectName(QStringLiteral("aiEntry") + (start ? QStringLiteral("Start") : QStringLiteral("End")) +
                              QStringLiteral("Anchor-") + id);
        label->setBuddy(picker);
        // activated is emitted only when the user picks an entry, not when the list is refilled.
        // The first entry carries no data, so picking it yields an invalid variant and removes the
        // choice.
        connect(picker, &QComboBox::activated, this, [this, picker, start](int index) {
            const QVariant item = picker->itemData(index);
            const std::optional<QUuid> chosen = item.isValid() ? std::optional(item.toUuid()) : std::nullopt;
            editCurrent(
                [start, chosen](AIEntryProposal& q) {
                    // The reference may have gone in the meantime, as a typed time resets it. In
                    // that case the choice has nothing to attach to and is ignored.
                    auto& reference = start ? q.startReference : q.endReference;
                    if (reference)
                        reference->chosenID = chosen;
                },
                true);
        });
        row->addWidget(picker, 1);
        rows->addLayout(row);
        QLabel* message = entryToneLabel(QString(), entryCaptionFont(), Palette::muted, editor);
        message->setObjectName(QStringLiteral("message"));
        rows->addWidget(message);
        column.addWidget(editor);
        (start ? m_startReference : m_endReference) = editor;
    }
}

// The title and the note.
void AIEntryView::buildCardTexts(QWidget* card, QVBoxLayout& column)
{
    // The title is a single line of fixed height, while the note may grow from 80 to 150 pixels,
    // which limits how much a long note can stretch the card.
    m_title = cardEditor(true).makeView(card);
    m_title->setFixedHeight(30);
    column.addWidget(m_title);
    m_note = cardEditor(false).makeView(card);
    m_note->setMinimumHeight(80);
    m_note->setMaximumHeight(150);
    column.addWidget(m_note);
}

// The references found in the texts and their review.
void AIEntryView::buildCardReferences(QWidget* card, QVBoxLayout& column)
{
    m_summary = entryTextLabel(QString(), entryCaptionFont(), card);
    m_summary->setObjectName(QStringLiteral("aiEntryReferenceSummary"));
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column.addWidget(m_summary);
    m_reviewButton = new PlainButton(l10n(u"Verweise prüfen"), QString(), card);
    m_reviewButton->setObjectName(QStringLiteral("aiEntryReferenceReview"));
    m_reviewButton->setTextFont(entryCaptionFont());
    m_reviewButton->setForeground(Palette::muted);
    m_reviewButton->setPadding(plainButtonRingRoom);
    connect(m_reviewButton, &QAbstractButton::clicked, this, &AIEntryView::openReferenceReview);
    column.addWidget(m_reviewButton, 0, Qt::AlignLeft);
}

void AIEntryView::orderCardTabs(QWidget* card)
{
    // Made after the footer, the card would come after it in the Tab order: it goes between the
    // pager and the confirmation, and the footer follows the review pane.
    QWidget* previous = m_next;
    // findChildren returns the controls in the order in which they were created, so the sequence
    // of the build steps in buildCard is also the Tab order. A control with a focus proxy is
    // passed over, because the proxy receives the focus in its place.
    for (QWidget* control : card->findChildren<QWidget*>()) {
        if ((control->focusPolicy() & Qt::TabFocus) && !control->focusProxy()) {
            setTabOrder(previous, control);
            previous = control;
        }
    }
    // Ties the end of the chain back to the widgets after the card. The confirmation and the
    // footer buttons have to exist by the time the first card is built.
    setTabOrder(previous, m_confirm);
    setTabOrder(m_confirm, m_requestsButton);
    setTabOrder(m_requestsButton, m_apply);
}

void AIEntryView::refreshCard()
{
    const std::optional<std::size_t> index = currentIndex();
    if (!index)
        return;
    const AIEntryProposal& p = m_session.proposals()[*index];
    {
        // toggled would otherwise run the handler that edits the proposal this refresh is just
        // reading.
        const QSignalBlocker quiet(m_selected);
        m_selected->setChecked(p.selected);
    }
    setTextQuietly(m_cardDate, p.date);
    showClock(*m_start, p.start, true);
    showClock(*m_end, p.end, false);
    // An empty time counts as missing only if the proposal is selected and the side is not tied to
    // an event, which could still supply it.
    markClock(*m_start, p.selected && !p.startReference, true);
    // An end at or before its start ("von 9 bis 5" read as 09:00 to 05:00) is no block.
    const std::optional<std::int64_t> startMinute = TimeInput::parse(p.start);
    // In minutes, 09:00 is 540 and 05:00 is 300, so the end is marked. Equal times are marked too.
    // If either side cannot be parsed the order is not judged, and only the unreadable field
    // itself gets a mark.
    const std::optional<std::int64_t> endMinute = TimeInput::parse(p.end);
    markClock(*m_end, p.selected && !p.endReference, false, startMinute && endMinute && *endMinute <= *startMinute);
    m_duration->setVisible(p.durationText.has_value());
    m_duration->setText(l10n(u"Dauer: %@", {p.durationText.value_or(QString())}));
    refreshTimeReference(true);
    refreshTimeReference(false);

    cardEditor(true).updateView(*m_title);
    cardEditor(false).updateView(*m_note);

    // The summary: projects (marked here or configured), other tags, persons.
    std::set<QString> projects = p.usedProjectReferenceIDs();
    const std::set<QString>& configured = storeStatistics(m_store).statisticsConfiguration().projectTagIDs;
    projects.insert(configured.begin(), configured.end());
    std::vector<WorklogReference> project, tags, persons;
    for (const WorklogReference& r : ReferenceCodec::references(QString(p.title + u'\n' + p.note))) {
        if (r.kind == ReferenceKind::person)
            persons.push_back(r);
        else if (projects.contains(r.id()))
            project.push_back(r);
        else
            tags.push_back(r);
    }
    // referenceLine returns an empty text for an empty group. Leaving those out avoids blank lines
    // and lets the summary disappear when there are no references at all.
    QStringList lines;
    for (const QString& line : {referenceLine(u"Projekt: %@", project), referenceLine(u"Tags: %@", tags),
                                referenceLine(u"Personen: %@", persons)}) {
        if (!line.isEmpty())
            lines << line;
    }
    m_summary->setVisible(!lines.isEmpty());
    m_summary->setText(lines.join(u'\n'));
}

void AIEntryView::refreshTimeReference(bool start)
{
    QWidget* editor = start ? m_startReference : m_endReference;
    // Relies on a current proposal being there; refreshCard has checked that before calling.
    const AIEntryProposal& p = m_session.proposals()[*currentIndex()];
    const std::optional<AIEntryTimeReference>& reference = start ? p.startReference : p.endReference;
    editor->setVisible(reference.has_value());
    if (!reference)
        return;
    // The edge belongs to the event, not to the side being edited: a start may be tied to the end
    // of a meeting, and the label then reads "Beginn · Ende von".
    const bool atEnd = reference->edge == AIEntryTimeReference::Edge::end;
    editor->findChild<QLabel*>(QStringLiteral("label"))
        ->setText((start ? l10n(u"Beginn") : l10n(u"Ende")) + QStringLiteral(" · ") +
                  (atEnd ? l10n(u"Ende von") : l10n(u"Beginn von")));
    auto* picker = editor->findChild<QComboBox*>();
    picker->setAccessibleName(reference->event);
    const std::vector<AIEntryTimeAnchor> anchors = m_session.anchors(p);
    {
        // The list is refilled on each refresh because the possible events can change with the
        // proposal. The blocker keeps clearing and filling from being reported as changes of the
        // selection.
        const QSignalBlocker quiet(picker);
        picker->clear();
        picker->addItem(l10n(u"Termin wählen"));
        for (const AIEntryTimeAnchor& anchor : anchors)
            picker->addItem((atEnd ? anchor.end : anchor.start) + QStringLiteral(" · ") + anchor.title, anchor.id);
        // findData returns -1 if the chosen event is no longer on offer. The picker then falls
        // back to the prompt in row 0, and the message below asks for a decision.
        const int chosen = reference->chosenID ? picker->findData(*reference->chosenID) : -1;
        picker->setCurrentIndex(chosen < 0 ? 0 : chosen);
    }
    auto* message = editor->findChild<QLabel*>(QStringLiteral("message"));
    // An empty chosenID equals no id, so a reference without a choice and one whose event has
    // vanished both end in the first branch below.
    const auto anchor = std::find_if(anchors.begin(), anchors.end(), [&reference](const AIEntryTimeAnchor& a) {
        return reference->chosenID == a.id;
    });
    // Reset up front, as only the approximation branch sets a name; otherwise it would linger
    // after the user picks a matching event.
    message->setAccessibleName(QString());
    if (anchor == anchors.end()) {
        message->setText(l10n(u"Kein eindeutiger Treffer für") + QStringLiteral(" “") + reference->event +
                         QStringLiteral("”. ") + l10n(u"Klär den Zeitbezug oder trage die Uhrzeit selbst ein."));
        setLabelColor(*message, Palette::danger);
        message->setObjectName(QStringLiteral("message"));
        message->show();
    } else if (!AIEntryTimeResolver::contains(anchor->title, reference->event)) {
        message->setText(l10n(u"Annäherung:") + QStringLiteral(" “") + reference->event + QStringLiteral("” → ") +
                         anchor->title);
        setLabelColor(*message, Palette::muted);
        message->setAccessibleName(QStringLiteral("aiTimeApproximation"));
        message->show();
    } else {
        message->hide();
    }
}

// --- the reference review

void AIEntryView::openReferenceReview()
{
    // The content is built afresh for each opening, so it reflects the proposals as they are when
    // the button is clicked.
    popover(QStringLiteral("aiReferenceReviewPopover"), referenceReviewContent(), QSize(420, 320), m_reviewButton);
}

QWidget* AIEntryView::referenceReviewContent()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    column->addWidget(entryTextLabel(l10n(u"Verweise prüfen"), entryHeadlineFont(), content));
    // The two parts differ in scope: this list covers the new references of all selected
    // proposals, while the rows below show every reference of the proposal on the card, known ones
    // included.
    const std::vector<WorklogReference> fresh = newReferences();
    if (!fresh.empty()) {
        QStringList names;
        for (const WorklogReference& r : fresh)
            names << flattened(r);
        column->addWidget(entryTextLabel(l10n(u"Neue Verweise:") + u' ' + names.join(QStringLiteral(", ")),
                                         entryCaptionFont(), content));
    }
    const std::optional<std::size_t> index = currentIndex();
    if (index) {
        const AIEntryProposal& p = m_session.proposals()[*index];
        const std::set<QString>& configured = storeStatistics(m_store).statisticsConfiguration().projectTagIDs;
        for (const WorklogReference& r : ReferenceCodec::references(QString(p.title + u'\n' + p.note))) {
            auto* row = new QHBoxLayout;
            row->addWidget(entryTextLabel(flattened(r), entryCaptionFont(), content), 1);
            if (r.kind == ReferenceKind::person) {
                row->addWidget(entryToneLabel(l10n(u"Personen"), entryCaptionFont(), Palette::muted, content));
            } else {
                const QString key = r.id();
                auto* toggle = new QCheckBox(l10n(u"Projekt"), content);
                toggle->setObjectName(QStringLiteral("aiEntryProject-") + idText(p.id) + u'-' + key);
                toggle->setFont(entryCaptionFont());
                // A tag configured as a project in the statistics settings is shown ticked and
                // locked, since this box changes only the marks of the proposal.
                toggle->setChecked(p.projectReferenceIDs.contains(key) || configured.contains(key));
                toggle->setEnabled(!configured.contains(key));
                // Connected after the initial state is set, so opening the popover edits nothing.
                // The key is captured by value because the handler outlives this loop.
                connect(toggle, &QCheckBox::toggled, this, [this, key](bool on) {
                    editCurrent([on, key](AIEntryProposal& q) {
                        if (on)
                            q.projectReferenceIDs.insert(key);
                        else
                            q.projectReferenceIDs.erase(key);
                    });
                });
                row->addWidget(toggle);
            }
            column->addLayout(row);
        }
    }
    column->addStretch(1);
    return content;
}

} // namespace kavel
