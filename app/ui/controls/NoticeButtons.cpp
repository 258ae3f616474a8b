/*
 * Creates two preset PlainButtons, a clickable mark and an inert symbol, each a child of the given
 * parent.
 */
#include "ui/controls/NoticeButtons.h"

#include "ui/controls/PlainButton.h"

namespace kavel {

PlainButton* noticeCloseButton(QWidget* parent)
{
    auto* close = new PlainButton(QString(), QStringLiteral("xmark"), parent);
    close->setSymbolSide(11);
    close->setPadding(QMargins(4, 4, 4, 4));
    return close;
}

PlainButton* noticeSymbol(const QString& symbol, const QString& text, QWidget* parent)
{
    auto* mark = new PlainButton(text, symbol, parent);
    mark->setFocusPolicy(Qt::NoFocus);
    // NoFocus alone would leave it clickable; with this attribute the mouse events go to the
    // widget beneath.
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    return mark;
}

} // namespace kavel
