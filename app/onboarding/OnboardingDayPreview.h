#pragma once

#include "ui/palette/PaletteColor.h"

#include <QWidget>

namespace kavel {

// A fixed picture of a working day as the application shows it: an activity, a meeting whose
// link is ready and open time, with the quick-add chips. It reads no store; only its captions
// follow the language. Screen readers meet it as one element with one label.
class OnboardingDayPreview final : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingDayPreview(QWidget* parent = nullptr);

    // One example row: its time beside a card with a tinted bar, the title after its symbol and
    // the detail below.
    static QWidget* previewRow(const QString& time, const QString& title, const QString& detail,
                               const QString& symbol, PaletteColor tint, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kavel
