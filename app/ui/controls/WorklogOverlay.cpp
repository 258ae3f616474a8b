#include "ui/controls/WorklogOverlay.h"

#include "domain/references/ReferenceCodec.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/ControlAccessibility.h"
#include "ui/controls/Divider.h"
#include "ui/controls/KavelIconButton.h"
#include "ui/controls/ParentCover.h"
#include "ui/controls/ShadowImage.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

namespace {

constexpr int panelCorner = 18;
constexpr double backdropOpacity = 0.32;
constexpr double shadowOpacity = 0.25;
constexpr double shadowRadius = 24;
constexpr int shadowOffsetY = 10;

// The card: its rounded fill and border, and its rows from top to bottom: header, divider, body,
// and, when there are actions, a divider and the actions. The actions always keep their own
// height; when the card is short the body gives way first, then the header. It swallows clicks
// so that they never reach the backdrop behind it.
class OverlayPanel final : public QWidget {
public:
    using QWidget::QWidget;

    void setRows(QWidget* header, QWidget* topDivider, QWidget* body, QWidget* bottomDivider, QWidget* actions)
    {
        m_header = header;
        m_topDivider = topDivider;
        m_body = body;
        m_bottomDivider = bottomDivider;
        m_actions = actions;
        layoutRows();
    }

protected:
    bool event(QEvent* event) override
    {
        // A row's size hint changed (a new title, another language).
        if (event->type() == QEvent::LayoutRequest)
            layoutRows();
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent*) override { layoutRows(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = QRectF(rect());
        QPainterPath shape;
        shape.addRoundedRect(bounds, panelCorner, panelCorner);
        p.fillPath(shape, Palette::panel.resolve(*this));
        QPainterPath outline;
        outline.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), panelCorner - 0.5, panelCorner - 0.5);
        p.strokePath(outline, QPen(Palette::inputBorder.resolve(lookOf(*this), 0.65), 1));
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }

private:
    static int idealHeight(const QWidget* row, int width)
    {
        return row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
    }

    void layoutRows()
    {
        if (!m_header || !m_body)
            return;
        const int w = width();
        const int h = height();
        const int actions = m_actions ? idealHeight(m_actions, w) : 0;
        const int dividers = 1 + (m_actions ? 1 : 0);
        const int room = std::max(0, h - actions - dividers);
        const int header = std::min(idealHeight(m_header, w), room);
        m_header->setGeometry(0, 0, w, header);
        m_topDivider->setGeometry(0, header, w, 1);
        m_body->setGeometry(0, header + 1, w, room - header);
        if (m_actions) {
            m_bottomDivider->setGeometry(0, h - actions - 1, w, 1);
            m_actions->setGeometry(0, h - actions, w, actions);
        }
    }

    QWidget* m_header = nullptr;
    QWidget* m_topDivider = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_bottomDivider = nullptr;
    QWidget* m_actions = nullptr;
};

// Items keep their own width unless they want to grow or wrap, as in a leading-aligned stack.
Qt::Alignment stackAlignment(const QWidget* item)
{
    const bool fills = (item->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag) || item->hasHeightForWidth();
    return fills ? Qt::Alignment() : Qt::AlignLeft;
}

} // namespace

WorklogOverlay::WorklogOverlay(const QString& title, int width, std::function<void()> close, QWidget* actions,
                               int height, const QString& scrollIdentifier, const QList<QWidget*>& content,
                               QWidget* parent)
    : QWidget(parent), m_title(title), m_width(width), m_height(height), m_close(std::move(close))
{
    installControlAccessibility();
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    auto* panel = new OverlayPanel(this);
    m_panel = panel;

    auto* header = new QWidget(m_panel);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(24, 16, 24, 16);
    m_titleLabel = new QLabel(header);
    m_titleLabel->setTextFormat(Qt::PlainText); // a title is never markup of Qt's
    m_titleLabel->setFont(systemFont(17, QFont::DemiBold));
    wrapWords(*m_titleLabel);
    m_titleLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The title takes the room the close button leaves and wraps only when it must.
    headerRow->addWidget(m_titleLabel, 1, Qt::AlignVCenter);
    m_closeButton = new KavelIconButton(QStringLiteral("xmark"), header);
    m_closeButton->setObjectName(QStringLiteral("worklogOverlayClose"));
    m_closeButton->setFixedSize(30, 30);
    connect(m_closeButton, &QAbstractButton::clicked, this, [this] {
        if (m_close)
            m_close();
    });
    headerRow->addWidget(m_closeButton, 0, Qt::AlignVCenter);
    auto* topDivider = new Divider(m_panel);

    m_scroll = new QScrollArea(m_panel);
    m_scroll->setObjectName(scrollIdentifier);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // No stop of its own for Tab: it shows nothing of the focus, and it scrolls to the control
    // that has it.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* body = new QWidget;
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->setSpacing(18);
    for (QWidget* item : content) {
        if (item)
            stack->addWidget(item, 0, stackAlignment(item));
    }
    stack->addStretch(1);
    m_scroll->setWidget(body);
    // The card shows through the body.
    body->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);

    Divider* bottomDivider = nullptr;
    QWidget* actionBar = nullptr;
    if (actions) {
        bottomDivider = new Divider(m_panel);
        actionBar = new QWidget(m_panel);
        auto* actionRow = new QHBoxLayout(actionBar);
        actionRow->setContentsMargins(24, 14, 24, 14);
        actionRow->addWidget(actions);
    }
    panel->setRows(header, topDivider, m_scroll, bottomDivider, actionBar);

    applyTexts();
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, [this] { applyTexts(); });
    m_cover = new ParentCover(this);
    coverParent();
}

