#include "onboarding/SetupStation.h"

#include "calendar/model/CalendarService.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "onboarding/AppearanceTile.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/OnboardingParts.h"
#include "settings/CalendarBookingChoiceView.h"
#include "settings/CalendarConnectionView.h"
#include "settings/WeekdayNames.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStorePractice.h"
#include "store/WorklogStoreSchedules.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kavel {

namespace {

QLocale interfaceLocale()
{
    return QLocale(toText(AppLocalization::shared().language()));
}

QWidget* cardHeader(const QString& symbol, std::function<QString()> title, QWidget* parent)
{
    return symbolCaption(symbol, std::move(title), OnboardingFont::headline, QFont::DemiBold, Palette::ink, parent);
}

} // namespace

SetupStation::SetupStation(OnboardingFlow& flow, WorklogStore& practice, const SettingsServices& settings,
                           QWidget* parent)
    : QWidget(parent), m_flow(flow), m_practice(practice), m_settings(settings)
{
    setObjectName(QStringLiteral("onboardingSetupStation"));
    setMaximumWidth(820);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(24);
    column->addWidget(languageLabel([] { return l10n(u"A few things that make it yours."); }, 28, QFont::Bold,
                                    Palette::ink, this));

    // The look.
    QVBoxLayout* look = nullptr;
    column->addWidget(onboardingCard(look, this));
    look->addWidget(cardHeader(QStringLiteral("circle.lefthalf.filled"), [] { return l10n(u"Appearance"); }, this));
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    for (AppAppearanceMode mode : {AppAppearanceMode::light, AppAppearanceMode::dark}) {
        auto* tile = new AppearanceTile(mode, this);
        connect(tile, &AppearanceTile::clicked, this, [this, mode] { m_flow.chooseAppearance(mode); });
        tiles->addWidget(tile);
        m_tiles.push_back(tile);
    }
    look->addLayout(tiles);

    // The working week.
    QVBoxLayout* week = nullptr;
    column->addWidget(onboardingCard(week, this));
    week->addWidget(cardHeader(QStringLiteral("clock"), [] { return l10n(u"Your working week"); }, this));
    auto* hours = new QHBoxLayout;
    hours->setSpacing(20);
    const auto timeField = [this, hours](std::function<QString()> caption, const char* name, const char* placeholder) {
        auto* field = new QVBoxLayout;
        field->setSpacing(4);
        field->addWidget(languageLabel(std::move(caption), OnboardingFont::caption, QFont::Normal, Palette::muted, this));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setPlaceholderText(QString::fromLatin1(placeholder));
        edit->setFont(systemFont(OnboardingFont::title3));
        edit->setFixedWidth(110);
        field->addWidget(edit);
        hours->addLayout(field);
        connect(edit, &QLineEdit::returnPressed, this, [this] { m_flow.applyHours(m_practice); });
        return edit;
    };
    m_start = timeField([] { return l10n(u"From"); }, "onboardingStart", "08:00");
    m_end = timeField([] { return l10n(u"To"); }, "onboardingEnd", "17:00");
    connect(m_start, &QLineEdit::textEdited, this, [this](const QString& text) { m_flow.setStart(text); });
    connect(m_end, &QLineEdit::textEdited, this, [this](const QString& text) { m_flow.setEnd(text); });
    hours->addStretch(1);
    week->addLayout(hours);
    auto* weekdays = new QHBoxLayout;
    weekdays->setSpacing(7);
    for (int weekday : weekdaysMondayFirst) {
        auto* button = new KavelButton(QString(), false, this);
        button->setObjectName(QStringLiteral("onboardingWeekday-%1").arg(weekday));
        connect(button, &KavelButton::clicked, this, [this, weekday] { m_flow.toggleWeekday(weekday); });
        weekdays->addWidget(button);
        m_weekdays.push_back(button);
    }
    weekdays->addStretch(1);
    week->addLayout(weekdays);
    week->addWidget(languageLabel([] { return l10n(u"Open time in your timeline follows these hours."); },
                                  OnboardingFont::caption, QFont::Normal, Palette::muted, this));

    // The calendar.
    column->addWidget(onboardingCard(m_calendarColumn, this));
    auto* calendarHeader = new QHBoxLayout;
    calendarHeader->addWidget(cardHeader(QStringLiteral("calendar"), [] { return l10n(u"Your calendar"); }, this), 1);
    calendarHeader->addWidget(
        languageLabel([] { return l10n(u"OPTIONAL"); }, OnboardingFont::caption, QFont::DemiBold, Palette::muted, this));
    m_calendarColumn->addLayout(calendarHeader);

    m_error = wrappedTokenLabel(this, 13, QFont::Normal, Palette::danger);
    m_error->setObjectName(QStringLiteral("onboardingError"));
    column->addWidget(m_error);
    column->addStretch(1);

    connect(&m_flow, &OnboardingFlow::changed, this, &SetupStation::refresh);
    observeStore(m_practice, this, [this](WorklogStoreProperty p) {
        using P = WorklogStoreProperty;
        if (p == P::practiceAppearance || p == P::workingWeekdays || p == P::workSchedules)
            refresh();
    });
    CalendarService* calendars = storeCalendarIntegration(m_practice).calendarService().get();
    connect(calendars, &CalendarService::accessStateChanged, this, &SetupStation::refreshCalendar);
    for (auto signal : {&CalendarService::accessStateChanged, &CalendarService::availableCalendarsChanged,
                        &CalendarService::selectedCalendarIdentifierChanged, &CalendarService::isLoadingCalendarsChanged})
        connect(calendars, signal, this, &SetupStation::focusRequiredChoice);
    followLanguage(this, [this] { refresh(); });
    refreshCalendar();
    focusRequiredChoice();
}

