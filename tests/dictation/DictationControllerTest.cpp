/*
 * Drives a DictationController through real Qt widgets while the recorder, the recogniser, the
 * clock and the defaults are test doubles, so a key press or button click can be followed to the
 * text that lands in a field. The fixture installs a tiny model on disk, builds the controller on
 * the doubles and waits until the model is ready. Tests then focus a field, start and stop
 * dictation, and check phase, text, button geometry, shortcuts and failures. Phase and focus
 * changes arrive through the event loop, so they are waited for before the checks that depend on
 * them.
 */
#include "dictation/DictationController.h"

#include "DictationFakes.h"
#include "ai/gate/LocalInferenceGate.h"
#include "dictation/ControllerEntryDictation.h"
#include "dictation/DictationAlerts.h"
#include "dictation/DictationButton.h"
#include "dictation/DictationRecoveryView.h"
#include "dictation/MicrophoneInputPicker.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"
#include "speech/ModelStore.h"
#include "support/ManualScheduler.h"
#include "support/Pictures.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <QClipboard>
#include <QComboBox>
#include <QAction>
#include <QAbstractItemView>
#include <QMenu>
#include <QDialog>
#include <QFileDialog>
#include <QFrame>
#include <QPushButton>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// The build passes the folder in as a macro; SetUp copies the tiny model from its tiny-ctc
// subfolder.
const QString fixtures = QStringLiteral(KAVEL_SPEECH_FIXTURES);
// The three default dictation shortcuts share Alt and Shift: with D for the focused field, T for
// the title and N for the note.
constexpr auto shortcutKeys = Qt::AltModifier | Qt::ShiftModifier;

// A shortcut as the desktop writes it in the interface language.
QString native(QKeyCombination keys)
{
    // The native text depends on the platform and on the translation in use, so expected labels
    // are computed at run time instead of being written out as literals.
    return QKeySequence(keys).toString(QKeySequence::NativeText);
}

// An entry form: a title and a note, a start time, a password and a read-only field.
struct EntryForm {
    // The object names are part of the setup, because the controller tells fields apart by them.
    // Some tests rename a field to the assistant's input and get different behaviour from the same
    // widget.
    EntryForm()
    {
        window.resize(420, 260);
        auto* column = new QVBoxLayout(&window);
        // The top margin of 40 leaves free room above the title, which the button needs to stand
        // there with its bottom edge at the field's top minus 4.
        column->setContentsMargins(20, 40, 20, 20);
        title = add<QLineEdit>(column, QStringLiteral("newEntryTitle"));
        note = add<QTextEdit>(column, QStringLiteral("newEntryNote"));
        // An ordinary editable line edit like the title; it is the name that sets it apart when
        // dictation into it is refused.
        time = add<QLineEdit>(column, QStringLiteral("startTimeField"));
        secret = add<QLineEdit>(column, QStringLiteral("secret"));
        secret->setEchoMode(QLineEdit::Password);
        locked = add<QLineEdit>(column, QStringLiteral("locked"));
        locked->setReadOnly(true);
        // Showing and activating only ask the window system; the window becomes active later.
        // DictationControllerTest::focus waits for that before it sets a focus.
        window.show();
        window.activateWindow();
    }
    // Creates a field as a child of the window, names it and appends it to the column. Tests also
    // call it afterwards to add bulk rows below the standard fields.
    template <typename T>
    T* add(QVBoxLayout* column, const QString& name)
    {
        auto* field = new T(&window);
        field->setObjectName(name);
        column->addWidget(field);
        return field;
    }
    // Owns the fields as child widgets, so the plain pointers below are valid just as long as the
    // form lives.
    QWidget window;
    QLineEdit* title = nullptr;
    QTextEdit* note = nullptr;
    QLineEdit* time = nullptr;
    QLineEdit* secret = nullptr;
    QLineEdit* locked = nullptr;
};

// The entry's title field, as tall as in the entry sheet.
QLineEdit* titleField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("newEntryTitle"));
    // Placements beside the field or in its corner are checked to lie between its top and bottom
    // edges, so the height decides whether the button fits there.
    field->setMinimumHeight(34);
    return field;
}

