/*
 * Drives the dictation pane of a real Settings window with clicks and key presses, and checks that
 * its rows, its error line, the controller and the stored shortcuts agree. Each test calls make()
 * and then openPane(), which hands the controller to the window as a plain pointer, so the
 * controller has to outlive the view. One test follows a shortcut recording from row to row, two
 * follow a model test recording until leaving the pane, closing the window or quitting deletes it,
 * and the last takes pictures in both looks.
 */
#include "settings/DictationPane.h"

#include "SettingsFixture.h"
#include "dictation/DictationSettingsFixture.h"
#include "foundation/l10n/AppLocalization.h"
#include "support/TestSupport.h"
#include "dictation/LocalDictationSettings.h"
#include "ui/controls/KavelButton.h"

#include <QAbstractButton>
#include <QImage>
#include <QKeySequence>
#include <QLabel>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::rendered;
using Phase = LocalDictation::Phase;
// Kept apart from the letters because QTest::keyClick takes key and modifiers separately; with D,
// N and T these make the three default shortcuts.
constexpr auto shortcutKeys = Qt::AltModifier | Qt::ShiftModifier;

// Expected key texts go through the same native notation the rows show, so the comparisons hold on
// a platform that writes symbols as well as on one that writes names.
QString native(QKeyCombination keys)
{
    return QKeySequence(keys).toString(QKeySequence::NativeText);
}

class DictationPaneTest : public test::DictationSettingsFixture<test::SettingsFixture> {
protected:
    // The Settings window on its dictation pane, the key window.
    void openPane()
    {
        SettingsServices s = services();
        s.dictation = controller.get();
        open(SettingsPane::dictation, std::move(s), true);
        view->resize(SettingsView::width, SettingsView::height);
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        ASSERT_NE(view->findChild<DictationPane*>(), nullptr);
    }
    // Tests keep the returned reference across clicks, which holds only while this view lives and
    // the pane changes a button's text instead of building a new button.
    KavelButton& row(const char* name) const { return test::namedChild<KavelButton>(*view, QString::fromLatin1(name)); }
    QString error() const
    {
        // Pending updates run first, so the answer belongs to the last click or key. A label that
        // is absent and one that is hidden both give an empty string, which is how the tests check
        // for no error.
        QCoreApplication::processEvents();
        auto* label = view->findChild<QLabel*>(QStringLiteral("dictationShortcutError"));
        return label && label->isVisibleTo(view.get()) ? label->text() : QString();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // Keys go to the widget that has the focus, as a keyboard's would, and to the window
        // itself when none has it. This is why openPane() waits for the window to become active.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : view.get(), key, modifiers);
        QCoreApplication::processEvents();
    }
    // A button shows its whole text.
    static void notCut(const KavelButton& button)
    {
        // The size hint follows the current text, so this is asked again after a text change: the
        // long prompt needs more room than a key combination does.
        EXPECT_GE(button.width(), button.sizeHint().width()) << button.text().toStdString();
    }

    // A member rather than a local, so German is set before a test body builds its first widget
    // and the German texts below are the ones shown.
    test::ScopedLanguage german{AppLanguage::de};
};

