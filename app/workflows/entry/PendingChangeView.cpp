/*
 * Edits or confirms the store's pending change, either as a full form for a new entry or as a
 * short summary for a changed one. The typed texts live in this object; candidate() turns them
 * into a TimeBlock, and valid(), refresh() and pushCandidate() all work from that. An edit goes
 * through fieldsEdited(), which during a week review also writes the candidate to the store, and
 * otherwise only refreshes the view. save() pushes the candidate and then confirms it. The content
 * and the action row are separate widgets, so that the host can place each.
 */
#include "workflows/entry/PendingChangeView.h"

#include "domain/features/TimeInput.h"
#include "domain/models/RecentActivity.h"
#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Unicode.h"
#include "foundation/core/UuidText.h"
#include "foundation/l10n/AppLocalization.h"
#include "reference-editor/ReferenceEditor.h"
#include "reference-editor/ReferenceTextView.h"
#include "reference-editor/StoreReferenceSource.h"
#include "store/WorklogStoreCreation.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreLogQueries.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreTemplates.h"
#include "store/WorklogStoreWeekReview.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/ButtonText.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/RetiredWidget.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TimeFields.h"
#include "ui/controls/TokenLabel.h"
#include "ui/controls/UntilNextEntryButton.h"
#include "ui/palette/Palette.h"
#include "workflows/entry/OverlapReview.h"
#include "workflows/entry/RoundedBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

