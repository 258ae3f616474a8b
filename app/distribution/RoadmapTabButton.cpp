#include "distribution/RoadmapTabButton.h"

#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/SymbolImage.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QPainter>
#include <QVariantAnimation>

namespace kavel {

namespace {
// `from` at 0, `to` at 1, each channel and the opacity in between.
QColor mixed(const QColor& from, const QColor& to, double t)
{
    const auto channel = [t](double a, double b) { return a + (b - a) * t; };
    return QColor::fromRgbF(float(channel(from.redF(), to.redF())), float(channel(from.greenF(), to.greenF())),
                            float(channel(from.blueF(), to.blueF())), float(channel(from.alphaF(), to.alphaF())));
}
} // namespace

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
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(animationMilliseconds);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_selection = value.toDouble();
        update();
    });
}

void RoadmapTabButton::setSelected(bool selected, bool animated)
{
    if (std::exchange(m_selected, selected) == selected)
        return;
    const double target = selected ? 1 : 0;
    m_animation->stop();
    if (!animated) {
        m_selection = target;
        update();
        return;
    }
    m_animation->setStartValue(m_selection);
    m_animation->setEndValue(target);
    m_animation->start();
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
    const double t = m_selection;
    // The selected look: dark fill without an outline, white texts.
    QColor outline = Palette::line.resolve(look);
    outline.setAlphaF(float(outline.alphaF() * (1 - t)));
    p.setPen(t < 1 ? QPen(outline, 1) : QPen(Qt::NoPen));
    p.setBrush(mixed(Palette::panel.resolve(look), Palette::current.resolve(look), t));
    p.drawRoundedRect(frame, 12, 12);

    const QColor label = mixed(Palette::ink.resolve(look), QColor(Qt::white), t);
    const QColor subtitle = mixed(Palette::soft.resolve(look), QColor(255, 255, 255, int(0.66 * 255)), t);
    const RoadmapTabTexts texts = textsOf(m_tab);
    const qreal midY = height() / 2.0;
    SymbolImage::paint(p, QRectF(16, midY - 9, 22, 18), QString::fromUtf16(texts.symbol), label);
    const qreal textX = 16 + 22 + 11;
    qreal right = width() - 16;
    if (m_selected || t > 0) {
        p.setOpacity(t);
        SymbolImage::paint(p, QRectF(right - 15, midY - 7.5, 15, 15), u"checkmark.circle.fill", Palette::kavel.resolve(look));
        p.setOpacity(1);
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
