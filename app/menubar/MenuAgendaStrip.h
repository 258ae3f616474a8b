#pragma once

#include "foundation/core/Date.h"
#include "menubar/MenuAgendaStripGeometry.h"
#include "menubar/model/MenuAgendaRow.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace kavel {

class Calendar;
class MeetingAgendaService;

// The time axis of the hours around now: hour ticks, a capsule per timed row and a bar at now.
// Pointing at a capsule marks its row as hovered; the strip has no actions of its own.
class MenuAgendaStrip final : public QWidget {
    Q_OBJECT
public:
    MenuAgendaStrip(const MeetingAgendaService& meetings, std::function<Calendar()> currentCalendar,
                    QWidget* parent = nullptr);

    void setAgenda(std::vector<MenuAgendaRow> rows, Date now);
    const std::optional<QString>& hoveredRowID() const { return m_hovered; }
    // The owner's value; sets nothing back.
    void setHoveredRowID(const std::optional<QString>& id);
    std::vector<MenuAgendaStripGeometry::Capsule> capsules() const;
    struct TickLabel {
        QString text;
        QRectF rect;
    };
    // The hour labels as they are drawn, left to right.
    std::vector<TickLabel> tickLabels() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {120, sizeHint().height()}; }

Q_SIGNALS:
    // The strip asks its owner to change the hovered row.
    void hoverChangeRequested(const std::optional<QString>& id);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Date windowStart() const;
    void drawTicks(QPainter& painter) const;
    void drawCapsules(QPainter& painter) const;
    void drawNowMarker(QPainter& painter) const;
    void drawCaption(QPainter& painter) const;
    void pointAt(const std::optional<QString>& id);

    const MeetingAgendaService& m_meetings;
    std::function<Calendar()> m_currentCalendar;
    std::vector<MenuAgendaRow> m_rows;
    Date m_now;
    std::optional<QString> m_hovered;
    // The capsule the pointer is over, whatever the owner made of it.
    std::optional<QString> m_underPointer;
};

} // namespace kavel
