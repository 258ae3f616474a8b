/*
 * Assembles the window's content: a sidebar beside or over a main column of title bar, banners and
 * section, with the toast and the AI sheet on top. The constructor fills in missing services,
 * builds the widgets, connects to the changes and then runs the refresh methods once. From there
 * store changes arrive in storeChanged, sidebar changes in refreshPlacement and the passing of
 * time in tick. The first show event runs appear, which restores the saved query and sidebar
 * choice. The shared ContentViewState holds the width, the sidebar override and the current time.
 */
#include "main-window/ContentView.h"

#include "capture/quick/AIEntrySheet.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "foundation/l10n/Defaults.h"
#include "main-window/ActionFeedbackView.h"
#include "main-window/AppSidebar.h"
#include "main-window/Band.h"
#include "main-window/ReminderBanner.h"
#include "main-window/SectionContent.h"
#include "main-window/StandardContentViews.h"
#include "main-window/StatusBanners.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStorePractice.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreStatistics.h"
#include "store/WorklogStoreUndo.h"
#include "store/WorklogStoreWeekReview.h"
#include "ui/controls/ToneLabel.h"
#include "onboarding/model/OnboardingState.h"
#include "store/WorklogStore.h"
#include "ui/appearance/TimerScheduler.h"
#include "ui/controls/KavelIconButton.h"
#include "ui/controls/ShadowImage.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace kavel {

namespace {

// The dimmed window behind the overlay sidebar; a click on it closes the sidebar.
class SidebarDimming final : public QAbstractButton {
public:
    explicit SidebarDimming(QWidget* parent) : QAbstractButton(parent)
    {
        // refreshPlacement finds the dimming by this name in order to size it.
        setObjectName(QStringLiteral("sidebarDismiss"));
        followLanguage(this, [this] { setAccessibleName(l10n(u"Navigation schließen")); });
        // A click here should close the sidebar without moving the keyboard focus to the dimming.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 46));
        // The sidebar's shadow, 8 to the right.
        const QSizeF shape(AppSidebar::sidebarWidth, height());
        // The image extends 20 beyond the shape on each side. Drawing it at x = 8 - 20 = -12 and y
        // = -20 therefore puts the shape's corner at (8, 0).
        p.drawImage(QPointF(8 - 20, -20), shadowImage(shape, 0, 20, QColor(0, 0, 0, 51), devicePixelRatioF()));
    }
};

} // namespace

ContentView::ContentView(WorklogStore& store, ContentViewServices services, QWidget* parent)
    : ContentView(store, std::move(services), overlayRows(), parent)
{
}

