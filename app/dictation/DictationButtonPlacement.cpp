#include "dictation/DictationButtonPlacement.h"

#include <QColorDialog>
#include <QErrorMessage>
#include <QFileDialog>
#include <QFontDialog>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRect>
#include <QRegion>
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

// A container of other widgets, or a frame drawn around nothing (a divider box): never a text or
// a control.
bool isBox(const QWidget& widget)
{
    if (qobject_cast<const QLabel*>(&widget) || widget.focusPolicy() != Qt::NoFocus)
        return false;
    if (auto* frame = qobject_cast<const QFrame*>(&widget); frame && frame->frameShape() != QFrame::NoFrame)
        return true;
    return !widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
}

struct Surroundings {
    // What the button must not cover, where it shows.
    std::vector<QRegion> controls;
    // Containers, the field's own among them, whose edges may be drawn as a frame or border: the
    // button stands wholly inside each or wholly outside it, never across its edge where it shows.
    struct Box {
        QRect frame;
        QRegion shown;
    };
    std::vector<Box> boxes;
};

// The field's own popover or card hides what lies under it: each ancestor of the field covers,
// within its rectangle, the siblings stacked below it.
struct Cover {
    const QObject* parent;
    qsizetype stackIndex;
    QRect rect;
};

std::vector<Cover> coversOf(const QWidget& window, const QWidget& field)
{
    std::vector<Cover> covers;
    for (const QWidget* a = &field; a != &window && a->parentWidget(); a = a->parentWidget()) {
        const QWidget* parent = a->parentWidget();
        covers.push_back({parent, parent->children().indexOf(a), QRect(a->mapTo(&window, QPoint()), a->size())});
    }
    return covers;
}

QRegion uncovered(const QWidget& w, const QRect& r, const std::vector<Cover>& covers)
{
    QRegion shown(r);
    for (const Cover& cover : covers) {
        const QObject* below = &w;
        while (below && below->parent() != cover.parent)
            below = below->parent();
        if (below && cover.parent->children().indexOf(below) < cover.stackIndex)
            shown -= cover.rect;
    }
    return shown;
}

Surroundings surroundings(const QWidget& window, const QWidget& field, const QWidget* self)
{
    Surroundings around;
    const std::vector<Cover> covers = coversOf(window, field);
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->isWindow() || within(w, self) || within(w, &field))
            continue;
        const QRect shown = w->visibleRegion().boundingRect();
        if (shown.isEmpty())
            continue;
        const QRect r(w->mapTo(&window, shown.topLeft()), shown.size());
        // A box's edge is its own, not that of its shown part: opaque children (a scroll area
        // below a header row) leave only a strip of it shown.
        if (w->isAncestorOf(&field) || isBox(*w))
            around.boxes.push_back({QRect(w->mapTo(&window, QPoint()), w->size()), uncovered(*w, r, covers)});
        else if (isControl(*w))
            around.controls.push_back(uncovered(*w, r, covers));
    }
    return around;
}

bool fits(const QRect& place, const Surroundings& around)
{
    for (const QRegion& c : around.controls) {
        if (c.intersects(place))
            return false;
    }
    for (const Surroundings::Box& box : around.boxes) {
        if (box.shown.intersects(place) && !box.frame.contains(place))
            return false;
    }
    return true;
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
    const Surroundings around = surroundings(window, field, self);
    for (const QPoint place : places) {
        const QRect r(place, button);
        if (window.rect().contains(r) && fits(r, around))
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
