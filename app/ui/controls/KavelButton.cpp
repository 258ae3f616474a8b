/*
 * Measures and paints a text button from a ButtonBody built afresh on each call out of the
 * button's current state, so nothing about its look is cached. Measuring asks for the unpressed
 * body, painting passes isDown(). Keyboard focus is shown in one of two ways: the focus handlers
 * and setProminent() create or delete a FocusHalo through showHalo(), and paintFocusRing() draws a
 * ring inside the button whenever no halo exists.
 */
#include "ui/controls/KavelButton.h"

#include "ui/controls/ButtonKeys.h"
#include "ui/controls/ButtonText.h"
#include "ui/controls/ControlAccessibility.h"
#include "ui/controls/FocusHalo.h"
#include "ui/palette/Palette.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>
#include <utility>

namespace kavel {

namespace {

constexpr int iconSide = 14;
constexpr int iconSpacing = 6;

} // namespace

KavelButton::KavelButton(const QString& text, bool prominent, QWidget* parent)
    : QPushButton(text, parent), m_prominent(prominent)
{
    installControlAccessibility();
    setAttribute(Qt::WA_Hover);
    // Clicking does not take the focus from the field being edited; Tab still reaches the button.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The halo is a child of the button's parent, not of the button, so it would outlive the button if
// it were not deleted here. Where the parent has already destroyed it, the QPointer is null and
// the delete does nothing.
KavelButton::~KavelButton()
{
    delete m_halo.data();
}

void KavelButton::setProminent(bool prominent)
{
    if (std::exchange(m_prominent, prominent) == prominent)
        return;
    // A focused button that turns plain loses its halo here, and the repaint below then draws the
    // inner ring in its place.
    showHalo(prominent && hasFocus());
    update();
}

void KavelButton::showHalo(bool shown)
{
    // Without a parent there is nothing to draw the halo in; m_halo stays null and
    // paintFocusRing() takes over.
    if (!shown || !parentWidget()) {
        delete m_halo.data();
        return;
    }
    if (m_halo)
        return;
    const double radius = buttonStyle().makeBody(false, lookOf(*this)).cornerRadius;
    // The deep accent stands out on the dark window; on the light one it hardly differs from the
    // white, and the ring takes the text's colour.
    m_halo = new FocusHalo(*this, radius, [this] {
        // Runs at each paint of the halo, so a change of look reaches a halo that is already
        // shown.
        const AppearanceLook look = lookOf(*this);
        return look == AppearanceLook::dark ? Palette::kavelDeep.resolve(look) : Palette::ink.resolve(look);
    });
}

void KavelButton::focusInEvent(QFocusEvent* event)
{
    QPushButton::focusInEvent(event);
    showHalo(m_prominent);
}

void KavelButton::focusOutEvent(QFocusEvent* event)
{
    showHalo(false);
    QPushButton::focusOutEvent(event);
}

QFont KavelButton::labelFont() const
{
    return buttonStyle().makeBody(false, lookOf(*this)).font;
}

// The inverse of sizeHint() for a button with a label: with paddings of 14 at each side, a width
// of 100 leaves 72 for the text, or 52 beside an icon (14 + 6 less).
double KavelButton::labelRoom(int width) const
{
    const ButtonBody body = buttonStyle().makeBody(false, lookOf(*this));
    return width - body.padding.left() - body.padding.right() - (icon().isNull() ? 0 : iconSide + iconSpacing);
}

QSize KavelButton::sizeHint() const
{
    const ButtonBody body = buttonStyle().makeBody(false, lookOf(*this));
    const QFontMetricsF metrics(body.font);
    const QString label = shownButtonText(text());
    double width = metrics.horizontalAdvance(label);
    // The spacing counts only between an icon and a label: a text 40 wide needs 40 + 14 + 6 + 28 =
    // 88 with its icon, an icon alone 14 + 28 = 42.
    if (!icon().isNull())
        width += iconSide + (label.isEmpty() ? 0 : iconSpacing);
    const double height = std::max(metrics.height(), icon().isNull() ? 0.0 : double(iconSide));
    return QSize(int(std::ceil(width + body.padding.left() + body.padding.right())),
                 int(std::ceil(height + body.padding.top() + body.padding.bottom())));
}

QSize KavelButton::minimumSizeHint() const
{
    // A button that does not wrap has one size, so a layout is given no room to squeeze it.
    if (!m_wrapsText)
        return sizeHint();
    // As narrow as its longest word.
    const ButtonBody body = buttonStyle().makeBody(false, lookOf(*this));
    const QFontMetricsF metrics(body.font);
    double widest = 0;
    for (const QString& word : shownButtonText(text()).split(u' ', Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return QSize(int(std::ceil(widest + body.padding.left() + body.padding.right())), sizeHint().height());
}

void KavelButton::setWrapsText(bool wraps)
{
    if (std::exchange(m_wrapsText, wraps) == wraps)
        return;
    // Maximum makes the width of sizeHint() the upper limit while letting a layout shrink the
    // button to its longest word; Preferred lets the height follow the lines.
    QSizePolicy policy(wraps ? QSizePolicy::Maximum : QSizePolicy::Fixed,
                       wraps ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(wraps);
    setSizePolicy(policy);
    updateGeometry();
}

int KavelButton::heightForWidth(int width) const
{
    // -1 is Qt's answer for a height that does not depend on the width.
    if (!m_wrapsText)
        return -1;
    const ButtonBody body = buttonStyle().makeBody(false, lookOf(*this));
    const QFontMetricsF metrics(body.font);
    // A width below the paddings, such as 20 - 28 = -8, would give the text a negative room; 1 is
    // the least it is measured in.
    const double room = std::max(1.0, width - body.padding.left() - body.padding.right());
    const QRectF needed =
        metrics.boundingRect(QRectF(0, 0, room, 1e6), Qt::TextWordWrap | Qt::AlignCenter, shownButtonText(text()));
    // Never lower than the one-line button, and rounded up so that the last line is not cut.
    return std::max(sizeHint().height(), int(std::ceil(needed.height() + body.padding.top() + body.padding.bottom())));
}

void KavelButton::paintEvent(QPaintEvent*)
{
    const AppearanceLook look = lookOf(*this);
    const ButtonBody body = buttonStyle().makeBody(isDown(), look);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(body.opacity);
    const QRectF bounds = QRectF(rect());
    body.paintBackground(p, bounds);

    const QRectF content = bounds.marginsRemoved(body.padding);
    const QFontMetricsF metrics(body.font);
    // The label as a push button shows it: its shortcut marks are not drawn.
    const QString shown = shownButtonText(text());
    // Text that fits on one line takes the ordinary path below even when wrapping is on. This
    // branch returns early, so it has to draw the focus ring itself.
    if (m_wrapsText && icon().isNull() && metrics.horizontalAdvance(shown) > content.width()) {
        p.setFont(body.font);
        p.setPen(body.shifted(body.foreground));
        p.drawText(content, Qt::AlignCenter | Qt::TextWordWrap, shown);
        paintFocusRing(p, bounds, body, look);
        return;
    }
    const QString label = metrics.elidedText(shown, Qt::ElideRight, content.width()
        - (icon().isNull() ? 0.0 : iconSide + iconSpacing));
    const double textWidth = metrics.horizontalAdvance(label);
    const double iconWidth = icon().isNull() ? 0.0 : iconSide + (label.isEmpty() ? 0 : iconSpacing);
    // Icon and label are centred as one group: with the content's centre at 64, a text of 40 and
    // 20 for the icon start at 34, and the text itself at 54.
    double x = content.center().x() - (textWidth + iconWidth) / 2;
    if (!icon().isNull()) {
        const QRectF iconRect(x, content.center().y() - iconSide / 2.0, iconSide, iconSide);
        icon().paint(&p, iconRect.toAlignedRect());
        x += iconWidth;
    }
    p.setFont(body.font);
    p.setPen(body.shifted(body.foreground));
    // The extra pixel gives slack for rounding; aligned left, the label does not shift by it.
    p.drawText(QRectF(x, content.top(), textWidth + 1, content.height()), Qt::AlignLeft | Qt::AlignVCenter, label);

    paintFocusRing(p, bounds, body, look);
}

void KavelButton::paintFocusRing(QPainter& p, const QRectF& bounds, const ButtonBody& body, AppearanceLook look) const
{
    // Keyboard focus: a ring just inside the edge, in the deep accent. The accent fill has its
    // ring around it, clear of the fill, where the button has a parent to draw it in.
    if (!hasFocus() || m_halo)
        return;
    // A prominent button comes here only without a halo, and its ring takes the label's colour to
    // show on the accent fill.
    QPen ring(m_prominent ? body.foreground : Palette::kavelDeep.resolve(look), 2);
    p.setPen(ring);
    p.setBrush(Qt::NoBrush);
    // Moved in by half the pen's width of 2, so the stroke ends at the button's edge; the radius
    // shrinks by the same 1 to stay parallel to the corner.
    p.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), body.cornerRadius - 1, body.cornerRadius - 1);
}

void KavelButton::enterEvent(QEnterEvent* event)
{
    // buttonStyle() reads this flag, so the repaint picks up the hovered brightness.
    m_hovered = true;
    update();
    QPushButton::enterEvent(event);
}

void KavelButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QPushButton::leaveEvent(event);
}

void KavelButton::keyPressEvent(QKeyEvent* event)
{
    // With the flag off, clickOnReturn() is not even called and the key goes to QPushButton like
    // others.
    if (m_clicksOnReturn && clickOnReturn(*this, *event)) {
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace kavel
