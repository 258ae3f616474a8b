#include "onboarding/OnboardingView.h"

#include "foundation/l10n/AppLocalization.h"
#include "onboarding/GuidedMeetingDemo.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/OnboardingInvitation.h"
#include "onboarding/OnboardingSummary.h"
#include "onboarding/OrientationHeader.h"
#include "onboarding/OverviewPage.h"
#include "onboarding/SetupStation.h"
#include "onboarding/StationGuide.h"
#include "onboarding/model/OnboardingState.h"
#include "settings/SettingsRows.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStorePractice.h"
#include "ui/appearance/AppAppearance.h"
#include "ui/palette/Palette.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kavel {

namespace {

AppAppearance& appearanceOf(const OnboardingViewServices& services)
{
    return services.appearance ? *services.appearance : AppAppearance::shared();
}

// A widget that goes later: a button inside it may be what asked for the change.
void retire(QWidget* widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
}

// Keeps a store alive for as long as the widgets that hold it by reference: made as the last
// child of their page, it goes after every other one.
class StoreHolder final : public QObject {
public:
    StoreHolder(std::shared_ptr<WorklogStore> store, QObject* parent) : QObject(parent), m_store(std::move(store)) {}

private:
    std::shared_ptr<WorklogStore> m_store;
};

// The vertical hairline between the workspace and the guide.
class VerticalLine final : public QWidget {
public:
    explicit VerticalLine(QWidget* parent) : QWidget(parent) { setFixedWidth(1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Palette::line.resolve(*this));
    }
};

QWidget* scrolling(QWidget* content, QWidget* parent, Qt::Alignment alignment = {})
{
    QScrollArea* scroll = settingsScrollArea(nullptr, parent);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (alignment) {
        auto* centre = new QWidget;
        auto* row = new QHBoxLayout(centre);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(content, 1, alignment);
        content = centre;
    }
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

} // namespace

OnboardingView::OnboardingView(WorklogStore& store, OnboardingViewServices services, QWidget* parent)
    : QWidget(parent), m_store(store), m_services(std::move(services)),
      m_flow(std::make_unique<OnboardingFlow>(store, appearanceOf(m_services), m_services.dictation))
{
    setObjectName(QStringLiteral("onboardingView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* languageRow = new QHBoxLayout;
    languageRow->setContentsMargins(24, 16, 24, 8);
    languageRow->setSpacing(8);
    languageRow->addStretch(1);
    QLabel* languageTitle = languageLabel([] { return l10n(u"Sprache"); }, 13, QFont::Normal, Palette::ink, this);
    languageRow->addWidget(languageTitle);
    m_language = new QComboBox(this);
    languageTitle->setBuddy(m_language);
    m_language->setObjectName(QStringLiteral("onboardingLanguagePicker"));
    m_language->setFixedWidth(220);
    // Each language in its own name, in every language.
    for (const auto& [language, name] : {std::pair{AppLanguage::en, u"English"}, std::pair{AppLanguage::de, u"Deutsch"},
                                         std::pair{AppLanguage::fr, u"Fran\u00e7ais"}, std::pair{AppLanguage::pl, u"Polski"}})
        m_language->addItem(QString::fromUtf16(name), QVariant::fromValue(int(language)));
    connect(m_language, &QComboBox::activated, this, [this](int index) {
        AppLocalization::shared().setLanguage(AppLanguage(m_language->itemData(index).toInt()));
    });
    followLanguage(m_language, [this] {
        m_language->setCurrentIndex(m_language->findData(int(AppLocalization::shared().language())));
        refreshSession();
    });
    languageRow->addWidget(m_language);
    column->addLayout(languageRow);

    m_pages = new QStackedWidget(this);
    m_invitation = new OnboardingInvitation(*m_flow, m_pages);
    m_pages->addWidget(m_invitation);
    column->addWidget(m_pages, 1);

    OnboardingState& state = m_flow->introduction();
    connect(&state, &OnboardingState::practiceChanged, this, &OnboardingView::refreshPage);
    connect(&state, &OnboardingState::activeChanged, this, &OnboardingView::refreshPage);
    connect(&state, &OnboardingState::exitRequestedChanged, this, &OnboardingView::refreshPage);
    connect(&state, &OnboardingState::stationChanged, this, &OnboardingView::rebuildWorkspace);
    AppAppearance& appearance = appearanceOf(m_services);
    connect(&appearance, &AppAppearance::modeChanged, this, &OnboardingView::refreshLook);
    connect(&appearance, &AppAppearance::effectiveModeChanged, this, &OnboardingView::refreshLook);
    refreshPage();
}

OnboardingView::~OnboardingView()
{
    // This view no longer follows the state it changes here.
    QObject::disconnect(&m_flow->introduction(), nullptr, this, nullptr);
    if (m_showedPractice && m_flow->introduction().practice())
        m_flow->disappear();
}

QString OnboardingView::windowTitle() const
{
    return m_flow->practising() ? l10n(u"KavelWorklog \u00B7 Practice") : QStringLiteral("KavelWorklog");
}

void OnboardingView::refreshSession()
{
    if (m_services.windowSession)
        m_services.windowSession(m_flow->practising() ? m_flow->introduction().practice() : nullptr, windowTitle());
}

void OnboardingView::refreshPage()
{
    const std::shared_ptr<WorklogStore> practice = m_flow->practising() ? m_flow->introduction().practice() : nullptr;
    if (practice != m_shown)
        rebuildPractice();
    if (!m_shown) {
        m_pages->setCurrentWidget(m_invitation);
    } else {
        m_showedPractice = true;
        m_pages->setCurrentWidget(m_practicePage);
        const bool summary = m_flow->introduction().exitRequested();
        if (summary && !m_summary)
            rebuildSummary();
        if (!summary && m_summary) {
            retire(m_summary);
            m_summary = nullptr;
        }
        m_body->setCurrentWidget(summary ? m_summary.data() : m_workspaceRow);
    }
    refreshLook();
}

void OnboardingView::rebuildPractice()
{
    retire(m_practicePage);
    m_practicePage = nullptr;
    m_body = nullptr;
    m_workspaceRow = nullptr;
    m_workspaceHost = nullptr;
    m_workspace = nullptr;
    m_summary = nullptr;
    m_shown = m_flow->practising() ? m_flow->introduction().practice() : nullptr;
    refreshSession();
    if (!m_shown)
        return;
    WorklogStore& practice = *m_shown;
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("onboardingPractice"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new OrientationHeader(*m_flow, page));
    m_body = new QStackedWidget(page);
    m_workspaceRow = new QWidget(m_body);
    auto* row = new QHBoxLayout(m_workspaceRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_workspaceHost = new QWidget(m_workspaceRow);
    auto* host = new QVBoxLayout(m_workspaceHost);
    host->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_workspaceHost, 1);
    row->addWidget(new VerticalLine(m_workspaceRow));
    row->addWidget(new StationGuide(*m_flow, practice, m_workspaceRow));
    m_body->addWidget(m_workspaceRow);
    column->addWidget(m_body, 1);
    new StoreHolder(m_shown, page);
    m_pages->addWidget(page);
    m_practicePage = page;
    observeStore(practice, this, [this](WorklogStoreProperty p) {
        if (p == WorklogStoreProperty::practiceAppearance)
            refreshLook();
    });
    rebuildWorkspace();
}

void OnboardingView::rebuildWorkspace()
{
    if (!m_shown || !m_workspaceHost)
        return;
    retire(m_workspace);
    WorklogStore& practice = *m_shown;
    QWidget* workspace = nullptr;
    switch (m_flow->introduction().station()) {
    case 0:
        workspace = new OverviewPage(m_workspaceHost);
        break;
    case 1:
        workspace = scrolling(new SetupStation(*m_flow, practice, m_services.settings), m_workspaceHost);
        break;
    case 3:
        workspace = new GuidedMeetingDemo(m_flow->introduction(), m_services.meetingPreview, m_workspaceHost);
        break;
    default:
        workspace = m_services.practiceContent ? m_services.practiceContent(practice, m_workspaceHost) : nullptr;
        if (!workspace)
            workspace = new QWidget(m_workspaceHost);
        break;
    }
    workspace->setProperty("onboardingStation", m_flow->introduction().station());
    m_workspaceHost->layout()->addWidget(workspace);
    m_workspace = workspace;
}

void OnboardingView::rebuildSummary()
{
    auto* summary = scrolling(new OnboardingSummary(*m_flow, *m_shown), m_body, Qt::AlignHCenter | Qt::AlignTop);
    summary->setObjectName(QStringLiteral("onboardingSummaryPage"));
    m_body->addWidget(summary);
    m_summary = summary;
}

void OnboardingView::refreshLook()
{
    // The practice's own look while it has one; the application's otherwise (none: the system's).
    std::optional<AppearanceLook> look;
    if (m_shown && storePractice(*m_shown).practiceAppearance() == AppAppearanceMode::dark)
        look = AppearanceLook::dark;
    else if (m_shown && storePractice(*m_shown).practiceAppearance() == AppAppearanceMode::light)
        look = AppearanceLook::light;
    else
        look = appearanceOf(m_services).colorScheme();
    setPalette(look ? Palette::qtPalette(*look) : QPalette());
}

void OnboardingView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::paper.resolve(*this));
}

} // namespace kavel
