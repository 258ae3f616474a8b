/*
 * Shows the figure with a headline and an explanation for the controller's current cue, and for a
 * question adds buttons that act on the controller. A shown prompt has just the cue as its inputs
 * text, so a new cue builds it again, while voice level and typing reach the existing figure
 * through follow. The conditions that hide the prompt stand in both inputs and build and have to
 * stay the same in both.
 */
#include "companion/window/CompanionPrompt.h"

#include "companion/controller/CompanionController.h"
#include "companion/figure/CompanionCharacterView.h"
#include "companion/window/CompanionControls.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace kavel {

using namespace CompanionControls;

CompanionPrompt::CompanionPrompt(CompanionController& controller, std::function<bool()> reduceMotion, QWidget* parent)
    : CompanionSection(parent), m_controller(controller), m_reduceMotion(std::move(reduceMotion))
{
}

QString CompanionPrompt::inputs() const
{
    // The empty text differs from every cue number, so hiding or showing the figure also leads to
    // a new build.
    if (m_controller.compact() || !m_controller.characterVisible())
        return {};
    return QString::number(int(m_controller.cue()));
}

bool CompanionPrompt::build(QWidget& content)
{
    // The previous figure goes away with the old content widget. Clearing the pointer before the
    // early return keeps follow from touching it when nothing is built.
    m_figure = nullptr;
    if (m_controller.compact() || !m_controller.characterVisible())
        return false;
    auto* outerLayout = new QVBoxLayout(&content);
    outerLayout->setContentsMargins(12, 0, 12, 8);
    auto* bubble = new QWidget(&content);
    bubble->setObjectName(QStringLiteral("companionPrompt"));
    fill(bubble, Palette::paper.resolve(*this), 12);
    outerLayout->addWidget(bubble);
    auto* layout = new QHBoxLayout(bubble);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    const CompanionCue cue = m_controller.cue();
    m_figure = new CompanionCharacterView(m_reduceMotion, bubble);
    m_figure->setFixedSize(72, 82);
    // Remembered so that follow can tell a change of typing state from no change.
    m_still = m_controller.editingText();
    m_figure->setState(cue, inputLevel(m_controller), m_still);
    layout->addWidget(m_figure);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(5);
    QLabel* heading = label(title(cue), sized(11, true), bubble);
    heading->setObjectName(QStringLiteral("companionCharacterTitle"));
    texts->addWidget(heading);
    texts->addWidget(label(detail(cue), caption(), bubble, Palette::muted));
    if (isQuestion(cue)) {
        auto* answers = new QHBoxLayout;
        answers->setSpacing(12);
        // The clock is read when the button is pressed, so the quiet time counts from the press
        // and not from the build.
        auto quiet = [this] { m_controller.setQuietUntil(m_controller.clock()().addingSeconds(CompanionController::promptQuietTime)); };
        if (cue == CompanionCue::askTitle) {
            auto* b = textButton(l10n(u"Tätigkeit eingeben"), bubble, QStringLiteral("companionCharacterEnterTitle"));
            connect(b, &QPushButton::clicked, this, [this] { m_controller.focusEntry(false); });
            answers->addWidget(b);
        } else if (cue == CompanionCue::askPoint) {
            auto* b = textButton(l10n(u"Punkt ergänzen"), bubble, QStringLiteral("companionCharacterAddPoint"));
            connect(b, &QPushButton::clicked, this, [this] { m_controller.focusEntry(true); });
            answers->addWidget(b);
        } else if (cue == CompanionCue::calendar) {
            auto* b = textButton(l10n(u"Termin ansehen"), bubble);
            connect(b, &QPushButton::clicked, this, [this, quiet] {
                if (m_controller.area() != 2)
                    m_controller.setArea(2);
                quiet();
            });
            answers->addWidget(b);
        }
        auto* later = textButton(l10n(u"Später"), bubble, QStringLiteral("companionCharacterSnooze"));
        connect(later, &QPushButton::clicked, this, quiet);
        answers->addWidget(later);
        answers->addStretch(1);
        texts->addLayout(answers);
    }
    layout->addLayout(texts, 1);
    return true;
}

void CompanionPrompt::follow()
{
    if (!m_figure)
        return;
    const double level = inputLevel(m_controller);
    const bool still = m_controller.editingText();
    // The cue is not compared here, since a new cue changes inputs and leads to a build instead.
    if (m_figure->audioLevel() != level || still != m_still) {
        m_still = still;
        m_figure->setState(m_controller.cue(), level, still);
    }
}

} // namespace kavel
