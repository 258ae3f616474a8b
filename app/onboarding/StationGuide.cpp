#include "onboarding/StationGuide.h"

#include "calendar/model/CalendarService.h"
#include "foundation/l10n/AppLocalization.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/OnboardingParts.h"
#include "onboarding/model/OnboardingState.h"
#include "settings/SettingsRows.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreObserver.h"
#include "ui/controls/Divider.h"
#include "ui/controls/KavelButton.h"
#include "ui/palette/Palette.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kavel {

namespace {

using Text = std::function<QString()>;

QLabel* callout(Text text, QWidget* parent)
{
    return languageLabel(std::move(text), OnboardingFont::callout, QFont::Normal, Palette::ink, parent);
}

QLabel* caption(Text text, QWidget* parent, QFont::Weight weight = QFont::Normal, PaletteColor color = Palette::ink)
{
    return languageLabel(std::move(text), OnboardingFont::caption, weight, color, parent);
}

} // namespace

bool StationGuide::activityDone(const WorklogStore& practice)
{
    for (const auto& [day, blocks] : practice.allDays()) {
        for (const TimeBlock& block : blocks) {
            if (block.kind == BlockKind::logged)
                return true;
        }
    }
    return false;
}

StationGuide::StationGuide(OnboardingFlow& flow, WorklogStore& practice, QWidget* parent)
    : QWidget(parent), m_flow(flow), m_practice(practice)
{
    setObjectName(QStringLiteral("onboardingGuide"));
    setFixedWidth(width);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* guidance = new QWidget;
    guidance->setObjectName(QStringLiteral("onboardingGuidance"));
    auto* column = new QVBoxLayout(guidance);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(18);
    QLabel* tour = caption([] { return l10n(u"YOUR QUICK TOUR"); }, guidance, QFont::Bold, Palette::muted);
    QFont tracked = tour->font();
    tracked.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    tour->setFont(tracked);
    column->addWidget(tour);
    m_title = wrappedTokenLabel(guidance, OnboardingFont::title2, QFont::Bold, Palette::ink);
    m_title->setObjectName(QStringLiteral("onboardingStationTitle"));
    column->addWidget(m_title);
    m_instructions = wrappedTokenLabel(guidance, OnboardingFont::callout, QFont::Normal, Palette::ink);
    column->addWidget(m_instructions);
    column->addWidget(new Divider(guidance));
    m_blockHost = new QVBoxLayout;
    m_blockHost->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_blockHost);
    column->addStretch(1);
    QScrollArea* scroll = settingsScrollArea(guidance, this);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(scroll, 1);

    auto* navigation = new QWidget(this);
    auto* nav = new QVBoxLayout(navigation);
    nav->setContentsMargins(18, 18, 18, 18);
    nav->setSpacing(10);
    nav->addWidget(new Divider(navigation));
    m_editHint = caption([] { return l10n(u"Save or cancel your edit to continue."); }, navigation, QFont::Normal,
                         Palette::muted);
    m_editHint->setObjectName(QStringLiteral("onboardingEditHint"));
    nav->addWidget(m_editHint);
    auto* buttons = new QHBoxLayout;
    m_back = new KavelButton(QString(), false, navigation);
    m_back->setObjectName(QStringLiteral("onboardingBack"));
    connect(m_back, &KavelButton::clicked, this, [this] { m_flow.back(); });
    buttons->addWidget(m_back);
    buttons->addStretch(1);
    m_next = new KavelButton(QString(), true, navigation);
    m_next->setObjectName(QStringLiteral("onboardingNext"));
    connect(m_next, &KavelButton::clicked, this, [this] { m_flow.next(); });
    focusWhenShown(m_next);
    buttons->addWidget(m_next);
    nav->addLayout(buttons);
    nav->addWidget(caption([] { return l10n(u"You can stop at any time"); }, navigation, QFont::Normal, Palette::muted));
    outer->addWidget(navigation);

    connect(&flow, &OnboardingFlow::changed, this, &StationGuide::refresh);
    connect(&flow.introduction(), &OnboardingState::stationChanged, this, &StationGuide::rebuildStation);
    observeStore(practice, this, [this] { refresh(); });
    CalendarService* calendars = storeCalendarIntegration(practice).calendarService().get();
    for (auto signal : {&CalendarService::accessStateChanged, &CalendarService::availableCalendarsChanged,
                        &CalendarService::selectedCalendarIdentifierChanged, &CalendarService::isLoadingCalendarsChanged})
        connect(calendars, signal, this, &StationGuide::refresh);
    followLanguage(this, [this] { refresh(); });
    rebuildStation();
}

