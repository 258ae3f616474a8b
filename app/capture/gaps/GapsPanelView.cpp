/*
 * Shows the selected day's open slots as a scrollable list of cards and keeps it in step with the
 * store and the clock. Store changes lead to `rebuild`, which replaces the whole list; a new time
 * first tries `updateInPlace`, which keeps the widgets if the slots still match them. `rebuild`
 * records the old items, has `makeList` create the new ones and hands both to `animateChanges`.
 * Items are matched across builds by a key stored as a widget property. Card clicks go to the
 * store, and their effect comes back through the observer.
 */
#include "capture/gaps/GapsPanelView.h"

#include "capture/gaps/EmptyDayGuidanceView.h"
#include "capture/gaps/LeavingSlotView.h"
#include "capture/gaps/OpenSlotCard.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreBulkEntry.h"
#include "store/WorklogStoreCreation.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreSelection.h"
#include "timeline/motion/SteppedAnimation.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/KavelIconButton.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

namespace {

QLabel* caption(const QString& text, QWidget* parent)
{
    return overlayLabel(text, 11, QFont::DemiBold, Palette::muted, parent);
}

QLabel* mutedText(const QString& text, QWidget* parent)
{
    return wrappedOverlayLabel(text, systemFont(11), Palette::muted, parent);
}

// The identity under which a card or the bulk button animates.
const char* const motionKey = "gapsMotionKey";

// The cards' order in the list: the missing stretches, then the copies to review, each by start.
struct PanelSlots {
    std::vector<OpenSlot> missing;
    std::vector<OpenSlot> review;
};

// Keeps the store's order within each group. `makeList` and `updateInPlace` both rely on this
// split, since cards and slots are compared position by position.
PanelSlots panelSlots(const WorklogStore& store, Date now)
{
    PanelSlots slots;
    for (const OpenSlot& slot : storeDayQueries(store).openSlots(storeSelection(store).selectedDate(), now))
        (slot.kind.isMissing() ? slots.missing : slots.review).push_back(slot);
    return slots;
}

// Searches the whole subtree and picks the widgets that carry a motion key, so captions and labels
// are left out. A null list gives no items, which is the case on the first build.
std::vector<QWidget*> animatedItems(QWidget* list)
{
    std::vector<QWidget*> items;
    if (!list)
        return items;
    for (QWidget* w : list->findChildren<QWidget*>())
        if (w->property(motionKey).isValid())
            items.push_back(w);
    return items;
}

} // namespace

GapsPanelView::GapsPanelView(WorklogStore& store, Date now, QWidget* parent)
    : QWidget(parent), m_store(store), m_now(now)
{
    setObjectName(QStringLiteral("gapsPanel"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    auto* header = new QWidget(this);
    header->setFixedHeight(46);
    auto* headerRow = new QHBoxLayout(header);
    // The right margin keeps the header clear of the toggle, which lies outside the layout: 26
    // wide and 6 from the edge, it takes 32 of the 36.
    headerRow->setContentsMargins(16, 0, 36, 0);
    headerRow->setSpacing(6);
    m_caption = caption(l10n(u"NOCH OFFEN"), header);
    m_badge = new QLabel(header);
    m_badge->setObjectName(QStringLiteral("gapsBadge"));
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setMinimumWidth(20);
    m_badge->setFixedHeight(20);
    m_badge->setFont(systemFont(11, QFont::DemiBold));
    m_badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; padding: 0 5px; }")
                               .arg(Palette::kavel.resolve(*this).name(), Palette::current.resolve(*this).name()));
    headerRow->addWidget(m_caption);
    headerRow->addWidget(m_badge);
    headerRow->addStretch();
    m_layout->addWidget(header);

    // A child of the panel rather than of the header row, because `rebuild` positions it by hand
    // for both widths.
    m_toggle = new KavelIconButton(QStringLiteral("chevron.right"), this);
    m_toggle->setObjectName(QStringLiteral("gapsToggleButton"));
    m_toggle->setFixedSize(26, 26);
    connect(m_toggle, &QAbstractButton::clicked, this, [this] { storeNavigation(m_store).toggleGapsPanel(); });

    observeStore(m_store, this, [this](WorklogStoreProperty p) {
        using P = WorklogStoreProperty;
        // These properties lead to a rebuild; others are ignored. A property that newly affects
        // the slots, the guidance or the totals must be added here, or the panel keeps showing the
        // old state.
        switch (p) {
        case P::days:
        case P::selectedDate:
        case P::gapsCollapsed:
        case P::workSchedules:
        case P::dayWorkOverrides:
        case P::workingWeekdays:
        case P::coreStartMinute:
        case P::coreEndMinute:
        case P::persistenceErrorMessage:
        case P::calendar:
            rebuild();
            break;
        default:
            break;
        }
    });
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, [this] {
        // The caption's text is otherwise set just once, in the constructor; the remaining texts
        // are translated again by `rebuild`.
        m_caption->setText(l10n(u"NOCH OFFEN"));
        rebuild();
    });
    // The first build does not animate, so the frame scheduler and the motion setting can be
    // supplied later.
    rebuild();
}

