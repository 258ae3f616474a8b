#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;

namespace kavel {

class CompanionActions;
class CompanionAlerts;
class CompanionAreaSwitch;
class CompanionContext;
class CompanionController;
class CompanionDaylight;
class CompanionEditor;
class CompanionHeader;
class CompanionIntroduction;
class CompanionMessages;
class CompanionMiniBar;
class CompanionPrompt;
class CompanionReturnBar;
class Divider;

// The content of "Kavelys Zuhause": the header, then either the compact bar or the return bar,
// the area switch, the figure's prompt, the scrolling column (introduction, the selected
// session's editor or the day around now, error and feedback), the actions row and the daylight
// summary. It keeps no state of its own: it follows the controller and the store, and every
// control changes a controller property or calls one of its actions. Each part is built again
// only when what it shows changes.
class CompanionView final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        CompanionAlerts* alerts = nullptr;
        // Opens the Settings window.
        std::function<void()> openSettings;
        // Brings the main window forward.
        std::function<void()> openMain;
        std::function<bool()> reduceMotion;
    };

    CompanionView(CompanionController& controller, Services services, QWidget* parent = nullptr);
    ~CompanionView() override;

    // Brings every part in line with the controller's and the store's current state (the view
    // does this itself after every change they report).
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    void scheduleRefresh();
    // Tab walks the window as it always has: the selected session's three editors, then every
    // other control from top to bottom, whichever parts were built last.
    void orderFocus();

    CompanionController& m_controller;
    Services m_services;
    bool m_refreshPending = false;
    CompanionHeader* m_header;
    CompanionMiniBar* m_mini;
    // Keeps the header and the compact bar at the top while the column is away.
    QWidget* m_compactSpace;
    CompanionReturnBar* m_returnBar;
    CompanionAreaSwitch* m_areas;
    CompanionPrompt* m_prompt;
    QScrollArea* m_scroll;
    CompanionIntroduction* m_introduction;
    CompanionEditor* m_editor;
    CompanionContext* m_context;
    CompanionMessages* m_messages;
    Divider* m_divider;
    CompanionActions* m_actions;
    CompanionDaylight* m_daylight;
    std::optional<QString> m_scrolledTo;
    // The anchor the column is to bring to its middle once it shows it.
    std::optional<QString> m_scrollTarget;
};

} // namespace kavel
