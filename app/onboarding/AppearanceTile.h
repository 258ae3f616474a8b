#pragma once

#include "foundation/appearance/AppAppearanceMode.h"

#include <QAbstractButton>

namespace kavel {

// One look to choose at the setup station. Its face shows its own look whatever the window
// shows; the chosen one carries a check mark and the deep accent outline.
class AppearanceTile final : public QAbstractButton {
    Q_OBJECT
public:
    AppearanceTile(AppAppearanceMode mode, QWidget* parent = nullptr);

    AppAppearanceMode mode() const { return m_mode; }
    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppAppearanceMode m_mode;
    bool m_chosen = false;
};

} // namespace kavel