// GoogleTest builds a new fixture object for each test, so the beep count, the failures and the
// stored shortcuts start empty. Within one test they add up over loop passes, which is why some
// expectations compare with an earlier count.
class DictationControllerTest : public ::testing::Test {
public:
    // Puts the model on disk first, then wires the doubles into the controller, and last lets the
    // controller discover the model. A test body starts with a ready model, so a failing dictation
    // in it comes from what the test itself sets up.
    void SetUp() override
    {
        // The localization is shared by the whole process and one test leaves it in English, so
        // the language is set again before each test. Texts compared through l10n depend on it.
        AppLocalization::shared().setLanguage(AppLanguage::de);
        ASSERT_TRUE(data.isValid() && temporary.isValid());
        store = std::make_shared<speech::ModelStore>(data.filePath(QStringLiteral("SpeechModels")));
        // The store derives the folder from the descriptor, so the files must be copied to exactly
        // the directory it returns for this model.
        const speech::ModelDescriptor model = test::tinyModel(SpeechModelVariant::standard);
        const QDir folder(store->directory(model));
        ASSERT_TRUE(QDir().mkpath(folder.path()));
        for (const QString& name : {QStringLiteral("model.onnx"), QStringLiteral("tokens.txt")})
            ASSERT_TRUE(QFile::copy(fixtures + QStringLiteral("/tiny-ctc/") + name, folder.filePath(name)));
        // Marks the model folder as completely installed. The write must return 2, the length of
        // "r1", and the file is closed before the refresh so that its content is on disk when the
        // store reads it.
        QFile marker(folder.filePath(QStringLiteral(".complete")));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly) && marker.write("r1") == 2);
        marker.close();

        LocalDictation::Parts parts;
        // The controller gets plain pointers to defaults and gate, and its callbacks capture this
        // fixture, so all of them must outlive it; TearDown destroys the controller while they
        // still exist.
        parts.defaults = &defaults;
        parts.store = store;
        // The inventory is read through the callback, so a test can replace the member and call
        // refresh() on the microphones to simulate plugging or unplugging a device.
        parts.microphones = std::make_shared<MicrophoneInputs>(nullptr, [this] { return inventory; }, false);
        parts.recorder = recorder;
        parts.engine = recognizer;
        // Answers the permission request at once with a finished future holding true, so no system
        // prompt takes part in the tests.
        parts.requestMicrophone = [] { return test::ready(true); };
        parts.gate = &gate;
        // The descriptor is captured by value because the local variable is gone after SetUp,
        // while the catalogue is still asked later. Variants other than the standard one have no
        // model.
        parts.catalogue = [model](SpeechModelVariant variant) -> std::optional<speech::ModelDescriptor> {
            if (variant != SpeechModelVariant::standard)
                return std::nullopt;
            return model;
        };
        parts.schedule = clock.scheduler();
        // Time comes from the member, not from the system, so elapsed seconds change only when a
        // test calls advance.
        parts.uptime = [this] { return now; };
        parts.temporaryFolder = temporary.path();
        DictationController::Environment environment;
        environment.defaults = &defaults;
        environment.practiceRefuses = [this] { return practiceRefuses; };
        environment.beep = [this] { ++beeps; };
        environment.presentSetup = [this](QWidget* window) { setupShownOn = window; };
        // Records the window and the failure instead of showing an alert. Tests that need the real
        // alert pass the recorded failure to DictationAlerts::presentFailure themselves.
        environment.presentFailure = [this](QWidget* window, const DictationFailure& failure) {
            failureShownOn = window;
            failures.push_back(failure);
        };
        controller = std::make_unique<DictationController>(std::move(parts), std::move(environment));
        // Finds the files copied above. The wait runs the event loop for up to 20 seconds, since
        // the refresh finishes asynchronously; without it modelReady() could still be false.
        QFuture<void> refreshed = controller->localSpeech().refreshModels();
        ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed.isFinished(); }, 20000));
        ASSERT_TRUE(controller->localSpeech().modelReady());
    }
    // Ends the controller while the members it points to are still whole, before their own
    // destructors run.
    void TearDown() override { controller.reset(); }

    // Runs the event loop until the phase is reached and returns at once when it already holds.
    // Because of that, tests first wait for recording and then for idle: idle alone would also be
    // true before a start took effect.
    bool phaseIs(LocalDictation::Phase phase)
    {
        return QTest::qWaitFor([&] { return controller->localSpeech().phase() == phase; }, 20000);
    }
    // Moves both time sources together in quarter-second steps, rounded to the nearest step: 1.0
    // gives int(4.5) = 4 steps, so now goes from 1000 to 1001 and the scheduler runs 4 times 250
    // ms.
    void advance(double seconds)
    {
        for (int i = 0; i < int(seconds / 0.25 + 0.5); ++i) {
            // The uptime moves before the scheduler, so a timer that fires in this step already
            // reads the new time.
            now += 0.25;
            clock.advance(std::chrono::milliseconds(250));
        }
    }
    // Lets the coalesced refresh run.
    void settle() { QTest::qWait(20); }
    // The order matters: the application's focus widget follows setFocus only in the active
    // window. A failed ASSERT here leaves just this helper, so a caller that must stop as well
    // wraps the call in ASSERT_NO_FATAL_FAILURE.
    void focus(QWidget& window, QWidget* field)
    {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }, 5000));
        settle();
    }
    void focus(EntryForm& form, QWidget* field) { focus(form.window, field); }
    // Shows a window laid out by the test and puts the focus into its field.
    void showAndFocus(QWidget& window, QWidget* field)
    {
        window.show();
        window.activateWindow();
        focus(window, field);
    }
    // The accessory can be null, so the label falls back to an empty string and buttonShown() to
    // false.
    QString buttonTitle() const { return controller->accessory() ? controller->accessory()->text() : QString(); }
    bool buttonShown() const { return controller->accessory() && controller->accessory()->isVisible(); }

    QTemporaryDir data;
    QTemporaryDir temporary;
    MemoryDefaults defaults;
    std::shared_ptr<speech::ModelStore> store;
    std::shared_ptr<test::FakeRecorder> recorder = std::make_shared<test::FakeRecorder>();
    std::shared_ptr<test::FakeRecognizer> recognizer = std::make_shared<test::FakeRecognizer>();
    LocalInferenceGate gate;
    test::ManualScheduler clock;
    // Seconds, as returned by the uptime callback; advance() keeps it in step with the clock
    // above.
    double now = 1000;
    MicrophoneInventory inventory{{test::testmic}, 1};
    bool practiceRefuses = false;
    int beeps = 0;
    QWidget* setupShownOn = nullptr;
    QWidget* failureShownOn = nullptr;
    std::vector<DictationFailure> failures;
    // Declared last, so even without TearDown it would be destroyed before the members it refers
    // to.
    std::unique_ptr<DictationController> controller;
};

// Follows one dictation from the first key press to undo. The same shortcut starts and stops, and
// the button is checked at each stage because its label is refreshed later than the state it
// shows.
TEST_F(DictationControllerTest, TheShortcutDictatesIntoTheFocusedFieldAndTheButtonFollows)
{
    EntryForm form;
    // The trailing blank belongs to the test: the dictated words are appended to it, giving
    // "Besprechung ja ja ja" with a single space.
    form.title->setText(QStringLiteral("Besprechung "));
    focus(form, form.title);
    EXPECT_TRUE(controller->canDictate());
    ASSERT_TRUE(buttonShown());
    EXPECT_EQ(buttonTitle(), native(Qt::ALT | Qt::SHIFT | Qt::Key_D));
    EXPECT_EQ(controller->accessory()->parentWidget(), &form.window);
    EXPECT_EQ(controller->accessory()->toolTip(), l10n(u"Text diktieren") + QStringLiteral(" \u00B7 ") + native(Qt::ALT | Qt::SHIFT | Qt::Key_D));
    // Right edge on the field's right edge, just above its top.
    const QRect field(form.title->mapTo(&form.window, QPoint()), form.title->size());
    // QRect's right() and bottom() are the last pixels inside the rectangle. A bottom at top - 4
    // therefore leaves three free rows between button and field: top - 3, top - 2 and top - 1.
    EXPECT_EQ(controller->accessory()->geometry().right(), field.right());
    EXPECT_EQ(controller->accessory()->geometry().bottom(), field.top() - 4);
    test::savePicture(form.window, QStringLiteral("dictation-button-idle"));

    QTest::keyClick(form.title, Qt::Key_D, shortcutKeys);
    ASSERT_TRUE(phaseIs(LocalDictation::Phase::recording));
    EXPECT_EQ(controller->activeTarget(), DictationShortcutTarget::focused);
    advance(1.0);
    // Four quarter seconds have passed on the manual clock, so the label counts 1s. It is waited
    // for because the button is refreshed through the event loop, not within advance().
    EXPECT_TRUE(QTest::qWaitFor([&] { return buttonTitle() == QStringLiteral("\u25A0 1s"); }, 5000)) << buttonTitle().toStdString();
    EXPECT_EQ(controller->accessory()->tint(), DictationButton::activeTint);
    // The key's repeats neither stop nor reach the field.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_D, shortcutKeys, QString(), true);
    QApplication::sendEvent(form.title, &repeat);
    settle();
    EXPECT_EQ(controller->localSpeech().phase(), LocalDictation::Phase::recording);
    EXPECT_EQ(form.title->text(), QStringLiteral("Besprechung "));
    test::savePicture(form.window, QStringLiteral("dictation-button-recording"));

    // A second genuine press of the shortcut ends the recording; the fake recogniser's words "ja
    // ja ja" then go in at the caret.
    QTest::keyClick(form.title, Qt::Key_D, shortcutKeys);
    ASSERT_TRUE(phaseIs(LocalDictation::Phase::idle));
    EXPECT_EQ(form.title->text(), QStringLiteral("Besprechung ja ja ja"));
    EXPECT_EQ(controller->successfulLocalInsertions(), 1);
    EXPECT_FALSE(controller->activeTarget());
    EXPECT_TRUE(failures.empty());
    // The insertion is the field's own edit: one undo takes it back.
    form.title->undo();
    EXPECT_EQ(form.title->text(), QStringLiteral("Besprechung "));
    settle();
    EXPECT_EQ(buttonTitle(), native(Qt::ALT | Qt::SHIFT | Qt::Key_D));
}

