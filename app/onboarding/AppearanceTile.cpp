#include "onboarding/AppearanceTile.h"

#include "ui/controls/SymbolImage.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QPainter>

namespace kavel {

namespace {

struct Face {
    QColor fill;
    QColor text;
    const char16_t* symbol;
};

Face faceOf(AppAppearanceMode mode)
{
    if (mode == AppAppearanceMode::dark)
        return {QColor(48, 59, 53), Qt::white, u"moon"};
    return {Qt::white, QColor(35, 43, 38), u"sun.max"};
}

constexpr int padding = 16;
constexpr int symbolSide = 16;

} // namespace

AppearanceTile::AppearanceTile(AppAppearanceMode mode, QWidget* parent) : QAbstractButton(parent), m_mode(mode)
{
    setObjectName(mode == AppAppearanceMode::dark ? QStringLiteral("onboardingAppearanceDark")
                                                  : QStringLiteral("onboardingAppearanceLight"));
    setFont(systemFont(13, QFont::DemiBold));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AppearanceTile::setChosen(bool chosen)
{
    if (std::exchange(m_chosen, chosen) != chosen)
        update();
}

QSize AppearanceTile::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {padding * 2 + symbolSide * 2 + 20 + metrics.horizontalAdvance(text()),
            padding * 2 + std::max(symbolSide, metrics.height())};
}

void AppearanceTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Face face = faceOf(m_mode);
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setBrush(face.fill);
    p.setPen(QPen((m_chosen ? Palette::kavelDeep : Palette::line).resolve(*this), 2));
    p.drawRoundedRect(frame, 12, 12);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Palette::kavelDeep.resolve(*this), 1, Qt::DotLine));
        p.drawRoundedRect(frame.adjusted(3, 3, -3, -3), 10, 10);
    }

    const double middle = height() / 2.0;
    SymbolImage::paint(p, QRectF(padding, middle - symbolSide / 2.0, symbolSide, symbolSide), face.symbol, face.text);
    p.setPen(face.text);
    p.setFont(font());
    const QRectF textRect(padding + symbolSide + 8, 0, width() - 2 * padding - 2 * symbolSide - 16, height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text());
    if (m_chosen)
        SymbolImage::paint(p, QRectF(width() - padding - symbolSide, middle - symbolSide / 2.0, symbolSide, symbolSide),
                           u"checkmark.circle.fill", face.text);
}

} // namespace kavel
