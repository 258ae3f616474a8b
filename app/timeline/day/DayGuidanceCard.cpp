/*
 * Shows a short guidance text with a button that starts an entry and, where calendar integration
 * is on, a link to the calendar settings. The constructor builds the widgets without texts and
 * retranslate fills them in, again on each language change. Clicks end in store calls, and the
 * entry's start depends on the time last given to setNow.
 */
#include "timeline/day/DayGuidanceCard.h"

#include "domain/timeline/MinuteArithmetic.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSettingsRequests.h"
#include "timeline/geometry/DayTimelineGeometry.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavel {

DayGuidanceCard::DayGuidanceCard(WorklogStore& store, QWidget* parent) : QWidget(parent), m_store(store)
{
    setObjectName(QStringLiteral("dayGuidance"));
    setMaximumWidth(480);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    m_title = new QLabel(this);
    m_title->setFont(systemFont(19, QFont::DemiBold));
    // "De la place pour votre journée de travail." needs more than the card's width.
    wrapWords(*m_title);
    m_text = tokenLabel(this, 12, QFont::Normal, Palette::muted);
    wrapWords(*m_text);
    column->addWidget(m_title);
    column->addWidget(m_text);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    m_add = new KavelButton(QString(), true, this);
    m_add->setObjectName(QStringLiteral("dayGuidanceAdd"));
    connect(m_add, &QPushButton::clicked, this, [this] { addEntry(); });
    row->addWidget(m_add);
    // Asked once, at construction. Without integration m_calendar stays null, which retranslate
    // and tintCalendarLink both allow for.
    if (storeCalendarIntegration(store).calendarIntegrationEnabled()) {
        auto* link = new QPushButton(this);
        link->setObjectName(QStringLiteral("dayGuidanceCalendar"));
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        link->setFont(systemFont(12, QFont::Medium));
        connect(link, &QPushButton::clicked, this, [this] { chooseCalendar(); });
        // Has to be set before the tint, which works on m_calendar.
        m_calendar = link;
        tintCalendarLink();
        row->addWidget(link);
    }
    row->addStretch(1);
    column->addLayout(row);
    retranslate();
}

void DayGuidanceCard::retranslate()
{
    m_title->setText(l10n(u"Platz für deinen Arbeitstag."));
    m_text->setText(l10n(u"Füge eine Tätigkeit hinzu oder übernimm Termine aus deinem Kalender."));
    m_add->setText(l10n(u"Tätigkeit hinzufügen"));
    if (auto* link = qobject_cast<QPushButton*>(m_calendar))
        link->setText(l10n(u"Kalender auswählen"));
}

void DayGuidanceCard::tintCalendarLink()
{
    if (!m_calendar)
        return;
    QPalette p = m_calendar->palette();
    // Only the link's own palette changes, so the card gets no new PaletteChange and changeEvent
    // does not call itself in a circle.
    p.setColor(QPalette::ButtonText, Palette::kavelDeep.resolve(*this));
    m_calendar->setPalette(p);
}

void DayGuidanceCard::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    if (event->type() == QEvent::PaletteChange)
        tintCalendarLink();
    QWidget::changeEvent(event);
}

std::pair<std::int64_t, std::int64_t> DayGuidanceCard::addEntryRange() const
{
    // The core start is the fallback for a day that is neither today nor has a work window. On
    // today the current time wins, even outside the window.
    std::int64_t start = storeSchedules(m_store).coreStartMinute();
    if (m_store.calendar().isSameDay(storeSelection(m_store).selectedDate(), m_now))
        start = saturating::snappedToFive(m_store.calendar().minuteOfDay(m_now));
    else if (const auto window = storeSchedules(m_store).workWindow(storeSelection(m_store).selectedDate()))
        start = window->startMinute;
    return DayTimelineGeometry::addButtonEntry(start);
}

void DayGuidanceCard::addEntry()
{
    const auto [start, end] = addEntryRange();
    storePendingChanges(m_store).beginEntry(QString(), start, end);
}

void DayGuidanceCard::chooseCalendar()
{
    // Raised before the window opens, so that the request is already there when the settings
    // appear. It is raised even when no openSettings is set.
    storeSettingsRequests(m_store).setRequestCalendarSettings(true);
    if (openSettings)
        openSettings();
}

void DayGuidanceCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Palette::line.resolve(*this), 1));
    p.setBrush(Palette::panel.resolve(*this));
    // Half a pixel of inset keeps the 1-wide outline, which is centred on its path, wholly inside
    // the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

} // namespace kavel