// The button stands beside the focused field and never over its neighbours: a button just above
// it, fields close above and below; it goes to the side, or into the field's own corner.
TEST_F(DictationControllerTest, TheButtonStandsBesideTheFieldAndOverNoOtherControl)
{
    // sideRoom is added to the right margin, fieldBelow shows a second field under the first. With
    // 140 the field ends 160 pixels before the window's edge and the button fits beside it; with 0
    // just 20 remain on either side.
    struct Layout {
        const char* name;
        int sideRoom;
        bool fieldBelow;
    };
    for (const Layout& layout : {Layout{"room-at-the-side", 140, false}, Layout{"hemmed-in", 0, true}}) {
        SCOPED_TRACE(layout.name);
        QWidget window;
        window.resize(420, 200);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(20, 10, 20 + layout.sideRoom, 10);
        // The narrow spacing of 4 leaves no room for a button between the controls, so the place
        // above the field's end is out of the question.
        column->setSpacing(4);
        auto* exportButton = new QPushButton(QStringLiteral("Export"), &window);
        column->addWidget(exportButton, 0, Qt::AlignRight);
        auto* field = titleField(&window);
        column->addWidget(field);
        auto* below = new QLineEdit(&window);
        // A hidden widget takes no space in the layout and is no neighbour to avoid, which is why
        // the later check on it applies only when fieldBelow is set.
        below->setVisible(layout.fieldBelow);
        column->addWidget(below);
        column->addStretch(1);
        ASSERT_NO_FATAL_FAILURE(showAndFocus(window, field));
        ASSERT_TRUE(buttonShown());
        const QRect badge = controller->accessory()->geometry();
        // Child geometry is relative to the parent, so each rectangle is mapped to the window
        // before it is compared with the button's.
        const auto inWindow = [&window](QWidget* w) { return QRect(w->mapTo(&window, QPoint()), w->size()); };
        EXPECT_FALSE(badge.intersects(inWindow(exportButton)));
        EXPECT_FALSE(layout.fieldBelow && badge.intersects(inWindow(below)));
        EXPECT_TRUE(window.rect().contains(badge));
        // Beside the field: level with it, on either side or in its own corner.
        const QRect f = inWindow(field);
        EXPECT_TRUE(badge.top() >= f.top() && badge.bottom() <= f.bottom()) << badge.y() << ' ' << f.y();
        // With room at the side the button must stay outside the field; without it the two must
        // overlap. This pins down which of the places is chosen, not just that it is a free one.
        EXPECT_EQ(f.intersects(badge), layout.sideRoom == 0) << "hemmed in, it stands in the field's corner";
        if (f.intersects(badge)) {
            // In the field's own corner it covers nothing typed: a long title ends, caret and
            // all, before it.
            QTest::keyClicks(field, QStringLiteral("Abstimmung zur Planung des kommenden Quartals mit dem Team Ende"));
            settle();
            const QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            EXPECT_LT(field->mapTo(&window, cursor.center()).x(), badge.left());
            // The room left for text is the contents rectangle less the text margins. While the
            // button stands in the corner these margins keep the text off it; they must be empty
            // again once the focus has left.
            const QRect textRoom = field->contentsRect().marginsRemoved(field->textMargins());
            EXPECT_LE(field->mapTo(&window, textRoom.topRight()).x(), badge.left());
        }
        test::savePicture(window, QStringLiteral("dictation-button-") + QString::fromLatin1(layout.name));
        if (f.intersects(badge)) {
            // The room goes with the button.
            below->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == below; }, 5000));
            settle();
            EXPECT_EQ(field->textMargins(), QMargins());
        }
    }
}

// In a bordered box around the field (the search row, the title box of the entry sheet) the
// button stands inside the box or outside it, never across its border.
TEST_F(DictationControllerTest, TheButtonNeverStandsAcrossTheBorderOfTheFieldsBox)
{
    // padding is the distance between the box's border and its content; caption puts a label above
    // the field inside the box, as an additional thing to avoid.
    struct Layout {
        const char* name;
        int padding;
        bool caption;
    };
    for (const Layout& layout : {Layout{"padded-box", 12, false}, Layout{"captioned-box", 10, true}}) {
        SCOPED_TRACE(layout.name);
        QWidget window;
        window.resize(420, 220);
        auto* column = new QVBoxLayout(&window);
        // Fifty pixels above and below the box leave room for a button wholly outside it, so both
        // inside and outside are possible places.
        column->setContentsMargins(20, 50, 20, 50);
        auto* box = new QFrame(&window);
        box->setFrameShape(QFrame::Box);
        auto* inside = new QVBoxLayout(box);
        inside->setContentsMargins(layout.padding, layout.padding, layout.padding, layout.padding);
        if (layout.caption)
            inside->addWidget(new QLabel(QStringLiteral("Aktivität"), box));
        auto* field = titleField(box);
        inside->addWidget(field);
        column->addWidget(box);
        column->addStretch(1);
        ASSERT_NO_FATAL_FAILURE(showAndFocus(window, field));
        ASSERT_TRUE(buttonShown());
        const QRect badge = controller->accessory()->geometry();
        const QRect frame(box->mapTo(&window, QPoint()), box->size());
        // Either place is accepted; what fails is a button partly inside and partly outside the
        // frame.
        EXPECT_TRUE(frame.contains(badge) || !frame.intersects(badge))
            << badge.x() << ',' << badge.y() << " in " << frame.x() << ',' << frame.y();
        test::savePicture(window, QStringLiteral("dictation-button-") + QString::fromLatin1(layout.name));
    }
}

