#include "statistics/view/StatisticsView.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"
#include "statistics/engine/StatisticsController.h"
#include "statistics/view/StatisticsExportView.h"
#include "statistics/view/StatisticsSavedNotice.h"
#include "statistics/view/SaveViewPopover.h"
#include "statistics/view/StatisticsBlocks.h"
#include "statistics/view/StatisticsButton.h"
#include "statistics/view/StatisticsFilters.h"
#include "statistics/view/StatisticsTexts.h"
#include "statistics/view/StatisticsTagSetupView.h"
#include "statistics/view/StatisticsTheme.h"
#include "statistics/view/WorkChart.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStorePractice.h"
#include "store/WorklogStoreReferences.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreStatistics.h"
#include "ui/controls/SymbolView.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/ToneLabel.h"
#include "ui/palette/Palette.h"
#include "ui/export/FileChooser.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QUuid>
#include <QVBoxLayout>

#include <array>

namespace kavel {

namespace {

const std::array<QString, 3>& tabNames()
{
    static const std::array<QString, 3> names{StatisticsView::overviewTab, StatisticsView::timeTab,
                                              StatisticsView::entriesTab};
    return names;
}

QString tabTitle(const QString& tab)
{
    if (tab == StatisticsView::timeTab)
        return l10n(u"Time");
    if (tab == StatisticsView::entriesTab)
        return l10n(u"Entries");
    return l10n(u"Overview");
}

QString subtitle(AppSection section)
{
    switch (section) {
    case AppSection::projects: return l10n(u"Explore project time and clear assignments.");
    case AppSection::tags: return l10n(u"Understand your tags and organize their roles.");
    case AppSection::people: return l10n(u"Time in your entries mentioning each person.");
    case AppSection::reports: return l10n(u"Create a clear record of your work.");
    default: return l10n(u"Understand where your time goes.");
    }
}

bool isStatisticsSection(AppSection section)
{
    return section != AppSection::timeline && section != AppSection::weeklyReview;
}

// The strip of analysis tabs; arrows move between them, as in any tab bar.
class AnalysisTabs final : public QWidget {
public:
    AnalysisTabs(const QString& current, std::function<void(const QString&)> choose, QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("statisticsTabs"));
        setAccessibleName(l10n(u"Analysis"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(2, 2, 2, 2);
        row->setSpacing(2);
        for (const QString& name : tabNames()) {
            auto* button = new StatisticsButton(StatisticsButton::Look::segment, tabTitle(name), {}, this);
            button->setObjectName(QStringLiteral("statisticsTab-") + name);
            button->setMinimumTextWidth(60);
            button->setSelected(name == current);
            connect(button, &QAbstractButton::clicked, this, [choose, name] { choose(name); });
            button->installEventFilter(this);
            row->addWidget(button);
            m_buttons.push_back(button);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        StatisticsTheme::paintSurface(p, *this, rect(), StatisticsTheme::background, StatisticsTheme::border, 1, 7);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int step = key == Qt::Key_Right ? 1 : key == Qt::Key_Left ? -1 : 0;
        auto focused = std::find(m_buttons.begin(), m_buttons.end(), watched);
        if (step == 0 || focused == m_buttons.end())
            return false;
        const auto count = std::ptrdiff_t(m_buttons.size());
        const auto index = (std::distance(m_buttons.begin(), focused) + step + count) % count;
        m_buttons[std::size_t(index)]->setFocus(Qt::TabFocusReason);
        return true;
    }

private:
    std::vector<StatisticsButton*> m_buttons;
};

} // namespace

StatisticsView::StatisticsView(WorklogStore& store, Date now, StatisticsController* controller, Defaults* defaults,
                               QWidget* parent)
    : QWidget(parent), m_store(store), m_now(now), m_controller(controller), m_defaults(defaults)
{
    setObjectName(QStringLiteral("statisticsView"));
    m_controller->setParent(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("statisticsScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("statisticsPage"));
    page->setAutoFillBackground(false);
    auto* centring = new QHBoxLayout(page);
    centring->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(page);
    m_column->setObjectName(QStringLiteral("statisticsColumn"));
    m_column->setMaximumWidth(1900);
    m_blocks = new QVBoxLayout(m_column);
    m_blocks->setContentsMargins(14, 14, 14, 14);
    m_blocks->setSpacing(10);
    centring->addWidget(m_column, 1);
    m_scroll->setWidget(page);
    // A tip or a chart's callout belongs to the place the pointer was: scrolled away, it goes
    // (a wheel turn hides a tip by itself; the scroll bar and the keys do not).
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        QToolTip::hideText();
        for (WorkChart* chart : m_column->findChildren<WorkChart*>())
            chart->pageScrolled();
    });
    // The scroll area fills the page it is given; the screen paints its own background.
    page->setAutoFillBackground(false);
    // Built once and kept across renders, as are the popover and the tag setup sheet's state.
    m_filters = new StatisticsFilters(m_store, m_column);
    m_saveView = new SaveViewPopover(m_store, this);

    observeStore(m_store, this, [this](WorklogStoreProperty p) { storeChanged(int(p)); });
    connect(m_controller, &StatisticsController::resultChanged, this, [this] { render(); });
    // Starting or ending a calculation changes only what says so; a new result comes on its own.
    connect(m_controller, &StatisticsController::calculatingChanged, this, [this] { render(Render::status); });
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, [this] { render(); });

