#include "distribution/RoadmapTabButton.h"

#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/SymbolImage.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QPainter>

namespace kavel {

RoadmapTabButton::RoadmapTabButton(RoadmapTab tab, QWidget* parent)
    : QAbstractButton(parent), m_tab(tab)
{
    setObjectName(QStringLiteral("roadmapHistoryTab-") + toText(tab));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const auto name = [this] { setAccessibleName(l10n(toText(m_tab))); update(); };
    name();
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, name);
}

void RoadmapTabButton::setSelected(bool selected)
{
    if (std::exchange(m_selected, selected) != selected)
        update();
}

QSize RoadmapTabButton::sizeHint() const
{
    return QSize(220, 52);
}

void RoadmapTabButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppearanceLook look = lookOf(*this);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(m_selected ? QPen(Qt::NoPen) : QPen(Palette::line.resolve(look), 1));
    p.setBrush(m_selected ? Palette::current.resolve(look) : Palette::panel.resolve(look));
    p.drawRoundedRect(frame, 12, 12);

    const QColor label = m_selected ? QColor(Qt::white) : Palette::ink.resolve(look);
    QColor subtitle = m_selected ? QColor(255, 255, 255, int(0.66 * 255)) : Palette::soft.resolve(look);
    const RoadmapTabTexts texts = textsOf(m_tab);
    const qreal midY = height() / 2.0;
    SymbolImage::paint(p, QRectF(16, midY - 9, 22, 18), QString::fromUtf16(texts.symbol), label);
    const qreal textX = 16 + 22 + 11;
    qreal right = width() - 16;
    if (m_selected) {
        SymbolImage::paint(p, QRectF(right - 15, midY - 7.5, 15, 15), u"checkmark.circle.fill", Palette::kavel.resolve(look));
        right -= 15 + 11;
    }
    const QFont titleFont = systemFont(13, QFont::DemiBold);
    const QFont subtitleFont = systemFont(10.5);
    const QFontMetricsF tm(titleFont), sm(subtitleFont);
    const qreal top = midY - (tm.height() + 1 + sm.height()) / 2;
    p.setFont(titleFont);
    p.setPen(label);
    p.drawText(QRectF(textX, top, right - textX, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tm.elidedText(l10n(toText(m_tab)), Qt::ElideRight, right - textX));
    p.setFont(subtitleFont);
    p.setPen(subtitle);
    p.drawText(QRectF(textX, top + tm.height() + 1, right - textX, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               sm.elidedText(l10n(texts.subtitle), Qt::ElideRight, right - textX));
}

} // namespace kavel
