/*
 * Draws a button for one backup file: PlainButton lays out and paints the symbol and label, and a
 * chevron is added over its trailing padding.
 */
#include "settings/BackupRow.h"

#include "ui/controls/SymbolImage.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QPainter>

namespace kavel {

namespace {
constexpr int padding = 12;
constexpr int chevronSide = 10;
} // namespace

BackupRow::BackupRow(const QString& path, QWidget* parent)
    : PlainButton(QString(), QStringLiteral("clock.arrow.circlepath"), parent), m_path(path)
{
    setTextFont(systemFont(12));
    setSymbolSide(12);
    setSpacing(8);
    // The chevron stands in the trailing padding.
    setPadding(QMargins(padding, padding, padding + chevronSide + 8, padding));
    setFill(Palette::panel, 1, 9);
    setLeading(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// An unchanged label returns early. A new one also becomes the accessible name.
void BackupRow::setLabel(const QString& label)
{
    if (label == text())
        return;
    setText(label);
    setAccessibleName(label);
    updateGeometry();
    update();
}

QSize BackupRow::sizeHint() const
{
    // Long labels elide instead of widening the pane.
    return {0, PlainButton::sizeHint().height()};
}

void BackupRow::paintEvent(QPaintEvent* event)
{
    PlainButton::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.45);
    // At a width of 300 the trailing padding starts at 270 and the chevron spans 278 to 288, so 8
    // stay free before it and 12 after it.
    const QRectF chevron(width() - padding - chevronSide, (height() - chevronSide) / 2.0, chevronSide, chevronSide);
    SymbolImage::paint(p, chevron, u"chevron.right", Palette::muted.resolve(lookOf(*this)));
}

} // namespace kavel