// The state is built in the initialiser list, before the body has filled in a missing clock, so it
// has to test for one itself.
ContentView::ContentView(WorklogStore& store, ContentViewServices services, std::vector<OverlayRow> overlays,
                         QWidget* parent)
    : QWidget(parent), m_store(store), m_services(std::move(services)),
      m_state(m_services.now ? m_services.now() : systemNow())
{
    setObjectName(QStringLiteral("contentView"));
    // From here on each missing service gets a fallback, so later code can call these without a
    // test. The clock comes first because the timer scheduler further down is built with it.
    if (!m_services.now)
        m_services.now = systemNow;
    if (!m_services.delayedCalls)
        m_services.delayedCalls = scheduleOnQtTimer;
    if (!m_services.currentCalendar)
        m_services.currentCalendar = [] { return Calendar(); };
    addStandardViews(m_services);
    if (!m_services.resetSelectedDay)
        m_services.resetSelectedDay = [&store] { storeBlockEdits(store).resetSelectedDay(); };
    if (!m_services.timers) {
        // The services hold a plain pointer. The view owns a scheduler only when it had to make
        // one; one that was passed in stays the caller's.
        m_ownTimers = std::make_unique<QtTimerScheduler>(m_services.now);
        m_services.timers = m_ownTimers.get();
    }

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The empty dismiss action leaves the inline sidebar without a close button, and choosing a
    // section there does not hide it.
    m_inlineSidebar = new AppSidebar(store, {}, m_services.openSettings, m_services.askRename, this);
    row->addWidget(m_inlineSidebar);

    m_mainColumn = new QWidget(this);
    m_mainColumn->setObjectName(QStringLiteral("mainColumn"));
    auto* column = new QVBoxLayout(m_mainColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_sectionBar = new Band(Palette::panel, m_mainColumn);
    m_sectionBar->setObjectName(QStringLiteral("sectionBar"));
    m_sectionBar->setFixedHeight(42);
    auto* bar = new QHBoxLayout(m_sectionBar);
    bar->setContentsMargins(16, 0, 16, 0);
    bar->setSpacing(10);
    bar->addWidget(makeSidebarButton(m_sectionBar));
    m_sectionTitle = new ToneLabel(QString(), m_sectionBar);
    m_sectionTitle->setObjectName(QStringLiteral("sectionTitle"));
    m_sectionTitle->setTextFont(systemFont(12, QFont::DemiBold));
    m_sectionTitle->setTone(Palette::muted);
    bar->addWidget(m_sectionTitle);
    bar->addStretch(1);
    column->addWidget(m_sectionBar);
    m_banners = new StatusBanners(store, m_services.openSettings, m_mainColumn);
    column->addWidget(m_banners);

    TimelineHeader::Hooks hooks;
    // The timeline header gets its own toggle through this hook, because the section bar that
    // holds the other one is hidden there.
    hooks.sidebarButton = [this](QWidget* host) { return makeSidebarButton(host); };
    hooks.ai = m_services.ai;
    hooks.openSettings = m_services.openSettings;
    hooks.currentCalendar = m_services.currentCalendar;
    hooks.canResetDay = bool(m_services.resetSelectedDay);
    hooks.requestReset = [this] { requestResetDay(); };
    m_section = new SectionContent(store, m_state, m_services, std::move(overlays), std::move(hooks), m_mainColumn);
    column->addWidget(m_section, 1);
    row->addWidget(m_mainColumn, 1);
    // The toast makes room for the reminder notice wherever and whenever that shows.
    m_section->reminderBanner()->installEventFilter(this);

    // The overlay sidebar over everything but the toast.
    m_overlayLayer = new QWidget(this);
    m_overlayLayer->setObjectName(QStringLiteral("sidebarOverlay"));
    // Created once and kept, unlike the overlay sidebar, which is made on each opening and raised
    // above it.
    auto* dimming = new SidebarDimming(m_overlayLayer);
    connect(dimming, &QAbstractButton::clicked, this, [this] { m_state.setSidebarOverride(false); });
    m_overlayLayer->hide();

    connect(&m_state, &ContentViewState::sidebarChanged, this, &ContentView::refreshPlacement);

    // The connection is kept so that the destructor can cut it before the children are deleted.
    m_storeChanges = observeStore(m_store, this,
                             [this](WorklogStoreProperty property) { storeChanged(int(property)); });
    if (storeIntroduction(m_store).introduction())
        connect(storeIntroduction(m_store).introduction().get(), &OnboardingState::isPresentedChanged, this,
                &ContentView::refreshToast);
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, [this] {
        // Child widgets without a locale of their own inherit this one, so their dates and numbers
        // follow the application's language.
        setLocale(QLocale(toText(AppLocalization::shared().language())));
        refreshSectionBar();
    });
    setLocale(QLocale(toText(AppLocalization::shared().language())));

    // The starting day is recorded before the clock is scheduled, so the first tick already has a
    // day to compare with.
    m_dayOfLastTick = m_state.now();
    const Date first = m_state.now().addingSeconds(clockInterval);
    m_clock = m_services.timers->schedule(first, clockInterval, [this] { tick(m_services.now()); });

    // The starting value for storeChanged, which acts when this flag falls from true to false.
    m_weekReviewChildPresented = storeWeekReview(m_store).weekReviewChildPresented();
    // The connections above report later changes only, so the present state is applied here.
    refreshSectionBar();
    refreshPlacement();
    refreshAppearance();
    refreshToast();
}

