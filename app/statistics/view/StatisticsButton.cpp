#include "statistics/view/StatisticsButton.h"

#include "statistics/view/StatisticsTheme.h"
#include "ui/controls/ButtonBody.h"
#include "ui/controls/SymbolImage.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace kavel {

namespace {

constexpr int symbolSide = 13;
constexpr int symbolGap = 5;

} // namespace

StatisticsButton::StatisticsButton(Look look, const QString& text, const QString& symbol, QWidget* parent)
    : QAbstractButton(parent), m_look(look), m_symbol(symbol)
{
    setText(text);
    setAccessibleName(text);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void StatisticsButton::setSelected(bool selected)
{
    if (std::exchange(m_selected, selected) == selected)
        return;
    setCheckable(true);
    setChecked(selected);
    update();
}

void StatisticsButton::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    updateGeometry();
    update();
}

QFont StatisticsButton::textFont() const
{
    switch (m_look) {
    case Look::control: return systemFont(11);
    case Look::standard:
    case Look::prominent: return systemFont(11, QFont::Medium);
    case Look::segment: return systemFont(11, m_selected ? QFont::DemiBold : QFont::Normal);
    }
    return systemFont(11);
}

QSize StatisticsButton::sizeHint() const
{
    const QFontMetrics fm(textFont());
    int w = std::max(text().isEmpty() ? 0 : fm.horizontalAdvance(text()), m_minimumTextWidth);
    if (!m_symbol.isEmpty())
        w += symbolSide + (text().isEmpty() ? 0 : symbolGap);
    return {w + 20, m_look == Look::segment ? 24 : 29};
}

void StatisticsButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool hovered = underMouse() && isEnabled();
    const double opacity = !isEnabled() ? 0.45 : isDown() ? 0.7 : 1;
    p.setOpacity(opacity);
    const QRectF shape(rect());
    QColor fill = Qt::transparent;
    QColor outline = Qt::transparent;
    QColor foreground;
    double radius = 7;
    switch (m_look) {
    case Look::control:
        fill = StatisticsTheme::surface.resolve(*this);
        outline = StatisticsTheme::border.resolve(*this);
        foreground = Palette::ink.resolve(*this);
        break;
    case Look::standard:
        fill = StatisticsTheme::surface.resolve(*this);
        outline = StatisticsTheme::border.resolve(*this);
        foreground = Palette::ink.resolve(*this);
        break;
    case Look::prominent:
        fill = Palette::kavel.resolve(*this);
        outline = Palette::kavel.resolve(lookOf(*this), 0.6);
        foreground = Palette::current.resolve(*this);
        break;
    case Look::segment:
        radius = 5;
        fill = StatisticsTheme::sage.resolve(lookOf(*this), m_selected ? 0.15 : hovered ? 0.06 : 0);
        outline = m_selected ? StatisticsTheme::sage.resolve(lookOf(*this), 0.45) : QColor(Qt::transparent);
        foreground = m_selected ? StatisticsTheme::accentText.resolve(*this) : Palette::muted.resolve(*this);
        break;
    }
    ButtonBody body;
    body.fill = fill;
    body.border = outline;
    body.borderWidth = 1;
    body.cornerRadius = radius;
    // The general button brightens a little under the pointer.
    body.brightness = hovered && (m_look == Look::standard || m_look == Look::prominent) ? 0.04 : 0;
    body.paintBackground(p, shape);
    if (hasFocus() && focusPolicy() != Qt::NoFocus) {
        // A whole 2-point ring just inside the edge, as on the other buttons; on the accent fill,
        // which the accent text hardly differs from in the dark look, in the label's colour.
        p.setPen(QPen(m_look == Look::prominent ? foreground : StatisticsTheme::accentText.resolve(*this), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(shape.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }

    const QFont font = textFont();
    const QFontMetrics fm(font);
    const int textWidth = text().isEmpty() ? 0 : fm.horizontalAdvance(text());
    int content = std::max(textWidth, m_minimumTextWidth);
    if (!m_symbol.isEmpty())
        content += symbolSide + (text().isEmpty() ? 0 : symbolGap);
    double x = (width() - content) / 2.0;
    if (!m_symbol.isEmpty()) {
        SymbolImage::paint(p, QRectF(x, (height() - symbolSide) / 2.0, symbolSide, symbolSide), m_symbol, foreground);
        x += symbolSide + symbolGap;
    }
    p.setFont(font);
    p.setPen(foreground);
    p.drawText(QRectF(x, 0, std::max(textWidth, m_minimumTextWidth), height()), Qt::AlignCenter, text());
}

void StatisticsButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        update();
}

bool clickOnReturn(QAbstractButton& button, const QKeyEvent& event)
{
    if ((event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) ||
        (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !button.isEnabled())
        return false;
    button.click();
    return true;
}

void StatisticsButton::keyPressEvent(QKeyEvent* event)
{
    if (!clickOnReturn(*this, *event))
        QAbstractButton::keyPressEvent(event);
}

StatisticsButton* statisticsMenuButton(const QString& text, const QString& symbol, const QString& name, QWidget* parent)
{
    auto* button = new StatisticsButton(StatisticsButton::Look::control, text, symbol, parent);
    button->setObjectName(name);
    auto* menu = new QMenu(button);
    menu->setObjectName(name + QStringLiteral("Menu"));
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [button, menu] { menu->popup(button->mapToGlobal(QPoint(0, button->height() + 2))); });
    return button;
}

QMenu* menuOf(const StatisticsButton& button)
{
    return button.findChild<QMenu*>(button.objectName() + QStringLiteral("Menu"), Qt::FindDirectChildrenOnly);
}

} // namespace kavel
