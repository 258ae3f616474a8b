/*
 * Builds the navigation column once and then keeps it in step with the store. Clicks ask the store
 * to navigate, and the look of the rows follows the section the store reports, not the click. A
 * store change runs refresh, which sets what is enabled, visible and selected; a change of the
 * statistics configuration first rebuilds the saved view rows. Those rows hold a view's id and
 * look the view up again when used, since it may have changed or gone by then. Navigation that
 * succeeds ends in dismiss, which does nothing in a sidebar built without a dismiss action.
 */
#include "main-window/AppSidebar.h"

#include "foundation/core/UuidText.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "main-window/RenameSavedViewDialog.h"
#include "store/WorklogStoreCompanion.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStorePractice.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreStatistics.h"
#include "ui/controls/NoticeButtons.h"
#include "ui/controls/PlainButton.h"
#include "ui/controls/ToneLabel.h"
#include "onboarding/model/OnboardingState.h"
#include "ui/controls/Divider.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QContextMenuEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kavel {

namespace {

constexpr PaletteColor sidebarBackground{0xFFFFFF, 0x242E27};
constexpr PaletteColor sidebarEdge{0xDCE4D8, 0x39473C};
constexpr PaletteColor selectedText{0x426318, 0xBEF17D};
constexpr PaletteColor selectedFill{0x80AD2B, 0xB6F366};

// One heading with its sections in display order. The heading is kept as a localization key and
// translated when shown; each section is paired with the name of its symbol.
struct Group {
    const char16_t* heading;
    std::vector<std::pair<AppSection, const char*>> sections;
};

const std::vector<Group>& groups()
{
    // Built on first use and kept until the program ends, so the heading pointers captured by the
    // language callbacks stay valid.
    static const std::vector<Group> table{
        {l10nKey(u"Arbeitsjournal"),
         {{AppSection::timeline, "calendar"}, {AppSection::weeklyReview, "checkmark.rectangle"}}},
        {l10nKey(u"Auswerten"), {{AppSection::statistics, "chart.bar.xaxis"}, {AppSection::reports, "doc.text"}}},
        {l10nKey(u"Verweise"),
         {{AppSection::projects, "folder"}, {AppSection::tags, "tag"}, {AppSection::people, "person.2"}}},
    };
    return table;
}

// A row that opens the saved view's menu on a secondary click.
class SavedViewRow final : public PlainButton {
public:
    SavedViewRow(const QString& name, std::function<void(const QPoint&)> menu, QWidget* parent)
        : PlainButton(name, QStringLiteral("bookmark"), parent), m_menu(std::move(menu))
    {
    }

protected:
    // The callback is called without a test, so a row must be given one that is not empty.
    void contextMenuEvent(QContextMenuEvent* event) override { m_menu(event->globalPos()); }

private:
    std::function<void(const QPoint&)> m_menu;
};

} // namespace

AppSidebar::AppSidebar(WorklogStore& store, std::function<void()> dismissAction, std::function<void()> openSettings,
                       AskRename askRename, QWidget* parent)
    : QWidget(parent), m_store(store), m_dismiss(std::move(dismissAction)), m_openSettings(std::move(openSettings)),
      m_askRename(std::move(askRename))
{
    setObjectName(QStringLiteral("appSidebar"));
    setFixedWidth(sidebarWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(15, 0, 15, 20);
    column->setSpacing(20);
    buildHeader(*column);
    buildList(*column);
    column->addWidget(new Divider(this));
    buildFooter(*column);

    // The rows are rebuilt before refresh runs. Other properties skip the rebuild but still
    // refresh, because the enabled state and the visibility depend on several parts of the store.
    observeStore(m_store, this, [this](WorklogStoreProperty property) {
        if (property == WorklogStoreProperty::statisticsConfiguration)
            rebuildSavedViews();
        refresh();
    });
    // The introduction may be absent. Its presentation is reported by its own signal, so it needs
    // this connection besides the store observer.
    if (storeIntroduction(m_store).introduction())
        connect(storeIntroduction(m_store).introduction().get(), &OnboardingState::isPresentedChanged, this,
                &AppSidebar::refresh);
    // The observer reports changes, so the state found at construction has to be applied by hand.
    rebuildSavedViews();
    refresh();
}

// Header: the name badge, the name and, in the overlay, the close button.
void AppSidebar::buildHeader(QVBoxLayout& column)
{
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 14, 0, 4);
    header->setSpacing(9);
    // This widget only reserves a 29 by 29 place in the row. The sidebar's paintEvent finds it by
    // its object name and draws the badge there, so the two names must match.
    auto* badge = new QWidget(this);
    badge->setFixedSize(29, 29);
    badge->setObjectName(QStringLiteral("sidebarBadge"));
    header->addWidget(badge);
    auto* name = new ToneLabel(l10n(u"KavelWorklog"), this);
    name->setObjectName(QStringLiteral("sidebarName"));
    name->setTextFont(systemFont(17, QFont::Bold));
    // Beside the overlay's close button the name is drawn a little smaller rather than cut.
    name->setMinimumScale(0.85);
    name->setElides(true);
    header->addWidget(name, 1);
    // Without a dismiss action, as in the inline sidebar, there is nothing to close and no button
    // is made.
    if (m_dismiss) {
        PlainButton* close = noticeCloseButton(this);
        close->setObjectName(QStringLiteral("sidebarClose"));
        followLanguage(close, [close] { close->setAccessibleName(l10n(u"Navigation schließen")); });
        connect(close, &PlainButton::clicked, this, [this] { dismiss(); });
        header->addWidget(close);
    }
    column.addLayout(header);
}

