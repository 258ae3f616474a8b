/*
 * Builds the tray icon with its two-entry menu and keeps both in step with the label and the
 * interface language. The constructor wires everything once; afterwards signals do the work: the
 * label's renew the tooltip and the dot, the localization's renews the menu titles. Clicks leave
 * through the callbacks in m_actions, and an empty callback makes its click do nothing.
 */
#include "shell/MenuBarTray.h"

#include "foundation/l10n/AppLocalization.h"
#include "menubar/LaunchAwareMenuLabel.h"
#include "ui/controls/PlainToolTip.h"

#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

namespace kavel {

MenuBarTray::MenuBarTray(LaunchAwareMenuLabel& label, MenuBarTrayActions actions, QObject* parent)
    : QObject(parent)
    , m_label(label)
    , m_actions(std::move(actions))
    , m_menu(std::make_unique<QMenu>())
    , m_icon(std::make_unique<QSystemTrayIcon>())
{
    m_menu->setObjectName(QStringLiteral("menuBarTrayMenu"));
    // Added without a title: retranslate() fills the titles in by position, so this entry must
    // stay first and quit second.
    QAction* open = m_menu->addAction(QString());
    open->setObjectName(QStringLiteral("menuBarTrayOpen"));
    QAction* quit = m_menu->addAction(QString());
    quit->setObjectName(QStringLiteral("menuBarTrayQuit"));
    connect(open, &QAction::triggered, this, [this] {
        if (m_actions.openPanel)
            m_actions.openPanel();
    });
    connect(quit, &QAction::triggered, this, [this] {
        if (m_actions.quit)
            m_actions.quit();
    });
    // The icon does not take ownership of the menu. m_menu is declared before m_icon, so the icon
    // is destroyed first and never points at a deleted menu.
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if ((reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) && m_actions.togglePanel)
            m_actions.togglePanel();
    });

    // Titles are other people's text (calendar invitations): never drawn as markup.
    const auto showText = [this] { m_icon->setToolTip(plainToolTip(m_label.text())); };
    const auto showReminder = [this] { m_icon->setIcon(appIcon(m_label.reminderStatus().has_value())); };
    connect(&label, &LaunchAwareMenuLabel::textChanged, this, showText);
    connect(&label, &LaunchAwareMenuLabel::reminderStatusChanged, this, showReminder);
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &MenuBarTray::retranslate);
    // The signals report only later changes, so each step runs once here for the starting state.
    showText();
    showReminder();
    retranslate();
}

MenuBarTray::~MenuBarTray() = default;

QIcon MenuBarTray::appIcon(bool reminderDot)
{
    const QIcon base(QStringLiteral(":/app/kavelworklog.svg"));
    if (!reminderDot)
        return base;
    QIcon result;
    // The sizes tray hosts ask for; each is drawn, so the dot stays round at every one.
    for (const int side : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap = base.pixmap(side, side);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal diameter = side * 0.42;
        // The dot touches the top and right edges: at side 16 the diameter is 6.72 and the left
        // edge lies at 9.28.
        const QRectF dot(side - diameter, 0, diameter, diameter);
        // The white rim grows with the icon but stays at least one pixel wide: 1 at side 16, 4 at
        // side 64.
        painter.setPen(QPen(Qt::white, qMax(1.0, side / 16.0)));
        painter.setBrush(QColor(0xE0, 0x3B, 0x2F));
        painter.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
        // Painting has to end before the pixmap is handed to the icon.
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}

void MenuBarTray::retranslate()
{
    const QList<QAction*> actions = m_menu->actions();
    actions.at(0)->setText(l10n(u"Tagesübersicht …"));
    actions.at(1)->setText(l10n(u"Beenden"));
}

} // namespace kavel