void GapsPanelView::setNow(Date now)
{
    m_now = now;
    if (!updateInPlace())
        rebuild();
}

// The checks that can fail come before the first write, so a false result leaves the widgets
// untouched for the `rebuild` that follows in `setNow`.
bool GapsPanelView::updateInPlace()
{
    // After a collapse `m_scroll` can still point at the old list until its deferred deletion, so
    // the flag is tested as well. A collapsed panel therefore goes through `rebuild` on every
    // `setNow`.
    if (!m_scroll || storeNavigation(m_store).gapsCollapsed())
        return false;
    PanelSlots split = panelSlots(m_store, m_now);
    std::vector<OpenSlot> slots = std::move(split.missing);
    // Missing stretches first, then reviews: the order in which `makeList` filled `m_cards`.
    slots.insert(slots.end(), split.review.begin(), split.review.end());
    if (slots.size() != m_cards.size())
        return false;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // Same count is not enough: a different id at one position, or a card that is already
        // gone, calls for a rebuild.
        if (!m_cards[i] || m_cards[i]->slot().id() != slots[i].id())
            return false;
    }
    // Without slots the guidance card is what must still hold. If its content is unchanged it
    // stays and just takes the new time for its add button.
    if (slots.empty()) {
        if (!m_guidance || m_guidance->content() != EmptyDayGuidanceContent::make(m_store, m_now))
            return false;
        m_guidance->setNow(m_now);
    }
    for (std::size_t i = 0; i < slots.size(); ++i)
        m_cards[i]->setSlot(slots[i]);
    m_badge->setText(QString::number(slots.size()));
    if (m_totals)
        m_totals->setText(totalsText());
    return true;
}

QString GapsPanelView::totalsText() const
{
    const TimeSummary summary = storeDayQueries(m_store).summary(storeSelection(m_store).selectedDate(), m_now);
    return l10n(u"Geleistete Arbeit ") + TimelineLogic::durationLabel(summary.worked) + QStringLiteral(" \u00b7 ") +
           l10n(u"Noch offen") + u' ' + TimelineLogic::durationLabel(summary.missing);
}

void GapsPanelView::setFrameScheduler(DelayedCallScheduler scheduler)
{
    m_frames = std::move(scheduler);
}

void GapsPanelView::setReduceMotion(std::function<bool()> reduceMotion)
{
    m_reduceMotion = std::move(reduceMotion);
}