// The scrolling list: the companion entry, the section groups and the saved views.
void AppSidebar::buildList(QVBoxLayout& column)
{
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto* blocks = new QVBoxLayout(list);
    blocks->setContentsMargins(0, 0, 0, 0);
    blocks->setSpacing(22);
    buildCompanionEntry(*list, *blocks);
    buildSectionGroups(*list, *blocks);
    buildSavedViewsBlock(*list, *blocks);
    blocks->addStretch(1);
    scroll->setWidget(list);
    // The list stands on the sidebar's own ground (setWidget gives it a fill of its own).
    list->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    column.addWidget(scroll, 1);
}

// The entry that opens the companion, shown while one is attached.
void AppSidebar::buildCompanionEntry(QWidget& list, QVBoxLayout& blocks)
{
    // Created even when no companion is attached; refresh then hides it, so one attached later
    // needs no rebuild.
    m_companion = new PlainButton(QString(), QStringLiteral("sun.max.fill"), &list);
    followLanguage(m_companion, [b = m_companion] { b->setText(l10n(u"Begleiter")); });
    m_companion->setObjectName(QStringLiteral("sidebarCompanion"));
    m_companion->setTextFont(systemFont(13, QFont::DemiBold));
    m_companion->setForeground(Palette::current);
    m_companion->setFill(Palette::kavel, 1, 9);
    m_companion->setPadding(QMargins(12, 12, 12, 12));
    m_companion->setLeading(true);
    m_companion->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The store is asked at the moment of the click, so a companion detached in the meantime is
    // not called. The first pair of brackets fetches the function and the second runs it.
    connect(m_companion, &PlainButton::clicked, this, [this] {
        if (storeCompanion(m_store).openCompanion())
            storeCompanion(m_store).openCompanion()();
        dismiss();
    });
    blocks.addWidget(m_companion);
}

// The sections, group by group under their headings.
void AppSidebar::buildSectionGroups(QWidget& list, QVBoxLayout& blocks)
{
    for (const Group& group : groups()) {
        auto* groupColumn = new QVBoxLayout;
        groupColumn->setSpacing(5);
        auto* title = new ToneLabel(QString(), &list);
        followLanguage(title, [title, heading = group.heading] { title->setText(l10n(heading)); });
        title->setTextFont(systemFont(10, QFont::DemiBold));
        title->setTone(Palette::muted);
        groupColumn->addWidget(title);
        for (const auto& [section, symbol] : group.sections) {
            auto* row = new PlainButton(QString(), QString::fromLatin1(symbol), &list);
            // The qualified name is needed because the local label called title hides the function
            // title(section).
            followLanguage(row, [row, shown = section] { row->setText(kavel::title(shown)); });
            row->setObjectName(QStringLiteral("sidebar-") + toText(section));
            row->setSymbolSide(15);
            row->setSpacing(12);
            row->setPadding(QMargins(12, 9, 12, 9));
            row->setLeading(true);
            row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            // A plain copy, since a structured binding cannot be captured by its bare name before
            // C++20.
            const AppSection chosen = section;
            connect(row, &PlainButton::clicked, this, [this, chosen] { chooseSection(chosen); });
            groupColumn->addWidget(row);
            // Remembered by section so that refreshSections can restyle the rows without searching
            // the layout.
            m_sections[section] = row;
        }
        blocks.addLayout(groupColumn);
    }
}

// The saved statistics views' block, filled by rebuildSavedViews.
void AppSidebar::buildSavedViewsBlock(QWidget& list, QVBoxLayout& blocks)
{
    m_savedBlock = new QWidget(&list);
    m_savedBlock->setObjectName(QStringLiteral("sidebarSavedViews"));
    m_savedRows = new QVBoxLayout(m_savedBlock);
    m_savedRows->setContentsMargins(0, 0, 0, 0);
    m_savedRows->setSpacing(5);
    blocks.addWidget(m_savedBlock);
}

