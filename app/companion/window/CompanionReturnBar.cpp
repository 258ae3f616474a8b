/*
 * Offers a button back to the active session whenever the window shows something else. A single
 * helper decides whether the bar is due, and inputs and build both ask it, so they cannot
 * disagree. The running time stays out of the inputs text and is moved by follow.
 */
#include "companion/window/CompanionReturnBar.h"

#include "companion/controller/CompanionController.h"
#include "companion/model/CompanionLogic.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace kavel {

namespace {

// The active session when the window shows another one or another area.
const CompanionSession* returnTo(const CompanionController& controller)
{
    const CompanionSession* active = controller.active();
    if (!active || controller.compact())
        return nullptr;
    const CompanionSession* selected = controller.session();
    // Both must hold for the bar to go away: with the active session selected but area 2 open, it
    // still shows.
    if (controller.area() == 1 && selected && selected->id == active->id)
        return nullptr;
    return active;
}

} // namespace

CompanionReturnBar::CompanionReturnBar(CompanionController& controller, QWidget* parent)
    : CompanionSection(parent), m_controller(controller)
{
}

QString CompanionReturnBar::inputs() const
{
    const CompanionSession* active = returnTo(m_controller);
    // With the duration in this text, the button would be replaced whenever the label changed,
    // even during a press.
    return active ? key({active->id.toString(), active->displayTitle()}) : QString();
}

bool CompanionReturnBar::build(QWidget& content)
{
    m_time = nullptr;
    const CompanionSession* active = returnTo(m_controller);
    if (!active)
        return false;
    auto* outer = new QVBoxLayout(&content);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QPushButton(&content);
    bar->setObjectName(QStringLiteral("companionReturnNow"));
    bar->setFlat(true);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* dot = new QLabel(bar);
    dot->setFixedSize(6, 6);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;").arg(Palette::kavelDeep.resolve(*this).name()));
    layout->addWidget(dot);
    // A title is the user's text, never markup.
    QLabel* title = overlayLabel(active->displayTitle(), bar->font(), std::nullopt, bar);
    title->setObjectName(QStringLiteral("companionReturnTitle"));
    layout->addWidget(title);
    layout->addStretch(1);
    m_time = new QLabel(CompanionLogic::durationLabel(active->duration(m_controller.now())), bar);
    m_time->setObjectName(QStringLiteral("companionReturnDuration"));
    layout->addWidget(m_time);
    // A push button takes its size hint from its own text and icon, not from a layout inside it,
    // so the height the labels need is set by hand.
    bar->setMinimumHeight(layout->sizeHint().height());
    // The id is copied because the session pointer need not be valid any more when the button is
    // pressed.
    const QUuid id = active->id;
    connect(bar, &QPushButton::clicked, this, [this, id] { m_controller.select(id); });
    outer->addWidget(bar);
    return true;
}

void CompanionReturnBar::follow()
{
    if (const CompanionSession* active = m_controller.active(); active && m_time)
        m_time->setText(CompanionLogic::durationLabel(active->duration(m_controller.now())));
}

} // namespace kavel
