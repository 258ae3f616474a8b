#pragma once

#include <QColor>
#include <QToolButton>

namespace kavel {

// The microphone button that floats just above the right end of the focused text field. It never
// takes the focus, so one click acts and the field keeps the keyboard.
class DictationButton final : public QToolButton {
    Q_OBJECT
public:
    static constexpr int standardWidth = 84;
    static constexpr int standardHeight = 26;
    static inline const QColor idleTint = QColor::fromRgbF(0.06f, 0.075f, 0.065f);
    static inline const QColor activeTint = QColor::fromRgbF(0.65f, 0.12f, 0.08f);

    explicit DictationButton(QWidget* parent = nullptr);

    QColor tint() const { return m_tint; }
    void setTint(const QColor& tint);
    // Sets the title and widens the button when the title needs it.
    void setTitle(const QString& title);

private:
    void restyle();

    QColor m_tint = idleTint;
};

} // namespace kavel