// The Settings link, or for a store that is not saved the notice that says so.
void AppSidebar::buildFooter(QVBoxLayout& column)
{
    auto* link = new PlainButton(QString(), QStringLiteral("gearshape"), this);
    link->setObjectName(QStringLiteral("sidebarSettings"));
    followLanguage(link, [link] {
        link->setText(l10n(u"Einstellungen"));
        link->setToolTip(l10n(u"Einstellungen · Strg+,"));
    });
    link->setPadding(QMargins(12, 4, 12, 4));
    link->setLeading(true);
    connect(link, &PlainButton::clicked, this, [this] {
        if (m_openSettings)
            m_openSettings();
    });
    // The link and the notice below are both built, and refresh shows one or the other depending
    // on whether the store is saved. Until the first refresh neither has been hidden.
    m_settingsLink = link;
    column.addWidget(link, 0, Qt::AlignLeft);
    PlainButton* notice = noticeSymbol(QStringLiteral("leaf"), QString(), this);
    followLanguage(notice, [notice] { notice->setText(l10n(u"Demo · nicht gespeichert")); });
    notice->setObjectName(QStringLiteral("sidebarDemoNotice"));
    notice->setTextFont(systemFont(11));
    notice->setForeground(Palette::muted);
    notice->setPadding(QMargins(12, 4, 12, 4));
    m_demoNotice = notice;
    column.addWidget(notice, 0, Qt::AlignLeft);
}

void AppSidebar::refresh()
{
    const bool onboarding =
        storeIntroduction(m_store).introduction() && storeIntroduction(m_store).introduction()->isPresented();
    // Disabling the sidebar disables its child widgets too, so no section, saved view or settings
    // link can be clicked during onboarding, a data operation or quick capture.
    setEnabled(!onboarding && !storeDataOperations(m_store).dataOperationActive() &&
               !storeSheets(m_store).quickCapturePresented());
    m_companion->setVisible(bool(storeCompanion(m_store).openCompanion()));
    // Demo and practice count alike here: either one swaps the settings link for the notice.
    const bool unsaved = storeDemo(m_store).isDemoMode() || storePractice(m_store).isPracticeMode();
    m_settingsLink->setVisible(!unsaved);
    m_demoNotice->setVisible(unsaved);
    refreshSections();
}

void AppSidebar::refreshSections()
{
    // All rows are restyled on each call, not just the old and the new selection, so the previous
    // selection needs no record. A row that is not selected gets no fill at all, while the
    // selected one gets its fill at 0.16 opacity.
    for (const auto& [section, row] : m_sections) {
        const bool selected = section == storeSections(m_store).appSection();
        row->setTextFont(systemFont(12, selected ? QFont::DemiBold : QFont::Medium));
        row->setForeground(selected ? selectedText : Palette::ink, selected ? 1 : 0.9);
        row->setFill(selected ? std::optional(selectedFill) : std::nullopt, 0.16, 7);
        row->setCheckable(true);
        row->setChecked(selected);
    }
}

