/*
 * Shows a card for each calendar block under review and turns its buttons into store operations.
 * The store holds the state: the review ids decide whether the overlay shows, and candidates()
 * picks the matching blocks. Cards are not removed by the buttons themselves; a store change
 * reaches the observer, which calls rebuild(), and that compares the candidates with the last ones
 * shown before replacing the cards. Closing clears the review ids and leaves the blocks alone.
 */
#include "workflows/entry/CalendarReviewView.h"

#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Unicode.h"
#include "foundation/core/UuidText.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreObserver.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/RetiredWidget.h"
#include "ui/controls/TokenLabel.h"
#include "ui/controls/WorklogOverlay.h"
#include "ui/palette/Palette.h"
#include "workflows/entry/EntryKeys.h"
#include "workflows/entry/RoundedBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

namespace {

// The list: as tall as its cards, at most 365.
class CardList final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        const int content = widget() ? widget()->sizeHint().height() : 0;
        // Cards 200 high give a list of 202; cards 400 high give 365, and the rest is scrolled.
        return {QScrollArea::sizeHint().width(), std::min(content + 2, 365)};
    }
    QSize minimumSizeHint() const override
    {
        // The minimum height equals the preferred one, so the layout doesn't squeeze the list
        // below its cards while there is room to scroll less.
        return {QScrollArea::minimumSizeHint().width(), sizeHint().height()};
    }
};

} // namespace

CalendarReviewView::CalendarReviewView(WorklogStore& store, QWidget* parent) : CoveringOverlayHost(store, parent)
{
    setObjectName(QStringLiteral("calendarReview"));
    auto* content = new QWidget(this);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);
    m_heading = tokenLabel(content, 17, QFont::DemiBold, Palette::ink);
    stack->addWidget(m_heading);
    auto* list = new CardList(content);
    m_list = list;
    list->setObjectName(QStringLiteral("calendarReviewList"));
    list->setFrameShape(QFrame::NoFrame);
    list->setWidgetResizable(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because setWidget below hands it to the scroll area.
    auto* cards = new QWidget;
    m_cards = new QVBoxLayout(cards);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(12);
    list->setWidget(cards);
    // This has to come after setWidget, which switches the widget's background filling on; set
    // earlier, it would be undone and the cards would lie on a filled area.
    cards->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    list->viewport()->setAutoFillBackground(false);
    stack->addWidget(list);
    m_allReviewed = tokenLabel(content, 13, QFont::Normal, Palette::muted, QStringLiteral("calendarReviewDone"));
    setLabelSymbol(*m_allReviewed, QStringLiteral("checkmark.circle"));
    stack->addWidget(m_allReviewed);
    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    m_done = new KavelButton(QString(), true, content);
    m_done->setObjectName(QStringLiteral("calendarReviewFinish"));
    connect(m_done, &QAbstractButton::clicked, this, [this] { close(); });
    footer->addWidget(m_done);
    stack->addLayout(footer);

    setOverlay(new WorklogOverlay(l10n(u"Kalendertermine prüfen"), 620, [this] { close(); }, nullptr, 640,
                                  QStringLiteral("worklogOverlayScroll"), {content}, this));
    // The candidates depend on the selected day, its blocks and the review ids, so other store
    // changes are ignored here.
    observeStore(m_store, this, [this](WorklogStoreProperty property) {
        if (property == WorklogStoreProperty::days || property == WorklogStoreProperty::reviewIDs ||
            property == WorklogStoreProperty::selectedDate)
            rebuild();
    });
    // Besides setting the texts, this builds the first set of cards, so it needs the labels, the
    // button and the card layout created above.
    applyTexts();
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, [this] { applyTexts(); });
}

bool CalendarReviewView::shows(const WorklogStore& store)
{
    return storeEditors(store).reviewIDs().has_value();
}

std::vector<TimeBlock> CalendarReviewView::candidates() const
{
    std::vector<TimeBlock> result;
    const auto& ids = storeEditors(m_store).reviewIDs();
    if (!ids)
        return result;
    // Walking the blocks rather than the ids keeps the blocks' order and silently drops an id that
    // has no calendar block.
    for (const TimeBlock& block : storeBlockEdits(m_store).blocks()) {
        if (block.kind == BlockKind::calendar && std::find(ids->begin(), ids->end(), block.id) != ids->end())
            result.push_back(block);
    }
    return result;
}

void CalendarReviewView::close()
{
    // An empty optional ends the review and makes shows() false; an empty list of ids would still
    // count as a review.
    storeEditors(m_store).setReviewIDs(std::nullopt);
}