// The keys move like this: the focused row goes from D to F5, the title row takes the freed D in
// place of T, and then both return to their defaults.
TEST_F(DictationPaneTest, ShortcutsAreRecordedRefusedAndResetFromTheirRows)
{
    make();
    openPane();
    KavelButton& focused = row("dictationShortcutFocused");
    KavelButton& title = row("dictationShortcutTitle");
    EXPECT_EQ(focused.text(), native(Qt::ALT | Qt::SHIFT | Qt::Key_D));
    EXPECT_EQ(row("dictationShortcutNote").text(), native(Qt::ALT | Qt::SHIFT | Qt::Key_N));
    const QString prompt = rendered(u"Tastenkombination drücken …");
    const QString invalid = rendered(u"Verwende eine Funktionstaste oder mindestens ⌘, ⌥ oder ⌃ zusammen mit einer weiteren Taste.");
    const QString taken = rendered(u"Dieser Kurzbefehl ist bereits für die Diktierfunktion vergeben.");

    click(*view, QStringLiteral("dictationShortcutFocused"));
    EXPECT_EQ(focused.text(), prompt);
    EXPECT_TRUE(focused.isProminent());
    notCut(focused);
    // Shift alone with a letter is no shortcut; another row's keys are taken; both keep recording.
    press(Qt::Key_A, Qt::ShiftModifier);
    EXPECT_EQ(error(), invalid);
    // T with these modifiers is the title row's shortcut at this point, so the focused row may not
    // have it.
    press(Qt::Key_T, shortcutKeys);
    EXPECT_EQ(error(), taken);
    EXPECT_EQ(focused.text(), prompt);
    test::savePicture(*view, QStringLiteral("dictation-pane-refused"));

    // The recording moves to the row clicked next; Escape ends it unchanged.
    click(*view, QStringLiteral("dictationShortcutTitle"));
    // Only one row records at a time: the row left behind shows its old keys again, and the error
    // that belonged to its attempt is gone.
    EXPECT_EQ(focused.text(), native(Qt::ALT | Qt::SHIFT | Qt::Key_D));
    EXPECT_FALSE(focused.isProminent());
    EXPECT_EQ(title.text(), prompt);
    EXPECT_EQ(error(), QString());
    press(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(title.text(), native(Qt::ALT | Qt::SHIFT | Qt::Key_T));
    EXPECT_FALSE(controller->recordingTarget());

    // F5 alone is taken and kept; then the freed default goes to the title.
    click(*view, QStringLiteral("dictationShortcutFocused"));
    press(Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(focused.text(), native(QKeyCombination(Qt::Key_F5)));
    click(*view, QStringLiteral("dictationShortcutTitle"));
    press(Qt::Key_D, shortcutKeys);
    EXPECT_EQ(title.text(), native(Qt::ALT | Qt::SHIFT | Qt::Key_D));
    // What is stored equals what the controller holds right after the key press, so a shortcut
    // needs no separate saving step.
    EXPECT_EQ(DictationController::loadShortcuts(&defaults), controller->shortcuts());
    notCut(focused);
    notCut(title);

    // "Standard" for a default another row now holds is refused; in the right order both go back.
    click(*view, QStringLiteral("dictationShortcutFocusedReset"));
    EXPECT_EQ(error(), taken);
    EXPECT_EQ(focused.text(), native(QKeyCombination(Qt::Key_F5)));
    // Here the focused row holds F5 and the title row D. Resetting the title first gives it T and
    // frees D, which the focused row can then take back.
    click(*view, QStringLiteral("dictationShortcutTitleReset"));
    click(*view, QStringLiteral("dictationShortcutFocusedReset"));
    EXPECT_EQ(error(), QString());
    EXPECT_EQ(focused.text(), native(Qt::ALT | Qt::SHIFT | Qt::Key_D));
    EXPECT_EQ(title.text(), native(Qt::ALT | Qt::SHIFT | Qt::Key_T));
    EXPECT_EQ(DictationController::loadShortcuts(&defaults), DictationShortcutStorage::defaults());
}

TEST_F(DictationPaneTest, LeavingThePaneEndsAShortcutRecordingAndTheModelTest)
{
    install(SpeechModelVariant::standard);
    make();
    openPane();
    click(*view, QStringLiteral("dictationShortcutNote"));
    press(Qt::Key_A, Qt::ShiftModifier);
    // The refused key proves that a recording with an error was under way. Without this check the
    // expectations after the pane change could pass with nothing to clear.
    ASSERT_FALSE(error().isEmpty());
    click(*view, QStringLiteral("localDictationTestRecord"));
    ASSERT_TRUE(phaseIs(Phase::recording));
    ASSERT_FALSE(leftRecordings().isEmpty());

    // Another pane: the pane itself ends both, without the frame's hook doing it.
    view->selectPane(SettingsPane::general);
    settle();
    EXPECT_FALSE(controller->recordingTarget());
    EXPECT_FALSE(controller->shortcutError());
    ASSERT_TRUE(phaseIs(Phase::idle));
    EXPECT_FALSE(speech().trial().audioURL);
    EXPECT_TRUE(leftRecordings().isEmpty());

    // A kept test recording goes when the window closes.
    view->selectPane(SettingsPane::dictation);
    settle();
    click(*view, QStringLiteral("localDictationTestRecord"));
    ASSERT_TRUE(phaseIs(Phase::recording));
    // Finishing keeps the audio, with its URL set and one file left, so this half deletes a
    // finished recording where the first half broke off a running one.
    speech().finish();
    ASSERT_TRUE(phaseIs(Phase::idle));
    ASSERT_TRUE(speech().trial().audioURL);
    ASSERT_EQ(leftRecordings().size(), 1);
    view->disappear();
    view->hide();
    // No events are processed between hiding the window and this check, so the deletion has to be
    // complete when the two calls return.
    EXPECT_FALSE(speech().trial().audioURL);
    EXPECT_TRUE(leftRecordings().isEmpty());
}

TEST_F(DictationPaneTest, QuittingWithThePaneOpenEndsTheTestAndDeletesItsRecordings)
{
    install(SpeechModelVariant::standard);
    // Quitting with a kept recording, and while a new one records.
    for (const bool recordsAgain : {false, true}) {
        SCOPED_TRACE(recordsAgain);
        // The view goes before the controller it points to. Each round needs a new pair, because a
        // controller that was shut down records no more.
        view.reset();
        controller.reset();
        make();
        openPane();
        click(*view, QStringLiteral("localDictationTestRecord"));
        ASSERT_TRUE(phaseIs(Phase::recording));
        speech().finish();
        ASSERT_TRUE(phaseIs(Phase::idle));
        ASSERT_TRUE(speech().trial().audioURL);
        if (recordsAgain) {
            click(*view, QStringLiteral("localDictationTestRecord"));
            ASSERT_TRUE(phaseIs(Phase::recording));
        }
        // One file in both rounds: the kept one in the first, the running one in the second. Two
        // would mean that starting again had left the earlier recording behind.
        ASSERT_EQ(leftRecordings().size(), 1);
        controller->shutDown();
        ASSERT_TRUE(phaseIs(Phase::idle));
        EXPECT_TRUE(leftRecordings().isEmpty());
        EXPECT_FALSE(speech().trial().audioURL);
        // Nothing records after the quit, also not from the pane.
        QTest::mouseClick(&test::namedChild<QWidget>(*view, QStringLiteral("localDictationTestRecord")), Qt::LeftButton);
        // A recording started by the click gets its chance to show up before the phase is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(speech().phase(), Phase::idle);
        EXPECT_TRUE(leftRecordings().isEmpty());
    }
}

TEST_F(DictationPaneTest, PicturesOfThePane)
{
    install(SpeechModelVariant::standard);
    make();
    openPane();
    // The recording starts once, before the loop, and has to survive the change of palette: both
    // rounds expect the prompt.
    click(*view, QStringLiteral("dictationShortcutTitle"));
    KavelButton& title = row("dictationShortcutTitle");
    std::map<AppearanceLook, QImage> windows;
    for (const AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        SCOPED_TRACE(toText(look).toStdString());
        view->setPalette(Palette::qtPalette(look));
        settle();
        // The window while a shortcut is recorded: its row asks for the keys, prominent and whole.
        EXPECT_EQ(title.text(), rendered(u"Tastenkombination drücken …"));
        EXPECT_TRUE(title.isProminent());
        notCut(title);
        windows[look] = view->grab().toImage();
        savePicture(*view, QStringLiteral("dictation-pane-recording-") + toText(look));

        // The whole pane at its full height: the model settings end inside the picture, with the
        // installed standard model selected.
        QWidget* pane = view->paneView();
        ASSERT_NE(pane, nullptr);
        // heightForWidth() gives -1 for a widget whose height does not depend on its width; the
        // size hint's height is used then.
        pane->resize(pane->width(), pane->heightForWidth(pane->width()) > 0 ? pane->heightForWidth(pane->width()) : pane->sizeHint().height());
        settle();
        auto* models = pane->findChild<LocalDictationSettings*>();
        ASSERT_NE(models, nullptr);
        EXPECT_TRUE(models->isVisibleTo(pane));
        // The lower edge is mapped into the pane's coordinates: settings that begin at 400 and are
        // 300 high end at 700, and the pane has to be at least that high.
        EXPECT_LE(models->mapTo(pane, QPoint(0, models->height())).y(), pane->height());
        EXPECT_TRUE(shown(*pane, QStringLiteral("localDictationModel-standard")));
        EXPECT_TRUE(test::namedChild<QAbstractButton>(*pane, QStringLiteral("localDictationModel-standard")).isChecked());
        savePicture(*pane, QStringLiteral("dictation-pane-whole-") + toText(look));
    }
    // The looks give two different pictures.
    EXPECT_NE(windows[AppearanceLook::light], windows[AppearanceLook::dark]);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
