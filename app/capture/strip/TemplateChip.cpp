/*
 * Draws one quick template as a rounded chip and turns pointer, keyboard and menu input into the
 * onUse, onEdit and onRemove callbacks. The three buttons receive mouse and focus events
 * themselves, so the chip watches them through an event filter. From there it tells a click from a
 * drag and tracks the focus, which together with hovering decides whether the icons are visible. A
 * drag carries only a payload built from the template's id.
 */
#include "capture/strip/TemplateChip.h"

#include "capture/common/CaptureDragPayload.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/KavelIconButton.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"
#include "ui/controls/ButtonText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace kavel {

namespace {

void setShown(QWidget& widget, bool shown)
{
    // Hidden icons keep their place, so that the chips do not jump under the pointer.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
    // The effect is created on the first call and found again on later ones, so a widget gets just
    // one.
    if (!effect) {
        effect = new QGraphicsOpacityEffect(&widget);
        widget.setGraphicsEffect(effect);
    }
    // Opacity affects painting alone: at 0 the button still takes clicks and keyboard focus, which
    // is how tabbing onto an icon can bring it into view.
    effect->setOpacity(shown ? 1.0 : 0.0);
}

} // namespace

TemplateChip::TemplateChip(const QuickTemplate& quickTemplate, QWidget* parent)
    : QFrame(parent), m_template(quickTemplate)
{
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 2, 0);
    row->setSpacing(0);

    // The duration is set smaller than the title.
    const QString text = quickTemplate.title + QStringLiteral("  ") + QString::number(quickTemplate.duration) + u'm';
    // A title "Standup" with 15 minutes gives "Standup  15m". The visible label goes through
    // buttonText, while the accessible name takes the text as it is.
    m_main = new QPushButton(buttonText(text), this);
    m_main->setFlat(true);
    m_main->setFixedHeight(30);
    m_main->setFont(systemFont(12));
    // The object name contains the title, so two templates with the same title share one name.
    m_main->setObjectName(QStringLiteral("quick-") + quickTemplate.title);
    m_main->setAccessibleName(text);
    m_main->setCursor(Qt::OpenHandCursor);
    m_main->installEventFilter(this);

    m_edit = new KavelIconButton(QStringLiteral("pencil"), this);
    m_edit->setFixedSize(19, 28);
    m_edit->setObjectName(QStringLiteral("quickTemplateEdit-") + quickTemplate.title);
    m_edit->setToolTip(l10n(u"Baustein bearbeiten"));
    m_edit->setAccessibleName(l10n(u"Baustein bearbeiten"));
    m_edit->installEventFilter(this);

    m_remove = new KavelIconButton(QStringLiteral("xmark"), this);
    m_remove->setFixedSize(19, 28);
    m_remove->setToolTip(l10n(u"Baustein entfernen"));
    m_remove->setAccessibleName(l10n(u"Baustein entfernen"));
    // Tab reaches this button, but a click on it does not move the focus.
    m_remove->setFocusPolicy(Qt::TabFocus);
    m_remove->installEventFilter(this);

    row->addWidget(m_main);
    row->addWidget(m_edit);
    row->addWidget(m_remove);

    // The callbacks are tested at the moment of the click, so they may be set or replaced after
    // construction, and an unset one does nothing.
    connect(m_main, &QPushButton::clicked, this, [this] {
        if (onUse)
            onUse();
    });
    connect(m_edit, &QAbstractButton::clicked, this, [this] {
        if (onEdit)
            onEdit();
    });
    connect(m_remove, &QAbstractButton::clicked, this, [this] {
        if (onRemove)
            onRemove();
    });
    updateIcons();
}

void TemplateChip::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    m_hovered = true;
    updateIcons();
}

void TemplateChip::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    m_hovered = false;
    updateIcons();
}

bool TemplateChip::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // Read back from all three buttons instead of from the event type: when Tab moves from one
        // button to the next, the first one's FocusOut arrives while the next already has the
        // focus, so the icons stay visible.
        m_focused = m_main->hasFocus() || m_edit->hasFocus() || m_remove->hasFocus();
        updateIcons();
        break;
    case QEvent::MouseButtonPress:
        if (watched == m_main) {
            m_pressPosition = static_cast<QMouseEvent*>(event)->position().toPoint();
            m_pressed = true;
        }
        break;
    case QEvent::MouseMove:
        // The distance is the sum of both axes. With a start distance of 10, a press at (10, 12)
        // and a move to (16, 17) gives 6 + 5 = 11 and starts the drag; a shorter move leaves the
        // press to become a click.
        if (watched == m_main && m_pressed &&
            (static_cast<QMouseEvent*>(event)->position().toPoint() - m_pressPosition).manhattanLength() >=
                QApplication::startDragDistance()) {
            // Cleared before the drag starts, because the release may go to the drag instead of
            // the button, and a later move must not start a second one.
            m_pressed = false;
            startDrag();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        m_pressed = false;
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void TemplateChip::contextMenuEvent(QContextMenuEvent* event)
{
    // Not run in a loop of its own: a removal rebuilds the strip, and the chip, with the menu as
    // its child, goes once the event that chose it is over.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("quickTemplateMenu"));
    // Each request builds a new menu, which deletes itself on closing instead of piling up as a
    // child of the chip.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(l10n(u"Baustein bearbeiten"), this, [this] {
        if (onEdit)
            onEdit();
    });
    menu->addAction(l10n(u"Baustein entfernen"), this, [this] {
        if (onRemove)
            onRemove();
    });
    menu->popup(event->globalPos());
}

void TemplateChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The one-pixel outline is centred on its path, so the half-pixel inset keeps it whole: at a
    // width of 100 the path runs from 0.5 to 99.5 and the line fills the outermost pixels.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    p.fillPath(shape, Palette::paper.resolve(*this));
    p.setPen(Palette::line.resolve(*this));
    p.drawPath(shape);
}

void TemplateChip::updateIcons()
{
    setShown(*m_edit, iconsShown());
    setShown(*m_remove, iconsShown());
}

QString TemplateChip::dragPayload() const
{
    return CaptureDragPayload::forTemplate(m_template.id);
}

void TemplateChip::startDrag()
{
    // The button has already seen the press. Without this it would keep its pressed look, and the
    // pixmap grabbed below would show it too.
    m_main->setDown(false);
    auto* drag = new QDrag(this);
    drag->setMimeData(CaptureDragPayload::mimeData(dragPayload()));
    drag->setPixmap(m_main->grab());
    // Returns only once the drag has ended, whether it was dropped or cancelled; the result is not
    // used here.
    drag->exec(Qt::CopyAction);
}

} // namespace kavel
