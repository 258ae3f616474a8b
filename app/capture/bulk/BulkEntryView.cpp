/*
 * Lays out the sheet for filling in open times and keeps it in step with the store's draft. The
 * cards are made once, from the draft given at the start. After that, edits go into the store, its
 * property notices call refresh(), and that works out the overlaps of the whole draft and gives
 * each card its share. Applying and cancelling also act on the store alone: cancelling clears the
 * draft there and does not remove the widget itself.
 */
#include "capture/bulk/BulkEntryView.h"

#include "capture/bulk/BulkEntryRowView.h"
#include "foundation/core/SkeletonDateFormat.h"
#include "foundation/l10n/AppLanguage.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreBulkEntry.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreObserver.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/controls/WorklogOverlay.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

namespace {

// The same value as in BulkEntryRowView.cpp. Change both together, or the status line no longer
// matches the cards' overlap lines.
constexpr PaletteColor warning = PaletteColor::fixed(0x85531C);

// The colour follows the look the sheet lands in, which is only known once it is shown.
QLabel* label(const QString& text, QWidget* parent, double size, PaletteColor color, QFont::Weight weight = QFont::Normal)
{
    QLabel* l = wrappedTokenLabel(parent, size, weight, color);
    l->setText(text);
    return l;
}

} // namespace

