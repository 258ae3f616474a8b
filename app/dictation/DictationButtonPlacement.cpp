#include "dictation/DictationButtonPlacement.h"

#include <QColorDialog>
#include <QErrorMessage>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRect>
#include <QWidget>

#include <vector>

namespace kavel {

namespace {

bool within(const QWidget* widget, const QWidget* ancestor)
{
    return ancestor && (widget == ancestor || ancestor->isAncestorOf(widget));
}

// What the user reads or works with: a widget that takes the focus, or a text.
bool isControl(const QWidget& widget)
{
    if (widget.testAttribute(Qt::WA_TransparentForMouseEvents) && widget.focusPolicy() == Qt::NoFocus)
        return false;
    if (widget.focusPolicy() != Qt::NoFocus)
        return true;
    if (auto* label = qobject_cast<const QLabel*>(&widget))
        return !label->text().isEmpty() || !label->pixmap().isNull();
    const QVariant text = widget.property("text");
    return text.isValid() && !text.toString().isEmpty();
}

std::vector<QRect> controlsAround(const QWidget& window, const QWidget& field, const QWidget* self)
{
    std::vector<QRect> rects;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->isWindow() || within(w, self) || within(w, &field) || w->isAncestorOf(&field)
            || !isControl(*w))
            continue;
        const QRect shown = w->visibleRegion().boundingRect();
        if (!shown.isEmpty())
            rects.emplace_back(w->mapTo(&window, shown.topLeft()), shown.size());
    }
    return rects;
}

} // namespace

std::optional<QPoint> dictationButtonPlace(const QWidget& window, const QWidget& field, QSize button,
                                           const QWidget* self)
{
    const QRect visible = field.visibleRegion().boundingRect();
    const QRect f(field.mapTo(&window, visible.topLeft()), visible.size());
    const int gap = 3;
    const int middle = f.center().y() - button.height() / 2;
    const QPoint places[] = {
        {f.right() + 1 - button.width(), f.top() - gap - button.height()},
        {f.right() + 1 + gap, middle},
        {f.right() + 1 - button.width(), f.bottom() + 1 + gap},
        {f.left() - gap - button.width(), middle},
    };
    const std::vector<QRect> controls = controlsAround(window, field, self);
    for (const QPoint place : places) {
        const QRect r(place, button);
        if (!window.rect().contains(r))
            continue;
        bool covers = false;
        for (const QRect& c : controls)
            covers = covers || c.intersects(r);
        if (!covers)
            return place;
    }
    // Hemmed in on every side: in the field's own lower right corner, where it hides no other control.
    const QRect inside(f.right() + 1 - gap - button.width(), f.bottom() + 1 - gap - button.height(), button.width(),
                       button.height());
    if (f.contains(inside))
        return inside.topLeft();
    return std::nullopt;
}

bool isSystemDialog(const QWidget& window)
{
    return qobject_cast<const QFileDialog*>(&window) || qobject_cast<const QMessageBox*>(&window)
           || qobject_cast<const QInputDialog*>(&window) || qobject_cast<const QColorDialog*>(&window)
           || qobject_cast<const QFontDialog*>(&window) || qobject_cast<const QProgressDialog*>(&window)
           || qobject_cast<const QErrorMessage*>(&window);
}

} // namespace kavel
