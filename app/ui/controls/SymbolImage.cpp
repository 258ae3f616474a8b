#include "ui/controls/SymbolImage.h"

#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <array>
#include <cmath>
#include <utility>

namespace kavel {

namespace {

struct SymbolRow {
    const char16_t* symbol;
    const char16_t* themeName;
};

// Symbol name to the freedesktop symbolic icon drawn in its place; the bundled drawing of each
// lives in the ":/symbols" resource under the symbol's own name.
constexpr SymbolRow symbolTable[] = {
    {u"xmark", u"window-close-symbolic"},
    {u"calendar", u"x-office-calendar-symbolic"},
    {u"clock", u"alarm-symbolic"},
    {u"note.text", u"accessories-text-editor-symbolic"},
    {u"sidebar.left", u"sidebar-show-symbolic"},
    {u"chevron.left", u"go-previous-symbolic"},
    {u"chevron.right", u"go-next-symbolic"},
    {u"arrow.left", u"go-previous-symbolic"},
    {u"magnifyingglass", u"edit-find-symbolic"},
    {u"doc.text", u"x-office-document-symbolic"},
    {u"plus", u"list-add-symbolic"},
    {u"gearshape", u"preferences-system-symbolic"},
    {u"sparkles", u"starred-symbolic"},
    {u"star", u"non-starred-symbolic"},
    {u"desktopcomputer", u"computer-symbolic"},
    {u"network", u"network-workgroup-symbolic"},
    {u"checkmark", u"object-select-symbolic"},
    {u"checkmark.circle", u"emblem-ok-symbolic"},
    {u"checkmark.circle.fill", u"emblem-ok-symbolic"},
    {u"questionmark.circle", u"help-about-symbolic"},
    {u"leaf", u"emblem-favorite-symbolic"},
    {u"externaldrive.badge.exclamationmark", u"drive-harddisk-symbolic"},
    {u"checkmark.rectangle", u"checkbox-checked-symbolic"},
    {u"chart.bar.xaxis", u"x-office-spreadsheet-symbolic"},
    {u"folder", u"folder-symbolic"},
    {u"tag", u"tag-symbolic"},
    {u"person.2", u"system-users-symbolic"},
    {u"bookmark", u"bookmark-new-symbolic"},
    {u"shippingbox", u"package-x-generic-symbolic"},
    // No theme icon draws these three; the bundled drawing always shows.
    {u"at", u""},
    {u"number", u""},
    {u"xmark.circle.fill", u""},
    {u"line.3.horizontal.decrease.circle", u"view-filter-symbolic"},
    {u"sun.max.fill", u"weather-clear-symbolic"},
    {u"square.and.pencil", u"document-edit-symbolic"},
    {u"pencil", u"edit-symbolic"},
    {u"arrow.left.and.right", u"object-flip-horizontal-symbolic"},
    {u"arrow.turn.down.left", u"mail-reply-sender-symbolic"},
    {u"text.book.closed", u"accessories-dictionary-symbolic"},
    {u"pause.circle", u"media-playback-pause-symbolic"},
    {u"exclamationmark.triangle", u"dialog-warning-symbolic"},
    {u"line.3.horizontal", u"open-menu-symbolic"},
    {u"exclamationmark.circle", u"dialog-error-symbolic"},
    {u"circle.dotted", u"content-loading-symbolic"},
    {u"circle", u"radio-symbolic"},
    {u"largecircle.fill.circle", u"radio-checked-symbolic"},
    {u"circle.lefthalf.filled", u"display-brightness-symbolic"},
    {u"keyboard", u"input-keyboard-symbolic"},
    {u"mic", u"audio-input-microphone-symbolic"},
    {u"menubar.rectangle", u"view-app-grid-symbolic"},
    {u"externaldrive", u"drive-harddisk-symbolic"},
    {u"clock.arrow.circlepath", u"document-open-recent-symbolic"},
    {u"square.stack.3d.up", u"view-paged-symbolic"},
    {u"clock.badge.checkmark", u"alarm-symbolic"},
    {u"trash", u"user-trash-symbolic"},
    {u"minus", u"list-remove-symbolic"},
    {u"power", u"system-shutdown-symbolic"},
    {u"moon.fill", u"weather-clear-night-symbolic"},
    {u"moon.zzz.fill", u"weather-clear-night-symbolic"},
    {u"questionmark", u"dialog-question-symbolic"},
    {u"waveform", u"audio-input-microphone-symbolic"},
    {u"pin", u"view-pin-symbolic"},
    {u"pin.fill", u"view-pin-symbolic"},
    {u"play.fill", u"media-playback-start-symbolic"},
    {u"pause.fill", u"media-playback-pause-symbolic"},
    {u"stop.fill", u"media-playback-stop-symbolic"},
    {u"stop.circle.fill", u"media-playback-stop-symbolic"},
    {u"plus.circle", u"list-add-symbolic"},
    {u"arrow.right.arrow.left", u"media-playlist-repeat-symbolic"},
    {u"arrow.up.left.and.arrow.down.right", u"view-fullscreen-symbolic"},
    {u"arrow.down.right.and.arrow.up.left", u"view-restore-symbolic"},
    {u"square.and.arrow.up", u"document-send-symbolic"},
    {u"sun.max", u"weather-clear-symbolic"},
    {u"chevron.down", u"go-down-symbolic"},
    {u"arrow.right", u"go-next-symbolic"},
    {u"map.fill", u"mark-location-symbolic"},
    {u"signpost.right.fill", u"go-next-symbolic"},
    {u"arrow.clockwise", u"view-refresh-symbolic"},
    {u"info.circle.fill", u"dialog-information-symbolic"},
    {u"arrow.down.circle", u"folder-download-symbolic"},
    {u"hand.raised", u"security-high-symbolic"},
    {u"video", u"camera-video-symbolic"},
    {u"video.fill", u"camera-video-symbolic"},
    {u"cup.and.saucer", u"emoji-food-symbolic"},
    {u"calendar.badge.plus", u"appointment-new-symbolic"},
    {u"clock.badge.exclamationmark", u"alarm-symbolic"},
    {u"ellipsis", u"view-more-horizontal-symbolic"},
    {u"lock.shield", u"channel-secure-symbolic"},
    {u"shield.lefthalf.filled", u"security-medium-symbolic"},
    {u"rectangle.split.3x1", u"view-column-symbolic"},
    {u"bolt.fill", u"weather-storm-symbolic"},
    {u"pencil.line", u"document-edit-symbolic"},
    {u"moon", u"weather-clear-night-symbolic"},
    {u"checkmark.seal.fill", u"emblem-ok-symbolic"},
    {u"arrow.up.right", u"go-up-symbolic"},
    {u"arrow.up.arrow.down", u"view-sort-ascending-symbolic"},
    {u"slider.horizontal.3", u""},
};

const SymbolRow* rowOf(QStringView symbol)
{
    for (const SymbolRow& row : symbolTable) {
        if (symbol == QStringView(row.symbol))
            return &row;
    }
    return nullptr;
}

// The shape as an alpha mask of the pixel size.
QImage shapeImage(const SymbolRow& row, QSize pixels)
{
    const QString themeName = QString::fromUtf16(row.themeName);
    if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName))
        return QIcon::fromTheme(themeName).pixmap(pixels).toImage();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/symbols/") + QString::fromUtf16(row.symbol) + QStringLiteral(".svg"));
    if (renderer.isValid()) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    return image;
}

} // namespace

