/*
 * Runs the search sheet: query, date scope, entry kind and the store's reference filter together
 * decide the hits. Typing goes through queryEdited() and refreshes after a delay, while the other
 * filters refresh at once. refreshResults() takes a new list into m_shown and fills row widgets
 * page by page; scrolling or moving the selection builds further pages. The keys work on a fresh
 * search, so they follow the query as typed even while the list is still waiting. Filter state
 * lives in members, or in the store, and therefore survives build(), which replaces the widgets on
 * a language change.
 */
#include "workflows/search/WorklogSearchView.h"

#include "workflows/search/SearchResultRow.h"

#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreReferences.h"
#include "store/WorklogStoreSearch.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreWeekDrafts.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/KavelIconButton.h"
#include "ui/controls/SymbolView.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/WorklogOverlay.h"
#include "ui/palette/Palette.h"
#include "ui/palette/ReferenceColors.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kavel {

namespace {

// The height of the result area, chosen in refreshResults(). It is 60 less while the chip of a
// reference filter takes up room above it.
constexpr int resultHeight = 310;
constexpr int resultHeightWithChip = 250;

// A filled circle of the reference's colour.
class ColorDot final : public QWidget {
public:
    explicit ColorDot(QColor color) : m_color(color) { setFixedSize(7, 7); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(rect());
    }

private:
    QColor m_color;
};

QPushButton* plainButton(const QString& text, double size, const QString& identifier)
{
    auto* button = new QPushButton(text);
    button->setFlat(true);
    button->setFont(systemFont(size));
    button->setCursor(Qt::PointingHandCursor);
    button->setObjectName(identifier);
    return button;
}

// Used both to name a row and to look for the selected one, so the two spellings always agree.
QString idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

} // namespace

WorklogSearchView::WorklogSearchView(WorklogStore& store, Date now, QWidget* parent)
    : WorklogSearchView(store, now, scheduleOnQtTimer, parent)
{
}

// The scheduler is passed in so that the caller decides how the delayed refresh is run; the other
// constructor supplies the one on Qt's timer.
WorklogSearchView::WorklogSearchView(WorklogStore& store, Date now, DelayedCallScheduler scheduler, QWidget* parent)
    : OverlayHost(parent), m_store(store), m_now(now), m_scheduler(std::move(scheduler))
{
    setObjectName(QStringLiteral("searchHost"));
    observeStore(store, this, [this](WorklogStoreProperty property) {
        using P = WorklogStoreProperty;
        // A new reference filter is a new search and starts again at the first hit. Changed days,
        // calendar or styles keep the selected hit as long as it is still found.
        if (property == P::referenceFilter) {
            m_selectedResultID.reset();
            refreshChip();
            refreshResults();
        } else if (property == P::days || property == P::calendar || property == P::referenceStyles) {
            refreshChip();
            refreshResults();
        }
    });
    // Texts are translated while the widgets are made, so the sheet is built again. Query, scope
    // and kind are read back from the members.
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, [this] { build(); });
    build();
}

WorklogSearchView::~WorklogSearchView() = default;

void WorklogSearchView::setNow(Date now)
{
    if (now == m_now)
        return;
    m_now = now;
    // The search takes the current time as an argument, so a moved clock can change the hits even
    // with the same filters.
    refreshResults();
}

WorklogSearchResults WorklogSearchView::hits() const
{
    // Searches anew on each call. During the delay after typing this can differ from m_shown,
    // which is what the rows display.
    return storeSearch(m_store).search(m_query, m_scope, m_kind, m_now);
}

std::optional<QUuid> WorklogSearchView::effectiveSelection() const
{
    return selectionAmong(hits());
}

// The remembered hit if it is in the list, otherwise the first one, and nothing only for an empty
// list. The member is not changed here, so a hit that drops out and comes back is selected again.
std::optional<QUuid> WorklogSearchView::selectionAmong(const WorklogSearchResults& current) const
{
    if (current.empty())
        return std::nullopt;
    if (m_selectedResultID) {
        for (const WorklogSearchResult& hit : current)
            if (hit.id() == *m_selectedResultID)
                return hit.id();
    }
    return current.front().id();
}

