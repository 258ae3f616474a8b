/*
 * Checks the tray icon against the label it mirrors: the fixture builds the tray on the label of
 * its base and counts the calls of its three actions. The tests move the clock with beat() or
 * change the store's blocks and reminders, then compare tooltip, icon and menu with the label or
 * with an earlier picture.
 */
#include "shell/MenuBarTray.h"

#include "domain/features/ReminderDecision.h"
#include "menubar/MenuBarFixture.h"
#include "store/WorklogStoreReminders.h"

#include <QDir>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test::menubar;

// What a tool tip shows: Qt draws a text that might be rich text as markup.
QString shownText(const QString& tip)
{
    // Plain text is returned untouched, since parsing it as HTML could alter its spacing. An
    // escaped tip such as "&lt;b&gt;" is parsed and comes back as "<b>", the characters a user
    // would see.
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

struct TrayFixture : LabelFixture {
    int toggles = 0;
    int opens = 0;
    int quits = 0;
    // Declared after the counters and so destroyed before them, because its actions write to them
    // through this fixture.
    std::unique_ptr<MenuBarTray> tray;

    TrayFixture()
    {
        tray = std::make_unique<MenuBarTray>(*label, MenuBarTrayActions{[this] { ++toggles; }, [this] { ++opens; },
                                                                        [this] { ++quits; }});
    }

    QImage iconAt(int side) const { return tray->icon().icon().pixmap(side, side).toImage(); }
};

TEST_F(TrayFixture, TheTooltipIsTheLabelTextAndAReminderIsADotOnTheIcon)
{
    // Titles come from calendars and other people's invitations: one that looks like markup shows
    // as the characters it is.
    TimeBlock titled = block(1, 600, 700);
    titled.title = QStringLiteral("<b>Block</b> <img src=\"file:///tmp/x.png\">");
    setBlocks({titled});
    // U+2068 opens a Unicode isolate, which keeps the title's writing direction from disturbing
    // the text after it.
    EXPECT_TRUE(beat(at(11, 5)).startsWith(QChar(0x2068) + QStringLiteral("<b>Block</b> <img")))
        << "the title, isolated";
    // The block ends at minute 700, which is 11:40, so 35 minutes remain at 11:05 and 34 at 11:06.
    EXPECT_TRUE(label->text().endsWith(QStringLiteral(" \u00B7 35 min")));
    EXPECT_EQ(shownText(tray->icon().toolTip()), label->text());
    EXPECT_TRUE(beat(at(11, 6)).endsWith(QStringLiteral(" \u00B7 34 min")));
    EXPECT_EQ(shownText(tray->icon().toolTip()), label->text());
    const QImage plain = iconAt(22);
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(plain.size(), QSize(22, 22));

    ReminderSettings settings = storeReminders(*store).reminderSettings();
    // Reminders are switched on before the notice is set; the settings are a copy that has to be
    // written back.
    settings.enabled = true;
    storeReminders(*store).setReminderSettings(settings);
    ReminderDecision decision;
    decision.day = Calendar(berlin).startOfDay(wednesday);
    decision.slot.startMinute = 540;
    decision.slot.endMinute = 565;
    storeReminders(*store).setReminderNotice(decision);
    EXPECT_EQ(shownText(tray->icon().toolTip()), label->text());
    EXPECT_TRUE(shownText(tray->icon().toolTip()).startsWith(QStringLiteral("\u25CF ")));
    // The dot sits in the upper right corner; the rest of the icon stays as it was.
    const QImage dotted = iconAt(22);
    // The bounds are wide so that smoothed edges of the dot still count as red.
    const QColor corner = dotted.pixelColor(18, 4);
    EXPECT_GT(corner.red(), 180);
    EXPECT_LT(corner.green(), 100);
    EXPECT_EQ(dotted.pixelColor(5, 17), plain.pixelColor(5, 17));
    // Beside the other pictures, not wherever the test was started from.
    const QDir pictures(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
    ASSERT_TRUE(pictures.mkpath(QStringLiteral(".")));
    EXPECT_TRUE(dotted.save(pictures.filePath(QStringLiteral("tray-icon-reminder.png"))));

    storeReminders(*store).setReminderNotice(std::nullopt);
    // The whole image is compared, so clearing the notice must leave no trace of the dot.
    EXPECT_EQ(iconAt(22), plain);
}

TEST_F(TrayFixture, AClickTogglesThePanelAndTheMenuOpensItOrQuits)
{
    // The signal is emitted directly, standing in for a click on the system tray. Context belongs
    // to the menu and must not toggle, so two signals give a count of 1.
    Q_EMIT tray->icon().activated(QSystemTrayIcon::Trigger);
    Q_EMIT tray->icon().activated(QSystemTrayIcon::Context);
    EXPECT_EQ(toggles, 1);
    const QList<QAction*> actions = tray->menu().actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), l10n(u"Tagesübersicht …"));
    EXPECT_EQ(actions[1]->text(), l10n(u"Beenden"));
    actions[0]->trigger();
    actions[1]->trigger();
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(tray->icon().contextMenu(), &tray->menu());

    AppLocalization::shared().setLanguage(AppLanguage::de);
    // The list was taken before the switch, so this action was given its new text in place.
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Beenden"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