// A field on a card over other controls (the week's entry popover over the lanes): what the card
// hides does not count, so the button stands above the field's end on the card, not in the field.
// A control on the card itself still keeps it away.
TEST_F(DictationControllerTest, TheButtonStandsOnTheFieldsCardOverWhatTheCardHides)
{
    for (const bool labelAbove : {false, true}) {
        SCOPED_TRACE(labelAbove ? "a text above the field's end" : "room above the field's end");
        QWidget window;
        window.resize(520, 320);
        // The lanes fill the view below its header row and hide the rest of it.
        auto* view = new QWidget(&window);
        // The card spans y 60 to 219 and the lanes start at y 90, so the place above the field's
        // end may lie over the header or the lanes, both behind the card.
        view->setGeometry(window.rect());
        auto* lanes = new QWidget(view);
        lanes->setGeometry(0, 90, 520, 230);
        // A focus policy makes the plain widget count as something the user can operate, and the
        // filled background makes it opaque, so it covers what lies beneath it.
        lanes->setFocusPolicy(Qt::StrongFocus);
        lanes->setAutoFillBackground(true);
        // Created after the lanes, and sibling widgets stack in order of creation, so the card
        // lies on top. Creating it earlier would put the lanes over the field.
        auto* card = new QWidget(view);
        card->setGeometry(60, 60, 390, 160);
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(18, 18, 18, 18);
        column->setSpacing(13);
        auto* kindLine = new QHBoxLayout;
        // Forty letters stretch the label towards the field's right end, where the button would
        // stand; the short word leaves that end free. The stretch after it keeps the label at its
        // natural width, so its rectangle does not fill the line.
        auto* kind = new QLabel(labelAbove ? QString(40, u'x') : QStringLiteral("Erfasst"), card);
        kindLine->addWidget(kind);
        kindLine->addStretch(1);
        column->addLayout(kindLine);
        auto* field = titleField(card);
        column->addWidget(field);
        column->addStretch(1);
        ASSERT_NO_FATAL_FAILURE(showAndFocus(window, field));
        ASSERT_TRUE(buttonShown());
        const QRect badge = controller->accessory()->geometry();
        const QRect f(field->mapTo(&window, QPoint()), field->size());
        const QRect onCard(card->mapTo(&window, QPoint()), card->size());
        EXPECT_TRUE(onCard.contains(badge));
        if (labelAbove) {
            EXPECT_FALSE(badge.intersects(QRect(kind->mapTo(&window, QPoint()), kind->size())));
        } else {
            EXPECT_EQ(badge.right(), f.right());
            EXPECT_EQ(badge.bottom(), f.top() - 4);
            EXPECT_EQ(field->textMargins(), QMargins()) << "the field keeps its whole line";
        }
        test::savePicture(window, QStringLiteral("dictation-button-on-card-%1").arg(labelAbove ? 1 : 0));
    }
}

// The desktop's own dialogs (here Qt's file dialog that stands in for them) get no button.
TEST_F(DictationControllerTest, AFileDialogGetsNoButton)
{
    QFileDialog dialog;
    // Makes Qt build the dialog from its own widgets. A native dialog would have no QLineEdit to
    // find and focus here.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Qt's internal name for the file name field. It is an editable line edit like the title, so
    // the missing button is owed to the dialog and not to the kind of field.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == name; }, 5000));
    settle();
    EXPECT_FALSE(buttonShown());
}

// A click that moved the focus to the button would take away the very field the dictation is meant
// for, so the focus is checked both while recording and after the insertion.
TEST_F(DictationControllerTest, TheButtonStartsAndStopsWithoutTakingTheFocus)
{
    EntryForm form;
    // Uses the note, so the insertion is covered for a QTextEdit as well as for the line edits of
    // the other tests.
    focus(form, form.note);
    ASSERT_TRUE(buttonShown());
    QTest::mouseClick(controller->accessory(), Qt::LeftButton);
    ASSERT_TRUE(phaseIs(LocalDictation::Phase::recording));
    EXPECT_EQ(QApplication::focusWidget(), form.note);
    QTest::mouseClick(controller->accessory(), Qt::LeftButton);
    ASSERT_TRUE(phaseIs(LocalDictation::Phase::idle));
    EXPECT_EQ(form.note->toPlainText(), QStringLiteral("ja ja ja"));
    EXPECT_EQ(QApplication::focusWidget(), form.note);
}

TEST_F(DictationControllerTest, FieldsThatTakeNoDictationHideTheButtonAndAStartBeeps)
{
    EntryForm form;
    form.title->setEnabled(false);
    for (QWidget* field : std::initializer_list<QWidget*>{form.time, form.secret, form.locked}) {
        focus(form, field);
        EXPECT_FALSE(controller->canDictate()) << field->objectName().toStdString();
        EXPECT_FALSE(buttonShown()) << field->objectName().toStdString();
        // The count goes on over the three fields, so each pass expects one beep more than before
        // it.
        const int before = beeps;
        QTest::keyClick(field, Qt::Key_D, shortcutKeys);
        EXPECT_EQ(beeps, before + 1) << field->objectName().toStdString();
        EXPECT_EQ(controller->localSpeech().phase(), LocalDictation::Phase::idle);
    }
    // A practice store with dictation off: nothing, not even a sound.
    focus(form, form.note);
    EXPECT_TRUE(controller->canDictate());
    practiceRefuses = true;
    QTest::keyClick(form.note, Qt::Key_D, shortcutKeys);
    settle();
    EXPECT_FALSE(controller->canDictate());
    EXPECT_EQ(controller->localSpeech().phase(), LocalDictation::Phase::idle);
    // Three refused fields gave three beeps; the refused start in the practice store added none.
    EXPECT_EQ(beeps, 3);
}

// Both passes use the same controller, so the expected zeros for insertions, failures and
// transcriptions hold for the two cancellations together.
TEST_F(DictationControllerTest, TypingOrLeavingTheFieldWhileRecordingCancelsAndInsertsNothing)
{
    EntryForm form;
    QWidget other;
    other.resize(200, 100);
    for (const bool typing : {true, false}) {
        // Takes the activation back if another window has it, since focus() waits for this window
        // to be active.
        form.window.activateWindow();
        focus(form, form.title);
        form.title->setText(QStringLiteral("Anfang"));
        QTest::keyClick(form.title, Qt::Key_D, shortcutKeys);
        ASSERT_TRUE(phaseIs(LocalDictation::Phase::recording));
        if (typing) {
            QTest::keyClick(form.title, Qt::Key_X);
        } else {
            other.show();
            other.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        }
        ASSERT_TRUE(phaseIs(LocalDictation::Phase::idle)) << typing;
        // The key that cancels is still typed: "Anfang" becomes "Anfangx". Leaving the window
        // changes no text.
        EXPECT_EQ(form.title->text(), typing ? QStringLiteral("Anfangx") : QStringLiteral("Anfang"));
        EXPECT_EQ(controller->successfulLocalInsertions(), 0);
        EXPECT_FALSE(controller->activeTarget());
        EXPECT_TRUE(failures.empty());
        // A cancelled recording does not reach the recogniser at all; it is not merely transcribed
        // and thrown away.
        EXPECT_EQ(recognizer->transcribed.size(), 0u);
    }
}

// Also past a window that watches the whole application's keys from later on, as a main window's
// session does for its Escape (which would ask about the entry being edited).
TEST_F(DictationControllerTest, EscapeCancelsARecordingAndIsSwallowed)
{
    EntryForm form;
    focus(form, form.title);
    bool escapeReached = false;
    struct Watch : QObject {
        bool* reached;
        explicit Watch(bool* r) : reached(r) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Before a key press Qt sends a ShortcutOverride for the same key. Both count, since a
            // window could react to either of them.
            const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
            if (key && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                *reached = true;
            // Returning false lets the event go on, so the watcher only observes and cannot itself
            // be the reason that Escape is swallowed.
            return false;
        }
    } watch(&escapeReached), window(&escapeReached);
    form.title->installEventFilter(&watch);
    // Qt asks the filter installed last first, so this one comes before filters installed on the
    // application earlier. Escape must still not reach it.
    qApp->installEventFilter(&window);
    QTest::keyClick(form.title, Qt::Key_D, shortcutKeys);
    ASSERT_TRUE(phaseIs(LocalDictation::Phase::recording));
    QTest::keyClick(form.title, Qt::Key_Escape);
    ASSERT_TRUE(phaseIs(LocalDictation::Phase::idle));
    qApp->removeEventFilter(&window);
    EXPECT_FALSE(escapeReached);
    EXPECT_EQ(form.title->text(), QString());
    EXPECT_FALSE(controller->activeTarget());
}

