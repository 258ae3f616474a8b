// The text field bridge: Return writes then submits, the arrows report steps, an open
// composition owns the keys, the model never overwrites an edit, the once-only focus request,
// and ending the edit when the view is disabled.
#include "ui/controls/WorklogTextField.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using FocusTextField = WorklogTextField::FocusTextField;

// Records the keys that left the field unhandled and reached the view around it.
class KeyRecorder final : public QObject {
public:
    // Watches from outside the field: the filter sits on the container, so a key shows up here
    // only after the field has ignored it and Qt has passed it on to the parent widget.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys.append(static_cast<QKeyEvent*>(event)->key());
        // False lets the event go on as usual, so recording does not change who handles the key.
        return false;
    }
    QList<int> keys;
};

// Gives the tests a shown, active window with room for fields under test and a second control to
// move the focus to. The actions built by spec() write into the members below, which the tests
// then compare.
class WorklogTextFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(300, 120);
        container = new QWidget(&window);
        layout = new QVBoxLayout(container);
        other = new QLineEdit(&window);
        other->move(0, 80);
        window.show();
        // A widget has the focus only while its window is active, so the focus checks would fail
        // without this.
        QApplication::setActiveWindow(&window);
    }

    // The closures capture the fixture, not the returned value, so the spec may be copied or
    // dropped freely. Without moves, onMoveSelection stays empty, which is the case where the
    // field must leave the arrows alone.
    WorklogTextField spec(bool withMoves = true)
    {
        WorklogTextField s;
        s.text = {[this] { return model; },
                  [this](const QString& t) {
                      model = t;
                      writes.append(t);
                  }};
        s.placeholder = QStringLiteral("Search");
        s.fontSize = 15;
        s.identifier = QStringLiteral("searchField");
        // Records the model instead of the field's text, so a submit that ran before the write
        // would show up here as stale text.
        s.onSubmit = [this] { submitted.append(model); };
        if (withMoves)
            s.onMoveSelection = [this](int step) { steps.append(step); };
        return s;
    }

    // Makes the field inside the container. The explicit show() is needed because the window is
    // already visible, and a child added later does not appear by itself.
    FocusTextField* place(const WorklogTextField& s)
    {
        FocusTextField* field = s.makeView(container);
        layout->addWidget(field);
        field->show();
        return field;
    }

    FocusTextField* focused(const WorklogTextField& s)
    {
        FocusTextField* field = place(s);
        field->setFocus();
        // A non-fatal check, because the ASSERT macros return void and cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(field->hasFocus());
        return field;
    }

    // The model first: it must outlive the window, whose fields write to it until they go.
    QString model;
    QStringList writes;
    QStringList submitted;
    QList<int> steps;
    QWidget window;
    // The window owns these three through Qt's parent chain and deletes them with itself.
    QWidget* container = nullptr;
    QVBoxLayout* layout = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(WorklogTextFieldTest, MakesAPlainSingleLineFieldFromTheView)
{
    model = QStringLiteral("draft");
    FocusTextField* field = place(spec());
    EXPECT_EQ(field->text(), QStringLiteral("draft"));
    EXPECT_EQ(field->objectName(), QStringLiteral("searchField"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Search"));
    EXPECT_FALSE(field->hasFrame());
    EXPECT_EQ(field->font().pixelSize(), 15);
    EXPECT_EQ(field->font().weight(), QFont::DemiBold);
    EXPECT_EQ(field->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    // A fully transparent base lets the surface behind the field show through.
    EXPECT_EQ(field->palette().color(QPalette::Base).alpha(), 0);
    EXPECT_TRUE(writes.isEmpty()) << "making the field writes nothing back";
}

TEST_F(WorklogTextFieldTest, ReturnWritesTheTextBeforeSubmitting)
{
    FocusTextField* field = focused(spec());
    // setText() emits textChanged but not textEdited, so the text sits in the field alone and the
    // Return key itself has to carry it to the model.
    field->setText(QStringLiteral("typed")); // no change notice has reached the model
    ASSERT_TRUE(model.isEmpty());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(submitted, QStringList{QStringLiteral("typed")});
    // The keypad's Enter arrives with a modifier set and must still submit. It takes the count
    // from one to two, and Control+Return leaves it there.
    QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier); // another command: no submit
    EXPECT_EQ(submitted.size(), 2);
}

TEST_F(WorklogTextFieldTest, EveryEditReachesTheModelAtOnce)
{
    FocusTextField* field = focused(spec());
    QTest::keyClicks(field, QStringLiteral("abc"));
    QTest::keyClick(field, Qt::Key_Backspace);
    // Four key presses give four writes, the last one from Backspace, so edits are neither batched
    // nor held back until the focus leaves.
    EXPECT_EQ(writes, (QStringList{QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc"), QStringLiteral("ab")}));
}

TEST_F(WorklogTextFieldTest, ArrowsReportStepsOnlyWhenAsked)
{
    KeyRecorder recorder;
    container->installEventFilter(&recorder);

    FocusTextField* moving = focused(spec(true));
    QTest::keyClick(moving, Qt::Key_Up);
    QTest::keyClick(moving, Qt::Key_Down);
    QTest::keyClick(moving, Qt::Key_Down, Qt::ShiftModifier); // selection: not a step
    // Up is -1 and Down is +1. The Shift+Down press adds nothing.
    EXPECT_EQ(steps, (QList<int>{-1, 1}));
    EXPECT_FALSE(recorder.keys.contains(Qt::Key_Up));

    // The second field joins the first in the same container and takes the focus from it. Both
    // report to the same lists, so the counts below carry on from the first half.
    FocusTextField* plain = focused(spec(false));
    QTest::keyClicks(plain, QStringLiteral("xy"));
    QTest::keyClick(plain, Qt::Key_Up);
    QTest::keyClick(plain, Qt::Key_Return);
    EXPECT_EQ(steps.size(), 2);
    EXPECT_TRUE(recorder.keys.contains(Qt::Key_Up)) << "the arrow is left to the field and the views around it";
    EXPECT_EQ(submitted, QStringList{QStringLiteral("xy")});
}

TEST_F(WorklogTextFieldTest, CompositionOwnsReturnAndArrows)
{
    FocusTextField* field = focused(spec());
    // Preedit text without a commit string opens a composition. "ka" is shown in the field but is
    // not yet part of its text().
    QInputMethodEvent compose(QStringLiteral("ka"), {});
    QCoreApplication::sendEvent(field, &compose);
    ASSERT_TRUE(field->isComposing());
    // During a composition these keys belong to the input method, which uses them to pick and
    // confirm a candidate.
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_TRUE(submitted.isEmpty());
    EXPECT_TRUE(steps.isEmpty());

    // An event with an empty preedit and a commit string ends the composition and inserts the
    // text. The next Return is then an ordinary one and submits it.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("か"));
    QCoreApplication::sendEvent(field, &commit);
    EXPECT_FALSE(field->isComposing());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(submitted, QStringList{QStringLiteral("か")});
}

TEST_F(WorklogTextFieldTest, ModelNeverOverwritesTheFieldWhileItIsEdited)
{
    WorklogTextField s = spec();
    FocusTextField* field = focused(s);
    QTest::keyClicks(field, QStringLiteral("ab"));
    // Changes the model behind the field's back. The update below must leave "ab" standing because
    // the field still has the focus.
    model = QStringLiteral("from the model");
    s.updateView(*field);
    EXPECT_EQ(field->text(), QStringLiteral("ab"));

    other->setFocus();
    ASSERT_FALSE(field->isBeingEdited());
    // Set again so that the check does not depend on whether leaving the field wrote "ab" back to
    // the model.
    model = QStringLiteral("from the model");
    s.updateView(*field);
    EXPECT_EQ(field->text(), QStringLiteral("from the model"));
}

TEST_F(WorklogTextFieldTest, UpdateReplacesTheActions)
{
    WorklogTextField s = spec();
    FocusTextField* field = focused(s);
    QStringList late;
    s.onSubmit = [&late] { late.append(QStringLiteral("new")); };
    s.onMoveSelection = nullptr;
    // Hands the changed closures to the field that already exists. The old lists staying empty
    // shows that the earlier actions were replaced, not added to.
    s.updateView(*field);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(late, QStringList{QStringLiteral("new")});
    EXPECT_TRUE(submitted.isEmpty());
    EXPECT_TRUE(steps.isEmpty());
}

TEST_F(WorklogTextFieldTest, AutofocusTakesTheFocusOnceAndSelectsAll)
{
    model = QStringLiteral("hello");
    WorklogTextField s = spec();
    s.autofocus = true;
    FocusTextField* field = place(s);
    EXPECT_FALSE(field->hasFocus()) << "the request runs after the current pass";
    QCoreApplication::processEvents();
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->selectedText(), QStringLiteral("hello"));

    // Moved into another window later: no second request. The window's own first control
    // takes the focus on activation, and the field must not take it away.
    other->setFocus();
    QWidget second;
    QLineEdit first(&second);
    // setParent() hides a widget, hence the show() that follows. From here on the field belongs to
    // the second window and goes with it at the end of the test.
    field->setParent(&second);
    field->show();
    second.show();
    QApplication::setActiveWindow(&second);
    QCoreApplication::processEvents();
    EXPECT_TRUE(first.hasFocus());
    EXPECT_FALSE(field->hasFocus());
}

TEST_F(WorklogTextFieldTest, AutofocusInAHiddenOrDisabledViewNeverComes)
{
    WorklogTextField s = spec();
    s.autofocus = true;
    for (const bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "hidden" : "disabled");
        auto* box = new QWidget(container);
        layout->addWidget(box);
        if (hide)
            box->hide();
        else
            box->setEnabled(false);
        FocusTextField* field = s.makeView(box);
        QCoreApplication::processEvents();
        EXPECT_FALSE(field->hasFocus());
        // The request counts as spent although it brought no focus, which is why showing and
        // enabling the box later changes nothing.
        EXPECT_TRUE(field->focusRequested());

        box->show();
        box->setEnabled(true);
        QCoreApplication::processEvents();
        EXPECT_FALSE(field->hasFocus()) << "no second try when the view appears";
    }
}

TEST_F(WorklogTextFieldTest, DisablingTheViewEndsTheEditWithTheTextInTheModel)
{
    FocusTextField* field = focused(spec());
    QTest::keyClicks(field, QStringLiteral("half"));
    // Disabling the parent disables the field with it, and Qt takes the focus away from a disabled
    // widget.
    container->setEnabled(false);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_FALSE(field->isBeingEdited());
    EXPECT_FALSE(other->hasFocus()) << "no other control takes the focus";
    EXPECT_EQ(model, QStringLiteral("half"));
}

} // namespace
} // namespace kavel
