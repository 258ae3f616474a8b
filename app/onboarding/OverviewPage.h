#pragma once

#include <QWidget>

class QBoxLayout;
class QVBoxLayout;

namespace kavel {

class OnboardingDayPreview;

// The first station: what the application promises, in four feature rows, with the example day
// beside them in a window wider than 840 and below them otherwise.
class OverviewPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int sideBySideWidth = 840;

    struct Feature {
        const char16_t* symbol;
        const char16_t* title;
        const char16_t* detail;
    };
    static const Feature features[4];

    explicit OverviewPage(QWidget* parent = nullptr);
    // The example day stands beside the features.
    bool showsPreviewBeside() const { return m_beside; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(int width);

    OnboardingDayPreview* m_preview = nullptr;
    QBoxLayout* m_row = nullptr;
    QVBoxLayout* m_below = nullptr;
    bool m_beside = false;
};

} // namespace kavel
