/*
 * Makes labels coloured by a palette token instead of a fixed colour. The token is resolved
 * against the label's own palette at creation, on a new token and on each outside palette change.
 */
#include "workflows/entry/EntryLabel.h"

#include "ui/controls/SystemFont.h"

#include <QEvent>
#include <QLabel>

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

protected:
    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::PaletteChange && !m_applying)
            apply();
    }

private:
    void apply()
    {
        // setPalette() itself sends a PaletteChange to this label; the flag keeps changeEvent()
        // from calling back in here without end.
        m_applying = true;
        QPalette p = palette();
        p.setColor(QPalette::WindowText, m_color.resolve(p));
        setPalette(p);
        m_applying = false;
    }

    PaletteColor m_color;
    bool m_applying = false;
};

} // namespace

QLabel* entryLabel(QWidget* parent, double size, QFont::Weight weight, PaletteColor color, const QString& objectName)
{
    auto* label = new TokenLabel(color, parent);
    // Keeps Qt from reading a text with angle brackets as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(systemFont(size, weight));
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

void setLabelColor(QLabel& label, PaletteColor color)
{
    // A label of another class has no token and is left unchanged.
    if (auto* token = dynamic_cast<TokenLabel*>(&label))
        token->setToken(color);
}

} // namespace kavel