    // Appearance: the kept tab first, then the first request.
    const bool keepsTab = m_defaults && !storeDemo(m_store).isDemoMode() && !storePractice(m_store).isPracticeMode();
    if (keepsTab) {
        const std::optional<QString> stored = m_defaults->stringValue(tabKey);
        if (stored && std::find(tabNames().begin(), tabNames().end(), *stored) != tabNames().end())
            m_tab = *stored;
    }
    refresh();
    render();
}

StatisticsView::~StatisticsView() = default;

bool StatisticsView::shown() const
{
    return isStatisticsSection(storeSections(m_store).appSection());
}

void StatisticsView::setNow(Date now)
{
    const auto minute = [](Date d) { return std::int64_t(std::floor(d.unixSeconds() / 60)); };
    const bool newMinute = minute(now) != minute(m_now);
    m_now = now;
    if (newMinute)
        refresh();
}

void StatisticsView::setTab(const QString& tab)
{
    if (m_tab == tab)
        return;
    m_tab = tab;
    if (m_defaults && !storeDemo(m_store).isDemoMode() && !storePractice(m_store).isPracticeMode())
        m_defaults->setString(tabKey, tab);
    render();
}

void StatisticsView::setPage(std::size_t page)
{
    if (std::exchange(m_page, page) != page)
        render();
}

void StatisticsView::setWeeklyBars(bool weekly)
{
    if (std::exchange(m_weeklyBars, weekly) != weekly)
        render();
}

void StatisticsView::setHeatmapYear(int year)
{
    if (std::exchange(m_heatmapYear, year) != year)
        render();
}

void StatisticsView::setSort(const QString& sort)
{
    if (std::exchange(m_sort, sort) != sort)
        render();
}

void StatisticsView::setNotes(bool on)
{
    if (std::exchange(m_notes, on) != on)
        render();
}

void StatisticsView::setNetColumn(bool on)
{
    if (std::exchange(m_netColumn, on) != on)
        render();
}

void StatisticsView::refresh()
{
    if (!shown())
        return;
    StatisticsSnapshot snapshot{storeSaving(m_store).snapshot(), m_store.calendar(), m_now,
                                storeReferences(m_store).blockReferences()};
    m_requested = snapshot.worklog;
    m_controller->update(std::move(snapshot), storeStatistics(m_store).statisticsQuery());
}

void StatisticsView::storeChanged(int property)
{
    using P = WorklogStoreProperty;
    const auto p = P(property);
    if (p == P::appSection) {
        refresh();
        render();
    } else if (p == P::statisticsQuery) {
        // The section shows the result, not the query: it stays until the new result comes,
        // unless its table has to go back to page 1.
        const bool pageChanged = std::exchange(m_page, 0) != 0;
        refresh();
        render(pageChanged ? Render::all : Render::status);
    } else if (int(p) <= int(P::calendar)) {
        // Only a change of what the store persists asks for a new result; the guard comes first,
        // so the timeline never pays for the comparison.
        if (shown() && (!m_requested || storeSaving(m_store).snapshot() != *m_requested))
            refresh();
        render();
    } else if (p == P::referenceEditMessage || p == P::persistenceErrorMessage) {
        render();
    }
}

void StatisticsView::requestExport()
{
    const std::shared_ptr<const StatisticsResult>& result = m_controller->result();
    if (!result || m_controller->calculating())
        return;
    const StatisticsExportSnapshot snapshot{QUuid::createUuid(), std::make_shared<const StatisticsResult>(*result)};
    if (m_presentExport) {
        m_presentExport(snapshot);
        return;
    }
    // A new sheet for every request; it closes itself and goes with its window.
    if (!m_chooser)
        m_chooser = std::make_unique<FileDialogChooser>(window());
    auto* sheet = new StatisticsExportView(snapshot.result, *m_chooser, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The sheet closes once the file is written; the screen then says where it went.
    connect(sheet, &StatisticsExportView::saved, this, [this](const QString& path) {
        if (!m_savedNotice)
            m_savedNotice = new StatisticsSavedNotice(this);
        m_savedNotice->showFor(path);
    });
    sheet->open();
}

void StatisticsView::render(Render scope)
{
    // Everything a burst of changes touches is drawn once, after the burst.
    const bool queued = m_queuedRender.has_value();
    m_queuedRender = std::max(scope, m_queuedRender.value_or(Render::status));
    if (queued)
        return;
    QTimer::singleShot(0, this, [this] {
        if (!shown()) {
            m_queuedRender.reset();
            return;
        }
        // An open menu or popover of the screen stays open; the render follows when it closes.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            for (QObject* o = popup; o; o = o->parent()) {
                if (o == this) {
                    popup->installEventFilter(this);
                    m_waitingForPopup = true;
                    m_queuedRender.reset();
                    return;
                }
            }
        }
        const Render asked = *std::exchange(m_queuedRender, std::nullopt);
        const std::shared_ptr<const StatisticsResult> result = m_controller->result();
        // The section of the result already shown stays as it is.
        QWidget* kept = asked == Render::status && m_section && result && result == m_sectionResult ? m_section : nullptr;
        // The control that had the focus gets it back once it is built again.
        QString focused;
        if (QWidget* focus = QApplication::focusWidget(); focus && m_column->isAncestorOf(focus) &&
                                                           !m_filters->isAncestorOf(focus) &&
                                                           !(kept && kept->isAncestorOf(focus)))
            focused = focus->objectName();
        // A whole new screen paints once, when it is complete; around a kept section only the
        // blocks that change paint again.
        if (!kept)
            setUpdatesEnabled(false);
        while (QLayoutItem* item = m_blocks->takeAt(0)) {
            if (QWidget* w = item->widget(); w && w != m_filters && w != kept) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        m_section = nullptr;
        m_sectionResult.reset();
        m_blocks->addWidget(buildHeader());
        m_blocks->addWidget(m_filters);
        m_filters->sync(result);
        if (!result) {
            auto* preparing = new ToneLabel(l10n(u"Preparing your statistics…"), m_column);
            preparing->setObjectName(QStringLiteral("statisticsPreparing"));
            preparing->setAlignment(Qt::AlignCenter);
            preparing->setTextFont(systemFont(13));
            preparing->setTone(Palette::muted);
            preparing->setMinimumHeight(300);
            m_blocks->addWidget(preparing);
        } else {
            if (!result->missingReferenceIDs.empty())
                m_blocks->addWidget(buildMissingBanner(m_column));
            // Not while typing: only a finished result of the query as it stands.
            if (result->entries.empty() && result->query == storeStatistics(m_store).statisticsQuery() &&
                !m_controller->calculating())
                m_blocks->addWidget(buildEmptyResultHelp({*this, m_store, *result}, m_column));
            m_section = kept ? kept : buildSection(*result, width());
            m_sectionResult = result;
            if (kept)
                syncReportsExport(*kept, m_controller->calculating());
            m_blocks->addWidget(m_section);
            m_blocks->addWidget(buildStatusLine(*result));
        }
        m_blocks->addStretch(1);
        // A widget added to a shown layout is shown by a queued call; the scroll area could lay
        // out the page before that, find it nearly empty and lose the place it was scrolled to.
        for (int i = 0; i < m_blocks->count(); ++i) {
            QWidget* w = m_blocks->itemAt(i)->widget();
            if (w && !(w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)))
                w->setVisible(true);
        }
        if (!kept)
            setUpdatesEnabled(true);
        // After the new blocks have been shown, which is queued as they are added.
        if (!focused.isEmpty()) {
            QTimer::singleShot(0, this, [this, focused] {
                // The blocks just replaced are hidden until they go.
                for (QWidget* w : m_column->findChildren<QWidget*>(focused)) {
                    if (w->isVisible()) {
                        w->setFocus(Qt::OtherFocusReason);
                        break;
                    }
                }
            });
        }
    });
}

QWidget* StatisticsView::buildHeader()
{
    auto* header = new QWidget(m_column);
    header->setObjectName(QStringLiteral("statisticsHeader"));
    auto* heading = new QVBoxLayout;
    heading->setSpacing(3);
    auto* title = new ToneLabel(kavel::title(storeSections(m_store).appSection()), header);
    title->setObjectName(QStringLiteral("statisticsHeading"));
    title->setTextFont(systemFont(26, QFont::Bold));
    title->setTone(Palette::ink);
    auto* sub = new ToneLabel(subtitle(storeSections(m_store).appSection()), header);
    sub->setObjectName(QStringLiteral("statisticsSubtitle"));
    sub->setTextFont(systemFont(12));
    sub->setTone(Palette::muted);
    heading->addWidget(title);
    heading->addWidget(sub);
    QWidget* actions = buildHeaderActions(*this, m_store, header);
    // One row while heading and actions fit side by side, else the actions below the heading.
    const int needed = std::max(title->sizeHint().width(), sub->sizeHint().width()) + 16 + 8 +
                       actions->sizeHint().width() + 28;
    if (width() <= 0 || needed <= width()) {
        auto* row = new QHBoxLayout(header);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        row->addLayout(heading);
        row->addStretch(1);
        row->addWidget(actions, 0, Qt::AlignVCenter);
    } else {
        auto* column = new QVBoxLayout(header);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        column->addLayout(heading);
        column->addWidget(actions, 0, Qt::AlignLeft);
    }
    return header;
}

QWidget* StatisticsView::buildTabs()
{
    auto* holder = new QWidget(m_column);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new AnalysisTabs(m_tab, [this](const QString& tab) { setTab(tab); }, holder));
    row->addStretch(1);
    return holder;
}