// Decides whether an empty list means "nothing matches" or "nothing recorded yet", and whether a
// reset is offered. A query of spaces alone does not count as a filter.
bool WorklogSearchView::hasFilters() const
{
    return !m_query.trimmed().isEmpty() || m_scope != WorklogSearchScope::allTime || m_kind ||
           storeSearch(m_store).referenceFilter();
}

void WorklogSearchView::moveSelection(int step)
{
    const WorklogSearchResults current = hits();
    if (current.empty())
        return;
    // Without a remembered hit, or with one no longer found, the step counts from the first. As
    // that one is already shown as selected, a first step down goes to the second.
    qsizetype index = 0;
    if (m_selectedResultID) {
        for (qsizetype i = 0; i < qsizetype(current.size()); ++i)
            if (current[i].id() == *m_selectedResultID)
                index = i;
    }
    // Stops at both ends instead of wrapping: with five hits, a step down from index 4 gives 5 and
    // is limited to 4.
    index = std::clamp<qsizetype>(index + step, 0, qsizetype(current.size()) - 1);
    m_selectedResultID = current[index].id();
    // The list follows at once: the keys act on the query as typed.
    if (m_pendingRefresh)
        refreshResults();
    else
        refreshSelection();
}

void WorklogSearchView::openSelected()
{
    // A fresh search rather than m_shown: Enter pressed before the delayed refresh opens a hit of
    // the query as typed.
    const WorklogSearchResults current = hits();
    if (current.empty())
        return;
    // Points into the local list, which has to live until open() has taken its copy.
    const WorklogSearchResult* chosen = &current.front();
    if (m_selectedResultID) {
        for (const WorklogSearchResult& hit : current)
            if (hit.id() == *m_selectedResultID)
                chosen = &hit;
    }
    open(*chosen);
}

void WorklogSearchView::open(const WorklogSearchResult& hit)
{
    // While a data operation runs or quick capture is on screen, the click or key has no effect
    // and the search stays open.
    if (storeDataOperations(m_store).dataOperationActive() || storeSheets(m_store).quickCapturePresented())
        return;
    // An open week draft must be resolved before leaving for another day; if that fails, nothing
    // has been closed or changed yet.
    if (!storeWeekDrafts(m_store).resolveWeekDraft())
        return;
    // Closing the search may remove this overlay at once: nothing of it is used afterwards.
    const WorklogSearchResult chosen = hit;
    // A local reference, as m_store is reached through this view, which may no longer exist after
    // the next line.
    WorklogStore& store = m_store;
    storeSheets(store).setSearchPresented(false);
    storeNavigation(store).selectDay(chosen.day);
    storeEditors(store).openExpandedBlock(chosen.id());
}

void WorklogSearchView::clearQuery()
{
    // Runs the pending commit of the active editor, if there is one, before the query is touched.
    if (const auto& commit = storeEditors(m_store).commitActiveEditor())
        commit();
    // Takes the same path as typing, with its delay. If the query is already empty this does
    // nothing, but the field is still renewed below.
    queryEdited(QString());
    // A new field takes the focus again.
    m_fieldGeneration = QUuid::createUuid();
    if (m_fieldHolder && m_field) {
        WorklogTextField::FocusTextField* old = m_field;
        // The same specification as at first, so the new field reads the now empty query and asks
        // for the focus itself.
        m_field = fieldSpec().makeView(m_fieldHolder);
        // The layout hands back the old field's item, which is ours to delete.
        delete m_fieldHolder->layout()->replaceWidget(old, m_field);
        old->hide();
        old->setParent(nullptr);
        // Deleted only once control is back in the event loop, since an event of the old field may
        // still be under way.
        old->deleteLater();
        m_field->show();
        m_field->movedToWindow();
    }
}

