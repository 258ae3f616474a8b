#pragma once

#include <QIcon>
#include <QObject>

#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace kavel {

class LaunchAwareMenuLabel;

// What the tray's clicks and menu lead to.
struct MenuBarTrayActions {
    // A click on the icon (or a host's Activate): the day's panel opens or closes.
    std::function<void()> togglePanel;
    // "Tagesübersicht …" in the icon's menu, for hosts that only open menus.
    std::function<void()> openPanel;
    // "Beenden": through the quit guard.
    std::function<void()> quit;
};

// The application's tray icon. Hosts show no text beside an icon, so the label's text is the
// tooltip, and a pending reminder is a dot on the icon.
class MenuBarTray final : public QObject {
    Q_OBJECT
public:
    MenuBarTray(LaunchAwareMenuLabel& label, MenuBarTrayActions actions, QObject* parent = nullptr);
    ~MenuBarTray() override;

    QSystemTrayIcon& icon() const { return *m_icon; }
    QMenu& menu() const { return *m_menu; }
    // The application's icon, with the reminder dot in its upper right corner when asked.
    static QIcon appIcon(bool reminderDot);

private:
    void retranslate();

    LaunchAwareMenuLabel& m_label;
    MenuBarTrayActions m_actions;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
};

} // namespace kavel
