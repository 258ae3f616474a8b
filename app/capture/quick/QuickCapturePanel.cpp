/*
 * Frames one content widget in a fixed-size floating window and puts the controller's two hooks
 * into its close sequence.
 */
#include "capture/quick/QuickCapturePanel.h"

#include "foundation/l10n/AppLocalization.h"
#include "ui/palette/Palette.h"

#include <QCloseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kavel {

QuickCapturePanel::QuickCapturePanel(QWidget* content)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("quickCaptureWindow"));
    setWindowTitle(l10n(u"KavelWorklog \u00b7 Schnell erfassen"));
    setAccessibleName(windowTitle());
    setFixedSize(contentSize, contentSize);
    auto* layout = new QVBoxLayout(this);
    // One pixel stays free on each side for the edge drawn in paintEvent().
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(content);
}

void QuickCapturePanel::closeDirectly()
{
    // close() delivers the close event before it returns, so the flag covers exactly this one
    // close.
    m_direct = true;
    close();
    m_direct = false;
}

void QuickCapturePanel::closeEvent(QCloseEvent* event)
{
    if (m_closed)
        return event->accept();
    if (!m_direct && shouldClose && !shouldClose()) {
        event->ignore();
        return;
    }
    // Set before the hook runs, so a close arriving from within it is accepted without running it
    // again.
    m_closed = true;
    event->accept();
    if (willClose)
        willClose();
}

void QuickCapturePanel::paintEvent(QPaintEvent*)
{
    // Without a frame the window needs an edge of its own against what lies behind it.
    QPainter p(this);
    p.fillRect(rect(), Palette::panel.resolve(*this));
    p.setPen(Palette::line.resolve(*this));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace kavel