ContentView::~ContentView()
{
    // The clock stops first so that no tick can reach a view being taken down. The AI sheet is
    // deleted next, while this object's members still exist; if it has already gone, the pointer
    // is null and delete does nothing.
    m_clock.reset();
    delete m_aiSheet.data();
    // The children go after this body, and a report's AI sheet among them changes the store as
    // it goes: this half-gone view must not answer. The store itself may be gone already.
    disconnect(m_storeChanges);
}

QWidget* ContentView::makeSidebarButton(QWidget* parent)
{
    auto* button = new KavelIconButton(QStringLiteral("sidebar.left"), parent);
    button->setObjectName(QStringLiteral("sidebarToggle"));
    button->setFixedSize(30, 32);
    followLanguage(button, [button] {
        button->setToolTip(l10n(u"Navigation ein- oder ausblenden"));
        button->setAccessibleName(l10n(u"Navigation ein- oder ausblenden"));
    });
    connect(button, &KavelIconButton::clicked, this, &ContentView::toggleSidebar);
    return button;
}

void ContentView::toggleSidebar()
{
    // The new state is the opposite of what is visible at the present width, so one click always
    // changes something, whether the state came from an override or from the width.
    const bool shown = !m_state.sidebarShown(m_state.shellWidth());
    m_state.setSidebarOverride(shown);
    // A toggle in a narrow window only opens or closes the overlay.
    if (m_state.shellWidth() >= ContentViewState::sidebarInlineWidth && m_services.defaults)
        m_services.defaults->setBool(sidebarExpandedKey, shown);
}

bool ContentView::handleEscape()
{
    // Reports true only when an overlay was closed. With an inline or hidden sidebar the key is
    // left to the base class, which can pass it on to the parent.
    if (m_state.sidebarPlacement() == ContentViewState::SidebarPlacement::overlay) {
        m_state.setSidebarOverride(false);
        return true;
    }
    return false;
}

void ContentView::keyPressEvent(QKeyEvent* event)
{
    // Escape reaches here when the focused widget had no use for it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && handleEscape()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ContentView::tick(Date now)
{
    // The time advances on each tick, even when the day stays the same and the method returns
    // early below.
    m_state.setNow(now);
    const Calendar system = m_services.currentCalendar();
    // Whether the day has changed is judged by the system calendar, while the selected day is
    // compared further down in the store's own calendar.
    if (system.isSameDay(m_dayOfLastTick, now))
        return;
    // Moving the day could ask about an open draft: never over a busy store or another prompt;
    // the next tick still sees the day change.
    if (storeActivity(m_store).busy() || QApplication::activeModalWidget())
        return;
    // The recorded day moves only once the checks above have passed. If a prompt is open at
    // midnight, the old day stays recorded, and the first tick after the prompt closes still finds
    // a change and moves the selection.
    const Date previous = std::exchange(m_dayOfLastTick, now);
    // A window on the day that just ended moves on; one on another day keeps it.
    if (m_store.calendar().isSameDay(storeSelection(m_store).selectedDate(), previous))
        storeNavigation(m_store).selectDay(now);
}

void ContentView::requestResetDay()
{
    if (!m_services.resetSelectedDay)
        return;
    bool confirmed = false;
    // A confirmation passed in as a service replaces the message box.
    if (m_services.confirmResetDay) {
        confirmed = m_services.confirmResetDay();
    } else {
        QMessageBox box(QMessageBox::Warning, l10n(u"Sichtbaren Tag zurücksetzen?"),
                        l10n(u"Sichtbaren Tag zurücksetzen?"), QMessageBox::NoButton, this);
        box.setInformativeText(l10n(u"Nur die lokalen Einträge dieses Tages werden entfernt. Termine aus dem "
                                    u"ausgewählten Kalender werden neu eingelesen."));
        QPushButton* reset = box.addButton(l10n(u"Tag zurücksetzen"), QMessageBox::DestructiveRole);
        QPushButton* cancel = box.addButton(l10n(u"Abbrechen"), QMessageBox::RejectRole);
        // Cancel is both the default and the Escape button, so neither Enter nor Escape can reset
        // the day by accident; only a click on the reset button counts as consent.
        box.setDefaultButton(cancel);
        box.setEscapeButton(cancel);
        box.exec();
        confirmed = box.clickedButton() == reset;
    }
    if (confirmed)
        m_services.resetSelectedDay();
}

void ContentView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    appear();
}

