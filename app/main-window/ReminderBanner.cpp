/*
 * Shows the store's reminder notice as a floating card with its own shadow, placed by hand at the
 * bottom of the parent. refresh() is the centre: it asks shown() whether the card may appear, has
 * rebuild() replace the contents when notice or setting changed, then sizes and positions the
 * widget. Button clicks go to the reminder actions and change nothing here; the card follows when
 * the store reports a change.
 */
#include "main-window/ReminderBanner.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreReminders.h"
#include "ui/controls/NoticeButtons.h"
#include "ui/controls/PlainButton.h"
#include "main-window/ReminderActions.h"
#include "ui/controls/ToneLabel.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/ShadowImage.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kavel {

namespace {

// The widget is larger than the visible card by the shadow's room: 14 on the left, top and right,
// 18 at the bottom. Layout margins, position, cardRect() and painting all rely on these two
// values.
constexpr int shadowRadius = 14;
constexpr int shadowOffset = 4;


} // namespace

ReminderBanner::ReminderBanner(WorklogStore& store, ReminderActions* reminders, QWidget* parent)
    : QWidget(parent), m_store(store), m_reminders(reminders)
{
    setObjectName(QStringLiteral("reminderBanner"));
    auto* row = new QHBoxLayout(this);
    // The card's own padding of 14 plus the shadow's room: 28 on three sides, 32 at the bottom.
    row->setContentsMargins(14 + shadowRadius, 14 + shadowRadius, 14 + shadowRadius, 14 + shadowRadius + shadowOffset);
    row->setSpacing(0);
    observeStore(m_store, this, [this](WorklogStoreProperty property) {
        using P = WorklogStoreProperty;
        // These properties cover what shown() and rebuild() read from the store; others cause no
        // work.
        if (property == P::reminderNotice || property == P::reminderSettings || property == P::busy)
            refresh();
    });
    followLanguage(this, [this] { refresh(); });
}

// The banner gives way to the desktop card only if reminders are enabled and that card is chosen.
// With reminders off it shows even when showsDesktopCard is set, and while the store is busy it
// does not show at all.
bool ReminderBanner::shown(const WorklogStore& store)
{
    const ReminderSettings& settings = storeReminders(store).reminderSettings();
    return storeReminders(store).reminderNotice() && !storeActivity(store).busy() &&
           !(settings.enabled && settings.showsDesktopCard);
}

void ReminderBanner::refresh()
{
    const bool visible = shown(m_store);
    // rebuild() dereferences the notice, so it may run only when shown() has confirmed that there
    // is one.
    if (visible)
        rebuild();
    setVisible(visible);
    if (visible && parentWidget()) {
        // Qt updates layouts later by itself; activating it now makes the size hint below count
        // the card just built.
        layout()->activate();
        // With a parent 600 high and a banner 100 high, y is 600 - 100 - 55 + 18 = 463. The widget
        // then ends at 563 and the visible card at 545, 55 above the edge. The position is worked
        // out only here, so a resized parent needs another refresh().
        const QSize size = sizeHint().boundedTo(parentWidget()->size());
        // At the bottom centre, 55 above the edge (the shadow's margin included).
        move((parentWidget()->width() - size.width()) / 2,
             parentWidget()->height() - size.height() - 55 + shadowRadius + shadowOffset);
        resize(size);
    }
}

