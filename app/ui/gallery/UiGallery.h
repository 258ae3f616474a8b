#pragma once

#include "ui/appearance/AppearanceLook.h"

#include <QWidget>

namespace kavel {

// Shows the shared controls side by side in the light and the dark look: the button styles in
// their states, icon buttons, status badges, the text field and an overlay over some content.
class UiGallery final : public QWidget {
    Q_OBJECT
public:
    explicit UiGallery(QWidget* parent = nullptr);

    // The pane of one look (objectName "gallery-light" / "gallery-dark").
    QWidget* pane(AppearanceLook look) const;

private:
    QWidget* m_light = nullptr;
    QWidget* m_dark = nullptr;
};

} // namespace kavel
