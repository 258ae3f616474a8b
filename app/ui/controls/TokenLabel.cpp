#include "ui/controls/TokenLabel.h"

#include "foundation/l10n/FollowLanguage.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/SymbolImage.h"
#include "ui/controls/SystemFont.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace kavel {

namespace {

// The token is resolved again whenever the palette around the label changes (another look).
class TokenLabel final : public QLabel {
public:
    TokenLabel(PaletteColor color, QWidget* parent) : QLabel(parent), m_color(color) { apply(); }

    void setToken(PaletteColor color)
    {
        m_color = color;
        apply();
    }

    void setSymbol(const QString& symbol)
    {
        if (symbol == m_symbol)
            return;
        m_symbol = symbol;
        // The symbol takes the room of the label's leading margin, as wide as the text is high.
        const int side = symbolSide();
        QMargins margins = contentsMargins();
        margins.setLeft(m_symbol.isEmpty() ? 0 : side + 4);
        setContentsMargins(margins);
        setAlignment(m_symbol.isEmpty() ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignTop);
        updateGeometry();
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        if (m_symbol.isEmpty())
            return;
        QPainter p(this);
        const qreal lineHeight = QFontMetricsF(font()).height();
        const int side = symbolSide();
        SymbolImage::paint(p, QRectF(0, contentsMargins().top() + std::round((lineHeight - side) / 2), side, side),
                           m_symbol, m_color.resolve(*this));
    }

    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::PaletteChange && !m_applying)
            apply();
    }

private:
    int symbolSide() const { return int(std::ceil(QFontMetricsF(font()).ascent())); }

    void apply()
    {
        m_applying = true;
        QPalette p = palette();
        p.setColor(QPalette::WindowText, m_color.resolve(p));
        setPalette(p);
        m_applying = false;
    }

    PaletteColor m_color;
    QString m_symbol;
    bool m_applying = false;
};

QLabel* labelInFont(const QString& text, const QFont& font, std::optional<PaletteColor> color, QWidget* parent)
{
    // A token colour is resolved again in the look the label lands in, known only once it is placed.
    QLabel* label = color ? new TokenLabel(*color, parent) : new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setText(text);
    return label;
}

} // namespace

QLabel* tokenLabel(QWidget* parent, double size, QFont::Weight weight, PaletteColor color, const QString& objectName)
{
    auto* label = new TokenLabel(color, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(systemFont(size, weight));
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

QLabel* wrappedTokenLabel(QWidget* parent, double size, QFont::Weight weight, PaletteColor color, const QString& objectName)
{
    QLabel* label = tokenLabel(parent, size, weight, color, objectName);
    wrapWords(*label);
    return label;
}

QLabel* overlayLabel(const QString& text, double size, QFont::Weight weight, std::optional<PaletteColor> color,
                     QWidget* parent)
{
    return labelInFont(text, systemFont(size, weight), color, parent);
}

QLabel* overlayLabel(const QString& text, const QFont& font, std::optional<PaletteColor> color, QWidget* parent)
{
    return labelInFont(text, font, color, parent);
}

QLabel* wrappedOverlayLabel(const QString& text, const QFont& font, std::optional<PaletteColor> color, QWidget* parent)
{
    QLabel* label = labelInFont(text, font, color, parent);
    wrapWords(*label);
    return label;
}

QLabel* languageLabel(std::function<QString()> text, double size, QFont::Weight weight, PaletteColor color,
                      QWidget* parent)
{
    QLabel* label = wrappedTokenLabel(parent, size, weight, color);
    followLanguage(label, [label, text = std::move(text)] { label->setText(text()); });
    return label;
}

void setLabelColor(QLabel& label, PaletteColor color)
{
    if (auto* token = dynamic_cast<TokenLabel*>(&label))
        token->setToken(color);
}

void setLabelSymbol(QLabel& label, const QString& symbol)
{
    if (auto* token = dynamic_cast<TokenLabel*>(&label))
        token->setSymbol(symbol);
}

} // namespace kavel
