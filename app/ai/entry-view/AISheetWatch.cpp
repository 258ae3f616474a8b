/*
 * Passes the closing and hiding of the surrounding sheet, and changes of application state and
 * focus, to the hooks. The connections work from construction on, the sheet's events only after
 * watchSheet().
 */
#include "ai/entry-view/AISheetWatch.h"

#include "ai/entry-view/AIEntryViewParts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace kavel {

AISheetWatch::AISheetWatch(QWidget& view, Hooks hooks) : QObject(&view), m_view(view), m_hooks(std::move(hooks))
{
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            m_hooks.abandon();
    });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
        if (m_hooks.shown() && window && !viewOwnsWindow(m_view, window))
            m_hooks.abandon();
    });
}

void AISheetWatch::watchSheet()
{
    // A view that is its own window has no sheet around it and gets no filter.
    if (QWidget* sheet = m_view.window(); sheet != &m_view)
        sheet->installEventFilter(this);
}

bool AISheetWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view.window() && watched != &m_view) {
        if (event->type() == QEvent::KeyPress) {
            if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
                m_hooks.close();
                return true;
            }
        } else if (event->type() == QEvent::Close) {
            // Ignored and consumed, the event leaves the sheet open; the close hook decides what
            // follows.
            event->ignore();
            m_hooks.close();
            return true;
        } else if (event->type() == QEvent::Hide) {
            // Hiding is only reported; the event still goes on to the sheet.
            m_hooks.hidden();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kavel