QWidget* StationGuide::stationBlock(int station)
{
    auto* block = new QWidget(this);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    m_done = nullptr;
    m_create = nullptr;
    m_find = nullptr;
    m_dictation = nullptr;
    m_dictationHint = nullptr;
    m_dictationShortcut = nullptr;
    m_calendarRequired = nullptr;
    switch (station) {
    case 0:
        column->addWidget(symbolCaption(QStringLiteral("clock"), [] { return l10n(u"4 steps \u00B7 about 2 minutes"); },
                                        OnboardingFont::callout, QFont::Normal, Palette::ink, block));
        column->addWidget(callout(
            [] { return l10n(u"Use your own practice entries. At the end, everything is cleared and your worklog is ready."); },
            block));
        break;
    case 1:
        column->addWidget(symbolCaption(QStringLiteral("lock.shield"), [] { return l10n(u"Calendar access is read-only"); },
                                        OnboardingFont::callout, QFont::Normal, Palette::ink, block));
        column->addWidget(callout(
            [] {
                return l10n(u"After connecting, select a calendar or choose no calendar. Its events appear in the next "
                            u"step\u2019s timeline.");
            },
            block));
        m_calendarRequired = caption([] { return l10n(u"Choose a calendar or choose no calendar to continue."); }, block,
                                     QFont::DemiBold);
        m_calendarRequired->setObjectName(QStringLiteral("calendarChoiceRequiredMessage"));
        column->addWidget(m_calendarRequired);
        column->addWidget(caption(
            [] { return l10n(u"System setup may take longer. macOS permissions can remain enabled after practice."); },
            block));
        break;
    case 2: {
        m_done = new QWidget(block);
        m_done->setObjectName(QStringLiteral("onboardingActivityDone"));
        auto* done = new QVBoxLayout(m_done);
        done->setContentsMargins(0, 0, 0, 0);
        done->setSpacing(18);
        done->addWidget(symbolCaption(QStringLiteral("checkmark.circle.fill"), [] { return l10n(u"Your activity is saved"); },
                                      OnboardingFont::callout, QFont::DemiBold, Palette::kavelDeep, m_done));
        done->addWidget(callout(
            [] {
                return l10n(u"Click the card to edit its labelled Title field. Drag the card\u2019s edges to change its "
                            u"duration.");
            },
            m_done));
        done->addWidget(caption([] { return l10n(u"Undo a change with \u2318Z or Edit \u2192 Undo, just as in the app."); },
                                m_done));
        column->addWidget(m_done);
        m_create = new KavelButton(QString(), true, block);
        m_create->setObjectName(QStringLiteral("onboardingCreateActivity"));
        followLanguage(m_create, [b = m_create] { b->setText(l10n(u"Create activity")); });
        connect(m_create, &KavelButton::clicked, this, [this] { m_flow.createActivity(); });
        column->addWidget(m_create, 0, Qt::AlignLeft);
        column->addWidget(callout([] { return l10n(u"Add #project or @person in the title or note. Pick a suggestion to reuse it later."); },
                                  block));
        column->addWidget(caption(
            [] { return l10n(u"Quick add: use 15m / 30m above the timeline. The + saves a reusable template."); }, block));
        m_find = new KavelButton(QString(), false, block);
        m_find->setObjectName(QStringLiteral("onboardingFindEntry"));
        followLanguage(m_find, [b = m_find] { b->setText(l10n(u"Find your entry \u00B7 \u2318F")); });
        connect(m_find, &KavelButton::clicked, this, [this] { m_flow.findEntry(); });
        column->addWidget(m_find, 0, Qt::AlignLeft);
        m_dictation = new QCheckBox(block);
        m_dictation->setObjectName(QStringLiteral("onboardingDictation"));
        m_dictation->setChecked(m_flow.dictationOptedIn());
        followLanguage(m_dictation, [b = m_dictation] { b->setText(l10n(u"Try dictation (optional)")); });
        connect(m_dictation, &QCheckBox::toggled, this, [this](bool on) { m_flow.setDictationOptedIn(on); });
        column->addWidget(m_dictation);
        m_dictationHint = caption(
            [] {
                return l10n(u"Click a title or note, then use the microphone. Review the text before saving. Download the "
                            u"local NVIDIA speech model in Settings \u2192 Capture \u2192 Shortcuts & dictation, or select "
                            u"Apple Dictation there.");
            },
            block);
        column->addWidget(m_dictationHint);
        // Only where there is dictation: the shortcut that dictates into the field with the focus.
        if (const auto& shortcut = m_flow.dictation().shortcutText) {
            m_dictationShortcut =
                caption([shortcut] { return l10n(u"Dictate here: %@", {shortcut()}); }, block);
            m_dictationShortcut->setObjectName(QStringLiteral("onboardingDictationShortcut"));
            QFont mono = m_dictationShortcut->font();
            mono.setStyleHint(QFont::Monospace);
            mono.setFamily(QStringLiteral("monospace"));
            m_dictationShortcut->setFont(mono);
            column->addWidget(m_dictationShortcut);
        }
        break;
    }
    default:
        column->addWidget(symbolCaption(QStringLiteral("video.fill"), [] { return l10n(u"Open meetings from the menu bar"); },
                                        OnboardingFont::callout, QFont::Normal, Palette::ink, block));
        column->addWidget(callout([] { return l10n(u"This is the same agenda used by KavelWorklog, filled with local example entries."); },
                                  block));
        column->addWidget(callout(
            [] {
                return l10n(u"In normal use, click the video button beside a supported meeting to open its link in your "
                            u"browser. The example button here explains the action without opening a call.");
            },
            block));
        column->addWidget(caption([] { return l10n(u"You can also click an activity in the menu to open it in the worklog."); },
                                  block));
        break;
    }
    return block;
}

