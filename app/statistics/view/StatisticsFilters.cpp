/*
 * Builds the filter area of the statistics screen and keeps it in step with the store's query. The
 * constructor creates the lasting widgets, and sync() refreshes their texts, the dates, the
 * comparison line and the chips from the query and the latest result. User actions edit the query
 * through StatisticsActions, and the display follows at the next sync(). Menu contents are filled
 * when a menu is about to open, from the store and the result kept in m_result. That result may be
 * null, which leaves the menus without listed references and hides the comparison line and the
 * chips.
 */
#include "statistics/view/StatisticsFilters.h"

#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "statistics/engine/StatisticsResult.h"
#include "statistics/view/StatisticsActions.h"
#include "statistics/view/StatisticsButton.h"
#include "statistics/view/StatisticsTexts.h"
#include "statistics/view/StatisticsTheme.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreStatistics.h"
#include "ui/controls/AdaptiveGrid.h"
#include "ui/controls/DateFields.h"
#include "ui/controls/PlainButton.h"
#include "ui/controls/SymbolImage.h"
#include "ui/controls/SymbolView.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/ToneLabel.h"
#include "ui/palette/Palette.h"
#include "ui/controls/ButtonText.h"

#include <QActionGroup>
#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace kavel {

namespace {

using Menu = StatisticsFilters::Menu;

struct MenuLook {
    const char16_t* title;
    const char16_t* allLabel;
    const char16_t* symbol;
    const char16_t* identifier;
};

MenuLook menuLook(Menu menu)
{
    switch (menu) {
    case Menu::projects: return {u"Projects", u"All projects", u"shippingbox", u"Projects"};
    case Menu::people: return {u"People", u"All people", u"at", u"@ People"};
    case Menu::tags: break;
    }
    return {u"Tags", u"All tags", u"number", u"# Tags"};
}

// Maps a menu to its set in the query; whatever is neither projects nor tags means people. The
// handlers use this form to edit, and the const one below serves for reading.
std::set<QString>& selectionOf(StatisticsQuery& query, Menu menu)
{
    return menu == Menu::projects ? query.projectIDs : menu == Menu::tags ? query.tagIDs : query.personIDs;
}

const std::set<QString>& selectionOf(const StatisticsQuery& query, Menu menu)
{
    return menu == Menu::projects ? query.projectIDs : menu == Menu::tags ? query.tagIDs : query.personIDs;
}

// The field, its magnifying glass and its clear button on one rounded strip.
class SearchStrip final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        StatisticsTheme::paintSurface(p, *this, rect(), StatisticsTheme::background, StatisticsTheme::border, 1, 7);
    }
};