void ContentView::appear()
{
    // A window can be hidden and shown again many times. The saved query and sidebar choice are
    // applied on the first show alone, so they do not overwrite what was chosen since.
    if (m_appeared)
        return;
    m_appeared = true;
    m_state.setShellWidth(width());
    Defaults* defaults = m_services.defaults;
    // Demo and practice neither read the saved query here nor write it in writeStatisticsQuery, so
    // trying them out leaves the stored one as it was.
    if (defaults && !storeDemo(m_store).isDemoMode() && !storePractice(m_store).isPracticeMode()) {
        if (const std::optional<QByteArray> stored = defaults->dataValue(statisticsQueryKey)) {
            QJsonParseError error{};
            // A stored value has to get past two hurdles: text that is not JSON is skipped by the
            // error test, and JSON that does not decode to a query throws and is caught. In both
            // cases the store keeps the query it has. JSON that is not an object, such as a list,
            // reaches the decoder as an empty object.
            const QJsonDocument document = QJsonDocument::fromJson(*stored, &error);
            if (error.error == QJsonParseError::NoError) {
                try {
                    storeStatistics(m_store).setStatisticsQuery(StatisticsQuery::fromJson(document.object()));
                } catch (const std::exception&) {
                    // An undecodable query leaves the store's own.
                }
            }
        }
    }
    if (defaults) {
        // With nothing stored no override is set, and the placement follows the state's own rule.
        // Unlike the query, this choice is restored in demo and practice too.
        if (const std::optional<bool> expanded = defaults->boolValue(sidebarExpandedKey))
            m_state.setSidebarOverride(*expanded);
    }
    storeNavigation(m_store).adaptGapsPanel(width());
    storeCalendarIntegration(m_store).prepareCalendarIntegration();
    // Skipped in the demo, but not in practice.
    if (!storeDemo(m_store).isDemoMode() && m_services.contentAppeared)
        m_services.contentAppeared();
}

void ContentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    widthChanged(width());
    m_overlayLayer->setGeometry(rect());
    // The overlay layer has no layout, so its children are sized by hand: the sidebar keeps its
    // fixed width at the left edge, and anything else, such as the dimming, covers the whole
    // layer.
    for (QWidget* child : m_overlayLayer->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child == m_overlaySidebar)
            child->setGeometry(0, 0, AppSidebar::sidebarWidth, height());
        else
            child->setGeometry(m_overlayLayer->rect());
    }
    // Placed last, since its position depends on the new width and height.
    placeToast();
}

void ContentView::widthChanged(double width)
{
    m_state.setShellWidth(width);
    storeNavigation(m_store).adaptGapsPanel(width);
}

void ContentView::storeChanged(int value)
{
    using P = WorklogStoreProperty;
    const auto property = static_cast<P>(value);
    if (property == P::appSection) {
        // Choosing a section in the overlay closes it.
        if (m_state.shellWidth() < ContentViewState::sidebarInlineWidth)
            m_state.setSidebarOverride(false);
        refreshSectionBar();
    }
    if (property == P::statisticsQuery)
        writeStatisticsQuery();
    // Both flags decide whether the AI sheet may show, so a change of either has to run the check.
    if (property == P::aiEntriesPresented || property == P::quickCapturePresented)
        refreshAISheet();
    if (property == P::practiceAppearance)
        refreshAppearance();
    const bool child = storeWeekReview(m_store).weekReviewChildPresented();
    // The exchange stores the new value and returns the old one, so the branch runs only when the
    // child has just closed: old value true, new value false. Because the flag is updated before
    // the two calls, a store change they cause finds false already recorded and does not run the
    // branch a second time.
    if (std::exchange(m_weekReviewChildPresented, child) && !child) {
        storeStatistics(m_store).finishStatisticsEntryIfReady();
        storeWeekReview(m_store).resumeWeekReviewIfReady();
    }
    // Runs for each property, because the toast depends on the feedback, the undo state, the
    // overlays and quick capture together.
    refreshToast();
}

