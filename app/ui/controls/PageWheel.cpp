#include "ui/controls/PageWheel.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QWheelEvent>

namespace kavel {

namespace {

// The page a field scrolls with: the nearest scroll area whose viewport holds it.
QAbstractScrollArea* pageOf(const QWidget& field)
{
    for (QWidget* parent = field.parentWidget(); parent; parent = parent->parentWidget()) {
        if (parent->isWindow())
            return nullptr;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(parent); area && area->viewport()->isAncestorOf(&field))
            return area;
    }
    return nullptr;
}

class PageWheel final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel && event->type() != QEvent::Show)
            return false;
        auto* field = qobject_cast<QWidget*>(watched);
        if (!field || (!qobject_cast<QComboBox*>(field) && !qobject_cast<QAbstractSpinBox*>(field)))
            return false;
        if (event->type() == QEvent::Show) {
            // A field that takes the focus from the wheel would have it by the time the wheel
            // reaches it, given on the way; in a page it takes the focus from a click or Tab only.
            if ((field->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus && pageOf(*field))
                field->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (field->hasFocus())
            return false;
        QAbstractScrollArea* page = pageOf(*field);
        if (!page)
            return false;
        const auto* wheel = static_cast<QWheelEvent*>(event);
        QWidget* viewport = page->viewport();
        const QPointF at = viewport->mapFromGlobal(wheel->globalPosition());
        QWheelEvent passed(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                           wheel->modifiers(), wheel->phase(), wheel->inverted(), Qt::MouseEventNotSynthesized,
                           wheel->pointingDevice());
        QCoreApplication::sendEvent(viewport, &passed);
        event->accept();
        return true;
    }
};

} // namespace

void scrollPagesPastUnfocusedFields()
{
    static QPointer<PageWheel> installed;
    auto* application = QCoreApplication::instance();
    if (installed || !application)
        return;
    installed = new PageWheel(application);
    application->installEventFilter(installed);
}

} // namespace kavel
