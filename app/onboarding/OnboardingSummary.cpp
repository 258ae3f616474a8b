#include "onboarding/OnboardingSummary.h"

#include "calendar/model/CalendarService.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/OnboardingParts.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreTemplates.h"
#include "ui/controls/Divider.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/PlainButton.h"
#include "ui/controls/SymbolView.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"
#include "ui/controls/ButtonText.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace kavel {

OnboardingSummary::OnboardingSummary(OnboardingFlow& flow, WorklogStore& practice, QWidget* parent)
    : QWidget(parent), m_flow(flow), m_practice(practice)
{
    setObjectName(QStringLiteral("onboardingSummary"));
    // The window is never narrower than 920, so the column always gets its 680.
    setFixedWidth(680);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(36, 36, 36, 36);
    column->setSpacing(20);
    column->addWidget(new SymbolView(QStringLiteral("checkmark.seal.fill"), 38, Palette::kavelDeep, this));
    column->addWidget(languageLabel([] { return l10n(u"A fresh start, with your preferences."); }, 28, QFont::Bold,
                                    Palette::ink, this));
    column->addWidget(languageLabel(
        [] { return l10n(u"Your practice data will be cleared. Which settings would you like to keep?"); }, 13,
        QFont::Normal, Palette::ink, this));

    QVBoxLayout* choices = nullptr;
    column->addWidget(onboardingCard(choices, this));
    choices->setSpacing(16);
    const auto choice = [this, choices](const char* name, auto text, auto set) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QString::fromLatin1(name));
        followLanguage(box, [box, text] { box->setText(text()); });
        connect(box, &QCheckBox::toggled, this, set);
        choices->addWidget(box);
        return box;
    };
    m_appearance = choice("keepAppearance", [] { return l10n(u"Appearance"); }, [this](bool on) { m_flow.setKeepAppearance(on); });
    m_hours = choice("keepHours", [] { return l10n(u"Working days and hours"); }, [this](bool on) { m_flow.setKeepHours(on); });
    m_calendar = choice("keepCalendar", [] { return l10n(u"Calendar selection"); }, [this](bool on) { m_flow.setKeepCalendar(on); });
    m_calendar->setVisible(
        storeCalendarIntegration(practice).calendarService()->selectedCalendarIdentifier().has_value());
    m_shortcuts = choice("keepShortcuts", [] { return l10n(u"Changed dictation shortcuts"); },
                         [this](bool on) { m_flow.setKeepShortcuts(on); });
    m_shortcuts->setVisible(flow.shortcutsChanged());
    if (!storeTemplates(practice).quickTemplates().empty()) {
        choices->addWidget(new Divider(this));
        choices->addWidget(languageLabel([] { return l10n(u"Practice templates \u2014 kept only if selected"); },
                                         OnboardingFont::headline, QFont::DemiBold, Palette::ink, this));
        for (const QuickTemplate& quickTemplate : storeTemplates(practice).quickTemplates()) {
            auto* box = new QCheckBox(buttonText(quickTemplate.title), this);
            box->setObjectName(QStringLiteral("keepTemplate-") + quickTemplate.id.toString(QUuid::WithoutBraces).toUpper());
            const QUuid id = quickTemplate.id;
            connect(box, &QCheckBox::toggled, this, [this, id](bool on) { m_flow.setTemplateKept(id, on); });
            choices->addWidget(box);
            m_templates.emplace_back(id, box);
        }
    }

    column->addWidget(languageLabel(
        [] {
            return l10n(u"Your existing worklog stays intact. Files you exported and text you copied remain. macOS "
                        u"calendar permissions and dictation setup may remain enabled.");
        },
        OnboardingFont::caption, QFont::Normal, Palette::muted, this));
    m_error = wrappedTokenLabel(this, 13, QFont::Normal, Palette::danger);
    m_error->setObjectName(QStringLiteral("onboardingSummaryError"));
    column->addWidget(m_error);

    auto* keep = new KavelButton(QString(), true, this);
    keep->setObjectName(QStringLiteral("onboardingKeep"));
    followLanguage(keep, [keep] { keep->setText(buttonText(l10n(u"Keep selected settings & open app"))); });
    connect(keep, &KavelButton::clicked, this, [this] { m_flow.finish(true); });
    focusWhenShown(keep);
    column->addWidget(keep, 0, Qt::AlignLeft);
    auto* discard = new KavelButton(QString(), false, this);
    discard->setObjectName(QStringLiteral("onboardingDiscardAll"));
    followLanguage(discard, [discard] { discard->setText(buttonText(l10n(u"Discard everything & open app"))); });
    connect(discard, &KavelButton::clicked, this, [this] { m_flow.finish(false); });
    column->addWidget(discard, 0, Qt::AlignLeft);
    auto* back = new PlainButton(QString(), QString(), this);
    back->setObjectName(QStringLiteral("onboardingContinue"));
    back->setForeground(Palette::ink);
    back->setTextFont(systemFont(13));
    back->setFocusPolicy(Qt::StrongFocus);
    followLanguage(back, [back] { back->setText(l10n(u"Continue onboarding")); });
    connect(back, &PlainButton::clicked, this, [this] { m_flow.continueOnboarding(); });
    column->addWidget(back, 0, Qt::AlignLeft);
    column->addStretch(1);

    connect(&flow, &OnboardingFlow::changed, this, &OnboardingSummary::refresh);
    followLanguage(this, [this] { refresh(); });
}

void OnboardingSummary::refresh()
{
    const auto show = [](QCheckBox* box, bool on) {
        if (box->isChecked() != on)
            box->setChecked(on);
    };
    show(m_appearance, m_flow.keepAppearance());
    show(m_hours, m_flow.keepHours());
    show(m_calendar, m_flow.keepCalendar());
    show(m_shortcuts, m_flow.keepShortcuts());
    for (const auto& [id, box] : m_templates)
        show(box, m_flow.keptTemplates().contains(id));
    m_error->setVisible(m_flow.error().has_value());
    m_error->setText(m_flow.error() ? l10n(*m_flow.error()) : QString());
}

} // namespace kavel
