#pragma once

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

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kavel