void WorklogSearchView::resetFilters()
{
    clearQuery();
    m_scope = WorklogSearchScope::allTime;
    m_kind.reset();
    // Setting the button in code does not emit idClicked, so m_scope is assigned separately above.
    // Button 0 is expected to be the all-time scope, that is, the first in allWorklogSearchScopes.
    // The group unchecks the others.
    if (m_scopeButtons)
        m_scopeButtons->button(0)->setChecked(true);
    // Likewise activated is emitted only for a choice by the user, so the handler does not run;
    // index 0 is the entry for all kinds.
    if (m_kindPicker)
        m_kindPicker->setCurrentIndex(0);
    storeSearch(m_store).setReferenceFilter(std::nullopt);
    // Refreshes at once and drops the delayed refresh that clearQuery() may have scheduled. It is
    // needed even when no reference filter was set and the store has nothing to report.
    filtersChanged();
}

void WorklogSearchView::queryEdited(const QString& text)
{
    if (text == m_query)
        return;
    m_query = text;
    // The remembered hit belonged to the old query; the new one starts at its first hit.
    m_selectedResultID.reset();
    if (m_clearButton)
        m_clearButton->setVisible(!m_query.isEmpty());
    // Each edit puts a new handle in place of the last. While one is held, moveSelection() knows
    // that the list lags behind the query.
    m_pendingRefresh = m_scheduler(debounce, [this] {
        // The handle is destroyed by the refresh itself.
        refreshResults();
    });
}

void WorklogSearchView::filtersChanged()
{
    m_selectedResultID.reset();
    refreshResults();
}

WorklogTextField WorklogSearchView::fieldSpec()
{
    WorklogTextField spec;
    // The field reads from and writes to the view, so a field made later shows the current query.
    spec.text = {[this] { return m_query; }, [this](const QString& text) { queryEdited(text); }};
    spec.placeholder = l10n(u"Tätigkeit, Notiz, #Projekt oder @Person");
    spec.fontSize = 18;
    spec.autofocus = true;
    spec.identifier = QStringLiteral("searchField");
    // Enter and the arrow keys arrive through the field, which is why the rows themselves take no
    // focus.
    spec.onSubmit = [this] { openSelected(); };
    spec.onMoveSelection = [this](int step) { moveSelection(step); };
    return spec;
}

QWidget* WorklogSearchView::searchRow()
{
    auto* row = new RoundedPanel(Palette::input, Palette::inputBorder, 10);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    // Kept so that clearQuery() can exchange the field inside this row's layout.
    m_fieldHolder = row;
    layout->addWidget(new SymbolView(QStringLiteral("magnifyingglass"), 18, Palette::muted, row));
    m_field = fieldSpec().makeView(row);
    m_field->setFixedHeight(30);
    layout->addWidget(m_field, 1);
    m_clearButton = new KavelIconButton(QStringLiteral("xmark"), row);
    m_clearButton->setObjectName(QStringLiteral("clearSearchQuery"));
    m_clearButton->setToolTip(l10n(u"Suchbegriff löschen"));
    m_clearButton->setAccessibleName(l10n(u"Suchbegriff löschen"));
    m_clearButton->setFixedSize(22, 22);
    // The row can be rebuilt with a query in place, so the button cannot simply start hidden.
    m_clearButton->setVisible(!m_query.isEmpty());
    connect(m_clearButton, &QAbstractButton::clicked, this, [this] { clearQuery(); });
    layout->addWidget(m_clearButton);
    return row;
}