void SetupStation::refresh()
{
    for (AppearanceTile* tile : m_tiles) {
        tile->setText(tile->mode() == AppAppearanceMode::dark ? l10n(u"Dark") : l10n(u"Light"));
        tile->setChosen(storePractice(m_practice).practiceAppearance() == tile->mode());
    }
    if (m_start->text() != m_flow.start())
        m_start->setText(m_flow.start());
    if (m_end->text() != m_flow.end())
        m_end->setText(m_flow.end());
    const QStringList names = Calendar::shortWeekdaySymbols(interfaceLocale());
    for (std::size_t i = 0; i < m_weekdays.size(); ++i) {
        const int weekday = weekdaysMondayFirst[i];
        m_weekdays[i]->setText(names[weekday - 1]);
        m_weekdays[i]->setProminent(storeSchedules(m_practice).workingWeekdays().contains(weekday));
    }
    m_error->setVisible(m_flow.error().has_value());
    m_error->setText(m_flow.error() ? l10n(*m_flow.error()) : QString());
    refreshCalendar();
}

void SetupStation::focusRequiredChoice()
{
    m_choiceRequired = m_flow.requiresCalendarChoice(m_practice);
    if (!m_choiceRequired)
        return;
    // After the layout the new state brings (a listing rebuilds the picker's buttons), and after
    // Qt moved the focus off a disabled Next; never away from a field the user types in.
    QTimer::singleShot(0, this, [this] {
        if (!m_flow.requiresCalendarChoice(m_practice) || qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            return;
        for (QRadioButton* option : findChildren<QRadioButton*>()) {
            // A listing's rebuild hides the old buttons until they are deleted; one of them may
            // still be checked, and a hidden button takes no focus.
            if (option->parentWidget()->objectName() != QStringLiteral("calendarPicker") || option->isHidden())
                continue;
            if (option->hasFocus())
                return;
            if (option->isChecked()) {
                option->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    });
}

void SetupStation::refreshCalendar()
{
    const bool connection =
        m_flow.showCalendar() ||
        storeCalendarIntegration(m_practice).calendarService()->accessState() == CalendarAccessState::fullAccess;
    if (m_calendarContent && connection == m_showsConnection)
        return;
    m_showsConnection = connection;
    // The connect button that asked for this may still be on the call stack.
    if (m_calendarContent) {
        m_calendarContent->hide();
        m_calendarContent->deleteLater();
    }
    m_calendarContent = new QWidget(this);
    auto* content = new QVBoxLayout(m_calendarContent);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(14);
    if (connection) {
        content->addWidget(new CalendarConnectionView(m_practice, m_settings, [this] { m_flow.confirmCalendarChoice(); },
                                                      m_calendarContent));
    } else {
        content->addWidget(new CalendarBookingChoiceView(m_practice, m_calendarContent));
        content->addWidget(
            languageLabel([] { return l10n(u"Choose a calendar to see its events beside your work. You can do this later."); },
                          OnboardingFont::callout, QFont::Normal, Palette::muted, m_calendarContent));
        auto* connect = new KavelButton(QString(), false, m_calendarContent);
        connect->setObjectName(QStringLiteral("connectPracticeCalendar"));
        followLanguage(connect, [connect] { connect->setText(l10n(u"Connect calendar")); });
        QObject::connect(connect, &KavelButton::clicked, this, [this] { m_flow.connectCalendar(); });
        content->addWidget(connect, 0, Qt::AlignLeft);
    }
    m_calendarColumn->addWidget(m_calendarContent);
}

} // namespace kavel