TEST_F(DictationControllerTest, TitleAndNoteShortcutsFindTheirFieldFromTheBulkRowOrTheForm)
{
    EntryForm form;
    // Row 7 has a note and a title, row 8 only a note. The cast holds because EntryForm lays the
    // window out with a QVBoxLayout.
    auto* rowNote = form.add<QLineEdit>(static_cast<QVBoxLayout*>(form.window.layout()), QStringLiteral("bulkNote-row-7"));
    auto* rowTitle = form.add<QLineEdit>(static_cast<QVBoxLayout*>(form.window.layout()), QStringLiteral("bulkTitle-row-7"));
    auto* otherRow = form.add<QLineEdit>(static_cast<QVBoxLayout*>(form.window.layout()), QStringLiteral("bulkNote-row-8"));
    struct Case {
        QWidget* from;
        Qt::Key key;
        QWidget* expected;
    };
    // From row 7's note, T finds the title with the same row suffix. Row 8 has no title, so T
    // falls back to the form's. From the time field, which takes no dictation itself, T still
    // moves to the title.
    for (const Case& row : {Case{rowNote, Qt::Key_T, rowTitle}, Case{otherRow, Qt::Key_T, form.title},
                            Case{form.title, Qt::Key_N, form.note}, Case{form.time, Qt::Key_T, form.title}}) {
        focus(form, row.from);
        QTest::keyClick(row.from, row.key, shortcutKeys);
        ASSERT_TRUE(phaseIs(LocalDictation::Phase::recording)) << row.from->objectName().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), row.expected) << row.from->objectName().toStdString();
        // Leaves the recording without inserting, so the next pass starts from idle with the
        // fields unchanged.
        controller->localSpeech().cancel();
        ASSERT_TRUE(phaseIs(LocalDictation::Phase::idle));
    }
}

// The three outcomes run one after the other on one form: a failure handed to the alert, a failure
// kept in the dictation's error for the assistant, and the setup in place of a start.
TEST_F(DictationControllerTest, FailuresShowTheAlertExceptInTheEntryAssistantAndTheSetupWhenSwitchedOff)
{
    EntryForm form;
    // The failed load shows only after the stop: the recording itself still starts, and the
    // message reaches the failure when the words are to be recognised.
    recognizer->loadFailure = QStringLiteral("Das Modell fehlt.");
    focus(form, form.title);
    QTest::keyClick(form.title, Qt::Key_D, shortcutKeys);
    ASSERT_TRUE(phaseIs(LocalDictation::Phase::recording));
    QTest::keyClick(form.title, Qt::Key_D, shortcutKeys);
    ASSERT_TRUE(phaseIs(LocalDictation::Phase::idle));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failureShownOn, &form.window);
    EXPECT_TRUE(failures.front().message.contains(QStringLiteral("Das Modell fehlt."))) << failures.front().message.toStdString();
    EXPECT_FALSE(controller->activeTarget());

    // From here on the note counts as the assistant's input. The count of failures stays at 1,
    // while error() holds the new one for the assistant to show.
    form.note->setObjectName(DictationController::aiEntryInput);
    focus(form, form.note);
    EXPECT_FALSE(buttonShown());
    QTest::keyClick(form.note, Qt::Key_D, shortcutKeys);
    ASSERT_TRUE(phaseIs(LocalDictation::Phase::recording));
    QTest::keyClick(form.note, Qt::Key_D, shortcutKeys);
    ASSERT_TRUE(phaseIs(LocalDictation::Phase::idle));
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_TRUE(controller->localSpeech().error());

    controller->localSpeech().setEnabled(false);
    QTest::keyClick(form.note, Qt::Key_D, shortcutKeys);
    // Checked without waiting: with dictation switched off, the key press asks for the setup
    // before it returns and starts no recording.
    EXPECT_EQ(setupShownOn, &form.window);
    EXPECT_FALSE(controller->activeTarget());
    EXPECT_EQ(controller->localSpeech().phase(), LocalDictation::Phase::idle);
}