QWidget* WorklogSearchView::filterRow()
{
    auto* row = new QWidget;
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* scopes = new QWidget;
    scopes->setObjectName(QStringLiteral("searchDateScope"));
    scopes->setAccessibleName(l10n(u"Zeitraum"));
    auto* scopeLayout = new QHBoxLayout(scopes);
    scopeLayout->setContentsMargins(0, 0, 0, 0);
    scopeLayout->setSpacing(4);
    m_scopeButtons = new QButtonGroup(scopes);
    for (int i = 0; i < int(allWorklogSearchScopes.size()); ++i) {
        const WorklogSearchScope scope = allWorklogSearchScopes[std::size_t(i)];
        auto* button = new KavelButton(title(scope), false);
        button->setCheckable(true);
        // Enter belongs to the search field, where it opens the hit; an auto-default button in a
        // dialog could claim it.
        button->setAutoDefault(false);
        // The chosen scope is the one in the accent's fill, whichever has the focus.
        connect(button, &QAbstractButton::toggled, button, &KavelButton::setProminent);
        // Comes after the connection above, so that checking the current scope also gives its
        // button the accent fill.
        button->setChecked(scope == m_scope);
        button->setObjectName(QStringLiteral("searchDateScope-") + toText(scope));
        // The id is the position in allWorklogSearchScopes; the click handler turns it back into
        // the scope.
        m_scopeButtons->addButton(button, i);
        scopeLayout->addWidget(button);
    }
    connect(m_scopeButtons, &QButtonGroup::idClicked, this, [this](int id) {
        const WorklogSearchScope scope = allWorklogSearchScopes[std::size_t(id)];
        // A click on the scope already chosen must not reset the selection.
        if (scope == m_scope)
            return;
        m_scope = scope;
        filtersChanged();
    });
    layout->addWidget(scopes);

    m_kindPicker = new QComboBox;
    m_kindPicker->setObjectName(QStringLiteral("searchEntryKind"));
    m_kindPicker->setAccessibleName(l10n(u"Eintragsart"));
    m_kindPicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The order is shared with the array in the handler below, where the first entry, for all
    // kinds, is left out. An entry added or moved here needs the same change there.
    const std::pair<QString, std::optional<BlockKind>> kinds[] = {
        {l10n(u"Alle Eintragsarten"), std::nullopt}, {l10n(u"Erfasst"), BlockKind::logged},
        {l10n(u"Geplant"), BlockKind::planned},       {l10n(u"Kalender · ungeprüft"), BlockKind::calendar},
        {l10n(u"Pause"), BlockKind::pause}};
    int current = 0;
    for (const auto& [text, kind] : kinds) {
        m_kindPicker->addItem(text, kind ? QVariant(toText(*kind)) : QVariant());
        if (kind == m_kind)
            current = m_kindPicker->count() - 1;
    }
    m_kindPicker->setCurrentIndex(current);
    connect(m_kindPicker, &QComboBox::activated, this, [this](int index) {
        // Index 0 means no restriction; the others are shifted by one, so index 2 reads position
        // 1, planned.
        const std::optional<BlockKind> kind = index == 0 ? std::nullopt : std::optional(std::array{
            BlockKind::logged, BlockKind::planned, BlockKind::calendar, BlockKind::pause}[std::size_t(index - 1)]);
        if (kind == m_kind)
            return;
        m_kind = kind;
        filtersChanged();
    });
    layout->addWidget(m_kindPicker);
    layout->addStretch(1);
    m_count = overlayLabel(QString(), 12, QFont::Normal, Palette::muted);
    m_count->setObjectName(QStringLiteral("searchResultCount"));
    layout->addWidget(m_count);
    return row;
}

QWidget* WorklogSearchView::statusRow()
{
    auto* row = new QWidget;
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(overlayLabel(l10n(u"↑ ↓ Auswählen · ↵ Öffnen · Esc Schließen"), 11, QFont::Normal, Palette::muted));
    layout->addStretch(1);
    // The empty state has a reset button of its own with the same name. refreshResults() shows
    // this one only beside hits, so the two are not offered together.
    m_statusReset = new KavelButton(l10n(u"Filter zurücksetzen"));
    m_statusReset->setFont(systemFont(11));
    m_statusReset->setObjectName(QStringLiteral("resetSearchFilters"));
    connect(m_statusReset, &QAbstractButton::clicked, this, [this] { resetFilters(); });
    layout->addWidget(m_statusReset);
    return row;
}

