#pragma once

#include "menubar/model/MenuAgendaRow.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace kavel {

class LineLimitedLabel;
class MeetingAgendaService;
class SymbolView;

// How one agenda row stands against the agenda's now and the panel's state.
struct MenuAgendaRowState {
    bool running = false;
    bool past = false;
    bool hovered = false;
    bool guidedPreview = false;
    bool busy = false;
    bool stale = false;

    bool current(const MenuAgendaRow& row) const { return running && !row.isAllDay(); }
    static bool canJoin(const MenuAgendaRow& row) { return row.meetingLink() && !row.isAllDay(); }
    // Only a row carrying an event waits for a fresh agenda; a block's own link never does.
    bool joinEnabled(const MenuAgendaRow& row) const { return !(row.event && stale); }
    friend bool operator==(const MenuAgendaRowState&, const MenuAgendaRowState&) = default;
};

// One row of the panel's agenda: symbol, times, title and tags, and a join button for a row with
// a meeting link. A block row's body opens the block.
class MenuAgendaRowView final : public QWidget {
    Q_OBJECT
public:
    MenuAgendaRowView(MenuAgendaRow row, MenuAgendaRowState state, const MeetingAgendaService& meetings,
                      QWidget* parent = nullptr);

    const MenuAgendaRow& row() const { return m_row; }
    const MenuAgendaRowState& state() const { return m_state; }
    void setHovered(bool hovered);

Q_SIGNALS:
    void openRequested(const QUuid& blockID);
    void joinRequested(const kavel::MenuAgendaRow& row);

private:
    void applyLook();

    MenuAgendaRow m_row;
    MenuAgendaRowState m_state;
    QWidget* m_body = nullptr;
    LineLimitedLabel* m_title = nullptr;
};

} // namespace kavel