void StationGuide::rebuildStation()
{
    const int station = m_flow.introduction().station();
    if (m_block && station == m_blockStation)
        return refresh();
    // A button of the old block may be what moved the station.
    if (m_block) {
        m_block->hide();
        m_block->deleteLater();
    }
    m_blockStation = station;
    m_block = stationBlock(station);
    m_blockHost->addWidget(m_block);
    refresh();
}

void StationGuide::refresh()
{
    const int station = m_flow.introduction().station();
    m_title->setText(l10n(m_flow.station().title));
    m_instructions->setText(l10n(m_flow.station().instructions));
    const bool editing = OnboardingFlow::hasOpenEditor(m_practice);
    if (m_done) {
        const bool done = activityDone(m_practice);
        m_done->setVisible(done);
        m_create->setVisible(!done);
        m_create->setEnabled(!editing);
        m_find->setEnabled(!editing);
        m_dictationHint->setVisible(m_flow.dictationOptedIn());
        if (m_dictationShortcut) {
            // The user may have changed the shortcut meanwhile.
            m_dictationShortcut->setText(l10n(u"Dictate here: %@", {m_flow.dictation().shortcutText()}));
            m_dictationShortcut->setVisible(m_flow.dictationOptedIn());
        }
    }
    if (m_calendarRequired)
        m_calendarRequired->setVisible(m_flow.requiresCalendarChoice(m_practice));
    m_editHint->setVisible(editing);
    m_back->setText(l10n(u"Back"));
    m_back->setVisible(m_flow.canGoBack());
    m_next->setText(station == OnboardingState::lastStation ? l10n(u"Finish") : l10n(u"Next"));
    const bool nextEnabled = m_flow.canGoNext();
    m_next->setEnabled(nextEnabled);
    // Once the station lets the user on, the tour goes on from the keyboard, unless they type.
    // Later: the key that made the choice may still be moving the focus.
    if (!std::exchange(m_nextEnabled, nextEnabled) && nextEnabled && isVisible()) {
        QTimer::singleShot(0, m_next, [next = m_next] {
            QWidget* focus = QApplication::focusWidget();
            if (next->isEnabled() && !qobject_cast<QLineEdit*>(focus) && !qobject_cast<QTextEdit*>(focus)
                && !qobject_cast<QPlainTextEdit*>(focus))
                next->setFocus(Qt::OtherFocusReason);
        });
    }
}

void StationGuide::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::panel.resolve(*this));
}

} // namespace kavel
