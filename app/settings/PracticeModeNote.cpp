/*
 * Lays out one line of text with a button under it, centred on a paper-coloured ground that fills
 * the widget, and passes a click on to the callback given at construction.
 */
#include "settings/PracticeModeNote.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"
#include "workflows/reports/OverlayParts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kavel {

PracticeModeNote::PracticeModeNote(std::function<void()> returnToOnboarding, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsPracticeNote"));
    auto* background = new QVBoxLayout(this);
    background->setContentsMargins(0, 0, 0, 0);
    auto* ground = new RoundedPanel(Palette::paper, std::nullopt, 0, this);
    background->addWidget(ground);
    auto* column = new QVBoxLayout(ground);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(16);
    // This stretch and the equal one after the button share the spare height, which keeps text and
    // button in the middle at any window size.
    column->addStretch(1);
    QLabel* text = languageLabel(
        [] { return l10n(u"Practice mode — settings are previewed inside guided onboarding."); }, 13,
        QFont::Normal, Palette::ink, ground);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    auto* back = new KavelButton(QString(), false, ground);
    back->setObjectName(QStringLiteral("returnToGuidedOnboarding"));
    followLanguage(back, [back] { back->setText(l10n(u"Return to guided onboarding")); });
    // The callback moves into the connection, which lives as long as both button and note. An
    // empty one makes the click do nothing; calling it unchecked would throw
    // std::bad_function_call.
    connect(back, &KavelButton::clicked, this, [returnToOnboarding = std::move(returnToOnboarding)] {
        if (returnToOnboarding)
            returnToOnboarding();
    });
    column->addWidget(back, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

} // namespace kavel
