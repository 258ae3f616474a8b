/*
 * Lays out and drives one action toast: a label with undo and close buttons on a painted card with
 * a shadow. Either button, or a countdown that runs out, sends the feedback's id to the store; the
 * widget does not remove itself. Pointer and focus changes meet in setPaused, which calls
 * restartCountdown when the paused state flips. The first countdown starts with the first show
 * event, not with construction, so a toast that was never shown does not expire.
 */
#include "main-window/ActionFeedbackView.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreUndo.h"
#include "ui/controls/NoticeButtons.h"
#include "ui/controls/PlainButton.h"
#include "ui/controls/ToneLabel.h"
#include "ui/controls/ShadowImage.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace kavel {

namespace {

constexpr double cornerRadius = 12;
// The layout margins and paintEvent share these two sizes, so the contents stay on the card. The
// bottom margin, for example, is 12 + 12 + 3 = 27, of which 15 lies outside the card.
constexpr int shadowRadius = 12;
constexpr int shadowOffset = 3;

} // namespace

ActionFeedbackView::ActionFeedbackView(WorklogStore& store, WorklogActionFeedback feedback,
                                       DelayedCallScheduler scheduler, QWidget* parent)
    : QWidget(parent), m_store(store), m_feedback(feedback), m_scheduler(std::move(scheduler))
{
    setObjectName(QStringLiteral("actionFeedback"));
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    // Room for the shadow around the card.
    row->setContentsMargins(16 + shadowRadius, 12 + shadowRadius, 16 + shadowRadius, 12 + shadowRadius + shadowOffset);
    row->setSpacing(12);

    PlainButton* mark = noticeSymbol(QStringLiteral("checkmark.circle.fill"), QString(), this);
    mark->setForeground(Palette::kavelDeep);
    row->addWidget(mark);
    auto* label = new ToneLabel(m_feedback.label(), this);
    label->setObjectName(QStringLiteral("actionFeedbackLabel"));
    label->setTextFont(systemFont(12, QFont::Medium));
    row->addWidget(label);
    m_undo = new PlainButton(QString(), QString(), this);
    m_undo->setObjectName(QStringLiteral("actionFeedbackUndo"));
    m_undo->setForeground(Palette::kavelDeep);
    m_undo->setTextFont(systemFont(12, QFont::DemiBold));
    m_undo->setPadding(QMargins(4, 2, 4, 2));
    // Focus events go to the button and not to this widget, so a filter is needed to see them.
    m_undo->installEventFilter(this);
    connect(m_undo, &PlainButton::clicked, this, [this] { storeUndo(m_store).undoFeedback(m_feedback.id); });
    row->addWidget(m_undo);
    PlainButton* close = noticeCloseButton(this);
    close->setObjectName(QStringLiteral("actionFeedbackDismiss"));
    followLanguage(close, [this, close] {
        m_undo->setText(l10n(u"Rückgängig"));
        close->setAccessibleName(l10n(u"Dismiss notification"));
    });
    close->setForeground(Palette::muted);
    connect(close, &PlainButton::clicked, this, [this] { storeUndo(m_store).dismissActionFeedback(m_feedback.id); });
    row->addWidget(close);

    observeStore(m_store, this, [this](WorklogStoreProperty) { refreshUndo(); });
    refreshUndo();
    m_announcement = m_feedback.label() + QStringLiteral(". ") + l10n(u"Rückgängig");
    setAccessibleName(m_feedback.label());
}

ActionFeedbackView::~ActionFeedbackView() = default;

QSize ActionFeedbackView::sizeHint() const
{
    return layout()->sizeHint();
}

void ActionFeedbackView::refreshUndo()
{
    m_undo->setEnabled(storeUndo(m_store).canUndoFeedback());
}

void ActionFeedbackView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again; the flag keeps a repeat from
    // announcing twice or restarting the countdown.
    if (m_announced)
        return;
    m_announced = true;
    QAccessibleEvent announce(this, QAccessible::Alert);
    setAccessibleDescription(m_announcement);
    QAccessible::updateAccessibility(&announce);
    restartCountdown();
}

void ActionFeedbackView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setPaused(true, m_focused);
}

void ActionFeedbackView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setPaused(false, m_focused);
}

bool ActionFeedbackView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_undo && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        setPaused(m_hovering, event->type() == QEvent::FocusIn);
    return QWidget::eventFilter(watched, event);
}

void ActionFeedbackView::setPaused(bool hovering, bool focused)
{
    // The two reasons to pause are compared as one. If the pointer leaves while the undo button
    // has the focus, paused() stays true and the countdown is left alone.
    const bool before = paused();
    m_hovering = hovering;
    m_focused = focused;
    if (paused() != before)
        restartCountdown();
}

void ActionFeedbackView::restartCountdown()
{
    // The old call is dropped before the pause test, so a paused toast holds no pending call.
    m_task.reset();
    if (paused() || !m_scheduler)
        return;
    m_task = m_scheduler(countdown, [this] {
        // The store may answer by removing this toast; nothing of it is used afterwards.
        const QUuid id = m_feedback.id;
        WorklogStore& store = m_store;
        // Set before the store is told, because ContentView::refreshToast reads it to choose
        // between fading and hiding at once.
        m_timedOut = true;
        storeUndo(store).dismissActionFeedback(id);
    });
}

void ActionFeedbackView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppearanceLook look = lookOf(*this);
    // A toast of 300 by 80 gives a card of 276 by 53 at (12, 12), and the shadow image is then
    // drawn from (0, 3).
    const QRectF card = QRectF(rect()).adjusted(shadowRadius, shadowRadius, -shadowRadius, -shadowRadius - shadowOffset);
    const QImage shadow = shadowImage(card.size(), cornerRadius, shadowRadius, QColor(0, 0, 0, 38), devicePixelRatioF());
    p.drawImage(QPointF(card.left() - shadowRadius, card.top() - shadowRadius + shadowOffset), shadow);
    QPainterPath path;
    // The half-pixel inset centres the one-pixel outline on whole pixels, so antialiasing does not
    // smear it over two.
    path.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    p.fillPath(path, Palette::panel.resolve(look));
    p.setPen(QPen(Palette::line.resolve(look), 1));
    p.drawPath(path);
}

} // namespace kavel
