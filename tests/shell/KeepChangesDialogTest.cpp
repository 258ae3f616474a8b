// The keep-changes question as the user meets it: the real message box, answered by key and click.
#include "shell/KeepChangesDialog.h"
#include "shell/ShellTestSupport.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/TranslationCatalog.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QMainWindow>
#include <QPushButton>

namespace KAVEL_TEST_SCOPE {
using namespace kavel;
using namespace kavel::test;

// The catalog is keyed by the German source text, so the expected label is looked up rather than
// written out. The lookup uses the shared language, which the fixture sets to English, so a box
// that showed the bare key would fail wherever the translation differs from it.
QString render(const char16_t* key)
{
    return TranslationCatalog::render(LocalizedMessage(QString::fromUtf16(key), {}),
                                      AppLocalization::shared().language());
}

// Searches all descendants by object name, since a message box keeps its buttons inside a nested
// child. Returns null when no button has the name, so callers check before use.
QAbstractButton* button(QMessageBox& box, const char* name)
{
    return box.findChild<QAbstractButton*>(QString::fromLatin1(name));
}

// Where a key press lands in the box: its focused control, as with a real keyboard.
QWidget* keyTarget(QMessageBox& box)
{
    QWidget* focus = box.focusWidget();
    // With no focused child, the box itself takes the key, as a key event needs some widget to go
    // to.
    return focus ? focus : &box;
}

// Members are destroyed in reverse order, so the window and the language scope end before the
// reset does.
struct KeepChangesDialogTest : ::testing::Test {
    ShellReset reset;
    ScopedLanguage language{AppLanguage::en};
    QMainWindow window;

    KeepChangesDialogTest()
    {
        window.resize(600, 400);
        window.show();
        // The hook sits in a shared registry but returns the address of this fixture's window, so
        // it must not be called once the window is gone.
        WindowRegistry::shared().keyWindow = [this] { return &window; };
    }

    // The answerer has to exist before the prompt is called, because the prompt comes back only
    // with an answer and the callback has to run while the box is open. The count of one fails the
    // test if no box appeared or if a second one followed.
    KeepChangesAnswer ask(std::function<void(QMessageBox&)> answer)
    {
        MessageBoxAnswerer answerer(std::move(answer));
        const KeepChangesAnswer result = widgetKeepChangesPrompt()(QStringLiteral("Message"), QStringLiteral("Details"));
        EXPECT_EQ(answerer.answered(), 1);
        return result;
    }
};

TEST_F(KeepChangesDialogTest, TheQuestionStandsOverTheKeyWindowWithItsThreeButtons)
{
    ask([this](QMessageBox& box) {
        EXPECT_EQ(box.objectName(), QStringLiteral("keepChangesAlert"));
        EXPECT_EQ(box.parentWidget(), &window);
        EXPECT_EQ(box.windowModality(), Qt::WindowModal);
        EXPECT_EQ(box.text(), QStringLiteral("Message"));
        EXPECT_EQ(box.informativeText(), QStringLiteral("Details"));
        // The platform arranges them by role; these three and no other.
        EXPECT_EQ(box.buttons().size(), 3);
        const std::pair<const char*, const char16_t*> labels[] = {{"keepChangesKeepEditing", u"Weiter bearbeiten"},
                                                                   {"keepChangesDiscard", u"Verwerfen"},
                                                                   {"keepChangesSave", u"Speichern"}};
        for (const auto& [name, key] : labels) {
            QAbstractButton* b = button(box, name);
            ASSERT_NE(b, nullptr) << name;
            EXPECT_EQ(b->text(), render(key));
        }
        // Return triggers the default button, so it has to be the one that loses nothing.
        EXPECT_EQ(box.defaultButton(), qobject_cast<QPushButton*>(button(box, "keepChangesKeepEditing")));
        const QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
        // Saving a picture does not create folders; making "." creates the directory itself and
        // also succeeds if it is already there.
        EXPECT_TRUE(dir.mkpath(QStringLiteral(".")));
        EXPECT_TRUE(box.grab().save(dir.filePath(QStringLiteral("keep-changes-question.png"))));
        // Ends the box without a button so that the prompt can return; the answer is not looked at
        // here.
        box.done(0);
    });
}

// Each row opens a box of its own through ask(), so no focus or result carries over from one row
// to the next.
TEST_F(KeepChangesDialogTest, OnlyTheSecondAndThirdButtonsDropOrWriteAndEveryKeyKeepsEditing)
{
    struct Row {
        const char* name;
        std::function<void(QMessageBox&)> answer;
        KeepChangesAnswer expected;
    };
    // Builds an answer for a named button. The pointer is captured by value and refers to a string
    // literal, so it stays valid when the answer runs later.
    const auto click = [](const char* name) {
        return [name](QMessageBox& box) {
            QAbstractButton* b = button(box, name);
            ASSERT_NE(b, nullptr) << name;
            QTest::mouseClick(b, Qt::LeftButton);
        };
    };
    const Row rows[] = {
        {"Return", [](QMessageBox& box) { QTest::keyClick(keyTarget(box), Qt::Key_Return); },
         KeepChangesAnswer::keepEditing},
        {"Return on the focused save button",
         [](QMessageBox& box) {
             QAbstractButton* save = button(box, "keepChangesSave");
             ASSERT_NE(save, nullptr);
             // Focus alone must not turn Return into a save: the key goes straight to the save
             // button and the row still expects keepEditing.
             save->setFocus();
             QTest::keyClick(save, Qt::Key_Return);
         },
         KeepChangesAnswer::keepEditing},
        {"Escape", [](QMessageBox& box) { QTest::keyClick(keyTarget(box), Qt::Key_Escape); },
         KeepChangesAnswer::keepEditing},
        {"closed", [](QMessageBox& box) { box.close(); }, KeepChangesAnswer::keepEditing},
        {"keep editing", click("keepChangesKeepEditing"), KeepChangesAnswer::keepEditing},
        {"discard", click("keepChangesDiscard"), KeepChangesAnswer::discard},
        {"save", click("keepChangesSave"), KeepChangesAnswer::save},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ask(row.answer), row.expected);
    }
}

TEST_F(KeepChangesDialogTest, WithoutAKeyWindowTheQuestionHoldsTheWholeApplication)
{
    // Replaces the fixture's hook. Its window is still shown, but the question must not pick it as
    // parent, and without a parent only application modality blocks the rest.
    WindowRegistry::shared().keyWindow = [] { return nullptr; };
    ask([](QMessageBox& box) {
        EXPECT_EQ(box.parentWidget(), nullptr);
        EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
        box.done(0);
    });
}

} // namespace KAVEL_TEST_SCOPE
