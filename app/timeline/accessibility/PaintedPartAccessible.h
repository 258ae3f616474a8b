#pragma once

#include "timeline/accessibility/PaintedPart.h"

#include <QAccessibleWidget>
#include <QHash>

#include <optional>
#include <vector>

namespace kavel {

// A painted widget as seen by assistive technology: its child widgets, then its painted parts.
// The parts' interfaces are kept by identifier, so an element stays the same while it is shown.
class PaintedPartsAccessible final : public QAccessibleWidget {
public:
    PaintedPartsAccessible(QWidget* widget, PaintedPartSource& source);
    ~PaintedPartsAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

    QWidget* paintedWidget() const { return widget(); }
    PaintedPartSource& source() const { return m_source; }
    // The element of the part shown under an identifier now, if any.
    QAccessibleInterface* element(const QString& identifier) const;
    // The part shown under an identifier now, if any.
    std::optional<PaintedPart> part(const QString& identifier) const;

private:
    const std::vector<PaintedPart>& parts() const;
    QAccessibleInterface* partInterface(const PaintedPart& part) const;

    PaintedPartSource& m_source;
    mutable std::vector<PaintedPart> m_parts;
    mutable QHash<QString, QAccessible::Id> m_interfaces;
};

} // namespace kavel