TEST_F(DictationControllerTest, ShortcutsAreRecordedFromKeysWithTheirRules)
{
    EntryForm form;
    focus(form, form.title);
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(form.title, key, modifiers); };
    const QString invalid = l10n(u"Verwende eine Funktionstaste oder mindestens ⌘, ⌥ oder ⌃ zusammen mit einer weiteren Taste.");
    const QString taken = l10n(u"Dieser Kurzbefehl ist bereits für die Diktierfunktion vergeben.");

    // beginRecording takes down a key combination for a target; it has nothing to do with
    // recording speech. The next valid press becomes the shortcut.
    controller->beginRecording(DictationShortcutTarget::focused);
    // Shift alone is not enough of a modifier for a letter. The recording of the shortcut goes on
    // after a refusal, so the next press is tried in the same run.
    press(Qt::Key_A, Qt::ShiftModifier);
    EXPECT_EQ(controller->shortcutError(), invalid);
    press(Qt::Key_T, shortcutKeys);
    EXPECT_EQ(controller->shortcutError(), taken);
    EXPECT_EQ(controller->recordingTarget(), DictationShortcutTarget::focused);
    // The two refused presses have written nothing to the defaults.
    EXPECT_FALSE(defaults.contains(DictationShortcutStorage::key));
    // Its own shortcut again is no duplicate.
    press(Qt::Key_D, shortcutKeys);
    EXPECT_FALSE(controller->recordingTarget());
    EXPECT_FALSE(controller->shortcutError());
    EXPECT_EQ(form.title->text(), QString());

    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString shown;
    };
    // Covers the rules from both sides: a function key needs no modifier, other keys need one such
    // as Alt or Ctrl. Each pass replaces the note's shortcut, so Ctrl+Shift+K is the one left for
    // the start further down.
    for (const Case& row : {Case{Qt::Key_F5, Qt::NoModifier, native(QKeyCombination(Qt::Key_F5))},
                            Case{Qt::Key_Space, Qt::AltModifier, native(Qt::ALT | Qt::Key_Space)},
                            Case{Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, native(Qt::CTRL | Qt::SHIFT | Qt::Key_K)}}) {
        controller->beginRecording(DictationShortcutTarget::note);
        press(row.key, row.modifiers);
        EXPECT_FALSE(controller->recordingTarget()) << row.shown.toStdString();
        EXPECT_EQ(controller->shortcut(DictationShortcutTarget::note).display(), row.shown);
    }
    // Escape ends a recording unchanged; the stored map reads back as it was left.
    controller->beginRecording(DictationShortcutTarget::title);
    press(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(controller->recordingTarget());
    // Reads the defaults as a new start would, so this shows that the accepted shortcuts were
    // stored and not just kept in memory.
    EXPECT_EQ(DictationController::loadShortcuts(&defaults), controller->shortcuts());
    EXPECT_EQ(controller->shortcut(DictationShortcutTarget::title).display(), native(Qt::ALT | Qt::SHIFT | Qt::Key_T));

    // The new note shortcut dictates, also with caps lock's state left out.
    press(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(phaseIs(LocalDictation::Phase::recording));
    EXPECT_EQ(QApplication::focusWidget(), form.note);
    controller->localSpeech().cancel();
    ASSERT_TRUE(phaseIs(LocalDictation::Phase::idle));
}

// A popup of the window that records a shortcut is a window of its own: a key there ends the
// recording unchanged and does what it does there, also when a shortcut takes it.
TEST_F(DictationControllerTest, AKeyInAnotherWindowEndsTheShortcutRecordingAndStaysThatWindows)
{
    // Compared after each popup pass. The popup passes run first, because the last pass, in the
    // window itself, does change the note's shortcut.
    const DictationShortcuts before = controller->shortcuts();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int triggered;
    };
    // In the popup: F2 is an application shortcut, Escape closes the popup, the dictation
    // shortcut is only a key there. In the recording window itself F2 becomes the shortcut.
    for (const bool inPopup : {true, false}) {
        for (const Case& row : {Case{Qt::Key_F2, Qt::NoModifier, inPopup ? 1 : 0}, Case{Qt::Key_Escape, Qt::NoModifier, 0},
                                Case{Qt::Key_D, shortcutKeys, 0}}) {
            // In the recording window only F2 is tried, which makes four passes in all: three keys
            // in the popup and one in the window.
            if (!inPopup && row.key != Qt::Key_F2)
                continue;
            SCOPED_TRACE(native(QKeyCombination(row.modifiers, row.key)).toStdString() + (inPopup ? " in the popup" : ""));
            EntryForm form;
            auto* choice = new QComboBox(&form.window);
            choice->addItems({QStringLiteral("Eins"), QStringLiteral("Zwei")});
            form.window.layout()->addWidget(choice);
            int triggered = 0;
            auto* help = new QAction(&form.window);
            help->setShortcut(QKeySequence(Qt::Key_F2));
            // An application shortcut fires whichever window is active, so F2 would trigger it in
            // the popup as well as in the form.
            help->setShortcutContext(Qt::ApplicationShortcut);
            QObject::connect(help, &QAction::triggered, [&triggered] { ++triggered; });
            form.window.addAction(help);
            focus(form, form.title);
            controller->beginRecording(DictationShortcutTarget::note);
            QWidget* receiver = form.title;
            if (inPopup) {
                choice->showPopup();
                ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == choice->view(); }, 5000));
                // The popup's list view belongs to a window of its own, so a key sent to it comes
                // from outside the window where the shortcut is being recorded.
                receiver = choice->view();
            }
            ASSERT_EQ(controller->recordingTarget(), DictationShortcutTarget::note);
            QTest::keyClick(receiver, row.key, row.modifiers);
            settle();
            EXPECT_FALSE(controller->recordingTarget());
            EXPECT_FALSE(controller->shortcutError());
            // In the popup F2 triggers the action once. In the recording window it becomes the
            // shortcut, and the action must not fire too.
            EXPECT_EQ(triggered, row.triggered);
            // The press was not a dictation's.
            EXPECT_EQ(controller->localSpeech().phase(), LocalDictation::Phase::idle);
            EXPECT_FALSE(controller->activeTarget());
            if (inPopup) {
                EXPECT_EQ(controller->shortcuts(), before);
                if (row.key == Qt::Key_Escape) {
                    EXPECT_TRUE(QTest::qWaitFor([&] { return !choice->view()->isVisible(); }, 5000));
                }
                choice->hidePopup();
            } else {
                EXPECT_EQ(controller->shortcut(DictationShortcutTarget::note).keyCode, Qt::Key_F2);
            }
        }
    }
}

// Needs no controller, as the storage works on plain data. Decoding gives either the complete
// stored map or the defaults, and does not mix readable entries with unreadable ones.
TEST(DictationShortcutStorageTest, StoredShortcutsDecodeWholeOrNotAtAll)
{
    const DictationShortcuts& standard = DictationShortcutStorage::defaults();
    EXPECT_EQ(standard.at(DictationShortcutTarget::focused).display(), native(Qt::ALT | Qt::SHIFT | Qt::Key_D));
    // The format is a flat JSON array in which a target's name and its shortcut take turns, with
    // the members in alphabetical order. D is key code 68.
    EXPECT_EQ(DictationShortcutStorage::encode({{DictationShortcutTarget::focused, standard.at(DictationShortcutTarget::focused)}}),
              QByteArray(R"(["focused",{"keyCode":68,"keyLabel":"D","modifiers":655360}])"));
    DictationShortcuts onlyNote = standard;
    // The other targets stay as in the defaults, because a target that is absent from valid data
    // keeps its default shortcut.
    onlyNote[DictationShortcutTarget::note] = {Qt::Key_F7, 0, QStringLiteral("F7")};
    struct Case {
        const char* data;
        DictationShortcuts expected;
    };
    // Only the first row is valid; the order of members does not matter, and 16777270 is Qt's F7.
    // The others each break one rule: an object for the array, a name without a shortcut, an
    // unknown target, a missing keyLabel, no JSON. Each costs the valid note entry as well.
    for (const Case& row : {
             Case{R"(["note",{"modifiers":0,"keyLabel":"F7","keyCode":16777270}])", onlyNote},
             Case{R"({"note":{"keyCode":16777270,"modifiers":0,"keyLabel":"F7"}})", standard},
             Case{R"(["note",{"keyCode":16777270,"modifiers":0,"keyLabel":"F7"},"title"])", standard},
             Case{R"(["note",{"keyCode":16777270,"modifiers":0,"keyLabel":"F7"},"other",{"keyCode":1,"modifiers":0,"keyLabel":"X"}])", standard},
             Case{R"(["note",{"keyCode":16777270,"modifiers":0}])", standard},
             Case{"not json", standard},
         }) {
        EXPECT_EQ(DictationShortcutStorage::decode(QByteArray(row.data)), row.expected) << row.data;
    }
    // Nothing stored at all also gives the defaults.
    EXPECT_EQ(DictationShortcutStorage::decode(std::nullopt), standard);
    EXPECT_EQ(DictationShortcutStorage::decode(DictationShortcutStorage::encode(onlyNote)), onlyNote);
}

