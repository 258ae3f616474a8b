/*
 * Builds a row of buttons from the controller's state and passes each click back to the
 * controller. The same state is read twice: `inputs` condenses it into a key, and `build` turns it
 * into widgets. The two have to stay in step, so both use the same helpers for the review case and
 * the start button's title.
 */
#include "companion/window/CompanionActions.h"

#include "companion/controller/CompanionController.h"
#include "companion/window/CompanionControls.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/KavelIconButton.h"

#include <QHBoxLayout>

namespace kavel {

using namespace CompanionControls;

namespace {

// A session in review is booked or discarded from "Jetzt" only.
bool booking(const CompanionController& controller)
{
    const CompanionSession* session = controller.session();
    return session && session->phase == CompanionPhase::review && controller.area() == 1;
}

QString startPauseTitle(const CompanionController& controller)
{
    // Without a session the phase counts as ready. Whatever is neither running nor paused reads
    // "Start", including a review seen outside area 1.
    const CompanionSession* session = controller.session();
    const CompanionPhase phase = session ? session->phase : CompanionPhase::ready;
    return phase == CompanionPhase::running ? l10n(u"Pause") : phase == CompanionPhase::paused ? l10n(u"Fortsetzen") : l10n(u"Start");
}

} // namespace

// The controller is held by reference and used by every click, so it must outlive this section.
CompanionActions::CompanionActions(CompanionController& controller, QWidget* parent)
    : CompanionSection(parent), m_controller(controller)
{
}

QString CompanionActions::inputs() const
{
    // Matches `build`, which makes no row in compact mode, so no other state matters then.
    if (m_controller.compact())
        return {};
    // Holds each state `build` depends on; a new condition there needs its entry here. An active,
    // running session in area 1 with navigation unlocked gives false, "Pause", true, false, true.
    return key({flag(booking(m_controller)), startPauseTitle(m_controller), flag(m_controller.area() == 1),
                flag(m_controller.navigationLocked()), flag(m_controller.active() != nullptr)});
}

bool CompanionActions::build(QWidget& content)
{
    if (m_controller.compact())
        return false;
    const bool locked = m_controller.navigationLocked();
    auto* layout = new QHBoxLayout(&content);
    layout->setContentsMargins(12, 12, 12, 12);
    if (booking(m_controller)) {
        auto* save = new KavelButton(l10n(u"Übernehmen"), true, &content);
        save->setObjectName(QStringLiteral("companionSave"));
        save->setEnabled(!locked);
        connect(save, &QPushButton::clicked, this, [this] { m_controller.save(); });
        auto* discard = new KavelButton(l10n(u"Verwerfen"), true, &content);
        discard->setObjectName(QStringLiteral("companionDiscard"));
        discard->setEnabled(!locked);
        connect(discard, &QPushButton::clicked, this, [this] { m_controller.discard(); });
        layout->addWidget(save);
        layout->addWidget(discard);
    } else {
        auto* startPause = new KavelButton(startPauseTitle(m_controller), true, &content);
        startPause->setObjectName(QStringLiteral("companionStartPause"));
        // Outside area 1 the button stays visible but disabled.
        startPause->setEnabled(m_controller.area() == 1);
        connect(startPause, &QPushButton::clicked, this, [this] { m_controller.startOrPause(); });
        layout->addWidget(startPause);
    }
    // Independent of the branch above, so stop can stand beside either set of buttons; unlike
    // switching, it stays enabled while navigation is locked.
    if (m_controller.active()) {
        auto* stop = new KavelButton(l10n(u"Stopp & prüfen"), true, &content);
        stop->setObjectName(QStringLiteral("companionStop"));
        connect(stop, &QPushButton::clicked, this, [this] { m_controller.stopActive(); });
        layout->addWidget(stop);
    }
    // The stretch takes up the spare width and pushes the switch button to the row's far end.
    layout->addStretch(1);
    auto* change = iconButton(QStringLiteral("arrow.right.arrow.left"), QStringLiteral("companionSwitch"),
                              l10n(u"Tätigkeit wechseln"), &content);
    change->setEnabled(!locked);
    connect(change, &QAbstractButton::clicked, this, [this] { m_controller.switchTask(); });
    layout->addWidget(change);
    return true;
}

} // namespace kavel