namespace {

constexpr std::int64_t quickDurations[] = {15, 30, 45, 60};

// A row of buttons that scrolls sideways without indicators, as tall as its buttons.
QScrollArea* sidewaysRow(QWidget* parent, QHBoxLayout*& row)
{
    // Hands the row's layout back through `row` so that callers can add buttons.
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Measured on a throwaway button, so the row follows the button's own size hint instead of a
    // fixed number.
    scroll->setFixedHeight(KavelButton(QStringLiteral("X")).sizeHint().height() + 2);
    // Tab goes from the field before it to its first button: the row itself is no stop, which
    // would show nothing while it had the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* strip = new QWidget;
    row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // This stretch stays the last item and keeps the buttons to the left. Callers insert in front
    // of it by index, and rebuildRecentActivities() relies on it when it clears the row.
    row->addStretch(1);
    scroll->setWidget(strip);
    // The panel shows through (setWidget made the strip paint its own background).
    strip->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

// The widest a recently used title's button grows.
constexpr int recentButtonWidth = 190;
// Below this much room for its text a title's button shows too little of it to be read.
constexpr int recentTextFloor = 40;
// A recent title's button keeps the title as it is drawn under this property.
constexpr const char* drawnTitleProperty = "drawnTitle";

// The buttons of a sideways row that its room holds, in their order, each whole or elided to the
// room left; the others stay hidden until the row grows, rather than one standing cut at its
// edge. A button's title is its accessible name.
class ButtonsThatFit final : public QObject {
public:
    // Belongs to the viewport and goes away with it, so the caller need not keep a pointer. It
    // listens for two things: a new width of the viewport, and a layout request from the strip,
    // such as after buttons were replaced.
    ButtonsThatFit(QScrollArea& scroll, QHBoxLayout& row)
        : QObject(scroll.viewport()), m_room(scroll.viewport()), m_strip(row.parentWidget()), m_row(row)
    {
        m_room->installEventFilter(this);
        m_strip->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the watched objects themselves are compared: neither is asked anything while it goes.
        if ((watched == m_room && event->type() == QEvent::Resize) ||
            (watched == m_strip && event->type() == QEvent::LayoutRequest))
            fit();
        // Returns false so the widgets still handle their own events.
        return false;
    }

private:
    void fit()
    {
        // The strip owns the layout behind m_row, so m_row may be used only while the strip
        // exists.
        if (!m_room || !m_strip)
            return;
        // With 400 of room, a spacing of 6 and two buttons that take 190 each, 386 are used after
        // the second, and a third would get 400 - 386 - 6 = 8. It is hidden if its text room is
        // then below 40.
        const int room = m_room->width();
        int used = 0;
        bool full = false;
        for (int i = 0; i < m_row.count(); ++i) {
            auto* button = qobject_cast<KavelButton*>(m_row.itemAt(i)->widget());
            // The closing stretch has no widget and is passed over.
            if (!button)
                continue;
            const int gap = used > 0 ? m_row.spacing() : 0;
            const int left = std::min(recentButtonWidth, room - used - gap);
            // Cut once, in the button's own font, to the room its label has: what is shown follows
            // from the title and the room alone, so the layout that a new text asks for finds
            // nothing more to change.
            const double textRoom = button->labelRoom(left);
            // Once one button does not fit, all after it are hidden too, even a shorter one, so
            // the visible buttons are always the first ones of the list.
            full = full || textRoom < recentTextFloor;
            if (!full) {
                const QFontMetricsF metrics(button->labelFont());
                const QString title = button->property(drawnTitleProperty).toString();
                const auto cut = [&](double width) {
                    return buttonText(unicode::isolated(metrics.elidedText(title, Qt::ElideRight, width)));
                };
                QString shown = cut(textRoom);
                // The isolating marks take no room in any font we know; should one, cut by as much.
                if (const double over = metrics.horizontalAdvance(shownButtonText(shown)) - textRoom; over > 0)
                    shown = cut(textRoom - over);
                if (shown != button->text())
                    button->setText(shown);
            }
            button->setVisible(!full);
            if (!full)
                used += gap + button->sizeHint().width();
        }
    }

    QPointer<QWidget> m_room;
    QPointer<QWidget> m_strip;
    QHBoxLayout& m_row;
};

// Text put into a field from code: whoever holds the focus lets go first, so that the field
// takes the new text instead of keeping what it shows.
void resignFocus()
{
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
}

} // namespace

// Copies the texts and times of the change into editable fields; m_change itself is not written
// again here and stays the state the editor opened with. Which of the two forms is built depends
// on isNew(), so widgets of the other form do not exist, and later code has to ask isNew() before
// it touches them.
PendingChangeView::PendingChangeView(WorklogStore& store, PendingChange change, bool quickCapture, QWidget* host)
    : QObject(host), m_store(store), m_change(std::move(change)), m_quickCapture(quickCapture)
{
    const TimeBlock& seed = m_change.candidate;
    m_title = seed.title;
    m_note = seed.note;
    m_start = TimelineLogic::format(seed.startMinute);
    m_end = TimelineLogic::format(seed.endMinute);
    m_pause = seed.kind == BlockKind::pause;

    m_content = new QWidget(host);
    m_content->setObjectName(m_change.isNew() ? QStringLiteral("newEntryEditor") : QStringLiteral("moveConfirmation"));
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* stack = new QVBoxLayout(m_content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    if (m_change.isNew())
        buildNewEntry(stack);
    else
        buildChange(stack);
    m_placementHint = tokenLabel(m_content, 11, QFont::Normal, Palette::muted, QStringLiteral("placementHint"));
    wrapWords(*m_placementHint);
    setLabelSymbol(*m_placementHint, QStringLiteral("arrow.left.and.right"));
    stack->addWidget(m_placementHint);
    // The flag also decides the text of the confirm button, hence the refresh after a click on the
    // box.
    m_review = new OverlapReview(m_store, [this](bool on) {
        m_adjustPrevious = on;
        refresh();
    }, m_content);
    stack->addWidget(m_review);
    buildActions();

    // Comes after every widget is built, because it ends in refresh(), which uses the review and
    // the confirm button.
    applyTexts();
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, [this] { applyTexts(); });
    // Recent activities come from the logged days, so their buttons are rebuilt only for that
    // property; validity and conflicts can depend on others as well, so the rest is refreshed each
    // time.
    observeStore(m_store, this, [this](WorklogStoreProperty property) {
        if (property == WorklogStoreProperty::days)
            rebuildRecentActivities();
        refresh();
    });
}

void PendingChangeView::buildNewEntry(QVBoxLayout* stack)
{
    if (m_quickCapture)
        stack->addWidget(buildTemplateChips());

    auto* titleBox = new RoundedBox(Palette::paper, 10, Palette::calendarBorder, 1.5, m_content);
    titleBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* titleLines = new QVBoxLayout(titleBox);
    titleLines->setContentsMargins(12, 10, 12, 10);
    titleLines->setSpacing(6);
    m_titleCaption = tokenLabel(titleBox, 11, QFont::Normal, Palette::muted);
    titleLines->addWidget(m_titleCaption);
    m_titleView = titleEditor().makeView(titleBox);
    // A screen reader names the field by its caption.
    m_titleCaption->setBuddy(m_titleView);
    m_titleView->setFixedHeight(34);
    titleLines->addWidget(m_titleView);
    stack->addWidget(titleBox);

    m_titleRequired = tokenLabel(m_content, 11, QFont::Normal, Palette::danger, QStringLiteral("newEntryTitleRequired"));
    stack->addWidget(m_titleRequired);

    m_recent = new QWidget(m_content);
    m_recent->setObjectName(QStringLiteral("recentActivities"));
    auto* recentLines = new QVBoxLayout(m_recent);
    recentLines->setContentsMargins(0, 0, 0, 0);
    recentLines->setSpacing(6);
    m_recentCaption = tokenLabel(m_recent, 11, QFont::Normal, Palette::muted);
    recentLines->addWidget(m_recentCaption);
    QScrollArea* recentScroll = sidewaysRow(m_recent, m_recentRow);
    new ButtonsThatFit(*recentScroll, *m_recentRow);
    recentLines->addWidget(recentScroll);
    stack->addWidget(m_recent);
    rebuildRecentActivities();

    m_timeFields = new TimeFields(startBinding(), endBinding(), 10, m_content);
    connect(m_timeFields, &TimeFields::edited, this, [this] { fieldsEdited(); });
    stack->addWidget(m_timeFields);

    // Uses the blocks of the change's own day, which need not be the day selected in the window.
    m_untilNext = new UntilNextEntryButton([this] { return storeDayQueries(m_store).blocks(m_change.day); },
                                           m_change.candidate.id, [this] { return m_start; }, endBinding(), 10,
                                           QStringLiteral("newEntryUntilNext"), m_content);
    // The button has already written m_end through its binding. The fields then take it over, and
    // fieldsEdited() comes last to pass on the finished state.
    connect(m_untilNext, &UntilNextEntryButton::applied, this, [this] {
        m_timeFields->sync();
        fieldsEdited();
    });
    stack->addWidget(m_untilNext);

    if (m_quickCapture) {
        m_rangeBarSlot = new QVBoxLayout;
        m_rangeBarSlot->setContentsMargins(0, 0, 0, 0);
        stack->addLayout(m_rangeBarSlot);
    }

    auto* durations = new QHBoxLayout;
    durations->setSpacing(7);
    // Each button is kept together with its minutes, so applyTexts() can write its label again in
    // another language.
    for (const std::int64_t minutes : quickDurations) {
        auto* button = new KavelButton(QString(), false, m_content);
        button->setObjectName(QStringLiteral("newEntryDuration%1").arg(minutes));
        connect(button, &QAbstractButton::clicked, this, [this, minutes] { applyQuickDuration(minutes); });
        durations->addWidget(button);
        m_durationButtons.emplace_back(button, minutes);
    }
    durations->addStretch(1);
    m_pauseBox = new QCheckBox(m_content);
    m_pauseBox->setObjectName(QStringLiteral("newEntryPause"));
    // Set before the signal is connected: otherwise an entry that opens as a pause would run
    // fieldsEdited() here, before the review and the confirm button exist.
    m_pauseBox->setChecked(m_pause);
    connect(m_pauseBox, &QCheckBox::toggled, this, [this](bool on) {
        m_pause = on;
        fieldsEdited();
    });
    durations->addWidget(m_pauseBox);
    stack->addLayout(durations);

    m_noteCaption = tokenLabel(m_content, 11, QFont::Normal, Palette::muted);
    stack->addWidget(m_noteCaption);
    auto* noteBox = new RoundedBox(Palette::paper, 9, std::nullopt, 1, m_content);
    noteBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    noteBox->setFixedHeight(85);
    auto* noteLines = new QVBoxLayout(noteBox);
    noteLines->setContentsMargins(8, 8, 8, 8);
    // The setter ignores an unchanged text, so an editor that writes back what it was just given
    // causes neither a refresh nor a store change.
    ReferenceEditor note;
    note.text = {[this] { return m_note; }, [this](const QString& text) {
                     if (text == m_note)
                         return;
                     m_note = text;
                     fieldsEdited();
                 }};
    note.source = storeReferenceSource(m_store);
    note.fontSize = 13;
    note.submitOnReturn = true;
    // Tab goes on to the buttons, as in every form; a note never gains a tab from it.
    note.tabMovesFocus = true;
    note.identifier = QStringLiteral("newEntryNote");
    note.onSubmit = [this] { save(); };
    m_noteView = note.makeView(noteBox);
    m_noteCaption->setBuddy(m_noteView);
    noteLines->addWidget(m_noteView);
    stack->addWidget(noteBox);
}

QWidget* PendingChangeView::buildTemplateChips()
{
    QHBoxLayout* row = nullptr;
    QScrollArea* chips = sidewaysRow(m_content, row);
    chips->setObjectName(QStringLiteral("quickCaptureTemplates"));
    int index = 0;
    for (const QuickTemplate& chip : storeTemplates(m_store).quickTemplates()) {
        auto* button = new KavelButton(buttonText(chip.title), false, chips->widget());
        // Two templates of the same title share the name, as they share the label.
        button->setObjectName(QStringLiteral("quickCaptureTemplate-") + chip.title);
        // The template is captured by value, as the loop's reference is gone by the time of a
        // click.
        connect(button, &QAbstractButton::clicked, this, [this, chip] {
            setTitleFromButton(chip.title);
            if (const auto s = TimeInput::parse(m_start)) {
                // The end stops at the end of the day: a start of 1420 with a duration of 60 gives
                // 1480 and becomes 1440. If the start does not parse, the template sets the title
                // alone.
                endBinding().set(TimelineLogic::format(std::min<std::int64_t>(*s + chip.duration, 1440)));
                m_timeFields->sync();
            }
            // Called once after the title and the end are both set, so the store never receives a
            // title from the template with the old end.
            fieldsEdited();
        });
        row->insertWidget(index++, button);
    }
    return chips;
}

void PendingChangeView::rebuildRecentActivities()
{
    // A confirmation builds no such row, yet the observer calls this method for it as well.
    if (!m_recentRow)
        return;
    // Stops at one item, the stretch at the end, which has to survive for the new buttons to be
    // inserted before it.
    while (m_recentRow->count() > 1) {
        QLayoutItem* item = m_recentRow->takeAt(0);
        // Not deleted on the spot: a click on one of these buttons can change the store, and a
        // rebuild that follows could run while that button is still handling its click.
        retire(item->widget());
        delete item;
    }
    // completionNow() returns a callable that may be empty, so it is tested before the call;
    // without one, a default Date is passed on.
    const Date now = storeCreation(m_store).completionNow() ? storeCreation(m_store).completionNow()() : Date{};
    const std::vector<RecentActivity> recent = storeLogQueries(m_store).recentActivities(now, 5);
    int index = 0;
    for (const RecentActivity& activity : recent) {
        const QString plain = ReferenceCodec::plainText(activity.title);
        auto* button = new KavelButton(QString(), false, m_recentRow->parentWidget());
        button->setObjectName(QStringLiteral("recentActivity-") + uuidText(activity.id));
        button->setMaximumWidth(recentButtonWidth);
        // The button still has no text, so its size hint is all frame and padding: a hint of 30
        // leaves 190 - 30 = 160 for the title. This is only a first cut, which ButtonsThatFit
        // replaces once it knows the real width.
        const int room =
            recentButtonWidth - (button->sizeHint().width() - button->fontMetrics().horizontalAdvance(QString()));
        // The title as drawn, each reference isolated, for the row to elide again when it narrows.
        const QString drawn = ReferenceCodec::drawnText(activity.title);
        button->setProperty(drawnTitleProperty, drawn);
        button->setText(buttonText(unicode::isolated(
            button->fontMetrics().elidedText(drawn, Qt::ElideRight, std::max(recentTextFloor, room)))));
        button->setToolTip(plain);
        button->setAccessibleName(plain);
        // Captures the title as stored, not the drawn or plain form, so the references in it carry
        // over to the new entry.
        connect(button, &QAbstractButton::clicked, this, [this, title = activity.title] {
            setTitleFromButton(title);
            fieldsEdited();
        });
        m_recentRow->insertWidget(index++, button);
    }
    // With nothing to offer, the caption goes too, not just the buttons.
    m_recent->setVisible(!recent.empty());
}

// Creates empty labels only: refresh() fills the heading and the new times, and applyTexts() fills
// the previous ones.
void PendingChangeView::buildChange(QVBoxLayout* stack)
{
    // The title as stored: a confirmation shows the markup as it is.
    m_heading = tokenLabel(m_content, 23, QFont::DemiBold, Palette::ink, QStringLiteral("moveConfirmationTitle"));
    wrapWords(*m_heading);
    stack->addWidget(m_heading);
    m_newTimes = tokenLabel(m_content, 18, QFont::Normal, Palette::ink, QStringLiteral("moveConfirmationTimes"));
    stack->addWidget(m_newTimes);
    m_previousTimes = tokenLabel(m_content, 13, QFont::Normal, Palette::muted,
                                 QStringLiteral("moveConfirmationPrevious"));
    stack->addWidget(m_previousTimes);
}

void PendingChangeView::buildActions()
{
    // A child of the host, not of the content, because the host puts it in a different place of
    // its panel.
    m_actions = new QWidget(m_content->parentWidget());
    m_actions->setObjectName(QStringLiteral("entryActions"));
    auto* row = new QHBoxLayout(m_actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_keyHint = tokenLabel(m_actions, 10, QFont::Normal, Palette::muted, QStringLiteral("entryKeyHint"));
    row->addWidget(m_keyHint);
    row->addStretch(1);
    m_cancelButton = new KavelButton(QString(), false, m_actions);
    m_cancelButton->setObjectName(QStringLiteral("cancelChange"));
    connect(m_cancelButton, &QAbstractButton::clicked, this, [this] { cancel(); });
    row->addWidget(m_cancelButton);
    m_confirmButton = new KavelButton(QString(), true, m_actions);
    m_confirmButton->setObjectName(QStringLiteral("confirmChange"));
    connect(m_confirmButton, &QAbstractButton::clicked, this, [this] { save(); });
    row->addWidget(m_confirmButton);
}

// The setter stores the text and signals the change, but it neither validates nor refreshes.
// Whoever writes through the binding has to see that fieldsEdited() runs afterwards, as the quick
// durations and templates do.
PendingChangeView::TextBinding PendingChangeView::startBinding()
{
    return {[this] { return m_start; }, [this](const QString& text) {
                if (text == m_start)
                    return;
                m_start = text;
                Q_EMIT timesChanged();
            }};
}

PendingChangeView::TextBinding PendingChangeView::endBinding()
{
    return {[this] { return m_end; }, [this](const QString& text) {
                if (text == m_end)
                    return;
                m_end = text;
                Q_EMIT timesChanged();
            }};
}

// Combines the typed fields with everything else from the opening change, including the id. A time
// that does not parse becomes -1, which valid() rejects. The kind follows the pause box only for a
// new entry; a changed block keeps the kind it came with.
TimeBlock PendingChangeView::candidate() const
{
    TimeBlock block = m_change.candidate;
    block.title = m_title;
    block.note = m_note;
    block.startMinute = TimeInput::parse(m_start).value_or(-1);
    block.endMinute = TimeInput::parse(m_end).value_or(-1);
    if (m_change.isNew())
        block.kind = m_pause ? BlockKind::pause : BlockKind::logged;
    return block;
}

// A block that was already shorter than ten minutes may still be moved: an original from 540 to
// 545 gives a minimum of 5, one from 540 to 600 gives 10.
std::int64_t PendingChangeView::minimumLength() const
{
    if (m_change.original)
        return std::min<std::int64_t>(m_change.original->endMinute - m_change.original->startMinute, 10);
    return 10;
}

bool PendingChangeView::valid() const
{
    if (m_title.trimmed().isEmpty())
        return false;
    const TimeBlock block = candidate();
    // An end of 1440, the end of the day, is allowed: 1430 to 1440 passes with its 10 minutes. An
    // end that does not parse needs no test of its own, as -1 minus any start from 0 up is
    // negative and so too short.
    if (block.startMinute < 0 || block.endMinute > 1440 || block.endMinute - block.startMinute < minimumLength())
        return false;
    if (!m_change.splitOriginal)
        return true;
    // Asked last, since the checks above have by now made sure that the block has real times.
    return storePendingChanges(m_store).splitIsValid(block, *m_change.splitOriginal, m_change.day);
}

// Announces the adjustment only when the flag is on and there is something to adjust, so clearing
// the box brings back the plain label.
QString PendingChangeView::confirmLabel() const
{
    if (m_adjustPrevious && !storePendingChanges(m_store).conflicts(candidate()).empty())
        return l10n(u"Zeiten anpassen");
    return m_change.isNew() ? l10n(u"Eintragen") : l10n(u"So übernehmen");
}

// Compares the id alone, because pushCandidate() changes the title, times and note of the same
// pending change while it stays open.
bool PendingChangeView::stillOpen() const
{
    const auto& pending = storePendingChanges(m_store).pendingChange();
    return pending && pending->candidate.id == m_change.candidate.id;
}

// Needs a pending change in the store, so callers check stillOpen() first. Returns true only if
// the store was written, which tells fieldsEdited() that a refresh has already happened.
bool PendingChangeView::pushCandidate()
{
    // Starts from the store's copy, not from m_change, so that whatever else the pending change
    // holds there is kept.
    PendingChange pending = *storePendingChanges(m_store).pendingChange();
    const TimeBlock block = candidate();
    if (pending.candidate == block)
        return false;
    pending.candidate = block;
    storePendingChanges(m_store).setPendingChange(std::move(pending)); // refreshes through the store's signal
    return true;
}

// The first attempt without a title marks it as touched and refreshes, which turns the hint into a
// warning; std::exchange makes later attempts skip that. An invalid entry, or one that has been
// replaced in the store, is not saved.
void PendingChangeView::save()
{
    if (m_change.isNew() && m_title.trimmed().isEmpty() && !std::exchange(m_titleTouched, true))
        refresh();
    if (!valid() || !stillOpen())
        return;
    // Must precede the confirmation, which is given no block and so depends on the pending change
    // held by the store.
    pushCandidate();
    // A split deals with the block it divides, so it never asks for other entries to be adjusted,
    // whatever the flag says.
    const bool adjustAll = m_adjustPrevious && !m_change.splitOriginal;
    storePendingChanges(m_store).confirmPendingChange(false, adjustAll);
}

// When the store has no pending change at all, the call is still passed on.
void PendingChangeView::cancel()
{
    // Another change opened since: it is not this editor's to drop.
    if (storePendingChanges(m_store).pendingChange() && !stillOpen())
        return;
    storePendingChanges(m_store).cancelPendingChange();
}

// Compares with the values the editor opened with and ignores spaces at both ends. Changed times
// or the pause box do not count, and a confirmation never does, so closing those asks nothing.
bool PendingChangeView::holdsTypedText() const
{
    return m_change.isNew() && (m_title.trimmed() != m_change.candidate.title.trimmed() ||
                                m_note.trimmed() != m_change.candidate.note.trimmed());
}

void PendingChangeView::dismiss()
{
    // No answer, whether because there was nothing to ask about or because the question returned
    // none, is treated below as discard.
    const std::optional<KeepChangesAnswer> answer =
        holdsTypedText() && stillOpen() ? storeEditors(m_store).askKeepEntryChanges() : std::nullopt;
    switch (answer.value_or(KeepChangesAnswer::discard)) {
    case KeepChangesAnswer::keepEditing:
        return;
    case KeepChangesAnswer::discard:
        cancel();
        return;
    case KeepChangesAnswer::save:
        // A title still missing keeps the sheet open with its mark.
        save();
        return;
    }
}

void PendingChangeView::commit()
{
    if (m_change.isNew() && stillOpen())
        pushCandidate();
}

// Outside a week review the edits stay in this object until they are saved. During one they go to
// the store at once, and the early return avoids a second refresh after the one from the store's
// signal. An unchanged or unparsed state falls through to a plain refresh.
void PendingChangeView::fieldsEdited()
{
    // Only times that parse reach the store: a half-typed time never becomes minute -1 there.
    if (storeWeekReview(m_store).weekReviewSession() && stillOpen() && TimeInput::parse(m_start) &&
        TimeInput::parse(m_end) && pushCandidate())
        return;
    refresh();
}

// Describes the title field afresh on each call, both to create the view and to update it, so the
// text binding and the translated placeholder come from one place. Typing through the setter marks
// the title as touched; a title set by setTitleFromButton() does not.
ReferenceEditor PendingChangeView::titleEditor()
{
    ReferenceEditor title;
    title.text = {[this] { return m_title; }, [this](const QString& text) {
                      if (text == m_title)
                          return;
                      m_title = text;
                      m_titleTouched = true;
                      fieldsEdited();
                  }};
    title.source = storeReferenceSource(m_store);
    title.placeholder = l10n(u"Was hast du gemacht?");
    title.fontSize = 24;
    title.singleLine = true;
    title.autofocus = true;
    title.identifier = QStringLiteral("newEntryTitle");
    title.onSubmit = [this] { save(); };
    return title;
}

void PendingChangeView::setTitleFromButton(const QString& title)
{
    // Comes before the assignment, so that nothing the focused field might still write while it
    // loses the focus can replace the new title.
    resignFocus();
    m_title = title;
    if (m_titleView)
        titleEditor().updateView(*m_titleView);
}

// A start of 540 with 45 minutes gives an end of 585; 1420 with 30 would give 1450 and is cut to
// 1440. While the start does not parse there is nothing to count from, and the click has no
// effect.
void PendingChangeView::applyQuickDuration(std::int64_t minutes)
{
    const auto s = TimeInput::parse(m_start);
    if (!s)
        return;
    endBinding().set(TimelineLogic::format(std::min<std::int64_t>(*s + minutes, 1440)));
    m_timeFields->sync();
    fieldsEdited();
}

// Derives everything visible from the current fields and writes nothing to the store, so the
// store's observer can call it at any time without setting off another change.
void PendingChangeView::refresh()
{
    const TimeBlock block = candidate();
    const bool isValid = valid();
    if (m_change.isNew()) {
        m_titleRequired->setVisible(m_title.trimmed().isEmpty());
        // A hint until the user typed or tried to save; a warning after that.
        setLabelColor(*m_titleRequired, m_titleTouched ? Palette::danger : Palette::muted);
        m_untilNext->refresh();
    } else {
        m_heading->setText(ReferenceCodec::plainText(m_title));
        m_newTimes->setText(m_start + QStringLiteral("–") + m_end + QStringLiteral(" · ") +
                            TimelineLogic::durationLabel(block.endMinute - block.startMinute));
    }
    m_placementHint->setVisible(m_change.placementHint.has_value());
    // The values follow the member order of OverlapReview::Editor. Start, end and title are all
    // strings, so two of them swapped would still compile.
    m_review->refresh({m_change.day, m_change.splitOriginal, block, isValid, m_start, m_end, m_title,
                       m_adjustPrevious});
    m_confirmButton->setText(confirmLabel());
    m_confirmButton->setEnabled(isValid);
}

void PendingChangeView::applyTexts()
{
    if (m_change.isNew()) {
        m_titleCaption->setText(l10n(u"Aktivität"));
        // Brings the placeholder into the new language; the text comes from m_title and stays as
        // typed.
        titleEditor().updateView(*m_titleView);
        m_titleRequired->setText(l10n(u"Zum Speichern eine Aktivität eingeben."));
        m_recentCaption->setText(l10n(u"Zuletzt verwendet"));
        for (const auto& [button, minutes] : m_durationButtons)
            button->setText(l10n(u"%@ Min.", {QString::number(minutes)}));
        m_pauseBox->setText(l10n(u"Pause"));
        m_noteCaption->setText(l10n(u"Notiz · optional"));
        m_keyHint->setText(l10n(u"Enter speichern · Escape fragt vor dem Verwerfen"));
    } else {
        // Reads the original without a test, so a change that is not new has to carry one.
        m_previousTimes->setText(l10n(u"Vorher: %@–%@", {TimelineLogic::format(m_change.original->startMinute),
                                                          TimelineLogic::format(m_change.original->endMinute)}));
        m_keyHint->setText(l10n(u"Enter bestätigen · Escape abbrechen"));
    }
    // Sets the text only; refresh() decides whether the label shows, by the same condition.
    if (m_change.placementHint)
        m_placementHint->setText(*m_change.placementHint);
    m_cancelButton->setText(l10n(u"Abbrechen"));
    refresh();
}

} // namespace kavel