TEST_F(DictationControllerTest, PracticeChangesAreKeptOnlyWhenThePracticeEndsWithKeeping)
{
    const DictationShortcut f8{Qt::Key_F8, 0, QStringLiteral("F8")};
    // Discarding comes first: the check that the defaults hold no shortcuts would fail after a
    // pass that keeps them.
    for (const bool keep : {false, true}) {
        const DictationShortcuts before = controller->shortcuts();
        controller->beginPractice();
        controller->assignShortcut(f8, DictationShortcutTarget::title);
        EXPECT_EQ(controller->shortcut(DictationShortcutTarget::title), f8);
        // During a practice a new shortcut takes effect at once but is not written; endPractice
        // decides whether it is.
        EXPECT_FALSE(defaults.contains(DictationShortcutStorage::key));
        controller->endPractice(keep);
        EXPECT_FALSE(controller->practiceBaseline());
        if (!keep) {
            EXPECT_EQ(controller->shortcuts(), before);
        }
        EXPECT_EQ(controller->shortcut(DictationShortcutTarget::title) == f8, keep);
        EXPECT_EQ(defaults.contains(DictationShortcutStorage::key), keep);
    }
    EXPECT_EQ(DictationController::loadShortcuts(&defaults).at(DictationShortcutTarget::title), f8);
}

// Compares the cards of two failures: a recording that did not start, where another try or
// microphone helps, and a text that could not be inserted, where neither does.
TEST_F(DictationControllerTest, TheFailureCardOffersOnlyWhatHelpsWithTheReason)
{
    // The last value marks the built-in microphone. It decides which source the card offers by
    // name on its own button.
    const MicrophoneSource usb{1, QStringLiteral("usb"), QStringLiteral("USB-Mikrofon"), false};
    const MicrophoneSource internal{2, QStringLiteral("internal"), QStringLiteral("Eingebautes Mikrofon"), true};
    inventory = MicrophoneInventory{{usb, internal}, 1};
    controller->localSpeech().microphones().refresh();
    EntryForm form;
    focus(form, form.title);
    // isVisibleTo asks whether the control would be visible if the card were shown. The card stays
    // hidden here, so isVisible() would be false for all its controls.
    const auto shown = [](QWidget* card, const char* name) {
        auto* control = card->findChild<QWidget*>(QString::fromLatin1(name));
        return control && control->isVisibleTo(card);
    };

    // The recording would not start: try again, switch the input, or take the built-in one.
    recorder->startFailure = QStringLiteral("Das Gerät antwortet nicht.");
    QTest::keyClick(form.title, Qt::Key_D, shortcutKeys);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failures.empty(); }, 20000));
    ASSERT_TRUE(failures.back().card);
    int retries = 0;
    QWidget host;
    // The failure carries a function that builds its card for a parent and calls back on a retry.
    // The host owns the card, and the counter stands in for a real new attempt.
    QWidget* card = failures.back().card(&host, [&] { ++retries; });
    card->resize(470, card->sizeHint().height());
    host.resize(card->size());
    EXPECT_TRUE(shown(card, "dictationRecoveryRetry"));
    EXPECT_TRUE(shown(card, "dictationRecoverySwitch"));
    EXPECT_FALSE(shown(card, "dictationRecoveryModel"));
    ASSERT_TRUE(shown(card, "dictationRecoveryBuiltIn"));
    EXPECT_EQ(card->findChild<QAbstractButton*>(QStringLiteral("dictationRecoveryBuiltIn"))->text(),
              l10n(u"Mit %@ versuchen", {internal.name}));
    const QList<QAction*> menu = card->findChild<QToolButton*>(QStringLiteral("dictationRecoverySwitch"))->menu()->actions();
    // Three actions for two sources, with the built-in microphone first although it is second in
    // the inventory.
    ASSERT_EQ(menu.size(), 3);
    EXPECT_EQ(menu.front()->text(), internal.name);
    test::savePicture(*card, QStringLiteral("dictation-recovery-recording"));
    // A source gone since the menu was made changes nothing.
    auto* view = qobject_cast<DictationRecoveryView*>(card);
    ASSERT_NE(view, nullptr);
    // This source is not in the inventory, although it claims to be built in. It must neither
    // become the selection nor start a retry.
    view->selectAndRetry(MicrophoneSource{9, QStringLiteral("gone"), QStringLiteral("Weg"), true});
    EXPECT_EQ(retries, 0);
    EXPECT_EQ(controller->localSpeech().microphones().selectedUID(), QString());
    // The button does two things in one click: it selects the built-in source and then calls the
    // retry once.
    card->findChild<QAbstractButton*>(QStringLiteral("dictationRecoveryBuiltIn"))->click();
    EXPECT_EQ(retries, 1);
    EXPECT_EQ(controller->localSpeech().microphones().selectedUID(), internal.id);

    // The field changed while the words were recognised: the text is kept, nothing to retry.
    recorder->startFailure.reset();
    // Makes the fake keep the transcription open until release(), which gives the test time to
    // change the field between the stop and the result.
    recognizer->hold = true;
    form.title->setText(QStringLiteral("vorher"));
    QTest::keyClick(form.title, Qt::Key_D, shortcutKeys);
    ASSERT_TRUE(phaseIs(LocalDictation::Phase::recording));
    QTest::keyClick(form.title, Qt::Key_D, shortcutKeys);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recognizer->held != nullptr; }, 20000));
    // The field no longer holds the text it had when the dictation began, so the words are not
    // inserted; they are handed over in recoveredText.
    form.title->setText(QStringLiteral("anders"));
    settle();
    recognizer->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures.size() == 2; }, 20000));
    EXPECT_EQ(form.title->text(), QStringLiteral("anders"));
    EXPECT_EQ(failures.back().recoveredText, QStringLiteral("ja ja ja"));
    QWidget* kept = failures.back().card(&host, [&] { ++retries; });
    for (const char* name : {"dictationRecoveryRetry", "dictationRecoverySwitch", "dictationRecoveryModel", "dictationRecoveryBuiltIn"})
        EXPECT_FALSE(shown(kept, name)) << name;

    // The alert itself: the kept text, the card, copying.
    DictationAlerts::presentFailure(&form.window, failures.back());
    auto* alert = form.window.findChild<QDialog*>(QStringLiteral("dictationFailureAlert"));
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
    test::savePicture(*alert, QStringLiteral("dictation-failure-alert"));
    alert->findChild<QAbstractButton*>(QStringLiteral("copyTranscriptButton"))->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ja ja ja"));
}

// "Erneut versuchen" in the alert closes it and records again, into the field it failed in.
TEST_F(DictationControllerTest, TryingAgainFromTheAlertStartsARecording)
{
    EntryForm form;
    focus(form, form.title);
    recorder->startFailure = QStringLiteral("Das Gerät antwortet nicht.");
    QTest::keyClick(form.title, Qt::Key_D, shortcutKeys);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failures.empty(); }, 20000));
    ASSERT_TRUE(phaseIs(LocalDictation::Phase::idle));
    // The cause is removed before the retry, so the second attempt can start and differs from the
    // first in nothing else.
    recorder->startFailure.reset();
    DictationAlerts::presentFailure(&form.window, failures.back());
    auto* alert = form.window.findChild<QDialog*>(QStringLiteral("dictationFailureAlert"));
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
    auto* retry = alert->findChild<QAbstractButton*>(QStringLiteral("dictationRecoveryRetry"));
    ASSERT_NE(retry, nullptr);
    ASSERT_TRUE(retry->isVisibleTo(alert));
    // A real mouse click, so the button must be on screen; hence the wait for the exposed alert
    // above.
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_TRUE(phaseIs(LocalDictation::Phase::recording));
    // Waits until the dialog no longer exists as a child of the form, not merely until it is
    // hidden.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.window.findChild<QDialog*>(QStringLiteral("dictationFailureAlert")); }, 5000));
    EXPECT_EQ(controller->activeTarget(), DictationShortcutTarget::focused);
    EXPECT_TRUE(form.title->hasFocus());
    controller->localSpeech().cancel();
    EXPECT_TRUE(phaseIs(LocalDictation::Phase::idle));
}

