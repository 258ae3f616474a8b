// Updates, usage statistics and the About and roadmap windows.
#include "shell/KavelWorklogApp.h"

#include "AppInfo.h"
#include "distribution/AppTelemetry.h"
#include "distribution/AppUpdater.h"
#include "distribution/DistributionAccess.h"
#include "distribution/UpdateDialog.h"
#include "shell/AboutWindowController.h"
#include "shell/RoadmapWindowController.h"
#include "shell/WindowRegistry.h"
#include "ui/appearance/TimerScheduler.h"
#include "ui/window/WindowActivation.h"

#include <QApplication>

namespace kavel {

void KavelWorklogApp::startDistribution()
{
    // The usage statistics' session begins with the program; without consent it makes nothing.
    m_distribution = std::make_unique<DistributionAccess>(
        m_options.telemetry ? m_options.telemetry(defaults()) : DistributionAccess::makeTelemetry(defaults()),
        DistributionAccess::Environment{m_options.now, {}});
    startUpdates(sessionEvents());
}

void KavelWorklogApp::startUpdates(SystemEvents* events)
{
    const std::function<bool()> statisticsAllowed = [this] { return m_distribution->telemetry().enabled(); };
    if (m_options.updater) {
        m_updater = m_options.updater(defaults(), statisticsAllowed);
    } else {
        AppUpdaterEnvironment environment;
        environment.now = m_options.now;
        environment.statisticsAllowed = statisticsAllowed;
        TimerScheduler* timers = m_options.runtimeEnvironment.timers;
        if (!timers) {
            m_updateTimers = std::make_unique<QtTimerScheduler>();
            timers = m_updateTimers.get();
        }
        environment.lifecycle = {events, timers, m_options.now};
        m_updater = std::make_unique<AppUpdater>(defaults(), AppUpdaterBuild::fromAppInfo(), environment);
    }
    connect(m_updater.get(), &AppUpdater::checked, this, &KavelWorklogApp::showUpdateOutcome);
}

void KavelWorklogApp::showUpdateOutcome(const UpdateCheckOutcome& outcome)
{
    // A check in the background speaks only when it found something.
    if (!outcome.userInitiated && !outcome.offer)
        return;
    if (!m_updateDialog)
        m_updateDialog = std::make_unique<UpdateDialog>(*m_updater);
    m_updateDialog->present(outcome);
    if (!m_updateDialog->isVisible())
        centreOnScreen(*m_updateDialog);
    if (outcome.userInitiated) {
        m_updateDialog->setAttribute(Qt::WA_ShowWithoutActivating, false);
        raiseWindow(m_updateDialog.get());
        return;
    }
    // Found while the user works in another window: the offer comes up without taking the keyboard
    // from what they type, and the desktop marks it until they turn to it.
    m_updateDialog->setAttribute(Qt::WA_ShowWithoutActivating, true);
    m_updateDialog->show();
    QApplication::alert(m_updateDialog.get());
}

RoadmapWindowController& KavelWorklogApp::roadmapWindowController()
{
    if (!m_roadmapWindow)
        m_roadmapWindow = std::make_unique<RoadmapWindowController>(m_options.reduceMotion);
    return *m_roadmapWindow;
}

AboutWindowController& KavelWorklogApp::aboutWindowController()
{
    if (!m_aboutWindow)
        m_aboutWindow = std::make_unique<AboutWindowController>(
            defaults(), AboutKavelWorklogView::Build{AppInfo::shortVersion(), AppInfo::buildNumber(), AppInfo::privacyHost(),
                                                    m_updater->enabled()});
    return *m_aboutWindow;
}

} // namespace kavel
