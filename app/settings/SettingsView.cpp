#include "settings/SettingsView.h"

#include "foundation/l10n/AppLanguage.h"
#include "foundation/l10n/AppLocalization.h"
#include "settings/SectionTabs.h"
#include "settings/SettingsRows.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSettingsRequests.h"
#include "store/WorklogStoreSheets.h"
#include "ui/appearance/TimerScheduler.h"
#include "ui/controls/ControlAccessibility.h"
#include "ui/controls/PlainButton.h"
#include "ui/controls/RetiredWidget.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"
#include "workflows/reports/OverlayParts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kavel {

namespace {

QScrollArea* scrollArea(QWidget* content, QWidget* parent)
{
    QScrollArea* scroll = settingsScrollArea(content, parent);
    scroll->setObjectName(QStringLiteral("paneScroll"));
    return scroll;
}

// The circle of the product's colour before its name.
class ProductBadge final : public QWidget {
public:
    explicit ProductBadge(QWidget* parent) : QWidget(parent) { setFixedSize(17, 17); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::kavel.resolve(*this));
        p.drawEllipse(QRectF(rect()));
    }
};

} // namespace

SettingsView::SettingsView(WorklogStore& store, SettingsServices services, QWidget* parent)
    : SettingsView(store, std::move(services), settingsPanes(), parent)
{
}

SettingsView::SettingsView(WorklogStore& store, SettingsServices services, std::vector<SettingsPaneRow> rows,
                           QWidget* parent)
    : QWidget(parent), m_store(store), m_services(std::move(services)), m_rows(std::move(rows)),
      m_context{m_store, m_services, m_state}
{
    setObjectName(QStringLiteral("settingsPane"));
    setFixedSize(width, height);
    m_state.scheduleEffectiveDate = now();
    m_state.exceptionDate = m_state.scheduleEffectiveDate;

    auto* frame = new QHBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    auto* sidebar = new RoundedPanel(Palette::panel, std::nullopt, 0, this);
    sidebar->setObjectName(QStringLiteral("settingsSidebar"));
    sidebar->setFixedWidth(sidebarWidth - 1);
    buildSidebar(sidebar);
    frame->addWidget(sidebar);
    auto* edge = new QWidget(this);
    edge->setFixedWidth(1);
    edge->setAutoFillBackground(false);
    // The sidebar's trailing hairline.
    auto* line = new RoundedPanel(Palette::line, std::nullopt, 0, edge);
    auto* edgeColumn = new QVBoxLayout(edge);
    edgeColumn->setContentsMargins(0, 0, 0, 0);
    edgeColumn->addWidget(line);
    frame->addWidget(edge);
    m_paneArea = new RoundedPanel(Palette::paper, std::nullopt, 0, this);
    m_paneArea->setObjectName(QStringLiteral("settingsPaneArea"));
    m_paneColumn = new QVBoxLayout(m_paneArea);
    m_paneColumn->setContentsMargins(0, 0, 0, 0);
    m_paneColumn->setSpacing(0);
    frame->addWidget(m_paneArea, 1);

    followLanguage(this, [this] { applyTexts(); });
    observeStore(m_store, this, [this](WorklogStoreProperty property) {
        using P = WorklogStoreProperty;
        if (property == P::quickCapturePresented)
            setEnabled(!storeSheets(m_store).quickCapturePresented());
        else
            takeRequest(property);
    });
    setEnabled(!storeSheets(m_store).quickCapturePresented());
    showPane();
}

SettingsView::~SettingsView() = default;

Date SettingsView::now() const
{
    return m_services.now ? m_services.now() : systemNow();
}

