#include "onboarding/OnboardingInvitation.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "onboarding/OnboardingDayPreview.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/OnboardingParts.h"
#include "onboarding/model/OnboardingState.h"
#include "ui/controls/ButtonRow.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/PlainButton.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kavel {

OnboardingInvitation::OnboardingInvitation(OnboardingFlow& flow, QWidget* parent) : QWidget(parent), m_flow(flow)
{
    setObjectName(QStringLiteral("onboardingInvitation"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(40, 40, 40, 40);
    outer->addStretch(1);
    auto* row = new QHBoxLayout;
    row->setSpacing(54);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);

    auto* text = new QWidget(this);
    text->setMaximumWidth(510);
    auto* column = new QVBoxLayout(text);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(22);
    column->addWidget(symbolCaption(QStringLiteral("sun.max.fill"), [] { return l10n(u"WELCOME TO KAVELWORKLOG"); },
                                    OnboardingFont::caption, QFont::DemiBold, Palette::muted, text));
    column->addWidget(languageLabel([] { return l10n(u"Your day.\nA little clearer."); }, 42, QFont::Bold, Palette::ink, text));
    column->addWidget(languageLabel([] { return l10n(u"Would you like a guided introduction?"); }, OnboardingFont::title3,
                                    QFont::DemiBold, Palette::ink, text));
    column->addWidget(languageLabel(
        [] { return l10n(u"Four short steps. About 2 minutes. Try your own entries and stop at any time."); }, 13,
        QFont::Normal, Palette::muted, text));

    // The first thing a user reads shows whole at every window size and in every language: the
    // two buttons stand one above the other where the column is too narrow for both.
    auto* buttons = new ButtonRow(10, text);
    buttons->setObjectName(QStringLiteral("onboardingInvitationButtons"));
    m_start = new KavelButton(QString(), false, buttons);
    m_start->setObjectName(QStringLiteral("onboardingSetup"));
    m_start->setWrapsText(true);
    connect(m_start, &KavelButton::clicked, this, [this] { m_flow.begin(); });
    focusWhenShown(m_start);
    buttons->addButton(m_start);
    m_skip = new KavelButton(QString(), false, buttons);
    m_skip->setObjectName(QStringLiteral("onboardingSkip"));
    m_skip->setWrapsText(true);
    connect(m_skip, &KavelButton::clicked, this, [this] { m_flow.decline(); });
    buttons->addButton(m_skip);
    column->addWidget(buttons);

    m_restart = new PlainButton(QString(), QString(), text);
    m_restart->setObjectName(QStringLiteral("onboardingRestart"));
    m_restart->setForeground(Palette::ink);
    m_restart->setTextFont(systemFont(13));
    m_restart->setFocusPolicy(Qt::StrongFocus);
    connect(m_restart, &PlainButton::clicked, this, [this] { m_flow.restart(); });
    column->addWidget(m_restart, 0, Qt::AlignLeft);

    column->addWidget(symbolCaption(
        QStringLiteral("lock.shield"),
        [] { return l10n(u"Practice data is cleared when you leave. You choose which settings to keep."); },
        OnboardingFont::caption, QFont::Normal, Palette::muted, text));
    row->addWidget(text, 0, Qt::AlignVCenter);

    auto* preview = new OnboardingDayPreview(this);
    // At most 410 wide, with the shadow's room on both sides.
    preview->setMinimumWidth(360 + 48);
    preview->setMaximumWidth(410 + 48);
    row->addWidget(preview, 1, Qt::AlignVCenter);
    row->addStretch(1);

    connect(&flow.introduction(), &OnboardingState::stationChanged, this, &OnboardingInvitation::refresh);
    followLanguage(this, [this] { refresh(); });
}

void OnboardingInvitation::refresh()
{
    const bool resumes = m_flow.introduction().station() >= 1;
    m_start->setText(resumes ? l10n(u"Resume guided onboarding") : l10n(u"Start guided onboarding"));
    m_skip->setText(l10n(u"No thanks \u2014 open the app"));
    m_restart->setText(l10n(u"Start again from the beginning"));
    m_restart->setVisible(resumes);
}

} // namespace kavel
