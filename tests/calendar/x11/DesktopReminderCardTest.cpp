// The desktop card on a real X server: where it goes, what it asks of a window manager, and
// that clicking it leaves the focus where it was.
#include "support/XServerApplication.h"

#include "calendar/reminders/DesktopReminderPresenter.h"
#include "calendar/reminders/ReminderCard.h"
#include "foundation/l10n/AppLocalization.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// A connection of the test's own, to read what the window carries as any other client would.
class XClient {
public:
    XClient() : m_connection(xcb_connect(testDisplay().constData(), nullptr)) {}
    ~XClient() { xcb_disconnect(m_connection); }

    xcb_atom_t atom(const char* name) const
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    }
    std::vector<std::uint32_t> cardinals(xcb_window_t window, const char* property) const
    {
        std::vector<std::uint32_t> values;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
            nullptr);
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }
    xcb_window_t focus() const
    {
        xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        const xcb_window_t w = reply ? reply->focus : xcb_window_t(XCB_NONE);
        std::free(reply);
        return w;
    }

private:
    xcb_connection_t* m_connection;
};

bool runOnDisplay(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(testDisplay()));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    return process.waitForFinished(20000) && process.exitCode() == 0;
}

ReminderDecision decision()
{
    return ReminderDecision{Date{}, OpenSlot{570, 615, QStringLiteral("Offen"), OpenSlotKind::missing()}};
}

TEST(DesktopReminderCard, SitsBottomRightOnEveryDesktopAboveOthersAndAClickLeavesTheFocusAlone)
{
    if (QGuiApplication::platformName() != u"xcb" || testDisplay().isEmpty())
        GTEST_SKIP() << "no X server (Xvfb) for the card";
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
