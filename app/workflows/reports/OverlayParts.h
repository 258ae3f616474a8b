#pragma once

#include "ui/controls/TokenLabel.h"
#include "ui/controls/WorklogOverlay.h"
#include "ui/palette/PaletteColor.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace kavel {


// A filled rounded rectangle behind its children, as the overlays' cards and fields are drawn.
class RoundedPanel final : public QWidget {
public:
    RoundedPanel(PaletteColor fill, std::optional<PaletteColor> outline, double radius, QWidget* parent = nullptr,
                 double outlineWidth = 1, double fillOpacity = 1);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaletteColor m_fill;
    std::optional<PaletteColor> m_outline;
    double m_radius;
    double m_outlineWidth;
    double m_fillOpacity;
};

// Holds the WorklogOverlay a view builds from the store and covers the host's own parent, as the
// overlay covers the host. Replacing the overlay drops the old one at once from the widget tree
// (deleted later, since it may be running the click that replaced it).
class OverlayHost : public QWidget {
public:
    explicit OverlayHost(QWidget* parent = nullptr);

    WorklogOverlay* overlay() const { return m_overlay; }

protected:
    // Null shows nothing.
    void setOverlay(WorklogOverlay* overlay);

private:
    QPointer<WorklogOverlay> m_overlay;
};

} // namespace kavel
