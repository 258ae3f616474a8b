#include "onboarding/OverviewPage.h"

#include "foundation/l10n/AppLocalization.h"
#include "onboarding/OnboardingDayPreview.h"
#include "onboarding/OnboardingParts.h"
#include "settings/SettingsRows.h"
#include "ui/controls/SymbolView.h"
#include "ui/palette/Palette.h"
#include "workflows/reports/OverlayParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kavel {

const OverviewPage::Feature OverviewPage::features[4] = {
    {u"rectangle.split.3x1", l10nKey(u"See your working day"), l10nKey(u"Activities, meetings and open time, together.")},
    {u"bolt.fill", l10nKey(u"Capture work quickly"), l10nKey(u"One click, a shortcut or your voice.")},
    {u"number", l10nKey(u"Keep the context"), l10nKey(u"Connect #projects, @people and notes.")},
    {u"video.fill", l10nKey(u"Be ready for meetings"), l10nKey(u"Your calendar and meeting links, close by.")},
};

namespace {

QWidget* featureRow(const OverviewPage::Feature& feature, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* badge = new RoundedPanel(Palette::kavel, std::nullopt, 9, row, 1, 0.18);
    badge->setFixedSize(30, 30);
    auto* inBadge = new QHBoxLayout(badge);
    inBadge->setContentsMargins(7, 7, 7, 7);
    inBadge->addWidget(new SymbolView(QString::fromUtf16(feature.symbol), 16, Palette::ink, badge));
    layout->addWidget(badge, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    const char16_t* title = feature.title;
    const char16_t* detail = feature.detail;
    texts->addWidget(languageLabel([title] { return l10n(title); }, OnboardingFont::headline, QFont::DemiBold,
                                   Palette::ink, row));
    texts->addWidget(languageLabel([detail] { return l10n(detail); }, OnboardingFont::callout, QFont::Normal,
                                   Palette::muted, row));
    layout->addLayout(texts, 1);
    return row;
}

} // namespace

OverviewPage::OverviewPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("onboardingOverview"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(0);

    auto* promise = new QWidget(page);
    m_row = new QHBoxLayout(promise);
    m_row->setContentsMargins(32, 32, 32, 32);
    m_row->setSpacing(28);
    auto* column = new QVBoxLayout;
    column->setSpacing(20);
    column->addWidget(languageLabel([] { return l10n(u"Less remembering.\nMore clarity."); }, 32, QFont::Bold,
                                    Palette::ink, promise));
    for (const Feature& feature : features)
        column->addWidget(featureRow(feature, promise));
    m_row->addLayout(column, 1);
    m_row->setAlignment(column, Qt::AlignVCenter);
    pageColumn->addWidget(promise, 1);

    m_below = new QVBoxLayout;
    m_below->setContentsMargins(32, 0, 32, 24);
    pageColumn->addLayout(m_below);
    m_preview = new OnboardingDayPreview(page);

    QScrollArea* scroll = settingsScrollArea(page, this);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(scroll);
    place(width());
}

void OverviewPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place(event->size().width());
}

void OverviewPage::place(int width)
{
    const bool beside = width > sideBySideWidth;
    if (beside == m_beside && (m_row->indexOf(m_preview) >= 0 || m_below->indexOf(m_preview) >= 0))
        return;
    m_beside = beside;
    m_row->removeWidget(m_preview);
    m_below->removeWidget(m_preview);
    if (beside) {
        // 330 wide, with the shadow's room on both sides.
        m_preview->setFixedWidth(330 + 48);
        m_row->addWidget(m_preview, 0, Qt::AlignVCenter);
    } else {
        m_preview->setMinimumWidth(0);
        m_preview->setMaximumWidth(QWIDGETSIZE_MAX);
        m_below->addWidget(m_preview);
    }
}

} // namespace kavel
