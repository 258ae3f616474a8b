/*
 * Swaps the window's one content widget between the settings view and the practice note. Each
 * path, whether a show event, a change of the introduction's presented state or a new introduction
 * in the store, ends in updateContent, which asks practicePresented and rebuilds only when the
 * wrong widget is in place. dropContent is the single way out: it runs the view's closing steps
 * before the widget is retired. m_content holds whichever widget is shown, and m_view is set
 * beside it only when that widget is the settings view.
 */
#include "settings/SettingsWindow.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "onboarding/model/OnboardingState.h"
#include "settings/PracticeModeNote.h"
#include "settings/SettingsView.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStoreObserver.h"
#include "ui/appearance/AppAppearance.h"
#include "ui/appearance/AppAppearanceModifier.h"
#include "ui/controls/ControlAccessibility.h"
#include "ui/controls/RetiredWidget.h"
#include "ui/window/WindowCloseKeys.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace kavel {

SettingsWindow::SettingsWindow(WorklogStore& store, SettingsServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), m_store(store), m_services(std::move(services))
{
    installControlAccessibility();
    setObjectName(QStringLiteral("settingsWindow"));
    setFixedSize(SettingsView::width, SettingsView::height);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    AppAppearanceModifier::apply(*this, m_services.appearance ? *m_services.appearance : AppAppearance::shared());
    followLanguage(this, [this] { setWindowTitle(l10n(u"Einstellungen")); });
    closeWithKeys(*this);
    watchIntroduction();
    // The store may get another introduction object later, so the presented signal is hooked up
    // again before the content is judged.
    observeStore(m_store, this, [this](WorklogStoreProperty property) {
        if (property == WorklogStoreProperty::introduction) {
            watchIntroduction();
            if (isVisible())
                updateContent();
        }
    });
}

SettingsWindow::~SettingsWindow()
{
    // Runs while the members still exist, so the view's disappear can work before QWidget deletes
    // the children.
    dropContent();
}

SettingsView* SettingsWindow::view() const
{
    return m_view;
}

bool SettingsWindow::practicePresented() const
{
    return storeIntroduction(m_store).introduction() && storeIntroduction(m_store).introduction()->isPresented();
}

void SettingsWindow::watchIntroduction()
{
    // Drops the link to the previous introduction, since a second call would otherwise leave two
    // connections and two updates per change. On the first call the handle is empty and nothing
    // happens.
    disconnect(m_introductionConnection);
    if (const auto& introduction = storeIntroduction(m_store).introduction())
        m_introductionConnection = connect(introduction.get(), &OnboardingState::isPresentedChanged, this, [this] {
            if (isVisible())
                updateContent();
        });
}

void SettingsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window; the
    // content was kept then and needs no rebuilding.
    if (!event->spontaneous())
        updateContent();
}

void SettingsWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimising is no closing; the view stays with its typed titles.
    if (!event->spontaneous())
        dropContent();
}

void SettingsWindow::updateContent()
{
    const bool practice = practicePresented();
    // With the note wanted, content without m_view is already right; with the view wanted, m_view
    // must be set. Returning here keeps the present view and its typed titles.
    if (m_content && (practice ? !m_view : bool(m_view)))
        return;
    dropContent();
    if (practice) {
        m_content = new PracticeModeNote(m_services.openMain, this);
    } else {
        m_view = new SettingsView(m_store, m_services, this);
        m_content = m_view;
    }
    layout()->addWidget(m_content);
    m_content->show();
    if (m_view)
        m_view->appear();
}

void SettingsWindow::dropContent()
{
    // Leaving for the practice note is the view going away: its closing steps run as they would.
    if (m_view)
        m_view->disappear();
    if (m_content) {
        layout()->removeWidget(m_content);
        retire(m_content);
    }
    m_content = nullptr;
    m_view = nullptr;
}

} // namespace kavel
