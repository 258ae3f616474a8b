#include "distribution/MarkdownImageView.h"

#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/SymbolImage.h"
#include "ui/palette/Palette.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kavel {

namespace {
int padding(bool compact) { return compact ? 4 : 0; }
int symbolSquare(bool compact) { return compact ? 28 : 36; }
int symbolSize(bool compact) { return compact ? 18 : 28; }
int imageHeightLimit(bool compact) { return compact ? 120 : 180; }
} // namespace

MarkdownImageView::MarkdownImageView(const MarkdownDocument& document, const QString& alt, const QString& source,
                                     bool compact, QWidget* parent)
    : QWidget(parent), m_alt(alt), m_compact(compact)
{
    if (const std::optional<QString> name = symbolName(source))
        m_symbol = *name;
    else
        m_image = document.image(source);
    const int pad = padding(compact);
    setContentsMargins(pad, pad, pad, pad);
    if (!m_symbol.isEmpty()) {
        setFixedSize(symbolSquare(compact) + 2 * pad, symbolSquare(compact) + 2 * pad);
    } else if (m_image) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    } else {
        setFixedSize(2 * pad, 2 * pad);
    }
    const auto name = [this] { setAccessibleName(m_alt.isEmpty() ? QString() : l10n(m_alt)); };
    name();
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, name);
}

std::optional<QString> MarkdownImageView::symbolName(const QString& source)
{
    if (!source.startsWith(QStringLiteral("sf-symbol:")))
        return std::nullopt;
    const qsizetype colon = source.indexOf(u':');
    const QString after = source.mid(colon + 1);
    return after.isEmpty() ? source.left(colon) : after;
}

QSize MarkdownImageView::sizeHint() const
{
    if (!m_image)
        return minimumSize();
    const int pad = padding(m_compact);
    const QSize scaled = m_image->size().scaled(QSize(10000, imageHeightLimit(m_compact)), Qt::KeepAspectRatio);
    return scaled + QSize(2 * pad, 2 * pad);
}

int MarkdownImageView::heightForWidth(int width) const
{
    if (!m_image || m_image->width() <= 0)
        return minimumHeight();
    const int pad = padding(m_compact);
    const int inner = std::max(0, width - 2 * pad);
    const int h = int(std::lround(double(inner) * m_image->height() / m_image->width()));
    return std::min(h, imageHeightLimit(m_compact)) + 2 * pad;
}

QRect MarkdownImageView::contentRect() const
{
    const QRect inner = contentsRect();
    if (!m_symbol.isEmpty()) {
        QRect square(0, 0, symbolSize(m_compact), symbolSize(m_compact));
        square.moveCenter(inner.center());
        return square;
    }
    if (!m_image)
        return {};
    QSize fitted = m_image->size().scaled(inner.width(), std::min(inner.height(), imageHeightLimit(m_compact)), Qt::KeepAspectRatio);
    return QRect(inner.topLeft(), fitted);
}

void MarkdownImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_symbol.isEmpty())
        SymbolImage::paint(painter, QRectF(contentRect()), m_symbol, Palette::ink.resolve(*this));
    else if (m_image)
        painter.drawImage(QRectF(contentRect()), *m_image);
}

} // namespace kavel