void WorklogSearchView::build()
{
    m_chipHolder = new QWidget;
    m_chipHolder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* chipLayout = new QVBoxLayout(m_chipHolder);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    // The old chip belongs to the old holder and goes with it. Cleared here, so that refreshChip()
    // does not touch it.
    m_chip = nullptr;

    m_resultArea = new QWidget;
    m_resultArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* areaLayout = new QVBoxLayout(m_resultArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    m_resultScroll = new QScrollArea;
    m_resultScroll->setFrameShape(QFrame::NoFrame);
    m_resultScroll->setWidgetResizable(true);
    m_resultScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The card shows through the list.
    auto* column = new QWidget;
    column->setAutoFillBackground(false);
    m_resultScroll->setAutoFillBackground(false);
    m_resultScroll->viewport()->setAutoFillBackground(false);
    m_rows = new QVBoxLayout(column);
    m_rows->setContentsMargins(1, 1, 1, 1);
    m_rows->setSpacing(8);
    // The stretch stays the last item and keeps a short list at the top; rows are inserted before
    // it.
    m_rows->addStretch(1);
    m_resultScroll->setWidget(column);
    column->setAutoFillBackground(false); // setWidget turned it on
    // With a maximum of 1000, building starts at 800. Reaching that point asks for one page more
    // than is built, and buildMoreRows() limits it to the number of hits.
    connect(m_resultScroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Near the end of what is built: build the next page.
        if (value >= m_resultScroll->verticalScrollBar()->maximum() - 200)
            buildMoreRows(builtRows() + rowPage);
    });
    areaLayout->addWidget(m_resultScroll);
    m_empty = emptyState();
    areaLayout->addWidget(m_empty);
    // The old rows went with the old overlay.
    m_rowWidgets.clear();
    // Reset together with the row list: the count must not exceed the widgets there are, as rows
    // are reached by index up to it.
    m_builtRows = 0;

    // The rows are made first because the refreshes at the end fill labels and buttons created in
    // them, such as the count and the status reset.
    QWidget* search = searchRow();
    QWidget* filters = filterRow();
    QWidget* status = statusRow();
    auto* overlay = new WorklogOverlay(
        l10n(u"In deinem Worklog suchen"), 700, [this] { storeSheets(m_store).setSearchPresented(false); }, nullptr,
        700, QStringLiteral("worklogOverlayScroll"), {m_chipHolder, search, filters, m_resultArea, status}, this);
    overlay->setObjectName(QStringLiteral("searchOverlay"));
    setOverlay(overlay);
    refreshChip();
    refreshResults();
}

// Leaves headline and line blank. refreshResults() finds them, the symbol and the button by their
// object names and uses the result without a check, so a name changed here must be changed there.
QWidget* WorklogSearchView::emptyState()
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("searchEmptyState"));
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(12);
    layout->addStretch(1);
    auto* symbol = new SymbolView(QStringLiteral("text.book.closed"), 28, Palette::muted, box);
    symbol->setObjectName(QStringLiteral("searchEmptySymbol"));
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    QLabel* headline = overlayLabel(QString(), 16, QFont::DemiBold);
    headline->setObjectName(QStringLiteral("searchEmptyHeadline"));
    QLabel* line = overlayLabel(QString(), 12, QFont::Normal, Palette::muted);
    line->setObjectName(QStringLiteral("searchEmptyLine"));
    wrapWords(*line);
    line->setAlignment(Qt::AlignHCenter);
    layout->addWidget(headline, 0, Qt::AlignHCenter);
    // The whole width, its lines centred: a layout measures a wrapping label's height at the width
    // it has, and one given less than that would show its first line only.
    layout->addWidget(line);
    auto* reset = new KavelButton(l10n(u"Filter zurücksetzen"));
    reset->setObjectName(QStringLiteral("resetSearchFilters"));
    connect(reset, &QAbstractButton::clicked, this, [this] { resetFilters(); });
    layout->addWidget(reset, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return box;
}

