// The AI entry window as a screen reader uses it over the accessibility bus: closing it with
// typed text asks first, and every press is answered at once, the question's own buttons too.
#include "ai/entry-view/EntryWindowFixture.h"

#include "support/AccessibilityBus.h"
#include "support/XServerApplication.h"
#include "ui/controls/ControlAccessibility.h"

#include <QDBusPendingCall>
#include <QMessageBox>
#include <QTimer>

#include <optional>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

class EntryWindowScreenReaderTest : public test::EntryWindow {
protected:
    void SetUp() override
    {
        if (test::testDisplay().isEmpty())
            KAVEL_SKIP("no X server");
        installControlAccessibility();
        EntryWindow::SetUp();
        // The window's own question, not the test's answer.
        services.askDiscard = {};
        reopen();
        QString why;
        if (!reader().start(&why))
            KAVEL_SKIP(why.toStdString());
    }
    static test::AccessibilityBus& reader() { return test::AccessibilityBus::shared(); }
    // Presses the button as a reader does; true when the press was answered.
    static bool press(QWidget* button)
    {
        const QString path = test::AccessibilityBus::path(button);
        const qsizetype index = reader().actions(path).indexOf(QStringLiteral("Press"));
        return index >= 0 && reader().doAction(path, int(index));
    }
    QMessageBox* question() const { return sheet.findChild<QMessageBox*>(QStringLiteral("aiEntryDiscardAlert")); }
};

// The reader here runs in the application's own thread, so the question's loop is also where it
// goes on: a timer looks, once the question shows, whether the press that closed the window was
// answered, then presses the answer. A watchdog closes a question left standing, so that a fault
// fails instead of hanging.
TEST_F(EntryWindowScreenReaderTest, ThePressesAroundTheCloseQuestionAreAnsweredAtOnce)
{
    for (const bool discarding : {false, true}) {
        SCOPED_TRACE(discarding);
        view->session().setInput(QStringLiteral("Support für #[Website]"));
        QCoreApplication::processEvents();
        const QString close = test::AccessibilityBus::path(&anyButton("aiEntryClose"));
        const qsizetype pressAction = reader().actions(close).indexOf(QStringLiteral("Press"));
        ASSERT_GE(pressAction, 0);
        std::optional<QDBusPendingCall> closing;
        bool asked = false;
        bool closeAnswered = false;
        bool answered = false;
        bool stuck = false;
        QTimer answering;
        answering.setInterval(50);
        QObject::connect(&answering, &QTimer::timeout, [&] {
            QMessageBox* box = question();
            if (asked || !box || !box->isVisible() || !closing)
                return;
            asked = true;
            closeAnswered = QTest::qWaitFor([&] { return closing->isFinished(); }, 3000);
            for (QAbstractButton* each : box->buttons()) {
                if (each->text() == (discarding ? l10n(u"Verwerfen") : l10n(u"Zurück")))
                    answered = press(each);
            }
        });
        answering.start();
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            if (QMessageBox* box = question(); box && box->isVisible()) {
                stuck = true;
                box->reject();
            }
        });
        watchdog.start(10000);
        closing = reader().send(close, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"),
                                {int(pressAction)});
        EXPECT_TRUE(QTest::qWaitFor([&] { return asked && sheet.isVisible() != discarding; }, 15000));
        EXPECT_TRUE(closeAnswered);
        EXPECT_TRUE(answered);
        EXPECT_FALSE(stuck);
        EXPECT_TRUE(QTest::qWaitFor([&] { return closing->isFinished(); }, 5000));
        answering.stop();
        if (!sheet.isVisible())
            reopen();
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
