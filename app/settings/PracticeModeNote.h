#pragma once

#include <QWidget>

#include <functional>

namespace kavel {

// What the Settings window shows while the guided introduction is on screen: its settings are
// tried out inside the introduction, and a button leads back there.
class PracticeModeNote final : public QWidget {
    Q_OBJECT
public:
    PracticeModeNote(std::function<void()> returnToOnboarding, QWidget* parent = nullptr);
};

} // namespace kavel