void CalendarReviewView::rebuild()
{
    const std::vector<TimeBlock> now = candidates();
    // Without m_built a first build with no candidates would equal the empty m_shown and return
    // early, before the visibility of the "all reviewed" line is set.
    if (m_built && now == m_shown)
        return;
    m_built = true;
    m_shown = now;
    // A card's own button may be what changed the list: cards go once its click is over.
    while (QLayoutItem* item = m_cards->takeAt(0)) {
        retire(item->widget());
        // takeAt gives up ownership of the layout item, and deleting the item does not delete its
        // widget, which is why the card is retired separately.
        delete item;
    }
    QWidget* list = m_cards->parentWidget();
    for (const TimeBlock& block : m_shown) {
        const QString id = uuidText(block.id);
        auto* card = new RoundedBox(Palette::calendar, 10, Palette::calendarBorder, 1, list);
        card->setObjectName(QStringLiteral("calendarReviewCard-") + id);
        auto* lines = new QVBoxLayout(card);
        lines->setContentsMargins(12, 10, 12, 10);
        lines->setSpacing(4);
        QLabel* title = tokenLabel(card, 13, QFont::DemiBold, Palette::ink, QStringLiteral("calendarReviewTitle-") + id);
        title->setText(unicode::isolated(ReferenceCodec::drawnText(block.title)));
        wrapWords(*title);
        lines->addWidget(title);
        QLabel* times = tokenLabel(card, 12, QFont::Normal, Palette::muted, QStringLiteral("calendarReviewTimes-") + id);
        times->setText(TimelineLogic::format(block.startMinute) + QStringLiteral("–") +
                       TimelineLogic::format(block.endMinute) + QStringLiteral(" · ") +
                       TimelineLogic::durationLabel(block.endMinute - block.startMinute));
        lines->addWidget(times);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(6);
        // Capturing id by reference is fine only because the lambda is called within this loop
        // pass; the click handlers below outlive it and capture copies.
        const auto button = [card, buttons, &id](const char16_t* name, const QString& text, bool prominent) {
            auto* b = new KavelButton(text, prominent, card);
            b->setObjectName(QString::fromUtf16(name) + id);
            buttons->addWidget(b);
            return b;
        };
        // Copied because block refers into m_shown, which the next rebuild replaces while a click
        // handler may still be running.
        const QUuid blockID = block.id;
        // Each action may end with this overlay gone: nothing of it is touched afterwards.
        WorklogStore& store = m_store;
        connect(button(u"calendarReviewAccept-", l10n(u"Übernehmen"), true), &QAbstractButton::clicked, this,
                [&store, blockID] { storeBlockEdits(store).acceptCalendarBlock(blockID, false); });
        // Same operation as accepting as work; the second argument, true, makes it a pause.
        connect(button(u"calendarReviewPause-", l10n(u"Pause"), false), &QAbstractButton::clicked, this,
                [&store, blockID] { storeBlockEdits(store).acceptCalendarBlock(blockID, true); });
        connect(button(u"calendarReviewEdit-", l10n(u"Bearbeiten"), false), &QAbstractButton::clicked, this,
                [&store, blockID] {
                    // The review ends first, so shows() is already false when the block's details
                    // open.
                    storeEditors(store).setReviewIDs(std::nullopt);
                    storeEditors(store).openExpandedBlock(blockID);
                });
        buttons->addStretch(1);
        connect(button(u"calendarReviewRemove-", l10n(u"Nicht stattgefunden"), false), &QAbstractButton::clicked, this,
                [&store, blockID] { storeBlockEdits(store).removeBlock(blockID); });
        lines->addLayout(buttons);
        m_cards->addWidget(card);
    }
    // With no cards left the line takes the list's place, and the review stays open until it is
    // closed.
    m_allReviewed->setVisible(m_shown.empty());
    // The list's height follows its cards.
    m_list->updateGeometry();
}

void CalendarReviewView::keyPressEvent(QKeyEvent* event)
{
    // "Fertig" is the default action.
    if (isSubmitKey(*event)) {
        // Accepting stops the key from going on to the parent widgets.
        event->accept();
        close();
        return;
    }
    CoveringOverlayHost::keyPressEvent(event);
}

void CalendarReviewView::applyTexts()
{
    m_heading->setText(l10n(u"Was davon hat stattgefunden?"));
    m_allReviewed->setText(l10n(u"Alles geprüft."));
    m_done->setText(l10n(u"Fertig"));
    // A language change leaves the blocks equal, so rebuild() would return early and keep the old
    // button texts on the cards.
    m_built = false;
    rebuild();
}

} // namespace kavel