// One removable filter: its label and a cross on a faint capsule in the accent colour. Return,
// Enter and Space remove it; the arrow keys move to the neighbouring chip.
class FilterChipButton final : public QAbstractButton {
public:
    FilterChipButton(const StatisticsFilterChip& chip, QWidget* parent) : QAbstractButton(parent)
    {
        setText(chip.label);
        setObjectName(QStringLiteral("statisticsRemoveFilter-") + chip.id());
        setToolTip(chip.label);
        setAccessibleName(l10n(u"Remove filter: %@", {chip.label}));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

    // Left margin 8, label, 1 spare, gap 6, cross 11, right margin 8. A label 50.3 wide gives 8 +
    // 51 + 1 + 6 + 11 + 8 = 85, and paintEvent then leaves 85 - 16 - 6 - 11 = 52 for the text, so
    // it is not elided. The two sums must be changed together.
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(systemFont(10));
        // Fractional advances add up to more than the rounded ones: room for the whole label.
        return {8 + int(std::ceil(fm.horizontalAdvance(text()))) + 1 + 6 + symbolSide + 8, int(std::ceil(fm.height())) + 10};
    }
    // Room for the cross and the margins alone: a narrow layout may squeeze the label out, but not
    // the cross that marks the chip as removable.
    QSize minimumSizeHint() const override { return {8 + symbolSide + 8, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppearanceLook look = lookOf(*this);
        if (isDown())
            p.setOpacity(0.7);
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = shape.height() / 2;
        QPainterPath capsule;
        capsule.addRoundedRect(shape, radius, radius);
        p.fillPath(capsule, StatisticsTheme::accentText.resolve(look, 0.1));
        if (hasFocus()) {
            p.setPen(QPen(StatisticsTheme::accentText.resolve(look), 1.5));
            p.drawPath(capsule);
        }
        const QColor ink = StatisticsTheme::accentText.resolve(look);
        const QFont font = systemFont(10);
        p.setFont(font);
        p.setPen(ink);
        const QRectF textRect(8, 0, width() - 16 - 6 - symbolSide, height());
        const QFontMetricsF metrics(font);
        // Elided only when the chip got less room than its label asks for.
        const QString shown = metrics.horizontalAdvance(text()) <= textRect.width()
                                  ? text()
                                  : metrics.elidedText(text(), Qt::ElideRight, textRect.width());
        // The text was fitted to the narrower rectangle above; the 2 extra points and TextDontClip
        // keep the edge of the last letter from being cut.
        p.drawText(textRect.adjusted(0, 0, 2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, shown);
        SymbolImage::paint(p, QRectF(width() - 8 - symbolSide, (height() - symbolSide) / 2.0, symbolSide, symbolSide),
                           QStringLiteral("xmark.circle.fill"), ink);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (!clickOnReturn(*this, *event))
            QAbstractButton::keyPressEvent(event);
    }

private:
    static constexpr int symbolSide = 11;
};

ToneLabel* captionLabel(const QString& text, QWidget* parent)
{
    auto* label = new ToneLabel(text, parent);
    label->setTextFont(systemFont(10));
    label->setTone(Palette::muted);
    return label;
}

} // namespace

StatisticsFilters::StatisticsFilters(WorklogStore& store, QWidget* parent) : QWidget(parent), m_store(store)
{
    setObjectName(QStringLiteral("statisticsFilters"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // fillMenu and sync index m_menus with the numeric value of Menu, so this order has to match
    // the values of the enumerators.
    for (Menu menu : {Menu::projects, Menu::tags, Menu::people})
        m_menus.push_back(addMenu(menu, row));
    m_mode = statisticsMenuButton(QString(), QStringLiteral("clock"), QStringLiteral("statisticsMode"), this);
    connect(menuOf(*m_mode), &QMenu::aboutToShow, this, &StatisticsFilters::fillModeMenu);
    row->addWidget(m_mode);
    row->addSpacing(4);
    // The gap beside the menus grows only once the search has its full width.
    row->addStretch(0);

    auto* strip = new SearchStrip(this);
    strip->setObjectName(QStringLiteral("statisticsSearchStrip"));
    strip->setFixedHeight(29);
    strip->setMinimumWidth(180);
    m_searchStrip = strip;
    strip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* inside = new QHBoxLayout(strip);
    inside->setContentsMargins(9, 0, 9, 0);
    inside->setSpacing(6);
    inside->addWidget(new SymbolView(QStringLiteral("magnifyingglass"), 12, Palette::muted, strip));
    // The getter reads the search text from the store and the setter writes it back through
    // editQuery, so the store holds the text. The edit borrows text by reference, which requires
    // editQuery to run it before returning.
    m_searchBinding.text = {[this] { return storeStatistics(m_store).statisticsQuery().search; },
                            [this](const QString& text) {
                                StatisticsActions::editQuery(m_store, [&text](StatisticsQuery& q) { q.search = text; });
                            }};
    m_searchBinding.placeholder = l10n(u"Search activities, #tags or @people");
    m_searchBinding.fontSize = 11;
    m_searchBinding.identifier = QStringLiteral("statisticsSearch");
    m_search = m_searchBinding.makeView(strip);
    m_search->setFixedHeight(17);
    inside->addWidget(m_search, 1);
    m_clearSearch = new PlainButton(QString(), QStringLiteral("xmark"), strip);
    m_clearSearch->setObjectName(QStringLiteral("statisticsClearSearch"));
    m_clearSearch->setForeground(Palette::muted);
    m_clearSearch->setSymbolSide(10);
    // The field is emptied directly as well, because sync() does not overwrite its text while an
    // input method is composing.
    connect(m_clearSearch, &QAbstractButton::clicked, this, [this] {
        StatisticsActions::clearSearch(m_store);
        m_search->clear();
    });
    inside->addWidget(m_clearSearch);
    row->addWidget(strip, 1);
    column->addLayout(row);

    // The custom period's two days, in either order.
    m_dates = new QWidget(this);
    m_dates->setObjectName(QStringLiteral("statisticsCustomDates"));
    m_dates->setMaximumWidth(550);
    auto* dates = new QHBoxLayout(m_dates);
    dates->setContentsMargins(0, 0, 0, 0);
    dates->setSpacing(8);
    const auto dateField = [this, dates](const QString& name, bool start) {
        ToneLabel* caption = captionLabel(QString(), m_dates);
        // syncDates finds the caption by this name, the field's name plus Caption; renaming one
        // side alone would make that lookup return null.
        caption->setObjectName(name + QStringLiteral("Caption"));
        dates->addWidget(caption);
        auto* field = new DateField(m_dates);
        field->setObjectName(name);
        field->setCalendarPopup(true);
        field->setFont(systemFont(11));
        // A picked day is stored as the start of that day in the store's calendar. The flag start
        // is copied and selects which end of the period is written: true sets customStart, false
        // sets customEnd.
        connect(field, &QDateEdit::dateChanged, this, [this, start](QDate day) {
            const Date chosen = m_store.calendar().startOfDay(day);
            StatisticsActions::editQuery(m_store, [&](StatisticsQuery& q) { (start ? q.customStart : q.customEnd) = chosen; });
        });
        dates->addWidget(field, 1);
        return field;
    };
    m_from = dateField(QStringLiteral("statisticsCustomStart"), true);
    m_through = dateField(QStringLiteral("statisticsCustomEnd"), false);
    column->addWidget(m_dates);

    m_comparison = new QWidget(this);
    m_comparison->setObjectName(QStringLiteral("statisticsComparisonLine"));
    column->addWidget(m_comparison);

    m_chips = new AdaptiveGrid({170, 340, 6, 6, false}, this);
    m_chips->setObjectName(QStringLiteral("statisticsActiveFilters"));
    column->addWidget(m_chips);

    // Has to come last, since it writes to the widgets created above. With no result yet the
    // buttons still get their texts, while the comparison line and the chips stay hidden.
    sync(nullptr);
}

StatisticsFilters::~StatisticsFilters() = default;

StatisticsButton* StatisticsFilters::addMenu(Menu menu, QLayout* row)
{
    const MenuLook look = menuLook(menu);
    StatisticsButton* button = statisticsMenuButton(QString(), QString::fromUtf16(look.symbol),
                                                    QStringLiteral("statisticsFilter-") + QString::fromUtf16(look.identifier),
                                                    this);
    connect(menuOf(*button), &QMenu::aboutToShow, this, [this, menu] { fillMenu(menu); });
    row->addWidget(button);
    return button;
}

// Splits a menu into the references it can offer and the selected ids it cannot. With a result
// listing a and a selection of a and b, a is listed and b is missing. Without a result nothing is
// listed and the whole selection counts as missing, so it can still be removed.
StatisticsFilters::MenuContent StatisticsFilters::menuContent(Menu menu, const StatisticsResult* result,
                                                              const std::set<QString>& projectTagIDs,
                                                              const std::set<QString>& selection)
{
    MenuContent content;
    std::set<QString> listedIDs;
    if (result) {
        const ReferenceKind kind = menu == Menu::people ? ReferenceKind::person : ReferenceKind::project;
        for (const WorklogReference& reference : result->availableReferences) {
            if (reference.kind != kind)
                continue;
            const QString id = reference.id();
            // Projects and tags share one reference kind and are told apart by projectTagIDs. For
            // an id in that set the test reads true != true under projects, which keeps it, and
            // true != false under tags, which skips it. People bypass the test.
            if (menu != Menu::people && (projectTagIDs.count(id) > 0) != (menu == Menu::projects))
                continue;
            content.listed.push_back(reference);
            listedIDs.insert(id);
        }
    }
    // A tag selected under Tags and later marked as a project tag also lands here, since the Tags
    // menu no longer lists it.
    for (const QString& id : selection) {
        if (!listedIDs.count(id))
            content.missing.push_back(id);
    }
    std::sort(content.missing.begin(), content.missing.end(),
              [](const QString& a, const QString& b) { return unicode::codePointLess(a, b); });
    return content;
}

// No selection reads as all: 0 gives All tags, 3 gives Tags · 3. The count includes selected ids
// that the menu cannot list, as sync() passes the size of the whole set.
QString StatisticsFilters::menuLabel(Menu menu, std::size_t selected)
{
    const MenuLook look = menuLook(menu);
    if (selected == 0)
        return l10n(look.allLabel);
    return l10n(look.title) + QStringLiteral(" \u00B7 ") + QString::number(selected);
}

// Rebuilds the menu at each opening. clear() deletes the actions that the menu owns, along with
// their connections, so handlers do not pile up.
void StatisticsFilters::fillMenu(Menu menu)
{
    QMenu* items = menuOf(*m_menus[std::size_t(menu)]);
    items->clear();
    const MenuContent content =
        menuContent(menu, m_result.get(), storeStatistics(m_store).statisticsConfiguration().projectTagIDs,
                    selectionOf(storeStatistics(m_store).statisticsQuery(), menu));
    QAction* all = items->addAction(l10n(menuLook(menu).allLabel));
    all->setObjectName(QStringLiteral("statisticsFilterAll"));
    connect(all, &QAction::triggered, this, [this, menu] {
        StatisticsActions::editQuery(m_store, [menu](StatisticsQuery& q) { selectionOf(q, menu).clear(); });
    });
    const std::set<QString>& selection = selectionOf(storeStatistics(m_store).statisticsQuery(), menu);
    for (const WorklogReference& reference : content.listed) {
        const QString id = reference.id();
        QAction* option = items->addAction(buttonText(toText(reference.kind) + reference.name));
        option->setObjectName(QStringLiteral("statisticsFilterOption-") + id);
        option->setCheckable(true);
        option->setChecked(selection.count(id) > 0);
        // The connection has to follow setChecked: toggled also fires for ticks set from code, so
        // an earlier connection would edit the query while the menu is being built.
        connect(option, &QAction::toggled, this, [this, menu, id](bool on) {
            StatisticsActions::editQuery(m_store, [&](StatisticsQuery& q) {
                if (on)
                    selectionOf(q, menu).insert(id);
                else
                    selectionOf(q, menu).erase(id);
            });
        });
    }
    if (content.listed.empty()) {
        QAction* none =
            items->addAction(menu == Menu::projects ? l10n(u"Mark project tags in Tags") : l10n(u"No references yet"));
        none->setObjectName(QStringLiteral("statisticsFilterEmpty"));
        none->setEnabled(false);
    }
    // Ids without an option above get an entry of their own, since otherwise this menu would offer
    // no way to drop one of them short of clearing the whole selection.
    for (const QString& id : content.missing) {
        QAction* remove = items->addAction(buttonText(l10n(u"Remove missing filter: ") + id));
        remove->setObjectName(QStringLiteral("statisticsRemoveMissing-") + id);
        connect(remove, &QAction::triggered, this, [this, menu, id] {
            StatisticsActions::editQuery(m_store, [&](StatisticsQuery& q) { selectionOf(q, menu).erase(id); });
        });
    }
}

void StatisticsFilters::fillModeMenu()
{
    QMenu* items = menuOf(*m_mode);
    items->clear();
    items->setTitle(l10n(u"Time mode"));
    auto* modes = new QActionGroup(items);
    for (StatisticsTimeMode mode : allStatisticsTimeModes) {
        QAction* action = items->addAction(title(mode));
        action->setObjectName(QStringLiteral("statisticsMode-") + toText(mode));
        action->setCheckable(true);
        action->setChecked(mode == storeStatistics(m_store).statisticsQuery().mode);
        modes->addAction(action);
        // triggered fires for the user's choice and not for setChecked, so ticking the current
        // mode during the build does not edit the query.
        connect(action, &QAction::triggered, this, [this, mode] {
            StatisticsActions::editQuery(m_store, [mode](StatisticsQuery& q) { q.mode = mode; });
        });
    }
}

// Brings the widgets in line with the store's query and the given result, which may be null.
// m_result is replaced first because the comparison line, the chips and the menus opened later
// read it. The search text is set just when it differs, since setting it moves the cursor to the
// end, and not during composition, where it would break off the unfinished input.
void StatisticsFilters::sync(std::shared_ptr<const StatisticsResult> result)
{
    m_result = std::move(result);
    const StatisticsQuery& query = storeStatistics(m_store).statisticsQuery();
    for (Menu menu : {Menu::projects, Menu::tags, Menu::people}) {
        StatisticsButton* button = m_menus[std::size_t(menu)];
        const QString text = menuLabel(menu, selectionOf(query, menu).size());
        button->setText(text);
        button->setAccessibleName(text);
        button->updateGeometry();
    }
    m_mode->setText(title(query.mode));
    m_mode->setAccessibleName(title(query.mode));
    m_mode->updateGeometry();

    m_searchBinding.placeholder = l10n(u"Search activities, #tags or @people");
    m_searchBinding.updateView(*m_search);
    // 285 points hold the English placeholder; a longer wording widens the field as far as it
    // needs where the row has room (the line edit keeps two pixels on either side of its text).
    const auto* inside = static_cast<QHBoxLayout*>(m_searchStrip->layout());
    const QMargins margins = inside->contentsMargins();
    // What the strip needs beside the text: with an icon hint 12 wide, 9 + 9 + 12 + 6 + 4 = 40. A
    // placeholder of 300 then asks for 40 + 301 = 341, while one of 200 stays at the floor of 285.
    // The cast above and itemAt(0) rely on the constructor's layout with the magnifying glass as
    // its first item.
    const int besideText = margins.left() + margins.right() + inside->itemAt(0)->sizeHint().width() +
                           inside->spacing() + 4;
    const int placeholder = QFontMetrics(m_search->font()).horizontalAdvance(m_searchBinding.placeholder) + 1;
    m_searchStrip->setMaximumWidth(std::max(285, besideText + placeholder));
    // A change that did not come from the field (a chip, "Clear filters") reaches it too.
    if (m_search->text() != query.search && !m_search->isComposing())
        m_search->setText(query.search);
    m_clearSearch->setVisible(!query.search.isEmpty());
    m_clearSearch->setAccessibleName(l10n(u"Clear search"));

    syncDates();
    syncComparison();
    syncChips();
}

void StatisticsFilters::syncDates()
{
    const StatisticsQuery& query = storeStatistics(m_store).statisticsQuery();
    m_dates->setVisible(query.period == StatisticsPeriod::custom);
    const Calendar& calendar = m_store.calendar();
    // Both fields are refreshed even while hidden, so they show the current days once the custom
    // period is chosen.
    for (auto [field, day, caption] : {std::tuple{m_from, query.customStart, l10n(u"From")},
                                       std::tuple{m_through, query.customEnd, l10n(u"Through")}}) {
        showDateInField(*field, calendar.localDate(day));
        field->setAccessibleName(caption);
        m_dates->findChild<ToneLabel*>(field->objectName() + QStringLiteral("Caption"))->setText(caption);
    }
}

void StatisticsFilters::syncComparison()
{
    const bool hadFocus = m_comparison->isAncestorOf(QApplication::focusWidget());
    // Limited to direct children, because deeper ones die with their parents and would be deleted
    // twice. The old layout goes too: a widget that still has a layout does not accept another.
    qDeleteAll(m_comparison->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    delete m_comparison->layout();
    m_comparison->setVisible(bool(m_result));
    if (!m_result)
        return;

    auto* texts = new QHBoxLayout;
    texts->setSpacing(8);
    // The width the texts need, with 8 added for each label. Labels of 100 and 60 give 176; a
    // button 70 wide and the gap of 10 make 256, which fits a width of 300 in one row and is
    // stacked at 240.
    int textWidth = 0;
    for (const QString& text : StatisticsTexts::comparisonContext(*m_result)) {
        auto* label = new ToneLabel(text, m_comparison);
        label->setTextFont(systemFont(10));
        label->setTone(Palette::muted);
        texts->addWidget(label);
        textWidth += label->sizeHint().width() + 8;
    }
    PlainButton* clear = nullptr;
    if (storeStatistics(m_store).statisticsQuery().hasFilters()) {
        clear = new PlainButton(l10n(u"Clear filters"), QString(), m_comparison);
        clear->setObjectName(QStringLiteral("statisticsClearFilters"));
        clear->setTextFont(systemFont(10));
        clear->setForeground(StatisticsTheme::accentText);
        connect(clear, &QAbstractButton::clicked, this, [this] { StatisticsActions::clearFilters(m_store); });
    }
    // Side by side while both fit, else the button below the line.
    const bool oneRow = !clear || width() <= 0 || textWidth + 10 + clear->sizeHint().width() <= width();
    if (oneRow) {
        auto* row = new QHBoxLayout(m_comparison);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        row->addLayout(texts);
        row->addStretch(1);
        if (clear)
            row->addWidget(clear);
    } else {
        auto* stack = new QVBoxLayout(m_comparison);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(5);
        texts->addStretch(1);
        stack->addLayout(texts);
        stack->addWidget(clear, 0, Qt::AlignLeft);
    }
    m_comparison->setProperty("oneRow", oneRow);
    // The rebuild destroyed the button that had the focus, so its successor takes it over;
    // hadFocus was read before the deletion for this.
    if (hadFocus && clear)
        clear->setFocus(Qt::OtherFocusReason);
}

void StatisticsFilters::syncChips()
{
    // A removed chip hands the focus to the chip that takes its place.
    std::optional<std::size_t> focused;
    for (std::size_t i = 0; i < m_chips->cells().size(); ++i) {
        if (m_chips->cells()[i]->hasFocus())
            focused = i;
    }
    m_chips->clear();
    const std::vector<StatisticsFilterChip> chips = storeStatistics(m_store).statisticsQuery().filterChips(
        m_result ? m_result->referenceNames : StatisticsReferenceNames{});
    m_chips->setVisible(bool(m_result));
    if (!m_result)
        return;
    for (const StatisticsFilterChip& chip : chips) {
        auto* button = new FilterChipButton(chip, m_chips);
        connect(button, &QAbstractButton::clicked, this, [this, chip] { StatisticsActions::removeFilter(m_store, chip); });
        button->installEventFilter(this);
        m_chips->addCell(button);
    }
    // With chips A, B, C and C removed from index 2, min(2, 1) puts the focus on B; removing A
    // leaves index 0, which is now B. The empty case is handled first because size() - 1 on an
    // unsigned 0 would wrap, and the search field takes the focus instead.
    if (focused) {
        if (m_chips->cells().empty())
            m_search->setFocus(Qt::OtherFocusReason);
        else
            m_chips->cells()[std::min(*focused, m_chips->cells().size() - 1)]->setFocus(Qt::OtherFocusReason);
    }
}

// Moves the focus between chips with the arrow keys. Key presses from anything but a chip, and
// other keys, return false and go on to the widget, which is how Return still reaches the chip's
// keyPressEvent.
bool StatisticsFilters::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto& cells = m_chips->cells();
    const auto at = std::find(cells.begin(), cells.end(), watched);
    if (at == cells.end())
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    const int columns = m_chips->columns();
    const std::ptrdiff_t step = key == Qt::Key_Right ? 1
                                : key == Qt::Key_Left ? -1
                                : key == Qt::Key_Down ? columns
                                : key == Qt::Key_Up   ? -columns
                                                      : 0;
    if (step == 0)
        return false;
    // With 3 columns and 5 chips, Up from index 3 goes to 0, while Down gives 6, which is out of
    // range and leaves the focus where it is. Right from 2 goes on to 3 in the next row. The index
    // is signed so that a step before the first chip shows as negative.
    const std::ptrdiff_t target = std::distance(cells.begin(), at) + step;
    if (target >= 0 && target < std::ptrdiff_t(cells.size()))
        cells[std::size_t(target)]->setFocus(Qt::TabFocusReason);
    // An arrow key is consumed even without a target, so Qt's own arrow-key handling does not move
    // the focus to another widget.
    return true;
}

} // namespace kavel
