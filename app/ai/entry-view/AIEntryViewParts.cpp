/*
 * Supplies the fonts, labels, rounded card and window check that the entry view builds on. Both
 * label functions go through one wrapping helper and differ only in whether they pass a tone. The
 * card resolves its palette colour at each paint, so a palette change needs no more than a
 * repaint.
 */
#include "ai/entry-view/AIEntryViewParts.h"

#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

namespace kavel {

QFont entryCaptionFont()
{
    return systemFont(11);
}

QFont entryHeadlineFont()
{
    return systemFont(13, QFont::DemiBold);
}

QFont entryMonospacedFont()
{
    return monospacedFont(11);
}

QLabel* entryTextLabel(const QString& text, const QFont& font, QWidget* parent)
{
    // Model and request texts may look like markup; they are never rendered as such.
    return wrappedOverlayLabel(text, font, std::nullopt, parent);
}

QLabel* entryToneLabel(const QString& text, const QFont& font, PaletteColor tone, QWidget* parent)
{
    return wrappedOverlayLabel(text, font, tone, parent);
}

bool viewOwnsWindow(const QWidget& view, QWindow* window)
{
    // Walks from the window up its transient parents and, for each one, climbs the widget parents
    // of the top-level widget behind it. A popup parented to a button inside the view thus leads
    // back to the view. A null window gives false.
    for (QWindow* w = window; w; w = w->transientParent()) {
        if (view.window()->windowHandle() == w)
            return true;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() != w)
                continue;
            for (QWidget* p = top; p; p = p->parentWidget()) {
                if (p == &view)
                    return true;
            }
        }
    }
    return false;
}

EntryCard::EntryCard(double radius, PaletteColor fill, QWidget* parent) : QFrame(parent), m_radius(radius), m_fill(fill)
{
}

void EntryCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.fillPath(path, m_fill.resolve(*this));
}

void EntryCard::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update();
}

} // namespace kavel
