#pragma once

#include "domain/models/TimeBlock.h"

#include <QWidget>

class QHBoxLayout;

namespace kavel {

// The row of status icons a block card shows: a calendar or planned badge, and a hint when the
// note is missing. Empty when neither applies. Follows the interface language.
class BlockStatusView final : public QWidget {
    Q_OBJECT
public:
    BlockStatusView(const TimeBlock& block, bool showCalendarText, QWidget* parent = nullptr);

    const TimeBlock& block() const { return m_block; }
    void setBlock(const TimeBlock& block);
    bool showCalendarText() const { return m_showCalendarText; }
    void setShowCalendarText(bool show);

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    TimeBlock m_block;
    bool m_showCalendarText = false;
    QHBoxLayout* m_row = nullptr;
};

} // namespace kavel
