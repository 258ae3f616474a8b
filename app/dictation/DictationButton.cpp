/*
 * Styles a small microphone button whose icon and style sheet are rebuilt together on a new tint,
 * so symbol and title keep one colour.
 */
#include "dictation/DictationButton.h"

#include "ui/controls/SymbolImage.h"

#include <algorithm>

namespace kavel {

DictationButton::DictationButton(QWidget* parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("dictationButton"));
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(false);
    setCursor(Qt::PointingHandCursor);
    QFont small = font();
    small.setPixelSize(11);
    small.setWeight(QFont::Medium);
    setFont(small);
    setIconSize(QSize(12, 12));
    resize(standardWidth, standardHeight);
    // Comes after setIconSize, since the symbol is drawn at that size.
    restyle();
}

void DictationButton::setTint(const QColor& tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    restyle();
}

void DictationButton::setTitle(const QString& title)
{
    if (title == text())
        return;
    setText(title);
    // A hint of 70 leaves the width at 84, one of 120 makes it 120; a shorter title later narrows
    // the button again, down to 84.
    resize(std::max(standardWidth, sizeHint().width()), standardHeight);
}

void DictationButton::restyle()
{
    setIcon(QIcon(SymbolImage::pixmap(u"mic", iconSize(), m_tint, devicePixelRatioF())));
    setStyleSheet(QStringLiteral("QToolButton { background-color: rgb(201, 255, 69); border: none; border-radius: 7px;"
                                 " padding: 0 8px; color: %1; }")
                      .arg(m_tint.name()));
}

} // namespace kavel