void WorklogSearchView::refreshChip()
{
    if (!m_chipHolder)
        return;
    // The chip's own button can be what led here: its click clears the filter, and the store's
    // notice calls this method. The chip is therefore taken out at once but deleted later, after
    // the click has been dealt with.
    if (m_chip) {
        m_chip->hide();
        m_chip->setParent(nullptr);
        m_chip->deleteLater();
        m_chip = nullptr;
    }
    const std::optional<WorklogReference>& reference = storeSearch(m_store).referenceFilter();
    m_chipHolder->setVisible(reference.has_value());
    if (!reference)
        return;
    auto* chip = new RoundedPanel(Palette::logged, std::nullopt, 8);
    chip->setObjectName(QStringLiteral("referenceFilter"));
    auto* layout = new QHBoxLayout(chip);
    layout->setContentsMargins(10, 10, 10, 10);
    std::optional<ReferenceColorToken> color;
    // Only projects are looked up for a colour. One without a stored style, like any other kind of
    // reference, gets no dot.
    if (reference->kind == ReferenceKind::project) {
        const auto style = storeReferences(m_store).referenceStyles().find(reference->id());
        if (style != storeReferences(m_store).referenceStyles().end())
            color = style->second.color;
    }
    if (color) {
        auto* dot = new ColorDot(baseColor(*color));
        dot->setObjectName(QStringLiteral("referenceFilterColor"));
        layout->addWidget(dot);
    }
    layout->addWidget(overlayLabel(ReferenceCodec::plainText(ReferenceCodec::markup(*reference)), 13, QFont::DemiBold));
    layout->addWidget(overlayLabel(l10n(u"Exakter Verweis"), 11, QFont::Normal, Palette::muted));
    layout->addStretch(1);
    QPushButton* remove = plainButton(l10n(u"Filter entfernen"), 12, QStringLiteral("clearReferenceFilter"));
    // Only the store is changed; chip and list follow through the observer set up in the
    // constructor.
    connect(remove, &QAbstractButton::clicked, this, [this] { storeSearch(m_store).setReferenceFilter(std::nullopt); });
    layout->addWidget(remove);
    m_chipHolder->layout()->addWidget(chip);
    m_chip = chip;
}

QString WorklogSearchView::statusLabel(BlockKind kind)
{
    switch (kind) {
    case BlockKind::calendar: return l10n(u"Kalender · noch nicht übernommen");
    case BlockKind::planned: return l10n(u"Geplant · noch nicht erfasst");
    case BlockKind::logged: return l10n(u"Erfasst");
    case BlockKind::pause: return l10n(u"Pause");
    }
    return {};
}

SearchResultRow::Texts WorklogSearchView::rowTexts(const WorklogSearchResult& hit) const
{
    SearchResultRow::Texts texts;
    texts.title = ReferenceCodec::plainText(hit.block.title);
    texts.duration = TimelineLogic::durationLabel(hit.block.lengthMinutes());
    texts.dateLine = hit.dateLabel(m_store.calendar()) + QStringLiteral(" · ") + TimelineLogic::format(hit.block.startMinute) +
                     u'\u2013' + TimelineLogic::format(hit.block.endMinute);
    // An empty note stays empty in the texts, and the row then hides its note line.
    if (!hit.block.note.isEmpty())
        texts.note = ReferenceCodec::plainText(hit.block.note);
    // Logged entries are the normal case and get no status line; only the other kinds are pointed
    // out with text and symbol.
    if (hit.block.kind != BlockKind::logged) {
        texts.status = statusLabel(hit.block.kind);
        texts.statusSymbol = hit.block.kind == BlockKind::calendar ? QStringLiteral("calendar")
                             : hit.block.kind == BlockKind::planned ? QStringLiteral("clock")
                                                                    : QStringLiteral("pause.circle");
    }
    return texts;
}

// Fills rows from m_builtRows up to the wanted count, and does nothing if that many are there.
// Rows below m_builtRows show the hit of the same index in m_shown; widgets beyond it are spares
// for a longer list.
void WorklogSearchView::buildMoreRows(qsizetype atLeast)
{
    // Limited to the hits there are: 120 asked for with 75 hits gives 75.
    const qsizetype wanted = std::min<qsizetype>(atLeast, qsizetype(m_shown.size()));
    // No block has the null id, so without hits nothing is selected.
    const QUuid selection = wanted > m_builtRows ? selectionAmong(m_shown).value_or(QUuid()) : QUuid();
    while (m_builtRows < wanted) {
        const WorklogSearchResult& hit = m_shown.at(m_builtRows);
        // A widget is made only when none is left over from an earlier list for this position;
        // otherwise the existing one is filled again.
        if (m_builtRows == qsizetype(m_rowWidgets.size())) {
            auto* row = new SearchResultRow;
            // Captures the position, not the hit, because the connection is made once while the
            // hits change with each search.
            const qsizetype index = m_builtRows;
            // The row shows whichever hit has its place in the list.
            connect(row, &QAbstractButton::clicked, this, [this, index] {
                // A released row is at or beyond the built count, so its index may no longer exist
                // in m_shown.
                if (index < m_builtRows)
                    open(m_shown.at(index));
            });
            // Before the stretch, which is the last item of the layout.
            m_rows->insertWidget(m_rows->count() - 1, row);
            m_rowWidgets.push_back(row);
        }
        m_rowWidgets[std::size_t(m_builtRows)]->fill(QStringLiteral("searchResult-") + idText(hit.id()), rowTexts(hit),
                                                     !selection.isNull() && hit.id() == selection);
        ++m_builtRows;
    }
}