void ReminderBanner::rebuild()
{
    const ReminderDecision& notice = *storeReminders(m_store).reminderNotice();
    const bool enabled = storeReminders(m_store).reminderSettings().enabled;
    // An unchanged card stays, so a refresh for some other reason does not replace buttons that
    // may be in use.
    if (m_card && m_builtFor == std::pair(notice, enabled))
        return;
    m_builtFor = std::pair(notice, enabled);
    // A button may be rebuilt from inside its own click: the old card goes once the click is over.
    if (m_card) {
        // Hidden at once, so the layout gives the old card no room beside the new one until it is
        // deleted.
        m_card->hide();
        m_card->deleteLater();
    }
    m_card = new QWidget(this);
    layout()->addWidget(m_card);
    auto* box = new QHBoxLayout(m_card);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(14);
    QWidget* card = m_card;

    PlainButton* leaf = noticeSymbol(QStringLiteral("leaf"), QString(), card);
    leaf->setForeground(Palette::muted);
    box->addWidget(leaf);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(3);
    auto* title = new ToneLabel(notice.title(), card);
    title->setObjectName(QStringLiteral("reminderTitle"));
    title->setTextFont(systemFont(13, QFont::DemiBold));
    lines->addWidget(title);
    auto* span = new ToneLabel(TimelineLogic::format(notice.slot.startMinute) + u'–' +
                                   TimelineLogic::format(notice.slot.endMinute),
                               card);
    span->setObjectName(QStringLiteral("reminderSpan"));
    span->setTextFont(systemFont(11));
    span->setTone(Palette::muted);
    lines->addWidget(span);
    if (!enabled) {
        auto* off = new ToneLabel(l10n(u"Regelmäßige Erinnerungen sind ausgeschaltet."), card);
        off->setObjectName(QStringLiteral("reminderOff"));
        off->setTextFont(systemFont(11));
        off->setTone(Palette::muted);
        lines->addWidget(off);
    }
    box->addLayout(lines);

    auto* action = new KavelButton(notice.actionTitle(), true, card);
    action->setObjectName(QStringLiteral("reminderAction"));
    // The pointer is tested at each click because a window may have no actions. The banner does
    // not own them, so they must outlive it.
    connect(action, &KavelButton::clicked, this, [this] {
        if (m_reminders)
            m_reminders->open();
    });
    box->addWidget(action);
    // Adds a button at the right end of the row, so the order of the calls below is the order on
    // screen. Each button gets its action as a function on ReminderActions, and the null test
    // stays in this one place.
    auto plain = [this, box, card](const QString& text, const QString& id, std::function<void(ReminderActions&)> call) {
        auto* button = new PlainButton(text, QString(), card);
        button->setObjectName(id);
        button->setPadding(QMargins(4, 4, 4, 4));
        connect(button, &PlainButton::clicked, this, [this, call] {
            if (m_reminders)
                call(*m_reminders);
        });
        box->addWidget(button);
    };
    if (!enabled)
        plain(l10n(u"Erinnerungen aktivieren"), QStringLiteral("reminderEnable"),
              [](ReminderActions& r) { r.setEnabled(true); });
    // Both wordings call snooze(); only the label depends on the setting. Enabled, the plain
    // buttons are "15 Min. später" and "Heute pausieren"; switched off, they are "Erinnerungen
    // aktivieren" and "Nicht jetzt".
    plain(enabled ? l10n(u"15 Min. später") : l10n(u"Nicht jetzt"), QStringLiteral("reminderSnooze"),
          [](ReminderActions& r) { r.snooze(); });
    if (enabled)
        plain(l10n(u"Heute pausieren"), QStringLiteral("reminderPauseToday"),
              [](ReminderActions& r) { r.pauseToday(); });
    // A child created under a visible parent starts hidden, and the layout would leave it out of
    // the size refresh() asks for next.
    m_card->show();
}

// The visible card without the shadow's room: a widget of 300 by 100 gives 272 by 68 at (14, 14).
// paintEvent() uses the same insets, so the two must change together.
QRect ReminderBanner::cardRect() const
{
    return rect().adjusted(shadowRadius, shadowRadius, -shadowRadius, -shadowRadius - shadowOffset);
}

void ReminderBanner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppearanceLook look = lookOf(*this);
    const QRectF card = QRectF(rect()).adjusted(shadowRadius, shadowRadius, -shadowRadius, -shadowRadius - shadowOffset);
    // Drawn before the card, which covers its middle. The image starts one radius outside the card
    // and 4 lower, at (0, 4) in the widget, which is why the bottom margin is 4 larger.
    p.drawImage(QPointF(card.left() - shadowRadius, card.top() - shadowRadius + shadowOffset),
                shadowImage(card.size(), 14, shadowRadius, QColor(0, 0, 0, 26), devicePixelRatioF()));
    QPainterPath path;
    // The half-pixel inset puts the middle of the 1 wide outline on pixel centres, which keeps its
    // straight edges sharp.
    path.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    p.fillPath(path, Palette::panel.resolve(look));
    p.setPen(QPen(Palette::line.resolve(look), 1));
    p.drawPath(path);
}

} // namespace kavel