void AppSidebar::rebuildSavedViews()
{
    // Skips the work when the views are unchanged and rows are already there, which spares a row
    // with an open menu. With no views the row count is 0, so the code below runs each time; that
    // is how the block gets hidden on the first call.
    if (m_shownViews == storeStatistics(m_store).statisticsConfiguration().savedViews && m_savedRows->count() > 0)
        return;
    m_shownViews = storeStatistics(m_store).statisticsConfiguration().savedViews;
    // Taking the first item until none is left empties the layout. takeAt hands over the layout
    // item but does not delete its widget, so the two are disposed of separately.
    while (QLayoutItem* item = m_savedRows->takeAt(0)) {
        // A row may be rebuilt from inside its own menu: it goes once the event is over.
        if (QWidget* widget = item->widget()) {
            // Hidden at once, because deleteLater leaves the old row alive until control returns
            // to the event loop, and it would otherwise show beside the new rows.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_savedBlock->setVisible(!m_shownViews.empty());
    if (m_shownViews.empty())
        return;
    auto* title = new ToneLabel(QString(), m_savedBlock);
    followLanguage(title, [title] { title->setText(l10n(u"SAVED VIEWS")); });
    title->setTextFont(systemFont(10, QFont::DemiBold));
    title->setTone(Palette::muted);
    m_savedRows->addWidget(title);
    for (const SavedStatisticsView& view : m_shownViews) {
        const QUuid id = view.id;
        // Only the id is captured. The view is looked up again when the menu is asked for, so the
        // menu works on current data, and no menu opens for a view that has been deleted.
        auto* row = new SavedViewRow(
            view.name,
            [this, id](const QPoint& at) {
                if (const std::optional<SavedStatisticsView> current = savedView(id)) {
                    QMenu* menu = contextMenu(*current, this);
                    // popup returns while the menu is still open, so the menu has to delete itself
                    // on closing; otherwise each secondary click would leave one behind as a child
                    // of the sidebar.
                    menu->setAttribute(Qt::WA_DeleteOnClose);
                    menu->popup(at);
                }
            },
            m_savedBlock);
        row->setObjectName(QStringLiteral("sidebarSavedView-") + uuidText(id));
        row->setPadding(QMargins(10, 10, 10, 10));
        row->setLeading(true);
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(row, &PlainButton::clicked, this, [this, id] { openSavedView(id); });
        m_savedRows->addWidget(row);
    }
}

// Returns a copy, so a caller may go on using the result after the store's list has changed, for
// instance while the rename dialog is open.
std::optional<SavedStatisticsView> AppSidebar::savedView(const QUuid& id) const
{
    for (const SavedStatisticsView& view : storeStatistics(m_store).statisticsConfiguration().savedViews) {
        if (view.id == id)
            return view;
    }
    return std::nullopt;
}

QMenu* AppSidebar::contextMenu(const SavedStatisticsView& view, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const QUuid id = view.id;
    // The actions capture the id by value and have the sidebar as their context, so they do not
    // depend on the view passed in and do not run once the sidebar is gone.
    menu->addAction(l10n(u"Rename…"), this, [this, id] { renameSavedView(id); });
    menu->addAction(l10n(u"Update with current filters"), this, [this, id] { updateSavedView(id); });
    menu->addAction(l10n(u"Delete view"), this, [this, id] { deleteSavedView(id); });
    return menu;
}

void AppSidebar::renameSavedView(const QUuid& id)
{
    const std::optional<SavedStatisticsView> view = savedView(id);
    if (!view)
        return;
    // A rename callback passed at construction takes the place of the built-in dialog. An empty
    // optional means no new name was given, and the store is left alone.
    const std::optional<QString> name =
        m_askRename ? m_askRename(view->name) : RenameSavedViewDialog::ask(view->name, this);
    if (name)
        storeStatistics(m_store).renameStatisticsView(id, *name);
}

void AppSidebar::updateSavedView(const QUuid& id)
{
    // The current name is passed along with the id, so the save is aimed at this view and keeps
    // its name. An id that no longer exists saves nothing.
    if (const std::optional<SavedStatisticsView> view = savedView(id))
        storeStatistics(m_store).saveStatisticsView(view->name, id);
}

void AppSidebar::deleteSavedView(const QUuid& id)
{
    storeStatistics(m_store).deleteStatisticsView(id);
}

void AppSidebar::openSavedView(const QUuid& id)
{
    const std::optional<SavedStatisticsView> view = savedView(id);
    // The order matters: a missing view stops before any navigation, and a refused navigation
    // stops before the query is replaced. The overlay then stays open and the statistics keep
    // their filters.
    if (!view || !storeSections(m_store).navigateApp(AppSection::statistics))
        return;
    storeStatistics(m_store).setStatisticsQuery(view->query);
    dismiss();
}

void AppSidebar::chooseSection(AppSection section)
{
    // The rows are refreshed even when the store refuses to navigate, so that the checked row
    // shows the store's section and not the one clicked.
    if (storeSections(m_store).navigateApp(section))
        dismiss();
    refreshSections();
}

void AppSidebar::dismiss()
{
    if (m_dismiss)
        m_dismiss();
}

void AppSidebar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppearanceLook look = lookOf(*this);
    p.fillRect(rect(), sidebarBackground.resolve(look));
    // The edge is the last pixel column inside the widget, at x = 219 for the fixed width of 220.
    p.fillRect(QRect(width() - 1, 0, 1, height()), sidebarEdge.resolve(look));
    // The name badge: the accent's gradient with the name's first letter.
    if (auto* badge = findChild<QWidget*>(QStringLiteral("sidebarBadge"))) {
        // The badge is a direct child, so its geometry is already in the sidebar's coordinates. It
        // paints nothing itself, which lets the circle drawn here show through.
        const QRectF circle = QRectF(badge->geometry());
        QLinearGradient gradient(circle.topLeft(), circle.bottomRight());
        const QColor accent = Palette::kavel.resolve(look);
        gradient.setColorAt(0, accent.lighter(110));
        gradient.setColorAt(1, accent.darker(112));
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawEllipse(circle);
        p.setPen(Palette::current.resolve(look));
        p.setFont(systemFont(17, QFont::Bold));
        // The letter comes from the same localized text as the name label.
        p.drawText(circle, Qt::AlignCenter, l10n(u"KavelWorklog").left(1));
    }
}

} // namespace kavel