// Only the draft's id is kept. The contents are read from the store again at each refresh, so the
// reference is not needed after construction.
BulkEntryView::BulkEntryView(WorklogStore& store, const BulkEntryDraft& draft, QSize offered, QWidget* parent)
    : QWidget(parent), m_store(store), m_draftID(draft.id)
{
    setObjectName(QStringLiteral("bulkEntryWindow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(label(l10n(u"Offene Zeiten erg\u00e4nzen"), this, 15, Palette::ink, QFont::DemiBold));
    column->addWidget(label(l10n(u"Ge\u00e4nderte Zeilen und ausdr\u00fccklich best\u00e4tigte Termine werden "
                                 u"\u00fcbernommen. Alles andere bleibt offen."),
                            this, 12, Palette::muted));

    m_list = new QScrollArea(this);
    m_list->setObjectName(QStringLiteral("bulkEntryRows"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    // Always shown, so the cards do not change width when the list grows beyond its height.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMaximumHeight(rowListHeight(offered));
    auto* rows = new QWidget;
    auto* rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 4, 0);
    rowColumn->setSpacing(8);
    // Only the first card asks for focus. The pointers kept in m_rows do not own the cards, which
    // belong to the widget inside the scroll area.
    for (std::size_t i = 0; i < draft.rows.size(); ++i) {
        auto* row = new BulkEntryRowView(store, draft.id, draft.rows[i], i == 0, rows);
        rowColumn->addWidget(row);
        m_rows.push_back(row);
    }
    rowColumn->addStretch();
    // The scroll area takes ownership, which is why rows was made without a parent. Its layout has
    // to be in place before this call.
    m_list->setWidget(rows);
    column->addWidget(m_list, 1);

    m_status = label(QString(), this, 12, Palette::muted);
    column->addWidget(m_status);

    auto* footer = new QHBoxLayout;
    auto* counts = new QVBoxLayout;
    m_count = label(QString(), this, 12, Palette::ink);
    m_count->setObjectName(QStringLiteral("bulkEntryCount"));
    counts->addWidget(m_count);
    QLabel* keys = label(l10n(u"Tab weiter \u00b7 \u2318\u21b5 \u00fcbernehmen \u00b7 Esc verwerfen"), this, 11,
                         Palette::muted);
    // label() makes wrapping labels; the key hints are to stay on one line.
    keys->setWordWrap(false);
    counts->addWidget(keys);
    footer->addLayout(counts);
    footer->addStretch();
    auto* cancel = new KavelButton(l10n(u"Abbrechen"), false, this);
    cancel->setObjectName(QStringLiteral("bulkEntryCancel"));
    // This is the sheet's own close(), which ends the draft, and not QWidget::close(), which it
    // hides.
    connect(cancel, &QPushButton::clicked, this, [this] { close(); });
    footer->addWidget(cancel);
    m_apply = new KavelButton(QString(), true, this);
    m_apply->setObjectName(QStringLiteral("bulkEntryApply"));
    connect(m_apply, &QPushButton::clicked, this, [this] { storeBulkEntry(m_store).applyBulkEntry(); });
    footer->addWidget(m_apply);
    column->addLayout(footer);

    // Ctrl+Return applies from anywhere in the sheet; the editors apply it themselves as well.
    auto* applyShortcut = new QShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_Return), this);
    // The shortcut answers only while the focus is in the sheet or one of its children.
    applyShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(applyShortcut, &QShortcut::activated, this, [this] {
        // The shortcut is not tied to the button, so it has to check for itself whether applying
        // is allowed.
        if (m_apply->isEnabled())
            storeBulkEntry(m_store).applyBulkEntry();
    });

    // The days matter as well as the draft, because overlaps are worked out against the blocks in
    // the store. A running data operation only locks or unlocks the sheet.
    observeStore(m_store, this, [this](WorklogStoreProperty p) {
        using P = WorklogStoreProperty;
        if (p == P::bulkEntryDraft || p == P::bulkEntryError || p == P::days || p == P::selectedDate)
            refresh();
        else if (p == P::dataOperationActive)
            setEnabled(!storeDataOperations(m_store).dataOperationActive());
    });
    // An export, import or restore may replace the day under the sheet: no edits meanwhile.
    setEnabled(!storeDataOperations(m_store).dataOperationActive());
    // Fills the status, count and button texts left empty above and gives the cards their first
    // overlaps.
    refresh();
}

WorklogOverlay* BulkEntryView::makeOverlay(WorklogStore& store, const BulkEntryDraft& draft, QWidget* host)
{
    // Without a host the assumed width is chosen so that sheetWidth() returns exactly
    // maximumWidth.
    const QSize offered = host ? host->size() : QSize(maximumWidth + 40, height);
    auto* view = new BulkEntryView(store, draft, offered);
    // The closing function below holds the store and not the view, so it does not depend on the
    // view's lifetime.
    WorklogStore* s = &store;
    return new WorklogOverlay(
        title(store, draft), sheetWidth(offered),
        [s] {
            storeBulkEntry(*s).setBulkEntryDraft(std::nullopt);
            storeBulkEntry(*s).setBulkEntryError(std::nullopt);
        },
        nullptr, height, QStringLiteral("worklogOverlayScroll"), {view}, host);
}

// Leaves 40 pixels of the offered width free: a host 300 wide gives 260, unless maximumWidth is
// smaller.
int BulkEntryView::sheetWidth(QSize offered)
{
    return std::min(offered.width() - 40, maximumWidth);
}

// Keeps 350 pixels for everything around the list, but never goes below 180: a height of 900 gives
// 550, while 500 would give 150 and is raised to 180.
int BulkEntryView::rowListHeight(QSize offered)
{
    return std::max(offered.height() - 350, 180);
}

// The pattern names the parts, day and month, and the language decides their order. The calendar's
// time zone is passed so that the date is the one the store works with.
QString BulkEntryView::title(const WorklogStore& store, const BulkEntryDraft& draft)
{
    return l10n(u"Schnell ausf\u00fcllen \u00b7 ") +
           SkeletonDateFormat::format(draft.day, u"dMMMM", toText(AppLocalization::shared().language()),
                                      store.calendar().timeZone());
}

// The error is held apart from the draft and would otherwise still be there when the next sheet
// opens.
void BulkEntryView::close()
{
    storeBulkEntry(m_store).setBulkEntryDraft(std::nullopt);
    storeBulkEntry(m_store).setBulkEntryError(std::nullopt);
}

void BulkEntryView::refresh()
{
    const std::optional<BulkEntryDraft>& current = storeBulkEntry(m_store).bulkEntryDraft();
    // Notices also arrive when the draft is cleared or replaced by another. The sheet then leaves
    // its contents as they are, since its cards belong to the old rows.
    if (!current || current->id != m_draftID)
        return;
    const BulkEntryDraft& draft = *current;
    const QHash<QUuid, std::vector<MoveOverlap>> conflicts = draft.conflicts(storeBlockEdits(m_store).blocks());
    for (BulkEntryRowView* row : m_rows) {
        // Rows without an entry get an empty list, which removes overlap lines from an earlier
        // refresh.
        const auto found = conflicts.constFind(row->row().id);
        row->refresh(found == conflicts.constEnd() ? std::vector<MoveOverlap>{} : found.value());
    }

    // The branches below set only what they need, so an error's object name or a warning symbol
    // from the last refresh has to go first.
    m_status->setObjectName(QString());
    setLabelSymbol(*m_status, QString());
    // One line serves three purposes: an error comes before the note on overlaps, and that before
    // the general hint.
    if (const std::optional<QString>& error = storeBulkEntry(m_store).bulkEntryError()) {
        m_status->setText(*error);
        m_status->setObjectName(QStringLiteral("bulkEntryError"));
        setLabelColor(*m_status, Palette::danger);
    } else if (!conflicts.isEmpty()) {
        m_status->setText(l10n(u"Die markierten Zeiten \u00fcberschneiden sich. \u00dcbernehmen l\u00e4sst diese "
                               u"Parallelit\u00e4t bestehen; andere Eintr\u00e4ge werden nicht gek\u00fcrzt."));
        setLabelColor(*m_status, warning);
        setLabelSymbol(*m_status, QStringLiteral("exclamationmark.triangle"));
    } else {
        m_status->setText(l10n(u"Nur Zeiten oder Notiz ge\u00e4ndert? Ohne \u00dcberschrift hei\u00dft der Eintrag "
                               u"\u201eT\u00e4tigkeit\u201c."));
        setLabelColor(*m_status, Palette::muted);
    }
    m_count->setText(l10n(u"%@ von %@ Zeilen ge\u00e4ndert",
                          {QString::number(draft.modifiedCount()), QString::number(draft.rows.size())}));
    // Overlaps only change the wording. Whether the button can be pressed is decided by canApply()
    // alone.
    m_apply->setText(conflicts.isEmpty() ? l10n(u"Ge\u00e4nderte \u00fcbernehmen")
                                         : l10n(u"Mit \u00dcberschneidungen \u00fcbernehmen"));
    m_apply->setEnabled(draft.canApply());
    // The new text may need another width, so the layout is told to ask for the size again.
    m_apply->updateGeometry();
}

} // namespace kavel
