#pragma once

#include "capture/gaps/EmptyDayState.h"
#include "foundation/core/Date.h"

#include <QFrame>

namespace kavel {

class WorklogStore;

// The one card the open-slots panel shows when the selected day has nothing open: why, and up to
// three ways on (check a planned entry, the report, a new activity).
class EmptyDayGuidanceView final : public QFrame {
    Q_OBJECT
public:
    EmptyDayGuidanceView(WorklogStore& store, Date now, QWidget* parent = nullptr);

    // What the card tells; the card stands only as long as a later `now` tells the same.
    const EmptyDayGuidanceContent& content() const { return m_content; }
    // The time "add" asks the store for a place at.
    void setNow(Date now) { m_now = now; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EmptyDayGuidanceContent m_content;
    Date m_now;
};

} // namespace kavel
