/*
 * Draws a capsule with a check mark and a label and runs its life from the first show event: fade
 * in, wait, fade out, call back. The injected scheduler does the timing, each step scheduling the
 * next, while the animation only moves m_progress, from which painting takes opacity and scale.
 * The badge does not delete itself; that is left to the `dismiss` callback.
 */
#include "main-window/EntryCompletionBadge.h"

#include "ui/controls/SymbolImage.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace kavel {

namespace {

constexpr int checkSide = 10;
constexpr int spacing = 6;
const QColor checkColor(70, 102, 15);

// Used for measuring in sizeHint() and for drawing in paintEvent(); the label fits only while both
// take the same font.
QFont labelFont()
{
    return systemFont(11, QFont::Medium);
}

} // namespace

EntryCompletionBadge::EntryCompletionBadge(EntryCompletion completion, std::function<void()> dismiss,
                                           DelayedCallScheduler scheduler, bool reduceMotion, QWidget* parent)
    : QWidget(parent), m_completion(completion), m_dismiss(std::move(dismiss)), m_scheduler(std::move(scheduler)),
      m_reduceMotion(reduceMotion)
{
    setObjectName(QStringLiteral("entryCompletionFeedback"));
    setAccessibleName(m_completion.label());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_animation = new QVariantAnimation(this);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        update();
    });
}

EntryCompletionBadge::~EntryCompletionBadge() = default;

QSize EntryCompletionBadge::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    // The widths mirror the positions in paintEvent(): a label 100 wide gives 9 + 10 + 6 + 100 + 9
    // = 134.
    return {9 + checkSide + spacing + metrics.horizontalAdvance(m_completion.label()) + 9, metrics.height() + 10};
}

void EntryCompletionBadge::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The sequence runs once, even if the badge is hidden and shown again. Without a scheduler it
    // never starts: m_progress stays 0 and nothing is painted.
    if (std::exchange(m_started, true) || !m_scheduler)
        return;
    setShown(true, 160);
    // The wait starts together with the fade-in, so the 160 ms of fading are part of the 1400.
    m_task = m_scheduler(shownFor, [this] {
        setShown(false, int(fadeOut.count()));
        m_task = m_scheduler(fadeOut, [this] {
            // The owner usually removes the badge from here on.
            const std::function<void()> dismiss = m_dismiss;
            // The local copy keeps the callable alive while it runs, even if it destroys the badge
            // and m_dismiss with it.
            if (dismiss)
                dismiss();
        });
    });
}

// m_visible holds the target at once, while m_progress follows with the animation or, with reduced
// motion, jumps there.
void EntryCompletionBadge::setShown(bool visible, int milliseconds)
{
    m_visible = visible;
    m_animation->stop();
    if (m_reduceMotion) {
        m_progress = visible ? 1 : 0;
        update();
        return;
    }
    // Starting from the current progress lets a fade that interrupts another continue without a
    // jump.
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(visible ? 1.0 : 0.0);
    m_animation->setDuration(milliseconds);
    m_animation->start();
}

void EntryCompletionBadge::paintEvent(QPaintEvent*)
{
    if (m_progress <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_progress);
    const AppearanceLook look = lookOf(*this);
    QPainterPath capsule;
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    p.fillPath(capsule, Palette::kavel.resolve(look, fillOpacity()));
    // The check grows with the fade: at progress 0.5 the scale is 0.925 and the side 9.25. The
    // rectangle below shifts by half the difference, so its centre stays at x = 14.
    const double scale = m_reduceMotion ? 1.0 : 0.85 + 0.15 * m_progress;
    const double side = checkSide * scale;
    const QRectF check(9 + (checkSide - side) / 2, (height() - side) / 2, side, side);
    SymbolImage::paint(p, check, u"checkmark", checkColor);
    p.setFont(labelFont());
    p.setPen(Palette::ink.resolve(look));
    p.drawText(QRectF(9 + checkSide + spacing, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft,
               m_completion.label());
}

} // namespace kavel