QSize WorklogOverlay::panelSize(QSize available, int width, int height)
{
    const auto clampTo = [](int space, int floor, int preferred) {
        // Computed wide: a huge preferred size or space must not overflow.
        const long long bounded = std::max<long long>(static_cast<long long>(space) - 32, floor);
        return static_cast<int>(std::clamp<long long>(preferred, 0, bounded));
    };
    return QSize(clampTo(available.width(), 240, width), clampTo(available.height(), 100, height));
}

QString WorklogOverlay::plainTitle() const
{
    return ReferenceCodec::plainText(m_title);
}

void WorklogOverlay::applyTexts()
{
    m_titleLabel->setText(plainTitle());
    setAccessibleName(plainTitle());
    m_closeButton->setToolTip(l10n(u"Schließen · Escape"));
    m_closeButton->setAccessibleName(l10n(u"Close"));
}

void WorklogOverlay::coverParent()
{
    m_cover->apply();
}

void WorklogOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePanel();
}

void WorklogOverlay::placePanel()
{
    const QSize size = panelSize(this->size(), m_width, m_height);
    QRect frame(QPoint(0, 0), size);
    // Centre on whole pixels, also when the space is smaller than the card.
    frame.moveTopLeft(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2));
    if (frame.size() != m_panel->size())
        m_shadow = QImage();
    m_panel->setGeometry(frame);
}

void WorklogOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * backdropOpacity)));
    const qreal ratio = devicePixelRatioF();
    if (m_shadow.isNull() || m_shadow.devicePixelRatio() != ratio)
        m_shadow = shadowImage(QSizeF(m_panel->size()), panelCorner, shadowRadius,
                               QColor(0, 0, 0, qRound(255 * shadowOpacity)), ratio);
    if (!m_shadow.isNull()) {
        const QPointF origin = QPointF(m_panel->pos()) + QPointF(-shadowRadius, -shadowRadius + shadowOffsetY);
        p.drawImage(origin, m_shadow);
    }
}

void WorklogOverlay::mousePressEvent(QMouseEvent* event)
{
    // Only the backdrop gets here: the card takes its own clicks.
    m_backdropPressed = event->button() == Qt::LeftButton && !m_panel->geometry().contains(event->position().toPoint());
    event->accept();
}

void WorklogOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_backdropPressed && event->button() == Qt::LeftButton
        && !m_panel->geometry().contains(event->position().toPoint());
    m_backdropPressed = false;
    event->accept();
    if (click && m_close)
        m_close();
}

void WorklogOverlay::wheelEvent(QWheelEvent* event)
{
    // The content under the backdrop does not scroll.
    event->accept();
}

void WorklogOverlay::keyPressEvent(QKeyEvent* event)
{
    // A sheet closes with Escape and with the desktop's close keys, as every secondary window does.
    if ((event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) ||
        event->matches(QKeySequence::Close)) {
        event->accept();
        if (m_close)
            m_close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WorklogOverlay::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    coverParent();
    // Escape must reach the overlay: take the focus unless a control inside already has it.
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !isAncestorOf(focused))
        setFocus(Qt::OtherFocusReason);
}

bool WorklogOverlay::focusNextPrevChild(bool next)
{
    QWidget* from = QApplication::focusWidget();
    if (!from || !isAncestorOf(from))
        from = this;
    // The window's focus chain is a ring: walk it from the focused control and take the first one
    // of the card that Tab may stop at.
    for (QWidget* w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (w != this && isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
            w->isVisibleTo(this) && w->isEnabled()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            if (m_scroll->widget() && m_scroll->widget()->isAncestorOf(w))
                m_scroll->ensureWidgetVisible(w);
            return true;
        }
    }
    return true;
}

} // namespace kavel
