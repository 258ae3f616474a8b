#pragma once

#include "menubar/MenuBarContent.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

namespace kavel {

class MeetingAgendaService;
class WorklogStore;

// The window the day's panel opens in: frameless, above other windows, closed by Escape and
// when another window takes the focus. Each opening makes the content anew over a freshly read
// agenda, so the list starts at its target.
class MenuBarPanel final : public QObject {
    Q_OBJECT
public:
    // Where the panel goes: under (or over) the tray icon when its place is known, else at the
    // cursor; always inside the screen's available area.
    static QPoint placement(const QRect& icon, QPoint cursor, QSize panel, const QRect& available);

    MenuBarPanel(WorklogStore& store, MeetingAgendaService& meetings, MenuBarContentServices services,
                 QObject* parent = nullptr);
    ~MenuBarPanel() override;

    // `icon`: the tray icon's place on screen; empty when the host does not tell.
    void open(const QRect& icon = {});
    void toggle(const QRect& icon = {});
    void close();
    bool isOpen() const;
    // Null while closed.
    QWidget* window() const { return m_window; }
    // What the panel shows in place of its content while the guided introduction is presented;
    // empty: the ordinary content then too.
    std::function<QWidget*(QWidget* parent)> practiceContent;
    MenuBarContent* content() const;

private:
    bool showsPractice() const;
    // Puts the practice content or the ordinary one into the window, whichever is due.
    void fill();

    WorklogStore& m_store;
    MeetingAgendaService& m_meetings;
    MenuBarContentServices m_services;
    QPointer<QWidget> m_window;
    bool m_showsPractice = false;
    QPointer<MenuBarContent> m_content;
};

} // namespace kavel