QString SymbolImage::themeIconName(QStringView symbol)
{
    const SymbolRow* row = rowOf(symbol);
    return row ? QString::fromUtf16(row->themeName) : QString();
}

bool SymbolImage::isKnown(QStringView symbol)
{
    return rowOf(symbol) != nullptr;
}

QPixmap SymbolImage::pixmap(QStringView symbol, QSize size, const QColor& color, qreal devicePixelRatio)
{
    const SymbolRow* row = rowOf(symbol);
    if (!row || size.isEmpty())
        return {};
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QSize pixels(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)));
    const QString key = QStringLiteral("kavel-symbol:%1:%2x%3:%4")
                            .arg(symbol.toString())
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(color.name(QColor::HexArgb));
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    // One colour: keep the shape's coverage, take the colour.
    QImage image = shapeImage(*row, pixels).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color);
    }
    QPixmap result = QPixmap::fromImage(std::move(image));
    result.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, result);
    return result;
}

void SymbolImage::paint(QPainter& painter, const QRectF& rect, QStringView symbol, const QColor& color)
{
    const qreal side = std::floor(std::min(rect.width(), rect.height()));
    if (side <= 0)
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap image = pixmap(symbol, QSize(int(side), int(side)), color, ratio);
    const QPointF topLeft(rect.center().x() - side / 2, rect.center().y() - side / 2);
    painter.drawPixmap(QPointF(std::round(topLeft.x()), std::round(topLeft.y())), image);
}

} // namespace kavel
