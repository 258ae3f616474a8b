/*
 * Builds the card's rows once in the constructor and paints its background and border by hand.
 * Each button only forwards to one of the three callbacks, so the card itself neither closes nor
 * changes the reminder. The first show starts an animation that moves m_arrival from 0 to 1, and
 * paintEvent turns that value into the border colour.
 */
#include "calendar/reminders/ReminderCard.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/NoticeButtons.h"
#include "ui/controls/PlainButton.h"
#include "ui/controls/ToneLabel.h"
#include "ui/appearance/AppearanceLook.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace kavel {

namespace {

// Blends linearly: t = 0 gives a, t = 1 gives b, and red 0.2 to 0.6 at t = 0.25 gives 0.3. Alpha
// is not carried over, so the result is opaque.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// The buttons refuse focus so that a click on the card does not take the keyboard focus, in
// keeping with its window.
PlainButton* footerButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new PlainButton(text, QString(), parent);
    button->setObjectName(name);
    button->setTextFont(systemFont(12));
    button->setForeground(Palette::muted);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// The callbacks are copied into the button connections and called unchecked, so all three must be
// set. They may delete or replace the card only in a deferred way, since they run inside a
// button's clicked signal.
ReminderCard::ReminderCard(const ReminderDecision& decision, std::function<void()> open, std::function<void()> snooze,
                           std::function<void()> pause, bool reduceMotion, QWidget* parent)
    : QWidget(parent), m_decision(decision), m_reduceMotion(reduceMotion)
{
    setObjectName(QStringLiteral("reminderCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(13);

    auto* header = new QHBoxLayout;
    PlainButton* app = noticeSymbol(QStringLiteral("clock"), QStringLiteral("KavelWorklog"), this);
    app->setTextFont(systemFont(11, QFont::DemiBold));
    app->setForeground(Palette::muted);
    app->setSymbolSide(12);
    header->addWidget(app);
    header->addStretch();
    PlainButton* dismiss = noticeCloseButton(this);
    dismiss->setObjectName(QStringLiteral("reminderCardDismiss"));
    // Closing the card counts as a snooze, not as a final dismissal, so the accessible name says
    // what the button really does.
    dismiss->setAccessibleName(l10n(u"15 Minuten später"));
    dismiss->setForeground(Palette::muted);
    dismiss->setFocusPolicy(Qt::NoFocus);
    connect(dismiss, &PlainButton::clicked, this, [snooze] { snooze(); });
    header->addWidget(dismiss);
    column->addLayout(header);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(5);
    // A label that wraps: the title may take several lines.
    auto* title = new QLabel(decision.title(), this);
    title->setObjectName(QStringLiteral("reminderCardTitle"));
    title->setFont(systemFont(19, QFont::DemiBold));
    wrapWords(*title);
    lines->addWidget(title);
    auto* range = new ToneLabel(TimelineLogic::format(decision.slot.startMinute) + u'\u2013' +
                                    TimelineLogic::format(decision.slot.endMinute),
                                this);
    range->setObjectName(QStringLiteral("reminderCardRange"));
    // The system fonts draw their digits at one width already.
    range->setTextFont(systemFont(13, QFont::Medium));
    range->setTone(Palette::muted);
    lines->addWidget(range);
    auto* question = new ToneLabel(l10n(u"Was war in dieser Zeit?"), this);
    question->setTextFont(systemFont(12));
    question->setTone(Palette::muted);
    lines->addWidget(question);
    column->addLayout(lines);

    auto* main = new KavelButton(decision.actionTitle(), true, this);
    main->setObjectName(QStringLiteral("reminderCardOpen"));
    main->setFocusPolicy(Qt::NoFocus);
    main->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(main, &KavelButton::clicked, this, [open] { open(); });
    column->addWidget(main);

    auto* footer = new QHBoxLayout;
    auto* later = footerButton(l10n(u"15 Min. später"), QStringLiteral("reminderCardSnooze"), this);
    connect(later, &PlainButton::clicked, this, [snooze] { snooze(); });
    footer->addWidget(later);
    footer->addStretch();
    auto* today = footerButton(l10n(u"Heute pausieren"), QStringLiteral("reminderCardPause"), this);
    connect(today, &PlainButton::clicked, this, [pause] { pause(); });
    footer->addWidget(today);
    column->addLayout(footer);
    // Takes up the height left over in the fixed-size window, so the rows stay together at the top
    // when the title is short.
    column->addStretch();
}

void ReminderCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Setting the end value before the first paint shows the line colour straight away, without an
    // animation.
    if (m_reduceMotion) {
        m_arrival = 1;
        return;
    }
    // One arrival per card: m_animation stays set after it has run, so hiding and showing the same
    // card does not start the fade again.
    if (m_animation || m_arrival >= 1)
        return;
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(arrivalMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_arrival = value.toDouble();
        update();
    });
    m_animation->start();
}

void ReminderCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppearanceLook look = lookOf(*this);
    QPainterPath path;
    // The inset is half the 1.5 pen width. The stroke is centred on the path, so its outer edge
    // then falls exactly on the widget's edge and is not cut off.
    path.addRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), cornerRadius, cornerRadius);
    p.fillPath(path, Palette::panel.resolve(look));
    // The easing is fast at first: halfway through the 1200 ms, OutCubic gives 1 - 0.5³ = 0.875,
    // so the border is already mostly the line colour.
    p.setPen(QPen(mix(Palette::kavelDeep.resolve(look), Palette::line.resolve(look), m_arrival), 1.5));
    p.drawPath(path);
}

} // namespace kavel