// The alert shows what was said and the failure's words as they are: a text that looks like markup
// (or an image of the disk) is neither formatted nor loaded.
TEST(DictationAlertsTest, TheKeptTranscriptAndTheMessageAreShownAsPlainText)
{
    QWidget window;
    window.show();
    DictationFailure failure;
    // Tags, an image and, in the text below, an entity are put in on purpose: interpreted as
    // markup, they would vanish or change on screen.
    failure.message = QStringLiteral("<b>Fehler</b> <img src=\"file:///tmp/x.png\">");
    failure.recoveredText = QStringLiteral("<i>ja</i> &amp; <a href=\"x\">ja</a>");
    DictationAlerts::presentFailure(&window, failure);
    auto* alert = window.findChild<QDialog*>(QStringLiteral("dictationFailureAlert"));
    ASSERT_NE(alert, nullptr);
    // As large as its content, which no window frame offers to resize.
    EXPECT_EQ(alert->minimumSize(), alert->maximumSize());
    for (const auto& [name, text] : {std::pair{"dictationFailureMessage", failure.message},
                                     std::pair{"dictationRecoveredText", *failure.recoveredText}}) {
        auto* label = alert->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), text) << name;
        // The same text in the label does not prove how it is drawn: by default a QLabel guesses
        // the format and would render this as rich text. The format itself is therefore checked.
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
    }
    alert->close();
}

// The card looks for the desktop's sound settings once, when it is made, not at every change of
// the recording: a search path emptied afterwards changes nothing while the card lives.
TEST_F(DictationControllerTest, TheFailureCardLooksForTheSoundSettingsOnce)
{
    QTemporaryDir bin;
    // An empty script with the mixer's name is enough, as the card only has to find the program.
    // The execute permission matters because a search of the path normally passes over files
    // without it.
    QFile program(bin.filePath(QStringLiteral("pavucontrol")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n");
    program.close();
    ASSERT_TRUE(program.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Keeps the process-wide PATH from before the change and restores it on leaving the test, also
    // when a failed ASSERT returns early. Without it later tests would search a deleted folder.
    const struct RestoredPath {
        QByteArray path = qgetenv("PATH");
        ~RestoredPath() { qputenv("PATH", path); }
    } restored;
    qputenv("PATH", QFile::encodeName(bin.path()));

    EntryForm form;
    focus(form, form.title);
    recorder->startFailure = QStringLiteral("Das Gerät antwortet nicht.");
    QTest::keyClick(form.title, Qt::Key_D, shortcutKeys);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failures.empty(); }, 20000));
    QWidget host;
    // The search happens here, while PATH still names the folder with the program.
    QWidget* card = failures.back().card(&host, [] {});
    auto* sound = card->findChild<QWidget*>(QStringLiteral("dictationRecoverySound"));
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->isVisibleTo(card));

    QTemporaryDir empty;
    qputenv("PATH", QFile::encodeName(empty.path()));
    // Changes the card follows: the sources, the language.
    controller->localSpeech().microphones().refresh();
    // German is already set, so only the switch to English is a real change; it makes the card
    // renew its texts. A new search at this point would find nothing and hide the button.
    AppLocalization::shared().setLanguage(AppLanguage::de);
    AppLocalization::shared().setLanguage(AppLanguage::en);
    settle();
    EXPECT_TRUE(sound->isVisibleTo(card));
}

TEST_F(DictationControllerTest, TheEntryAssistantDictatesIntoItsInputThroughTheRouter)
{
    // Holds a reference to the controller. As a local of the test it is gone before TearDown
    // destroys the controller.
    ControllerEntryDictation entry(*controller);
    EntryForm form;
    // The title becomes the assistant's input, while the focus goes to the note. The toggle below
    // must therefore find its field by name and move the focus there.
    form.title->setObjectName(DictationController::aiEntryInput);
    focus(form, form.note);
    EXPECT_EQ(entry.keyWindowTarget(), form.note->objectName());
    EXPECT_EQ(entry.focusedShortcutText(), native(Qt::ALT | Qt::SHIFT | Qt::Key_D));
    // Connected before the first toggle, so the spy sees the whole run of phases from start to
    // end.
    QSignalSpy phases(&entry, &EntryDictation::phaseChanged);

    entry.toggleDictation(DictationController::aiEntryInput);
    ASSERT_TRUE(phaseIs(LocalDictation::Phase::recording));
    EXPECT_EQ(QApplication::focusWidget(), form.title);
    EXPECT_EQ(entry.activeTarget(), EntryDictation::Target::focused);
    EXPECT_TRUE(entry.isDictating());
    settle();
    EXPECT_FALSE(buttonShown()) << "the assistant has a button of its own";
    entry.toggleDictation(DictationController::aiEntryInput);
    ASSERT_TRUE(phaseIs(LocalDictation::Phase::idle));
    EXPECT_EQ(form.title->text(), QStringLiteral("ja ja ja"));
    EXPECT_EQ(entry.successfulLocalInsertions(), 1);
    EXPECT_FALSE(entry.activeTarget());
    // The exact number of signals is left open. What counts is that recording was reported and
    // that the last report is idle, so a listener does not stay in an active state.
    ASSERT_GE(phases.size(), 3);
    EXPECT_TRUE(std::any_of(phases.begin(), phases.end(), [](const QList<QVariant>& signal) {
        return signal.at(0).value<EntryDictation::Phase>() == EntryDictation::Phase::recording;
    }));
    EXPECT_EQ(phases.back().at(0).value<EntryDictation::Phase>(), EntryDictation::Phase::idle);

    // Its failures show no alert of the router's: the assistant shows its own card.
    recorder->startFailure = QStringLiteral("Das Gerät antwortet nicht.");
    entry.toggleDictation(DictationController::aiEntryInput);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry.error().has_value(); }, 20000));
    // The failure is read from entry.error() instead; the environment's failure callback was not
    // called.
    EXPECT_TRUE(failures.empty());
    QWidget* card = entry.makeRecoveryCard(*entry.error(), [] {}, [] {}, &form.window);
    ASSERT_NE(qobject_cast<DictationRecoveryView*>(card), nullptr);
    // The assistant's microphone choice is the dictation's own picker; the window locks it.
    QWidget* picker = entry.makeMicrophonePicker(QStringLiteral("aiInputMicrophone"), &form.window);
    ASSERT_NE(qobject_cast<MicrophoneInputPicker*>(picker), nullptr);
    // The given name goes to a widget inside the picker, where a caller can find it.
    EXPECT_NE(picker->findChild<QWidget*>(QStringLiteral("aiInputMicrophone")), nullptr);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