QWidget* StatisticsView::buildSection(const StatisticsResult& result, double width)
{
    auto* section = new QWidget(m_column);
    section->setObjectName(QStringLiteral("statisticsSection"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const AppSection s = storeSections(m_store).appSection();
    const BlockContext context{*this, m_store, result};
    if (s == AppSection::statistics)
        column->addWidget(buildTabs());
    if (s == AppSection::reports) {
        column->addWidget(buildReports(context, section));
        return section;
    }
    column->addWidget(buildMetrics(context, section));
    if (s == AppSection::statistics) {
        if (m_tab == overviewTab)
            column->addWidget(buildOverview(context, width - 28, section));
        else if (m_tab == timeTab) {
            column->addWidget(buildWorkChart(context, section));
            column->addWidget(buildTimeDetails(context, section));
        }
        column->addWidget(buildEntries(context, m_tab == overviewTab, width - 72, section));
        return section;
    }
    column->addWidget(buildReferenceDetails(context, section));
    column->addWidget(buildWorkChart(context, section));
    column->addWidget(buildEntries(context, false, width - 72, section));
    return section;
}

QWidget* StatisticsView::buildStatusLine(const StatisticsResult& result)
{
    auto* line = new QWidget(m_column);
    line->setObjectName(QStringLiteral("statisticsStatus"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    const auto caption = [line](const QString& text, const QString& name) {
        auto* label = new ToneLabel(text, line);
        label->setObjectName(name);
        label->setTextFont(systemFont(10));
        label->setTone(Palette::muted);
        return label;
    };
    row->addWidget(new SymbolView(QStringLiteral("externaldrive"), 12, Palette::muted, line));
    row->addWidget(caption(l10n(u"Local data"), QStringLiteral("statisticsLocalData")));
    // An instant: the system's zone, in the interface language.
    const QString time = StatisticsTexts::clockTime(result.generatedAt, QTimeZone::systemTimeZone());
    row->addWidget(caption(l10n(u"Updated ") + time, QStringLiteral("statisticsUpdated")));
    row->addStretch(1);
    if (m_controller->calculating())
        row->addWidget(caption(l10n(u"Updating…"), QStringLiteral("statisticsUpdating")));
    return line;
}

void StatisticsView::showSaveView(QWidget* anchor)
{
    m_saveView->open(anchor);
}

bool StatisticsView::saveViewShown() const
{
    return m_saveView->isOpen();
}

void StatisticsView::presentTagSetup(StatisticsTagSetup role)
{
    std::vector<WorklogReference> tags;
    if (const std::shared_ptr<const StatisticsResult>& result = m_controller->result()) {
        for (const WorklogReference& reference : result->availableReferences) {
            if (reference.kind == ReferenceKind::project)
                tags.push_back(reference);
        }
    }
    m_tagSetup = role;
    // A new sheet every time, so that its search starts empty; it goes when it closes.
    auto* sheet = new StatisticsTagSetupView(m_store, role, std::move(tags), window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &QDialog::finished, this, [this] { m_tagSetup.reset(); });
    sheet->open();
}

void StatisticsView::toggleExpanded(const QString& referenceID)
{
    if (!m_expandedReferenceIDs.erase(referenceID))
        m_expandedReferenceIDs.insert(referenceID);
    render();
}

void StatisticsView::renameReference(const WorklogReference& reference)
{
    if (!m_presentRename)
        return;
    // The store cleans and checks the name, and says how it went in its edit message.
    if (const std::optional<QString> name = m_presentRename(reference, window()))
        storeReferences(m_store).renameReference(reference, *name);
}

bool StatisticsView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && m_waitingForPopup) {
        watched->removeEventFilter(this);
        m_waitingForPopup = false;
        render();
    }
    return QWidget::eventFilter(watched, event);
}

void StatisticsView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), StatisticsTheme::background.resolve(*this));
}

void StatisticsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_scroll->setGeometry(rect());
    // At most 1900 wide, centred in a wider window.
    const int side = std::max(0, (width() - 1900) / 2);
    m_column->parentWidget()->layout()->setContentsMargins(side, 0, side, 0);
    render();
}

} // namespace kavel
