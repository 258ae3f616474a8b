#include "ui/controls/ToneLabel.h"

#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QFontMetrics>
#include <QPainter>

namespace kavel {

ToneLabel::ToneLabel(const QString& text, QWidget* parent)
    : QWidget(parent), m_text(text), m_font(systemFont(12)), m_tone(Palette::ink)
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToneLabel::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ToneLabel::setTextFont(const QFont& font)
{
    m_font = font;
    updateGeometry();
    update();
}

void ToneLabel::setTone(PaletteColor tone, double opacity)
{
    m_tone = tone;
    m_opacity = opacity;
    update();
}

void ToneLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void ToneLabel::setElides(bool elides)
{
    m_elides = elides;
    setSizePolicy(elides ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
}

void ToneLabel::setTransparent(bool transparent)
{
    m_transparent = transparent;
    update();
}

QSize ToneLabel::sizeHint() const
{
    const QFontMetrics metrics(m_font);
    return {metrics.horizontalAdvance(m_text) + 1, metrics.height()};
}

QSize ToneLabel::minimumSizeHint() const
{
    if (!m_elides)
        return sizeHint();
    const QFontMetrics metrics(m_font);
    return {std::min(sizeHint().width(), metrics.horizontalAdvance(QStringLiteral("MMM…"))), metrics.height()};
}

void ToneLabel::paintEvent(QPaintEvent*)
{
    if (m_transparent)
        return;
    QPainter p(this);
    p.setFont(m_font);
    p.setPen(m_tone.resolve(lookOf(*this), m_opacity));
    const QFontMetrics metrics(m_font);
    const QString shown = metrics.horizontalAdvance(m_text) < width()
                              ? m_text
                              : metrics.elidedText(m_text, Qt::ElideRight, width());
    p.drawText(rect(), int(m_alignment) | Qt::TextDontClip, shown);
}

} // namespace kavel
