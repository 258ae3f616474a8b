#pragma once

#include "foundation/core/Date.h"
#include "menubar/MenuAgendaRowView.h"
#include "menubar/model/MenuAgendaRow.h"

#include <QScrollArea>

#include <functional>
#include <optional>
#include <vector>

class QPropertyAnimation;
class QVBoxLayout;

namespace kavel {

class MeetingAgendaService;

// The panel's agenda under its today row: a scroll area at most 300 high that centres the first
// current row (else the first one still to come) when it comes into view, and the hovered row
// whenever the strip points at one. Rows are built as they come near the view, so a long
// agenda costs only the rows around it; a row not built yet holds its place at a row's pitch.
class MenuAgendaList final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int rowPitch = 76;
    static constexpr int tallest = 300;
    // The list's height for a number of rows.
    static int heightFor(std::size_t rows);
    // The row the list opens at: the first current one, else the first that starts after now.
    static std::optional<QString> initialTarget(const std::vector<MenuAgendaRow>& rows, Date now);

    MenuAgendaList(const MeetingAgendaService& meetings, std::function<bool()> reduceMotion, QWidget* parent = nullptr);

    // `shared` holds what every row shares (preview, busy, stale); each row's own times are
    // measured against `now`. The row at the top of the view stays where it shows, so that a
    // refresh never moves a button away from the pointer.
    void setRows(std::vector<MenuAgendaRow> rows, Date now, MenuAgendaRowState shared,
                 const std::optional<QString>& hovered);
    const std::vector<MenuAgendaRow>& rows() const { return m_rows; }
    // Centres the initial target at once, or stays at the top without one.
    void scrollToTarget();
    void setHoveredRowID(const std::optional<QString>& id);
    // The row's view once it is built; none for a row that has not come near the view yet.
    MenuAgendaRowView* rowView(const QString& id) const;
    std::size_t builtRows() const;

Q_SIGNALS:
    void openRequested(const QUuid& blockID);
    void joinRequested(const kavel::MenuAgendaRow& row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Where the user looks: the row at the top of the view and how far its top lies from it.
    struct Anchor {
        QString id;
        int offset = 0;
    };
    std::optional<Anchor> anchorAtTop() const;
    // Scrolls so that the anchor's row shows where it did, and builds the rows around it.
    void restore(const Anchor& anchor);
    MenuAgendaRowState stateOf(const MenuAgendaRow& row) const;
    MenuAgendaRowView* makeView(std::size_t index);
    void layOut();
    void centre(const QString& id, bool animated);
    // Builds the rows from `first` to `last` that are not built yet.
    void build(std::ptrdiff_t first, std::ptrdiff_t last);
    // Builds the rows within half a view's height of the visible part, keeping what shows in place.
    void buildNearView();
    // The rows the content between `top` and `bottom` holds.
    std::pair<std::ptrdiff_t, std::ptrdiff_t> rowsBetween(int top, int bottom) const;
    std::ptrdiff_t indexOf(const QString& id) const;
    int viewportHeight() const;

    const MeetingAgendaService& m_meetings;
    std::function<bool()> m_reduceMotion;
    std::vector<MenuAgendaRow> m_rows;
    Date m_now;
    MenuAgendaRowState m_shared;
    std::optional<QString> m_hovered;
    // One entry a row: its view once built, else the placeholder that keeps its place.
    std::vector<QWidget*> m_items;
    std::vector<MenuAgendaRowView*> m_views;
    QVBoxLayout* m_stack = nullptr;
    bool m_building = false;
    QPropertyAnimation* m_animation = nullptr;
    // The opening target, centred again while the list still gets its final size.
    std::optional<QString> m_openedAt;
};

} // namespace kavel
