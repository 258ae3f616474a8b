#pragma once

#include "domain/models/OpenSlot.h"

#include <QAbstractButton>

namespace kavel {

// One open slot in the panel: its range over its hint. A click fills it; a drag carries it to
// the day timeline as "slot:<start>:<end>".
class OpenSlotCard final : public QAbstractButton {
    Q_OBJECT
public:
    explicit OpenSlotCard(const OpenSlot& slot, QWidget* parent = nullptr);

    const OpenSlot& slot() const { return m_slot; }
    // The same slot as it stands now (its end and hint move with the clock): the card stays, with
    // its focus and place.
    void setSlot(const OpenSlot& slot);
    // The text a drag of the card carries.
    QString dragPayload() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    OpenSlot m_slot;
    QPoint m_pressPosition;
};

} // namespace kavel