void SettingsView::buildSidebar(QWidget* sidebar)
{
    auto* column = new QVBoxLayout(sidebar);
    column->setContentsMargins(10, 16, 10, 16);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(14, 0, 14, 8);
    header->setSpacing(9);
    header->addWidget(new ProductBadge(sidebar));
    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    // The product's own name, in no catalogue.
    names->addWidget(overlayLabel(QStringLiteral("KavelWorklog"), 13, QFont::Bold, Palette::ink, sidebar));
    names->addWidget(
        languageLabel([] { return l10n(u"Einstellungen"); }, 9, QFont::Medium, Palette::soft, sidebar));
    header->addLayout(names);
    header->addStretch(1);
    column->addLayout(header);

    for (const SettingsPaneRow& row : m_rows) {
        auto* button = new PlainButton(QString(), row.symbol, sidebar);
        button->setObjectName(row.identifier);
        button->setTextFont(systemFont(11, QFont::DemiBold));
        button->setSymbolSide(11);
        button->setSpacing(9);
        button->setPadding(QMargins(11, 0, 11, 0));
        button->setLeading(true);
        // "Calendrier et réunions", "Dane i kopia zapasowa": whole over two lines.
        button->setWrapsText(true);
        button->setFixedHeight(36);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const SettingsPane pane = row.pane;
        connect(button, &PlainButton::clicked, this, [this, pane, button, sidebar] {
            // The focus goes along to the row chosen, from another row or from the pane it leaves
            // (whose controls go away, and Qt would hand it to the first row): one row is marked.
            if (QWidget* focused = QApplication::focusWidget();
                focused && focused != button &&
                (sidebar->isAncestorOf(focused) || (pane != m_selected && m_paneArea->isAncestorOf(focused))))
                button->setFocus(Qt::MouseFocusReason);
            selectPane(pane);
        });
        column->addWidget(button);
        m_sidebarRows[pane] = button;
    }
    column->addStretch(1);
    QLabel* local = languageLabel([] { return l10n(u"Lokal auf diesem Mac"); }, 9, QFont::Medium, Palette::soft,
                                  sidebar);
    local->setContentsMargins(14, 0, 14, 0);
    column->addWidget(local);
    updateSidebar();
}

void SettingsView::applyTexts()
{
    for (const SettingsPaneRow& row : m_rows) {
        PlainButton* button = m_sidebarRows.at(row.pane);
        button->setText(l10n(row.titleKey));
        button->setAccessibleName(button->text());
    }
    setAccessibleName(l10n(u"Einstellungen"));
    // Dates and numbers inside the panes follow the interface language.
    setLocale(QLocale(toText(AppLocalization::shared().language())));
}

void SettingsView::updateSidebar()
{
    for (const auto& [pane, button] : m_sidebarRows) {
        const bool selected = pane == m_selected;
        button->setForeground(selected ? Palette::ink : Palette::muted);
        button->setFill(selected ? std::optional(Palette::kavel) : std::nullopt, 0.32, 9);
        setTabSelected(button, selected);
    }
}

void SettingsView::leavePane()
{
    m_state.commitTemplateTitles(m_store);
    if (m_services.endShortcutRecording)
        m_services.endShortcutRecording();
}

void SettingsView::selectPane(SettingsPane pane)
{
    if (pane == m_selected)
        return;
    leavePane();
    m_selected = pane;
    updateSidebar();
    showPane();
}

void SettingsView::showPane()
{
    if (m_pane) {
        m_paneColumn->removeWidget(m_pane);
        retire(m_pane);
    }
    m_pane = nullptr;
    m_tabs = nullptr;
    m_tabBody = nullptr;
    m_paneView = nullptr;
    const SettingsPaneRow* row = rowOf(m_rows, m_selected);
    if (!row)
        return;
    if (row->tabs.size() == 2 && row->selection) {
        auto* pane = new QWidget(m_paneArea);
        auto* column = new QVBoxLayout(pane);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        bool SettingsViewState::*selection = row->selection;
        m_tabs = new SectionTabs({{[key = row->tabs[0].titleKey] { return l10n(key); }, row->tabs[0].identifier},
                                  {[key = row->tabs[1].titleKey] { return l10n(key); }, row->tabs[1].identifier}},
                                 m_state.*selection,
                                 [this, selection](bool value) {
                                     if (m_state.*selection == value)
                                         return;
                                     leavePane();
                                     m_state.*selection = value;
                                     m_tabs->setSelection(value);
                                     showTab();
                                 },
                                 pane);
        column->addWidget(m_tabs);
        m_pane = pane;
        m_paneColumn->addWidget(pane);
        pane->show();
        showTab();
        return;
    }
    QWidget* view = row->view ? row->view(m_context, nullptr) : nullptr;
    m_paneView = view;
    QWidget* shown = row->scrolls ? scrollArea(view, m_paneArea) : view;
    if (!shown)
        return;
    shown->setParent(m_paneArea);
    m_pane = shown;
    m_paneColumn->addWidget(shown);
    shown->show();
}

