// The guided introduction and the demo data: the introduction's state on the main store, its
// view, and the two demo stores with the one-time demo offer.
#include "shell/KavelWorklogApp.h"

#include "dictation/DictationController.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"
#include "onboarding/OnboardingView.h"
#include "onboarding/model/OnboardingState.h"
#include "shell/DemoWindowController.h"
#include "shell/WindowRegistry.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStoreStorage.h"

namespace kavel {

// Hangs the introduction's state on the store, then settles what a first start does. With a
// persistence error nothing is decided and the status stays unset. Without one, an unset status
// becomes completed if existing data was loaded, while a new log shows the introduction. A status
// that is already set is left alone.
void KavelWorklogApp::startIntroduction()
{
    // The introduction on the standard defaults, and whether it is shown.
    WorklogStore& store = *m_store;
    auto introduction = std::make_shared<OnboardingState>(&defaults());
    storeIntroduction(store).setIntroduction(introduction);
    if (!storeBanners(store).persistenceErrorMessage() && !introduction->status()) {
        if (storeStorage(store).loadedExistingData())
            introduction->complete();
        else
            introduction->show();
    }
}

// Builds the introduction's view over the given store, with callbacks that reach back into the
// application. windowSession may be empty: makeContent passes none, while the main window passes a
// callback that switches its own session.
QWidget* KavelWorklogApp::makeOnboarding(
    WorklogStore& store, QWidget* parent,
    std::function<void(const std::shared_ptr<WorklogStore>&, const QString&)> windowSession) const
{
    OnboardingViewServices services;
    QPointer<KavelWorklogApp> self = const_cast<KavelWorklogApp*>(this);
    services.practiceContent = [self](WorklogStore& practice, QWidget* host) -> QWidget* {
        // Only the current introduction's own practice store gets content. The callback receives a
        // reference, but makeContent needs the shared pointer, so the addresses are compared and
        // the introduction's pointer is passed on.
        if (!self || !storeIntroduction(*self->m_store).introduction() ||
            storeIntroduction(*self->m_store).introduction()->practice().get() != &practice)
            return nullptr;
        // The last argument turns window registration off, as this content is embedded in the
        // introduction's view.
        QWidget* content = self->makeContent(storeIntroduction(*self->m_store).introduction()->practice(),
                                             l10n(u"KavelWorklog \u00B7 Practice"), false);
        content->setParent(host);
        return content;
    };
    services.windowSession = std::move(windowSession);
    services.settings.now = m_options.now;
    services.settings.events = sessionEvents();
    services.settings.defaults = &defaults();
    services.meetingPreview.now = m_options.now;
    services.meetingPreview.currentCalendar = m_options.runtimeEnvironment.currentCalendar;
    services.meetingPreview.events = services.settings.events;
    // The router lives as long as the application; the view may outlive neither.
    services.dictation.beginPractice = [self] {
        if (self && self->m_dictation)
            self->m_dictation->beginPractice();
    };
    services.dictation.practiceChangedShortcuts = [self] {
        if (!self || !self->m_dictation)
            return false;
        // Shortcuts count as changed only when a baseline exists and differs from those in force;
        // without a baseline the answer is false.
        const std::optional<DictationShortcuts>& baseline = self->m_dictation->practiceBaseline();
        return baseline && *baseline != self->m_dictation->shortcuts();
    };
    services.dictation.endPractice = [self](bool keep) {
        if (self && self->m_dictation)
            self->m_dictation->endPractice(keep);
    };
    // Set only if the dictation router exists by now, so startDictation has to run before the view
    // is made; otherwise this callback stays empty.
    if (m_dictation)
        services.dictation.shortcutText = [self] {
            return self && self->m_dictation
                       ? self->m_dictation->shortcut(DictationShortcutTarget::focused).display()
                       : QString();
        };
    return new OnboardingView(store, std::move(services), parent);
}

void KavelWorklogApp::runGuidedOnboarding()
{
    // Refused while busy; during the introduction it only brings the window forward.
    storeIntroduction(*m_store).showIntroduction();
    WindowRegistry::shared().openMain();
}

void KavelWorklogApp::startDemos(const WorklogStoreEnvironment& environment)
{
    // The two demo stores: in memory, never saved.
    WorklogStore& store = *m_store;
    const std::function<Date()> clock = [this] { return now(); };
    // Called twice below, so the sample demo and the generated demo work on separate stores.
    const auto demoStore = [this, environment](WorklogInitialContent content) {
        WorklogStoreEnvironment demoEnvironment = environment;
        return std::make_shared<WorklogStore>(now(), Calendar(), nullptr, nullptr, content, true, false, nullptr,
                                              nullptr, demoEnvironment);
    };
    const ContentFactory content = [this](const std::shared_ptr<WorklogStore>& s, const QString& title) {
        return makeContent(s, title);
    };
    m_demoWindowController = std::make_unique<DemoWindowController>(demoStore(WorklogInitialContent::sample), false,
                                                                    content, clock);
    m_generatedDemoWindowController =
        std::make_unique<DemoWindowController>(demoStore(WorklogInitialContent::empty), true, content, clock);

    // The generated demo opens on the store's request.
    QPointer<KavelWorklogApp> self = this;
    // The main window's menu command asks the store for the generated demo, and this callback
    // leads that request to the controller made just above.
    storeDemo(store).setRequestGeneratedDemo([self] {
        if (self)
            self->m_generatedDemoWindowController->show();
    });

    // The one-time demo offer.
    if (defaults().boolValue(startupDemoOfferKey).value_or(false) || storeStorage(store).loadedExistingData())
        storeDemo(store).setStartupDemoOffered(false);
    else
        storeDemo(store).setStartupDemoOffered(!storeBanners(store).persistenceErrorMessage());
    // The offer is recorded as soon as it is made, not when it is answered. On a first start
    // without data or error, offered becomes true and the key is written; the next start reads the
    // key and offers nothing. After a persistence error the offer is off and the key stays
    // unwritten, so a later start can still make it.
    if (storeDemo(store).startupDemoOffered())
        defaults().setBool(startupDemoOfferKey, true);
    // The callback captures the defaults rather than the application, so the defaults have to
    // outlive the store that keeps it.
    Defaults* offerDefaults = &defaults();
    storeDemo(store).setMarkStartupDemoHandled([offerDefaults] { offerDefaults->setBool(startupDemoOfferKey, true); });
}

} // namespace kavel
