#include "ui/controls/ToneLabel.h"

#include "ui/controls/FittingLabel.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>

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
    m_measure.reset();
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ToneLabel::setTextFont(const QFont& font)
{
    m_font = font;
    m_measure.reset();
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

void ToneLabel::setMinimumScale(double scale)
{
    m_minimumScale = std::clamp(scale, 0.1, 1.0);
    update();
}

QFont ToneLabel::shownFont() const
{
    if (m_minimumScale >= 1 || m_font.pixelSize() <= 0 || textWidth() < width())
        return m_font;
    QFont font = fittingFont(m_font, m_text, width());
    font.setPixelSize(std::max(font.pixelSize(), int(std::ceil(m_font.pixelSize() * m_minimumScale))));
    return font;
}

QString ToneLabel::shownText() const
{
    if (textWidth() < width())
        return m_text;
    const QFontMetrics metrics(shownFont());
    return metrics.horizontalAdvance(m_text) < width() ? m_text : metrics.elidedText(m_text, Qt::ElideRight, width());
}

void ToneLabel::setTransparent(bool transparent)
{
    m_transparent = transparent;
    update();
}

const ToneLabel::Measure& ToneLabel::measure() const
{
    if (m_measure)
        return *m_measure;
    // Screens that are built anew for every change show mostly the same captions again: their
    // measures are kept by font and text, a bounded number of them (labels live on the GUI thread).
    static QHash<QString, Measure> measures;
    const QString key = m_font.key() + QChar(0x1f) + m_text;
    if (const auto found = measures.constFind(key); found != measures.cend())
        return m_measure.emplace(*found);
    if (measures.size() >= 4096)
        measures.clear();
    const QFontMetrics metrics(m_font);
    Measure measured{metrics.horizontalAdvance(m_text), {}};
    // Accents over capitals ("É") and the hooks of small letters can reach past the font's ascent
    // and descent, where a label as tall as the font would cut them off: the label gives them
    // the rows they need.
    if (const QRect ink = metrics.tightBoundingRect(m_text); !ink.isEmpty()) {
        measured.ink.setTop(std::max(0, -ink.top() - metrics.ascent()));
        measured.ink.setBottom(std::max(0, ink.bottom() + 1 - metrics.descent()));
    }
    measures.insert(key, measured);
    return m_measure.emplace(measured);
}

QSize ToneLabel::sizeHint() const
{
    const QMargins room = inkRoom();
    return {textWidth() + 1, QFontMetrics(m_font).height() + room.top() + room.bottom()};
}

QSize ToneLabel::minimumSizeHint() const
{
    if (!m_elides)
        return sizeHint();
    const QFontMetrics metrics(m_font);
    return {std::min(sizeHint().width(), metrics.horizontalAdvance(QStringLiteral("MMM…"))), sizeHint().height()};
}

void ToneLabel::paintEvent(QPaintEvent*)
{
    if (m_transparent)
        return;
    QPainter p(this);
    p.setFont(shownFont());
    p.setPen(m_tone.resolve(lookOf(*this), m_opacity));
    p.drawText(rect().marginsRemoved(inkRoom()), int(m_alignment) | Qt::TextDontClip, shownText());
}

} // namespace kavel
