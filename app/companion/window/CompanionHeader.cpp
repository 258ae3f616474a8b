/*
 * Builds the window's top row from the controller's state and passes each click back to the
 * controller. inputs() condenses the controller values that build() reads into one string, so a
 * value newly read in build() belongs in that key too. The handlers keep no copy of the state:
 * buttons ask the controller again at click time, and menu entries hand over their new value. The
 * settings entry is the exception, as it runs the callback given to the constructor.
 */
#include "companion/window/CompanionHeader.h"

#include "companion/controller/CompanionController.h"
#include "companion/window/CompanionControls.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/KavelIconButton.h"
#include "ui/controls/SymbolImage.h"
#include "ui/palette/Palette.h"

#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSvgRenderer>
#include <QToolButton>

#include <utility>

namespace kavel {

using namespace CompanionControls;

CompanionHeader::CompanionHeader(CompanionController& controller, std::function<void()> openSettings, QWidget* parent)
    : CompanionSection(parent), m_controller(controller), m_openSettings(std::move(openSettings))
{
}

QString CompanionHeader::inputs() const
{
    const CompanionController& c = m_controller;
    return key({flag(c.characterVisible()), flag(c.pinned()), flag(c.compact()), flag(c.navigationLocked()),
                flag(c.desktopEnabled()), toText(c.calendarMode()), flag(c.motivation()), flag(c.gentlePrompts())});
}

bool CompanionHeader::build(QWidget& content)
{
    // Both branches below assign this pointer before fillRow() uses it, and any further branch
    // must do the same.
    QWidget* mark;
    if (m_controller.characterVisible()) {
        auto* image = new QLabel;
        image->setObjectName(QStringLiteral("companionMark"));
        // The pixmap is sized in device pixels: at a ratio of 2 it holds 56 x 56 pixels, and
        // setting the ratio after painting makes it show as 28 x 28 without blur.
        QPixmap pixmap(QSize(28, 28) * devicePixelRatioF());
        pixmap.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the pixmap is changed again and handed to
            // the label.
            QPainter painter(&pixmap);
            QSvgRenderer(QStringLiteral(":/companion/CompanionCharacter.svg")).render(&painter);
        }
        pixmap.setDevicePixelRatio(devicePixelRatioF());
        image->setPixmap(pixmap);
        image->setFixedSize(28, 28);
        mark = image;
    } else {
        auto* monogram = new QLabel(QStringLiteral("K"));
        monogram->setObjectName(QStringLiteral("companionMonogram"));
        monogram->setAlignment(Qt::AlignCenter);
        monogram->setFont(sized(13, true));
        monogram->setFixedSize(23, 23);
        // Half of 23 is 11.5, so a radius of 11 turns the square label into almost a circle.
        monogram->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 11px;")
                                    .arg(Palette::kavel.resolve(*this).name(), Palette::current.resolve(*this).name()));
        mark = monogram;
    }
    auto* title = new QLabel(l10n(u"Kavelys Zuhause"));
    title->setFont(sized(13, true));

    auto* pin = iconButton(m_controller.pinned() ? QStringLiteral("pin.fill") : QStringLiteral("pin"),
                           QStringLiteral("companionPin"), l10n(u"Immer im Vordergrund"), &content);
    connect(pin, &QAbstractButton::clicked, this, [this] { m_controller.setPinned(!m_controller.pinned()); });
    auto* compact = iconButton(m_controller.compact() ? QStringLiteral("arrow.up.left.and.arrow.down.right")
                                                      : QStringLiteral("arrow.down.right.and.arrow.up.left"),
                               QStringLiteral("companionCompact"), l10n(u"Ansicht wechseln"), &content);
    // The lock decides whether the button can be used, which is why navigationLocked() is part of
    // the key.
    compact->setEnabled(!m_controller.navigationLocked());
    connect(compact, &QAbstractButton::clicked, this, [this] { m_controller.setCompact(!m_controller.compact()); });

    auto* settings = new QToolButton;
    settings->setObjectName(QStringLiteral("companionSettings"));
    settings->setAccessibleName(l10n(u"Begleiter-Einstellungen"));
    settings->setAutoRaise(true);
    settings->setPopupMode(QToolButton::InstantPopup);
    settings->setIcon(QIcon(SymbolImage::pixmap(u"ellipsis", QSize(16, 16), Palette::muted.resolve(*this), devicePixelRatioF())));
    settings->setFixedWidth(20);
    // The button is made the menu's parent because QToolButton::setMenu() does not take ownership.
    auto* menu = new QMenu(settings);
    // Adds a checkable entry. The setter is connected only after setChecked(), since toggled also
    // fires on changes made in code and would otherwise write the initial value back to the
    // controller.
    auto toggle = [this, menu](const QString& text, bool on, std::function<void(bool)> setter, const QString& name = {}) {
        QAction* action = menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(on);
        if (!name.isEmpty())
            action->setObjectName(name);
        connect(action, &QAction::toggled, this, std::move(setter));
    };
    // The setters below capture this reference, which binds to the controller itself, so they stay
    // valid after build() returns.
    CompanionController& c = m_controller;
    toggle(l10n(u"Kavely auf dem Desktop"), c.desktopEnabled(), [&c](bool on) { c.setDesktopEnabled(on); },
           QStringLiteral("kavelyDesktopToggle"));
    QMenu* modes = menu->addMenu(l10n(u"Kalenderwechsel"));
    for (CompanionCalendarMode mode : allCompanionCalendarModes) {
        QAction* action = modes->addAction(label(mode));
        action->setCheckable(true);
        action->setChecked(mode == m_controller.calendarMode());
        // Unlike toggled, triggered does not fire on setChecked(), so marking the current mode
        // never sets it again.
        connect(action, &QAction::triggered, this, [this, mode] { m_controller.setCalendarMode(mode); });
    }
    toggle(l10n(u"Motivation anzeigen"), c.motivation(), [&c](bool on) { c.setMotivation(on); });
    toggle(l10n(u"Begleiter-Figur anzeigen"), c.characterVisible(), [&c](bool on) { c.setCharacterVisible(on); });
    toggle(l10n(u"Freundliche Nachfragen"), c.gentlePrompts(), [&c](bool on) { c.setGentlePrompts(on); });
    QAction* speech = menu->addAction(l10n(u"Spracheingabe einrichten"));
    connect(speech, &QAction::triggered, this, [this] {
        // Calling an empty std::function would throw, so the entry does nothing without a
        // callback.
        if (m_openSettings)
            m_openSettings();
    });
    settings->setMenu(menu);
    fillRow(content, 8, QMargins(12, 12, 12, 12), {mark, title, pin, compact, settings}, 2);
    return true;
}

} // namespace kavel
