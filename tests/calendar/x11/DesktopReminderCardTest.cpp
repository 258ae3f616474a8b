// The desktop card on a real X server: where it goes, what it asks of a window manager, and
// that clicking it leaves the focus where it was.
#include "support/XClient.h"

#include "calendar/reminders/DesktopReminderPresenter.h"
#include "calendar/reminders/ReminderCard.h"
#include "foundation/l10n/AppLocalization.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

ReminderDecision decision()
{
    return ReminderDecision{Date{}, OpenSlot{570, 615, QStringLiteral("Offen"), OpenSlotKind::missing()}};
}

TEST(DesktopReminderCard, SitsBottomRightOnEveryDesktopAboveOthersAndAClickLeavesTheFocusAlone)
{
    if (QGuiApplication::platformName() != u"xcb" || testDisplay().isEmpty())
        KAVEL_SKIP("no X server (Xvfb) for the card");
    ScopedLanguage german(AppLanguage::de);

    // The window the user is typing in.
    QWidget editor;
    editor.setWindowTitle(QStringLiteral("Editor"));
    auto* field = new QLineEdit(&editor);
    (new QVBoxLayout(&editor))->addWidget(field);
    editor.setGeometry(40, 40, 360, 120);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &editor; }, 10000));
    field->setFocus();

    int snoozes = 0;
    int opens = 0;
    DesktopReminderPresenter presenter([] { return true; });
    presenter.show(decision(), [&] { ++opens; }, [&] { ++snoozes; }, [] {});
    ReminderPanel* panel = presenter.panel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    const QRect screen = panel->screen()->availableGeometry();
    EXPECT_EQ(panel->geometry(), QRect(screen.right() + 1 - 390 - 20, screen.bottom() + 1 - 238 - 20, 390, 238));

    XClient x;
    const auto id = xcb_window_t(panel->winId());
    EXPECT_EQ(x.cardinals(id, "_NET_WM_DESKTOP"), std::vector<std::uint32_t>{0xFFFFFFFF});
    const std::vector<std::uint32_t> state = x.cardinals(id, "_NET_WM_STATE");
    EXPECT_NE(std::find(state.begin(), state.end(), x.atom("_NET_WM_STATE_ABOVE")), state.end());
    // Not a tool window, which some window managers hide while the application is inactive.
    const std::vector<std::uint32_t> type = x.cardinals(id, "_NET_WM_WINDOW_TYPE");
    EXPECT_EQ(std::find(type.begin(), type.end(), x.atom("_NET_WM_WINDOW_TYPE_UTILITY")), type.end());
    // No compositor runs: the rounded corners are the window's own shape.
    EXPECT_FALSE(panel->mask().isEmpty());
    EXPECT_FALSE(panel->mask().contains(QPoint(1, 1)));

    const xcb_window_t focusBefore = x.focus();
    auto* later = panel->findChild<QWidget*>(QStringLiteral("reminderCardSnooze"));
    ASSERT_TRUE(later);
    const QPoint target = later->mapToGlobal(later->rect().center());
    ASSERT_TRUE(runOnDisplay(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(target.x()),
                                                         QString::number(target.y()), QStringLiteral("click"),
                                                         QStringLiteral("1")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return snoozes == 1; }, 10000));
    EXPECT_EQ(opens, 0);
    EXPECT_EQ(x.focus(), focusBefore);
    EXPECT_EQ(QApplication::activeWindow(), &editor);
    EXPECT_TRUE(field->hasFocus());

    const QString pictures = QDir::current().filePath(QStringLiteral("pictures"));
    QDir().mkpath(pictures);
    EXPECT_TRUE(runOnDisplay(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                        pictures + QStringLiteral("/reminder-card-x11.png")}));

    // Shown again for the same reminder it keeps its card; hidden and shown, it gets a new one.
    ReminderCard* card = presenter.card();
    presenter.show(decision(), [] {}, [] {}, [] {});
    EXPECT_EQ(presenter.card(), card);
    presenter.hide();
    EXPECT_FALSE(panel->isVisible());
    presenter.show(decision(), [] {}, [] {}, [] {});
    EXPECT_NE(presenter.card(), card);
    EXPECT_EQ(presenter.panel(), panel);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
