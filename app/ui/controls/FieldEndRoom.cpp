/*
 * Keeps the reserved room in a dynamic property on the field itself, so that a later call replaces
 * the earlier share instead of adding to it.
 */
#include "ui/controls/FieldEndRoom.h"

#include <QLineEdit>
#include <QVariant>

#include <algorithm>

namespace kavel {

namespace {

constexpr char property[] = "fieldEndRoom";

} // namespace

void setFieldEndRoom(QWidget& field, int room)
{
    room = std::max(0, room);
    const int before = fieldEndRoom(field);
    if (room == before)
        return;
    if (auto* line = qobject_cast<QLineEdit*>(&field)) {
        QMargins margins = line->textMargins();
        // A right margin of 24 that holds 20 reserved becomes 4 + 30 = 34 when the room changes to
        // 30.
        margins.setRight(std::max(0, margins.right() - before) + room);
        line->setTextMargins(margins);
    }
    // A view of its own follows the property's change.
    field.setProperty(property, room);
}

int fieldEndRoom(const QWidget& field)
{
    return field.property(property).toInt();
}

} // namespace kavel
