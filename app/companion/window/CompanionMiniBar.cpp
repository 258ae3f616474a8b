/*
 * Builds the compact bar and keeps its running time current. Changes of session, title or phase go
 * through inputs() and build(), while follow() only rewrites the time label, so the buttons need
 * not be replaced for each new duration. All three prefer the active session over the selected
 * one.
 */
#include "companion/window/CompanionMiniBar.h"

#include "companion/controller/CompanionController.h"
#include "companion/model/CompanionLogic.h"
#include "companion/window/CompanionControls.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/KavelIconButton.h"
#include "ui/controls/TokenLabel.h"

#include <QLabel>

namespace kavel {

using namespace CompanionControls;

CompanionMiniBar::CompanionMiniBar(CompanionController& controller, QWidget* parent)
    : CompanionSection(parent), m_controller(controller)
{
}

QString CompanionMiniBar::inputs() const
{
    // Outside compact mode the key stays empty, so session changes do not alter it.
    if (!m_controller.compact())
        return {};
    const CompanionSession* active = m_controller.active();
    const CompanionSession* shown = active ? active : m_controller.session();
    // The "1" separates a session with an empty title from no session at all, which build() shows
    // as "Bereit". The duration is left out on purpose, since follow() updates it.
    return key({flag(true), shown ? QStringLiteral("1") + shown->displayTitle() : QString(), flag(active != nullptr),
                flag(active && active->phase == CompanionPhase::running)});
}

bool CompanionMiniBar::build(QWidget& content)
{
    // Cleared before the early return, so that follow() never writes to a label from an earlier
    // build.
    m_time = nullptr;
    if (!m_controller.compact())
        return false;
    const CompanionSession* shown = m_controller.active() ? m_controller.active() : m_controller.session();
    // A title is the user's text, never markup.
    QLabel* title = overlayLabel(shown ? shown->displayTitle() : l10n(u"Bereit"), caption(), std::nullopt, nullptr);
    title->setObjectName(QStringLiteral("companionMiniTitle"));
    m_time = new QLabel(CompanionLogic::durationLabel(shown ? shown->duration(m_controller.now()) : 0));
    m_time->setObjectName(QStringLiteral("companionMiniDuration"));
    auto* dictate = iconButton(QStringLiteral("mic"), QStringLiteral("companionMiniDictate"),
                               l10n(u"Arbeitspunkt diktieren"), &content);
    connect(dictate, &QAbstractButton::clicked, this, [this] { m_controller.dictate(true); });
    // An active session in any phase other than running gets the play symbol.
    const bool running = m_controller.active() && m_controller.active()->phase == CompanionPhase::running;
    auto* startPause = iconButton(running ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"),
                                  QStringLiteral("companionMiniStartPause"), l10n(u"Start oder Pause"), &content);
    connect(startPause, &QAbstractButton::clicked, this, [this] {
        // The bar may show an active session that is not the selected one, so it is selected
        // before startOrPause() runs. It is looked up at click time because it may have changed
        // since the build.
        if (const CompanionSession* active = m_controller.active())
            m_controller.select(active->id);
        m_controller.startOrPause();
    });
    auto* stop = iconButton(QStringLiteral("stop.fill"), QStringLiteral("companionMiniStop"), l10n(u"Stopp & prüfen"), &content);
    stop->setEnabled(m_controller.active() != nullptr);
    connect(stop, &QAbstractButton::clicked, this, [this] { m_controller.stopActive(); });
    fillRow(content, 10, QMargins(12, 0, 12, 12), {title, m_time, dictate, startPause, stop}, 1);
    return true;
}

// Picks the session by the same rule as build(), so time and title belong together; without a
// session the label shows a duration of 0.
void CompanionMiniBar::follow()
{
    if (!m_time)
        return;
    const CompanionSession* shown = m_controller.active() ? m_controller.active() : m_controller.session();
    m_time->setText(CompanionLogic::durationLabel(shown ? shown->duration(m_controller.now()) : 0));
}

} // namespace kavel
