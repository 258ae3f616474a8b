#include "onboarding/OrientationHeader.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/OnboardingParts.h"
#include "onboarding/model/OnboardingState.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kavel {

namespace {
constexpr int capsuleWidth = 24;
constexpr int capsuleHeight = 4;
constexpr int capsuleSpacing = 5;
constexpr int capsuleCount = 4;
} // namespace

ProgressCapsules::ProgressCapsules(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("onboardingProgress"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ProgressCapsules::setStation(int station)
{
    if (std::exchange(m_station, station) != station)
        update();
}

QSize ProgressCapsules::sizeHint() const
{
    return {capsuleCount * capsuleWidth + (capsuleCount - 1) * capsuleSpacing, capsuleHeight};
}

void ProgressCapsules::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double top = (height() - capsuleHeight) / 2.0;
    for (int i = 0; i < capsuleCount; ++i) {
        p.setBrush((i <= m_station ? Palette::kavelDeep : Palette::line).resolve(*this));
        p.drawRoundedRect(QRectF(i * (capsuleWidth + capsuleSpacing), top, capsuleWidth, capsuleHeight),
                          capsuleHeight / 2.0, capsuleHeight / 2.0);
    }
}

OrientationHeader::OrientationHeader(OnboardingFlow& flow, QWidget* parent) : QWidget(parent), m_flow(flow)
{
    setObjectName(QStringLiteral("onboardingOrientation"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 14, 22, 14);
    column->setSpacing(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    m_step = wrappedTokenLabel(this, OnboardingFont::headline, QFont::DemiBold, Palette::ink);
    m_step->setObjectName(QStringLiteral("onboardingStep"));
    m_step->setWordWrap(false);
    row->addWidget(m_step);
    m_capsules = new ProgressCapsules(this);
    row->addWidget(m_capsules);
    row->addStretch(1);
    m_remaining = wrappedTokenLabel(this, OnboardingFont::caption, QFont::Normal, Palette::muted);
    m_remaining->setObjectName(QStringLiteral("onboardingRemaining"));
    m_remaining->setWordWrap(false);
    row->addWidget(m_remaining);
    m_exit = new KavelButton(QString(), false, this);
    m_exit->setObjectName(QStringLiteral("exitOnboarding"));
    connect(m_exit, &KavelButton::clicked, this, [this] { m_flow.requestExit(); });
    row->addWidget(m_exit);
    column->addLayout(row);
    QWidget* notice = symbolCaption(
        QStringLiteral("shield.lefthalf.filled"),
        [] { return l10n(u"Practice entries are cleared when you leave. Settings you keep and files you export remain."); },
        OnboardingFont::caption, QFont::Normal, Palette::muted, this);
    notice->setObjectName(QStringLiteral("practiceNotice"));
    column->addWidget(notice);

    OnboardingState& state = flow.introduction();
    connect(&state, &OnboardingState::stationChanged, this, &OrientationHeader::refresh);
    connect(&state, &OnboardingState::completedChanged, this, &OrientationHeader::refresh);
    followLanguage(this, [this] { refresh(); });
}

void OrientationHeader::refresh()
{
    const OnboardingState& state = m_flow.introduction();
    m_step->setText(l10n(u"Step %@ of 4 \u00B7 %@", {QString::number(state.station() + 1), l10n(m_flow.station().title)}));
    m_capsules->setStation(state.station());
    m_remaining->setText(l10n(u"About %@ min left", {QString::number(state.remainingMinutes())}));
    m_exit->setText(l10n(u"Exit onboarding"));
}

void OrientationHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::panel.resolve(*this));
}

} // namespace kavel
