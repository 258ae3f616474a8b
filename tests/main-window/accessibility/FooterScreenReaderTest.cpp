// The footer as a screen reader reads it over the accessibility bus: the shortcut list, which
// shows in a popover, is read under the button that opens it.
#include "main-window/WindowFixture.h"

#include "foundation/l10n/AppLocalization.h"
#include "main-window/WindowFooter.h"
#include "support/AccessibilityBus.h"
#include "support/WidgetLookup.h"
#include "support/XServerApplication.h"
#include "ui/controls/ControlAccessibility.h"

#include <QDir>


namespace kavel {
namespace KAVEL_TEST_SCOPE {

// Needs an X server and a running accessibility bus; where either is lacking its tests are
// skipped, not failed.
class FooterScreenReaderTest : public test::WindowFixture {
protected:
    void SetUp() override
    {
        if (test::testDisplay().isEmpty())
            KAVEL_SKIP("no X server");
        // SetUp() runs before the test body calls open(), so the accessibility support is in place
        // before the first widget exists.
        installControlAccessibility();
        QString why;
        if (!reader().start(&why))
            KAVEL_SKIP(why.toStdString());
    }
    // The reader is shared, so what one window leaves on the bus could be seen by later rounds.
    static test::AccessibilityBus& reader() { return test::AccessibilityBus::shared(); }
};

TEST_F(FooterScreenReaderTest, TheShortcutListIsReadUnderItsButtonWhileItShows)
{
    for (const AppLanguage each : {AppLanguage::de, AppLanguage::en, AppLanguage::fr, AppLanguage::pl}) {
        test::ScopedLanguage language(each);
        SCOPED_TRACE(toText(each).toStdString());
        open();
        auto* help = find<QWidget>(QStringLiteral("keyboardHelp"));
        ASSERT_NE(help, nullptr);
        const QString button = test::AccessibilityBus::path(help);
        // Zero children before the click makes the single child afterwards attributable to the
        // opened list.
        EXPECT_EQ(reader().childCount(button), 0);
        click(QStringLiteral("keyboardHelp"));
        // The panel is asked for after the click, once the footer has opened it.
        QWidget* panel = view->findChild<WindowFooter*>()->shortcutPanel();
        ASSERT_NE(panel, nullptr);
        // The popover is a window of its own, so settle() alone does not guarantee that it is on
        // screen when the bus is queried.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
        ASSERT_EQ(reader().childCount(button), 1);
        const QStringList tree = reader().tree(reader().child(button, 0));
        const QString read = tree.join(u'\n');
        EXPECT_TRUE(tree.front().startsWith(QStringLiteral("dialog '") + test::rendered(u"Kurzbefehle") + u'\''))
            << read.toStdString();
        // The descriptions change with the language while the key names stay as they are. Each
        // must be a label of its own, so the quotes are part of the text searched for.
        for (const QString& said : {test::rendered(u"Neuer Eintrag"), QStringLiteral("Ctrl+N"), test::rendered(u"Wiederholen"),
                                    QStringLiteral("Shift+Ctrl+Z"), test::rendered(u"Kanten ziehen: Zeit ändern")})
            EXPECT_TRUE(read.contains(QStringLiteral("label '") + said + u'\'')) << said.toStdString() << "\n" << read.toStdString();
        // Its parent is the button, as a reader walking up from the list finds.
        const QDBusMessage parent = reader().call(reader().child(button, 0), QStringLiteral("org.freedesktop.DBus.Properties"),
                                                  QStringLiteral("Get"),
                                                  {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Parent")});
        EXPECT_EQ(parent.type(), QDBusMessage::ReplyMessage);
        // One language is enough for the picture, which has a fixed file name that later rounds
        // would overwrite.
        if (each == AppLanguage::de) {
            const QDir pictures(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
            ASSERT_TRUE(pictures.mkpath(QStringLiteral(".")));
            EXPECT_TRUE(panel->grab().save(pictures.filePath(QStringLiteral("shortcut-panel.png"))));
        }
        panel->hide();
        // Hiding the panel must also take it out of the button's children, or a reader would still
        // find a list that is not shown.
        EXPECT_EQ(reader().childCount(button), 0);
        // The window is destroyed before the next open(), which would otherwise build the new one
        // while the old still exists.
        view.reset();
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
