#include "onboarding/GuidedMeetingDemo.h"

#include "calendar/reminders/ReminderService.h"
#include "capture/quick/QuickCaptureController.h"
#include "foundation/l10n/AppLocalization.h"
#include "menubar/MenuBarContent.h"
#include "onboarding/model/OnboardingState.h"
#include "settings/SettingsRows.h"
#include "store/WorklogStore.h"
#include "store/WorklogStorePractice.h"
#include "ui/palette/Palette.h"
#include "workflows/reports/OverlayParts.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kavel {

GuidedMeetingPreviewModel& meetingPreview(OnboardingState& state, const GuidedMeetingEnvironment& environment)
{
    if (!state.meetingPreview())
        state.setMeetingPreview(std::make_shared<GuidedMeetingPreviewModel>(environment));
    return *state.meetingPreview();
}

MenuBarContent* previewMenu(GuidedMeetingPreviewModel& model, QWidget* parent)
{
    MenuBarContentServices services;
    services.reminders = &model.reminders();
    QPointer<QuickCaptureController> capture = &model.quickCapture();
    services.quickCapture = [capture] {
        if (capture)
            capture->show();
    };
    services.currentCalendar = [calendar = model.store().calendar()] { return calendar; };
    services.guidedPreview = true;
    return new MenuBarContent(model.store(), model.meetings(), std::move(services), parent);
}

GuidedMeetingDemo::GuidedMeetingDemo(OnboardingState& state, const GuidedMeetingEnvironment& environment,
                                     QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("guidedMeetingDemo"));
    GuidedMeetingPreviewModel& model = meetingPreview(state, environment);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);
    QLabel* kicker = languageLabel([] { return l10n(u"IN YOUR MAC\u2019S MENU BAR"); }, 10, QFont::Bold,
                                   Palette::muted, nullptr);
    column->addWidget(symbolLine(QStringLiteral("arrow.up.right"), Palette::muted, kicker, page, 10));
    column->addWidget(languageLabel([] { return l10n(u"Your day, one click away."); }, 30, QFont::Bold, Palette::ink, page));
    column->addWidget(languageLabel([] { return l10n(u"The live KavelWorklog menu, filled with local example entries."); },
                                    12, QFont::Normal, Palette::muted, page));
    auto* frame = new RoundedPanel(Palette::panel, Palette::line, 18, page);
    frame->setObjectName(QStringLiteral("meetingDemoOpened"));
    frame->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto* inside = new QVBoxLayout(frame);
    inside->setContentsMargins(14, 14, 14, 14);
    inside->addWidget(previewMenu(model, frame));
    column->addWidget(frame, 0, Qt::AlignLeft);
    column->addStretch(1);
    page->setMaximumWidth(800);

    QScrollArea* scroll = settingsScrollArea(page, this);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(scroll);
}

PracticeMeetingMenu::PracticeMeetingMenu(OnboardingState& state, const GuidedMeetingEnvironment& environment,
                                         QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("practiceMenuDemo"));
    setFixedSize(fixedSize);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->addWidget(languageLabel([] { return l10n(u"PRACTICE \u00B7 EXAMPLE AGENDA"); }, 10, QFont::Bold,
                                    Palette::muted, this));
    column->addWidget(previewMenu(meetingPreview(state, environment), this), 1, Qt::AlignHCenter | Qt::AlignTop);
    // Dark only while the practice is shown dark; light before a practice and when light is chosen.
    const std::shared_ptr<WorklogStore>& practice = state.practice();
    const bool dark = practice && storePractice(*practice).practiceAppearance() == AppAppearanceMode::dark;
    setPalette(Palette::qtPalette(dark ? AppearanceLook::dark : AppearanceLook::light));
}

void PracticeMeetingMenu::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::paper.resolve(*this));
}

} // namespace kavel