// The order of steps matters: the old items are recorded before their list is taken down, the
// pointers to them are cleared before `makeList` fills them again, and the animation starts once
// the new list is in the layout.
void GapsPanelView::rebuild()
{
    const bool collapsed = storeNavigation(m_store).gapsCollapsed();
    setFixedWidth(collapsed ? collapsedWidth : expandedWidth);
    m_caption->setVisible(!collapsed);
    m_badge->setVisible(!collapsed);
    m_toggle->setSymbol(collapsed ? QStringLiteral("chevron.left") : QStringLiteral("chevron.right"));
    m_toggle->setToolTip(collapsed ? l10n(u"Offene Zeiten einblenden") : l10n(u"Offene Zeiten ausblenden"));
    m_toggle->setAccessibleName(m_toggle->toolTip());
    // Six pixels from the right edge: x is 192 at the expanded width of 224, and 6 at the
    // collapsed width of 38, where that centres the button.
    m_toggle->move(width() - 6 - m_toggle->width(), 10);
    m_toggle->raise();

    // Only an edit of the shown day's blocks animates: a new day replaces the panel as one, and
    // slots that `now` opened or grew just appear.
    const Date day = storeSelection(m_store).selectedDate();
    std::vector<TimeBlock> blocks = storeBlockEdits(m_store).blocks();
    // `m_built` covers the first run, when `m_shownDate` does not yet hold a day that was shown.
    const bool sameDay = m_built && day == m_shownDate;
    const bool animate = sameDay && blocks != m_shownBlocks && isVisible();
    // Recorded on every build, also when collapsed or without animation, so that the next change
    // is compared with this state and not an older one.
    m_built = true;
    m_shownDate = day;
    m_shownBlocks = std::move(blocks);

    // What the old list showed, taken while it still stands.
    std::vector<Shown> shown;
    for (QWidget* item : animatedItems(m_scroll ? m_scroll->widget() : nullptr)) {
        Shown entry{item->property(motionKey).toString(), {}, {}};
        if (animate && item->isVisible()) {
            entry.picture = item->grab();
            // Mapping to the panel works only while the item is still its descendant, so this has
            // to precede the unparenting below.
            entry.place = QRect(item->mapTo(this, QPoint(0, 0)), item->size());
        }
        shown.push_back(std::move(entry));
    }
    // The old list may hold the card whose click led here: it goes once its event is over.
    if (m_scroll) {
        m_scroll->hide();
        // Unparenting takes the list out of the layout and out of the panel's children at once,
        // although it is deleted later.
        m_scroll->setParent(nullptr);
        m_scroll->deleteLater();
    }
    // Pictures still dissolving belong to the day and width they were taken in, so another day or
    // a collapse ends them.
    if (!sameDay || collapsed) {
        for (auto* leaving : findChildren<LeavingSlotView*>(Qt::FindDirectChildrenOnly))
            leaving->dismiss();
    }
    // `makeList` appends to this vector; without clearing, the old entries would stay in front and
    // `updateInPlace` would never find matching counts.
    m_cards.clear();
    m_guidance = nullptr;
    m_totals = nullptr;
    const std::vector<OpenSlot> slots =
        storeDayQueries(m_store).openSlots(storeSelection(m_store).selectedDate(), m_now);
    m_badge->setText(QString::number(slots.size()));
    // A collapsed panel gets no list. The card, guidance and totals pointers stay empty until it
    // is expanded.
    if (collapsed)
        return;
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("gapsList"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the list, which `makeList` returns without a parent.
    m_scroll->setWidget(makeList());
    m_scroll->viewport()->setAutoFillBackground(false);
    // `setWidget` switches the list's background filling on, so it has to be switched off
    // afterwards for the panel's own colour to show through.
    m_scroll->widget()->setAutoFillBackground(false);
    m_layout->addWidget(m_scroll, 1);
    animateChanges(shown, animate);
    // The new scroll area and the leaving pictures were added above the toggle, so it is raised
    // again to stay visible and clickable.
    m_toggle->raise();
}

// Compares the old and new items by key. A key found only in the new list fades in, one found only
// in the old list dissolves, and one found in both stays still.
void GapsPanelView::animateChanges(const std::vector<Shown>& shown, bool animate)
{
    // Without a callback, full motion applies.
    const bool reduce = m_reduceMotion && m_reduceMotion();
    const std::chrono::milliseconds duration = reduce ? reducedMotionDuration : motionDuration;
    const auto wasShown = [&](const QString& key) {
        return std::any_of(shown.begin(), shown.end(), [&](const Shown& s) { return s.key == key; });
    };
    const QList<LeavingSlotView*> leaving = findChildren<LeavingSlotView*>(Qt::FindDirectChildrenOnly);
    QSet<QString> keys;
    for (QWidget* item : animatedItems(m_scroll->widget())) {
        const QString key = item->property(motionKey).toString();
        // Collected before the early `continue`, since the second loop needs the keys of
        // unanimated items too.
        keys.insert(key);
        bool cameBack = false;
        for (LeavingSlotView* view : leaving) {
            if (view->key() == key) {
                // Back before it had gone: it stands as it is, with no second entrance.
                view->dismiss();
                cameBack = true;
            }
        }
        if (!animate || cameBack || wasShown(key))
            continue;
        // Starts fully transparent, so that the item does not flash before its first frame. The
        // item owns the effect, and setting a null effect at the end deletes it; the progress
        // callback must not run after that.
        auto* effect = new QGraphicsOpacityEffect(item);
        effect->setOpacity(0);
        item->setGraphicsEffect(effect);
        (new SteppedAnimation(
             m_frames, duration, [effect](double progress) { effect->setOpacity(progress); },
             [item] { item->setGraphicsEffect(nullptr); }, item))
            ->start();
    }
    if (!animate)
        return;
    for (const Shown& s : shown) {
        // A child of the panel, not of the list, so the picture outlives a further rebuild, and
        // `place` is already in the panel's coordinates. Items that were not visible have no
        // picture and are skipped.
        if (!keys.contains(s.key) && !s.picture.isNull())
            new LeavingSlotView(s.key, s.picture, s.place, !reduce, duration, m_frames, this);
    }
}

// Returns the list without a parent and, as a side effect, fills `m_cards`, `m_guidance` and
// `m_totals`, which `rebuild` must have cleared.
QWidget* GapsPanelView::makeList()
{
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    const auto [missing, review] = panelSlots(m_store, m_now);
    WorklogStore* store = &m_store;
    const auto addCards = [&](const std::vector<OpenSlot>& slots) {
        for (const OpenSlot& slot : slots) {
            auto* card = new OpenSlotCard(slot, list);
            // The slot's id is the key by which the next build recognises this card.
            card->setProperty(motionKey, slot.id());
            // The slot as the card shows it now, which the clock may have grown since it was made.
            connect(card, &QAbstractButton::clicked, list, [store, card] {
                // Copied out before the store is called, because the creation can trigger a
                // rebuild that takes this card down.
                const OpenSlot current = card->slot();
                storeCreation(*store).createFromSlot(current);
            });
            column->addWidget(card);
            // Appended in display order, which `updateInPlace` depends on.
            m_cards.emplace_back(card);
        }
    };
    if (!missing.empty()) {
        column->addWidget(caption(l10n(u"T\u00e4tigkeiten erg\u00e4nzen"), list));
        addCards(missing);
    }
    if (!review.empty()) {
        column->addSpacing(12);
        column->addWidget(caption(l10n(u"Kalender pr\u00fcfen"), list));
        addCards(review);
    }
    if (missing.empty() && review.empty()) {
        // Guidance and bulk button exclude each other, so `m_guidance` is set exactly when there
        // are no cards.
        m_guidance = new EmptyDayGuidanceView(m_store, m_now, list);
        column->addWidget(m_guidance);
    } else {
        auto* bulk = new KavelButton(l10n(u"Schnell ausf\u00fcllen"), true, list);
        bulk->setObjectName(QStringLiteral("bulkEntryButton"));
        // A fixed key gives the button one identity across builds: it stays still while slots come
        // and go, and dissolves when an edit closes the last one.
        bulk->setProperty(motionKey, QStringLiteral("bulk"));
        bulk->setToolTip(l10n(u"Alle offenen Zeiten und Kalendertermine gemeinsam bearbeiten"));
        bulk->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // `m_now` is read at the click, so the draft opens for the current time even if the list
        // was built earlier.
        connect(bulk, &QPushButton::clicked, list, [this] { storeBulkEntry(m_store).openBulkEntry(m_now); });
        column->addWidget(bulk);
    }

    column->addSpacing(12);
    column->addWidget(caption(l10n(u"Dein Arbeitsrahmen"), list));
    const std::optional<WorkWindow> window = storeSchedules(m_store).workWindow(storeSelection(m_store).selectedDate());
    // A day without a work window shows the day-off text in place of the hours.
    auto* hours = new QLabel(window ? TimelineLogic::format(window->startMinute) + u'\u2013' +
                                          TimelineLogic::format(window->endMinute)
                                    : l10n(u"Arbeitsfrei"),
                             list);
    hours->setObjectName(QStringLiteral("gapsWorkWindow"));
    column->addWidget(hours);
    column->addWidget(mutedText(l10n(u"Zeiten au\u00dferhalb bleiben m\u00f6glich."), list));

    // Kept in a member so that `updateInPlace` can replace the text as time moves on.
    m_totals = mutedText(totalsText(), list);
    m_totals->setObjectName(QStringLiteral("gapsTotals"));
    column->addWidget(m_totals);
    // Takes up the spare height, so that a short list stays at the top.
    column->addStretch();
    return list;
}

void GapsPanelView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::panel.resolve(*this));
    // A one-pixel line down the left edge.
    p.fillRect(QRect(0, 0, 1, height()), Palette::line.resolve(*this));
}

} // namespace kavel
