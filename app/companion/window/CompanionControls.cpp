/*
 * Supplies the fonts, labels, buttons and small conversions that the window's sections build with.
 * The functions keep no state of their own: what they create belongs to the parent passed in, and
 * the caller does the connecting and placing.
 */
#include "companion/window/CompanionControls.h"

#include "companion/controller/CompanionController.h"
#include "companion/controller/CompanionDictation.h"
#include "domain/timeline/TimelineLogic.h"
#include "ui/controls/KavelIconButton.h"
#include "ui/controls/TokenLabel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace kavel::CompanionControls {

QFont sized(double points, bool bold)
{
    QFont font;
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont caption() { return sized(10); }

QLabel* label(const QString& text, const QFont& font, QWidget* parent, std::optional<PaletteColor> colour)
{
    return wrappedOverlayLabel(text, font, colour, parent);
}

QPushButton* textButton(const QString& text, QWidget* parent, const QString& name)
{
    auto* b = new QPushButton(text, parent);
    b->setFlat(true);
    b->setFont(caption());
    b->setCursor(Qt::PointingHandCursor);
    if (!name.isEmpty())
        b->setObjectName(name);
    return b;
}

KavelIconButton* iconButton(const QString& symbol, const QString& name, const QString& accessible, QWidget* parent)
{
    auto* b = new KavelIconButton(symbol, parent);
    b->setFixedSize(22, 22);
    if (!name.isEmpty())
        b->setObjectName(name);
    b->setAccessibleName(accessible);
    b->setToolTip(accessible);
    return b;
}

void fillRow(QWidget& host, int spacing, QMargins margins, std::initializer_list<QWidget*> widgets, int stretchAt)
{
    auto* layout = new QHBoxLayout(&host);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    int i = 0;
    for (QWidget* w : widgets) {
        // With two widgets, a `stretchAt` of 0 puts the space before the first, 1 between them,
        // and -1 matches no position, so there is none.
        if (i++ == stretchAt)
            layout->addStretch(1);
        w->setParent(&host);
        layout->addWidget(w);
    }
    // After the loop `i` is the number of widgets, so a `stretchAt` of that number or more puts
    // the space at the end.
    if (stretchAt >= i)
        layout->addStretch(1);
}

void setShown(QWidget& widget, bool shown)
{
    if (!shown) {
        // Must happen before the widget is hidden, since Qt moves the focus on while hiding.
        // isAncestorOf() does not count the widget itself, hence the separate comparison.
        QWidget* focused = QApplication::focusWidget();
        if (focused && (focused == &widget || widget.isAncestorOf(focused)))
            focused->clearFocus();
    }
    widget.setVisible(shown);
}

QString range(std::int64_t start, std::int64_t end)
{
    return TimelineLogic::format(start) + u'–' + TimelineLogic::format(end);
}

void fill(QWidget* host, const QColor& colour, int radius)
{
    // A plain QWidget paints a style sheet background only with this attribute. The rule names the
    // object so that the children do not take on the background as well.
    host->setAttribute(Qt::WA_StyledBackground);
    host->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: %3px; }")
                            .arg(host->objectName(), colour.name(QColor::HexArgb))
                            .arg(radius));
}

double inputLevel(const CompanionController& controller)
{
    const CompanionDictation* dictation = controller.dictation();
    return dictation ? dictation->inputLevel() : 0;
}

int levelValue(double level)
{
    // NaN and infinity both count as silence. Finite levels are limited before scaling: 0.4567
    // gives 457, 1.7 gives 1000 and -0.2 gives 0.
    return int(std::lround(std::clamp(std::isfinite(level) ? level : 0.0, 0.0, 1.0) * levelSteps));
}

} // namespace kavel::CompanionControls