void ContentView::writeStatisticsQuery()
{
    if (!m_services.defaults || storeDemo(m_store).isDemoMode() || storePractice(m_store).isPracticeMode())
        return;
    m_services.defaults->setData(
        statisticsQueryKey,
        QJsonDocument(storeStatistics(m_store).statisticsQuery().toJson()).toJson(QJsonDocument::Compact));
}

void ContentView::refreshSectionBar()
{
    const AppSection section = storeSections(m_store).appSection();
    // The timeline and the weekly review do without this bar; the timeline's header gets its
    // sidebar button through the hook set in the constructor.
    m_sectionBar->setVisible(section != AppSection::timeline && section != AppSection::weeklyReview);
    m_sectionTitle->setText(title(section));
}

void ContentView::refreshPlacement()
{
    const ContentViewState::SidebarPlacement placement = m_state.sidebarPlacement();
    m_inlineSidebar->setVisible(placement == ContentViewState::SidebarPlacement::inline_);
    const bool overlay = placement == ContentViewState::SidebarPlacement::overlay;
    // The covered content is disabled while the overlay is open, so neither mouse nor keyboard can
    // work behind the dimming.
    m_mainColumn->setEnabled(!overlay);
    if (overlay && !m_overlaySidebar) {
        // The overlay gets a sidebar of its own with a dismiss action, which is what gives it a
        // close button and makes it close after navigating.
        m_overlaySidebar = new AppSidebar(
            m_store, [this] { m_state.setSidebarOverride(false); }, m_services.openSettings, m_services.askRename,
            m_overlayLayer);
        m_overlaySidebar->setGeometry(0, 0, AppSidebar::sidebarWidth, height());
        m_overlaySidebar->show();
    } else if (!overlay && m_overlaySidebar) {
        // The call may come from a click inside this very sidebar, through its dismiss action, so
        // it is hidden now and deleted once the event is over. Clearing the pointer makes the next
        // opening build a new one.
        m_overlaySidebar->hide();
        m_overlaySidebar->deleteLater();
        m_overlaySidebar.clear();
    }
    m_overlayLayer->setGeometry(rect());
    if (auto* dimming = m_overlayLayer->findChild<QAbstractButton*>(QStringLiteral("sidebarDismiss")))
        dimming->setGeometry(m_overlayLayer->rect());
    m_overlayLayer->setVisible(overlay);
    if (overlay) {
        // The stacking is set from the bottom up: the layer over the main column, the sidebar over
        // the dimming inside it, and lastly the toast over everything.
        m_overlayLayer->raise();
        if (m_overlaySidebar)
            m_overlaySidebar->raise();
    }
    if (m_toast)
        m_toast->raise();
}