void WorklogSearchView::refreshResults()
{
    // The refresh does what the pending call was for, so the handle is dropped first, whether the
    // call came from the timer or from another path.
    m_pendingRefresh.reset();
    if (!m_rows)
        return;
    m_shown = hits();
    // The rows stay for the next list; those it does not fill leave it.
    const qsizetype keep = std::min<qsizetype>(rowPage, qsizetype(m_shown.size()));
    // Releases the rows that the first page will not fill again. With a page of 20, 50 rows built
    // and 4 new hits, rows 4 to 49 are released.
    for (qsizetype i = keep; i < m_builtRows; ++i)
        m_rowWidgets[std::size_t(i)]->release();
    // Set after the loop, which needs the old count; from here buildMoreRows() fills again from
    // the top.
    m_builtRows = 0;
    const bool any = !m_shown.empty();
    m_count->setText(m_shown.size() == 1 ? l10n(u"1 Eintrag")
                                         : l10n(u"%@ Einträge", {QString::number(qulonglong(m_shown.size()))}));
    m_resultArea->setFixedHeight(storeSearch(m_store).referenceFilter() ? resultHeightWithChip : resultHeight);
    m_resultScroll->setVisible(any);
    m_empty->setVisible(!any);
    const bool filtered = hasFilters();
    if (!any) {
        m_empty->findChild<SymbolView*>(QStringLiteral("searchEmptySymbol"))
            ->setSymbol(filtered ? QStringLiteral("magnifyingglass") : QStringLiteral("text.book.closed"));
        m_empty->findChild<QLabel*>(QStringLiteral("searchEmptyHeadline"))
            ->setText(filtered ? l10n(u"Keine passenden Einträge.") : l10n(u"Noch keine Einträge"));
        m_empty->findChild<QLabel*>(QStringLiteral("searchEmptyLine"))
            ->setText(filtered ? l10n(u"Versuche andere Suchwörter oder erweitere den Zeitraum.")
                               : l10n(u"Gespeicherte Tätigkeiten und Kalenderkopien erscheinen hier."));
        m_empty->findChild<KavelButton*>(QStringLiteral("resetSearchFilters"))->setVisible(filtered);
    }
    // Without hits the reset button of the empty state takes over.
    m_statusReset->setVisible(filtered && any);
    // A new list starts at the top; refreshSelection() at the end scrolls on if the selected hit
    // is further down.
    m_resultScroll->verticalScrollBar()->setValue(0);
    buildMoreRows(rowPage);
    refreshSelection();
}

void WorklogSearchView::refreshSelection()
{
    // Works on the list as shown, not on a new search, so that the index found matches the rows.
    const std::optional<QUuid> selection = selectionAmong(m_shown);
    if (!selection)
        return;
    qsizetype index = -1;
    for (qsizetype i = 0; i < qsizetype(m_shown.size()); ++i)
        if (m_shown.at(i).id() == *selection)
            index = i;
    // The selection can lie past the rows built so far. With 20 built, a page of 20 and index 25,
    // 45 rows are asked for, so there is room to go on below it.
    if (index >= builtRows())
        buildMoreRows(index + rowPage);
    QWidget* selected = nullptr;
    const QString name = QStringLiteral("searchResult-") + idText(*selection);
    for (qsizetype i = 0; i < m_builtRows; ++i) {
        SearchResultRow* row = m_rowWidgets[std::size_t(i)];
        // Set on each built row, not just the new one, so the previous selection loses its mark in
        // the same pass.
        row->setSelected(row->objectName() == name);
        if (row->isSelected())
            selected = row;
    }
    // Scrolling may build further rows, so only once the loop is done.
    if (selected)
        m_resultScroll->ensureWidgetVisible(selected, 0, 0);
}

} // namespace kavel