void SettingsView::showTab()
{
    if (m_tabBody) {
        m_pane->layout()->removeWidget(m_tabBody);
        retire(m_tabBody);
    }
    const SettingsPaneRow* row = rowOf(m_rows, m_selected);
    const SettingsTab& tab = row->tabs[m_state.*(row->selection) ? 1 : 0];
    QWidget* view = tab.view ? tab.view(m_context, nullptr) : nullptr;
    m_paneView = view;
    QScrollArea* body = scrollArea(view, m_pane);
    m_tabBody = body;
    m_pane->layout()->addWidget(body);
    body->show();
}

void SettingsView::takeRequest(WorklogStoreProperty property)
{
    using P = WorklogStoreProperty;
    // Only a flag raised while the window shows acts; lowering one does nothing.
    if (!m_shown)
        return;
    switch (property) {
    case P::requestMenuBarSettings:
        if (!storeSettingsRequests(m_store).requestMenuBarSettings())
            return;
        selectPane(SettingsPane::menuBar);
        storeSettingsRequests(m_store).setRequestMenuBarSettings(false);
        break;
    case P::requestDataSettings:
        if (!storeSettingsRequests(m_store).requestDataSettings())
            return;
        selectPane(SettingsPane::data);
        storeSettingsRequests(m_store).setRequestDataSettings(false);
        break;
    case P::requestCalendarSettings:
    case P::requestMeetingSettings: {
        const bool meetings = property == P::requestMeetingSettings;
        if (!(meetings ? storeSettingsRequests(m_store).requestMeetingSettings()
                       : storeSettingsRequests(m_store).requestCalendarSettings()))
            return;
        if (m_selected == SettingsPane::calendar && m_state.calendarShowsMeetings != meetings) {
            leavePane();
            m_state.calendarShowsMeetings = meetings;
            showPane();
        } else {
            m_state.calendarShowsMeetings = meetings;
            selectPane(SettingsPane::calendar);
        }
        if (meetings)
            storeSettingsRequests(m_store).setRequestMeetingSettings(false);
        else
            storeSettingsRequests(m_store).setRequestCalendarSettings(false);
        break;
    }
    default:
        break;
    }
}

void SettingsView::appear()
{
    if (m_shown)
        return;
    m_shown = true;
    if (m_services.setCommitSettingsEditor) {
        QPointer<SettingsView> self(this);
        m_services.setCommitSettingsEditor([self] {
            if (self)
                self->m_state.commitTemplateTitles(self->m_store);
        });
    }
    // In this order: with several flags raised the last one decides the pane.
    using P = WorklogStoreProperty;
    for (const P flag : {P::requestMenuBarSettings, P::requestDataSettings, P::requestCalendarSettings,
                         P::requestMeetingSettings})
        takeRequest(flag);
}

void SettingsView::disappear()
{
    if (!m_shown)
        return;
    m_shown = false;
    m_state.commitTemplateTitles(m_store);
    if (m_services.setCommitSettingsEditor)
        m_services.setCommitSettingsEditor({});
    if (m_services.endShortcutRecording)
        m_services.endShortcutRecording();
    storeSaving(m_store).flushPersistence();
}

} // namespace kavel