void ContentView::refreshToast()
{
    const std::optional<WorklogActionFeedback>& feedback = storeUndo(m_store).actionFeedback();
    // Feedback by itself is not enough: the toast shows only while its undo is possible and
    // neither a main overlay nor quick capture is open.
    const bool shown = feedback && storeUndo(m_store).canUndoFeedback() && !mainOverlayPresented(m_store) &&
                       !storeSheets(m_store).quickCapturePresented();
    // Comparing ids replaces the toast when a second action follows the first, even though there
    // is feedback to show both before and after.
    if (m_toast && (!shown || m_toast->feedback().id != feedback->id)) {
        ActionFeedbackView* leaving = m_toast;
        // Cleared before the old toast is dealt with, so placeToast ignores it and a successor can
        // be made below while it is still waiting to be deleted.
        m_toast.clear();
        const bool reduceMotion = m_services.reduceMotion && m_services.reduceMotion();
        // The fade needs three things: the countdown ran out, motion is not reduced and no new
        // toast follows. If one does follow, the old toast vanishes at once so that the two do not
        // overlap.
        if (leaving->timedOut() && !reduceMotion && shown == false) {
            // A toast that timed out fades for 0.15 seconds; its actions are already gone.
            leaving->setEnabled(false);
            // The effect and the animation are children of the leaving toast and are destroyed
            // with it, so an interrupted fade leaves nothing behind.
            auto* effect = new QGraphicsOpacityEffect(leaving);
            leaving->setGraphicsEffect(effect);
            auto* fade = new QPropertyAnimation(effect, "opacity", leaving);
            fade->setDuration(150);
            fade->setStartValue(1.0);
            fade->setEndValue(0.0);
            fade->setEasingCurve(QEasingCurve::OutCubic);
            connect(fade, &QPropertyAnimation::finished, leaving, &QObject::deleteLater);
            fade->start();
        } else {
            // The toast may be the one asking: it goes once its event is over.
            leaving->hide();
            leaving->deleteLater();
        }
    }
    if (shown && !m_toast) {
        m_toast = new ActionFeedbackView(m_store, *feedback, m_services.delayedCalls, this);
        // Placed before it is shown, so it does not appear first at the wrong spot. Showing it
        // starts its announcement and countdown.
        placeToast();
        m_toast->show();
        m_toast->raise();
    }
}

void ContentView::placeToast()
{
    if (!m_toast)
        return;
    const QSize hint = m_toast->sizeHint();
    // The toast keeps at least 18 free on each side: in a window 400 wide it is at most 364 wide.
    const int width = std::min(hint.width(), this->width() - 2 * 18);
    // The card stands 55 above the bottom, or 10 above the reminder notice, which it must not
    // cover; the toast's own margin holds its shadow.
    int cardBottom = height() - 55;
    // A banner hidden together with its section does not count, and the toast then stands at its
    // usual height.
    if (const ReminderBanner* banner = m_section->reminderBanner(); banner->isVisible()) {
        const QRect card = banner->cardRect();
        // The banner's card is in its own coordinates and has to be mapped to this view first. The
        // smaller value wins, so the notice can push the toast up but never down.
        cardBottom = std::min(cardBottom, banner->mapTo(this, card.topLeft()).y() - 10);
    }
    // The 15 is the toast's bottom shadow margin of 12 + 3 in ActionFeedbackView and must change
    // with it. In a view 800 high the card's bottom is at 745; a toast 90 high then starts at 670
    // and ends at 760, which puts its card's bottom back at 745.
    m_toast->setGeometry((this->width() - width) / 2, cardBottom - hint.height() + 15, width, hint.height());
}

bool ContentView::eventFilter(QObject* watched, QEvent* event)
{
    // The banner's events are watched but not consumed; they go on to the banner as usual.
    if (m_section && watched == m_section->reminderBanner()) {
        switch (event->type()) {
        case QEvent::Show: case QEvent::Hide: case QEvent::Move: case QEvent::Resize:
            placeToast();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ContentView::refreshAISheet()
{
    // Quick capture takes precedence: while it is open the AI sheet is not wanted, even if its own
    // flag is set.
    AIEntrySheet::follow(m_aiSheet,
                         storeSheets(m_store).aiEntriesPresented() && !storeSheets(m_store).quickCapturePresented(),
                         this, m_store, m_services.aiEntryView);
}

void ContentView::refreshAppearance()
{
    const std::optional<AppAppearanceMode>& mode = storePractice(m_store).practiceAppearance();
    // Outside practice there is no mode to apply, and the view keeps the palette it has.
    if (!mode)
        return;
    // Child widgets inherit the palette, so setting it here changes the look of this window's
    // content without touching the rest of the application.
    setPalette(Palette::qtPalette(*mode == AppAppearanceMode::light ? AppearanceLook::light : AppearanceLook::dark));
}

void ContentView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::paper.resolve(lookOf(*this)));
}

} // namespace kavel
