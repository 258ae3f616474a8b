/*
 * Shows a welcome card for as long as the controller reports the introduction as open. That one
 * flag is both the key from inputs() and the condition in build(), so the two cannot disagree
 * about whether the card is due. The button only tells the controller to finish.
 */
#include "companion/window/CompanionIntroduction.h"

#include "companion/controller/CompanionController.h"
#include "companion/window/CompanionControls.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/appearance/AppearanceLook.h"
#include "ui/palette/Palette.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavel {

using namespace CompanionControls;

CompanionIntroduction::CompanionIntroduction(CompanionController& controller, QWidget* parent)
    : CompanionSection(parent), m_controller(controller)
{
}

QString CompanionIntroduction::inputs() const { return flag(m_controller.introduction()); }

bool CompanionIntroduction::build(QWidget& content)
{
    // Returns before any widget or layout is made, leaving the content empty.
    if (!m_controller.introduction())
        return false;
    auto* outer = new QVBoxLayout(&content);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new QWidget(&content);
    card->setObjectName(QStringLiteral("companionIntroduction"));
    fill(card, Palette::kavel.resolve(lookOf(*this), 0.12), 10);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(6);
    layout->addWidget(label(l10n(u"Dein Begleiter durch den Arbeitstag."), sized(12, true), card));
    layout->addWidget(label(l10n(u"Zeit starten, Arbeitspunkte sprechen und Termine begleiten. Schließen blendet das "
                                 u"Fenster aus; die Erfassung bleibt in der Menüleiste erreichbar."),
                            caption(), card));
    auto* done = new QPushButton(l10n(u"Loslegen"), card);
    done->setObjectName(QStringLiteral("companionIntroDone"));
    // The card is not hidden here; it stays away once build() runs with the flag cleared.
    connect(done, &QPushButton::clicked, this, [this] { m_controller.finishIntroduction(); });
    // The alignment keeps the button at its own width instead of stretching it across the card.
    layout->addWidget(done, 0, Qt::AlignLeft);
    outer->addWidget(card);
    return true;
}

} // namespace kavel
