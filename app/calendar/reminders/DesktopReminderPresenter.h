#pragma once

#include "calendar/reminders/ReminderCard.h"
#include "calendar/reminders/ReminderPresenting.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace kavel {


// The floating window of the desktop card: above other windows, on every desktop, never taking
// the focus or activating the application. Not a tool window: some window managers hide those
// while their application is inactive.
class ReminderPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 390;
    static constexpr int height = 238;

    ReminderPanel();

    // Puts the window on every desktop (X11); before it is first shown and again on each show.
    void joinAllDesktops();
    // Rounded corners: transparent where a compositor draws them, else a window shape.
    void shapeCorners();
};

// Shows the reminder card bottom right on the screen, 20 units from both edges.
class DesktopReminderPresenter final : public ReminderPresenting {
public:
    // `reduceMotion` empty: motion is never reduced.
    explicit DesktopReminderPresenter(std::function<bool()> reduceMotion = {});
    ~DesktopReminderPresenter() override;

    void show(const ReminderDecision& decision, std::function<void()> open, std::function<void()> snooze,
              std::function<void()> pause) override;
    void hide() override;

    ReminderPanel* panel() const { return m_panel.get(); }
    ReminderCard* card() const { return m_card; }

private:
    void position();

    std::unique_ptr<ReminderPanel> m_panel;
    QPointer<ReminderCard> m_card;
    std::optional<ReminderDecision> m_decision;
    std::function<bool()> m_reduceMotion;
};

} // namespace kavel
