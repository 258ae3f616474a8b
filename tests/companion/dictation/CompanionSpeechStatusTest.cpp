// "Kavelys Zuhause" dictating into its own fields through the process's dictation router: the
// microphone buttons, the speech status block and the figures' level, driven through the real
// widgets.
#include "RealDictation.h"
#include "companion/controller/ControllerTestSupport.h"
#include "companion/desktop/KavelyDesktopWindow.h"
#include "companion/figure/CompanionCharacterView.h"
#include "companion/window/CompanionWindow.h"
#include "companion/window/CompanionWindowPresenter.h"
#include "foundation/l10n/AppLocalization.h"
#include "reference-editor/ReferenceTextView.h"
#include "support/Pictures.h"
#include "ui/palette/Palette.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;
using SpeechPhase = LocalDictation::Phase;

// Fixture that runs the real companion window against a RealDictation. open() builds a controller
// and a window over one dictation, record() and click() work the visible widgets, and close()
// takes both down again. The inherited make() is not used here, because it would connect the
// controller to the FakeDictation.
struct CompanionSpeechStatusTest : ControllerFixture {
    RealDictation real;
    // The dictation behind the open window.
    RealDictation* speech = &real;
    // Counted up by the settings callback that open() hands to the window. A test that loops over
    // cases sets it back to 0 itself.
    int settingsOpened = 0;
    // The figure on the desktop is the real one.
    CompanionWindowPresenter realWindows;
    // Made by open() directly and not through the presenter, so that the test can pass its own
    // services. The presenter still supplies the figure on the desktop.
    std::unique_ptr<CompanionWindow> window;

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(real.install()); }
    // The controller belongs to the base class and would outlive `real` and `realWindows`, which
    // are destroyed with this struct. Closing here lets it go while both still exist.
    void TearDown() override { close(); }

    // The window of an enabled companion over `behind`, active, on a running session.
    void open(RealDictation& behind)
    {
        // Set before anything can fail, so that record() and the case functions act on the
        // dictation this window uses.
        speech = &behind;
        // No settings are passed, so nothing is read from or kept in `defaults`, and ticking is
        // off, so no timer beats during a test.
        controller = std::make_unique<CompanionController>(
            *store, *agenda, nullptr, [this] { return clock; }, [this] { return uptime; }, false, true,
            behind.companion.get());
        controller->presenter = &realWindows;
        // There are no alerts, the second service counts requests for the settings, and the last
        // one reports reduced motion.
        window = std::make_unique<CompanionWindow>(
            *controller, CompanionView::Services{nullptr, [this] { ++settingsOpened; }, {}, [] { return true; }});
        window->show();
        // The window has to be active before the tests look at focus: hasFocus() is false for a
        // widget in an inactive window.
        ASSERT_NO_FATAL_FAILURE(activate());
        startSession();
        settle();
        // The running session must also be the selected one, since noteText() and the title checks
        // read session() while the dictation fills the running one.
        ASSERT_EQ(controller->active(), controller->session());
    }
    // Closes the window of a dictation that is about to go, however the test leaves its scope.
    struct Closing {
        // Declare it after the dictation it guards. Locals go in reverse order, so the window and
        // the controller are closed first, also when a failed ASSERT returns early.
        CompanionSpeechStatusTest& test;
        ~Closing() { test.close(); }
    };
    // The window refers to the controller and the controller to the dictation, so they go in that
    // order. `speech` returns to `real` so that it does not point at a case's dictation that is
    // gone. A second call does no harm: after a Closing, TearDown() finds both pointers already
    // null.
    void close()
    {
        window.reset();
        controller.reset();
        speech = &real;
    }
    // A failed ASSERT leaves only the function it stands in. Callers therefore wrap this and the
    // other helpers in ASSERT_NO_FATAL_FAILURE to stop as well.
    void activate()
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // The view and the router refresh once the event loop runs.
    void settle()
    {
        // Work done in one pass can post more events, hence several passes. This does not wait for
        // time to go by; checks that may take longer use qWaitFor.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // The first child of that type and name that is not hidden, or null. isVisibleTo() looks at
    // the hidden state up to the window, so a widget scrolled out of the column still counts as
    // shown. Given QString() for the name, it searches by type alone.
    template <typename W = QWidget>
    W* find(const QString& name) const
    {
        for (W* w : window->findChildren<W*>(name)) {
            if (w->isVisibleTo(window.get()))
                return w;
        }
        return nullptr;
    }
    // A missing label gives a marker text, so a comparison fails with a readable message and is
    // not mistaken for an empty label.
    QString text(const QString& name) const
    {
        const auto* label = find<QLabel>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }
    bool shows(const QString& name) const { return find(name) != nullptr; }
    void click(const QString& name)
    {
        auto* button = find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    // Dictation into the notes or the title, through its microphone button, until it records.
    void record(bool note)
    {
        ASSERT_NO_FATAL_FAILURE(click(note ? QStringLiteral("companionDictateNote") : QStringLiteral("companionDictateTitle")));
        // The phase is right as soon as click() has settled; the level bar depends on the view's
        // refresh and is waited for below.
        ASSERT_TRUE(speech->phaseIs(SpeechPhase::recording)) << LocalDictation::rawValue(speech->speech().phase()).toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shows(QStringLiteral("companionSpeechLevel")); }, 5000));
    }
    QString noteText() const { return controller->session() ? controller->session()->note : QString(); }
    // Saves the window once in each look, with the look's name appended to `name`. The window
    // keeps the dark palette afterwards, so compare colours before calling this or resolve them
    // against the widget.
    void pictures(const QString& name)
    {
        for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
            window->setPalette(Palette::qtPalette(look));
            settle();
            // The view takes the window's look, however often it changes.
            EXPECT_EQ(lookOf(window->view()), look);
            // The block lies below the notes: the column shows it and what comes after.
            auto* column = find<QScrollArea>(QStringLiteral("companionColumn"));
            ASSERT_NE(column, nullptr);
            // The block is absent in some states; the column then stays where it is. The 120 is a
            // vertical margin that brings some of what follows into the picture.
            if (QWidget* status = find(QStringLiteral("companionSpeechStatus")))
                column->ensureWidgetVisible(status, 0, 120);
            savePicture(*window, name + u'-' + toText(look));
        }
    }
};

// Follows one dictation into the notes from idle through recording and transcribing back to idle.
// The test sets the recorder's level and holds the recognizer back, so each phase lasts until it
// has been checked.
TEST_F(CompanionSpeechStatusTest, ADictationShowsItsPhaseLevelAndSourceUntilItsTextIsIn)
{
    ScopedLanguage german(AppLanguage::de);
    ASSERT_NO_FATAL_FAILURE(open(real));
    EXPECT_FALSE(shows(QStringLiteral("companionSpeechStatus")));  // nothing to say while idle

    ASSERT_NO_FATAL_FAILURE(record(true));
    EXPECT_EQ(text(QStringLiteral("companionSpeechPhase")), l10n(u"Hört zu"));
    EXPECT_EQ(text(QStringLiteral("companionSpeechSource")), u"Test Mic");
    EXPECT_TRUE(shows(QStringLiteral("companionSpeechCancel")));
    // Both buttons end the recording, whichever field it fills; the controls that would leave the
    // session are locked.
    for (const char* name : {"companionDictateTitle", "companionDictateNote"})
        EXPECT_EQ(find<QAbstractButton>(QString::fromLatin1(name))->text(), l10n(u"Diktat beenden")) << name;
    EXPECT_FALSE(find(QStringLiteral("companionAreas"))->isEnabled());
    EXPECT_TRUE(find(QStringLiteral("companionDictateNote"))->isEnabled());

    // The level moves in the bar that is there; nothing else is built anew.
    QPointer<QProgressBar> bar = find<QProgressBar>(QStringLiteral("companionSpeechLevel"));
    // A QPointer becomes null when its widget is deleted, so the checks after the level change
    // notice a bar or an editor that was replaced instead of updated.
    QPointer<QWidget> note = find(CompanionController::noteEditor);
    ASSERT_TRUE(bar && note);
    real.recorder->current.level = 0.75;
    real.advance(0.25);
    settle();
    ASSERT_TRUE(bar);
    // The bar's own range does not matter, only the share: 75 of 100 and 750 of 1000 both give
    // exactly 0.75.
    EXPECT_EQ(double(bar->value()) / bar->maximum(), 0.75);
    EXPECT_EQ(find<QProgressBar>(QStringLiteral("companionSpeechLevel")), bar.data());
    EXPECT_TRUE(note && note->hasFocus());
    EXPECT_EQ(bar->palette().color(QPalette::Highlight), Palette::kavelDeep.resolve(*bar));
    pictures(QStringLiteral("companion-speech-recording"));

    // Ended by its button: transcribing, then the words are in the notes and the block is gone.
    real.recognizer->hold = true;
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("companionDictateNote")));
    ASSERT_TRUE(real.phaseIs(SpeechPhase::transcribing)) << LocalDictation::rawValue(real.speech().phase()).toStdString()
                                                         << real.speech().error().value_or(QString()).toStdString();
    settle();
    EXPECT_EQ(text(QStringLiteral("companionSpeechPhase")), l10n(u"Wird transkribiert"));
    EXPECT_TRUE(shows(QStringLiteral("companionSpeechCancel")));
    // Level and source belong to the open microphone, so they go when the recording ends, while
    // cancelling stays possible until the words arrive.
    EXPECT_FALSE(shows(QStringLiteral("companionSpeechLevel")));
    EXPECT_FALSE(shows(QStringLiteral("companionSpeechSource")));
    for (const char* name : {"companionDictateTitle", "companionDictateNote"})
        EXPECT_EQ(find<QAbstractButton>(QString::fromLatin1(name))->text(), l10n(u"Diktieren")) << name;
    pictures(QStringLiteral("companion-speech-transcribing"));
    // Lets the held transcription finish. The dictation is idle at once, but the block disappears
    // only with the view's next refresh, hence the wait.
    real.recognizer->release();
    ASSERT_TRUE(real.phaseIs(SpeechPhase::idle));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shows(QStringLiteral("companionSpeechStatus")); }, 5000));
    // The recognizer's words are "ja ja ja"; in the notes they arrive as a bullet.
    EXPECT_EQ(noteText(), u"• ja ja ja");
    EXPECT_TRUE(find(QStringLiteral("companionAreas"))->isEnabled());
}

// Checks the cancel at each stage: the recorder was cancelled once, the recognizer was given
// nothing to transcribe, and the title still reads as before.
TEST_F(CompanionSpeechStatusTest, CancelDropsTheRecordingAndItsWords)
{
    ScopedLanguage german(AppLanguage::de);
    ASSERT_NO_FATAL_FAILURE(open(real));
    ASSERT_EQ(controller->session()->title, u"Konzept");
    ASSERT_NO_FATAL_FAILURE(record(false));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("companionSpeechCancel")));
    ASSERT_TRUE(real.phaseIs(SpeechPhase::idle));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shows(QStringLiteral("companionSpeechStatus")); }, 5000));
    EXPECT_EQ(real.recorder->cancels, 1);
    EXPECT_TRUE(real.recognizer->transcribed.empty());
    EXPECT_EQ(controller->session()->title, u"Konzept");
    EXPECT_FALSE(controller->navigationLocked());
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("companionDictateTitle"))->text(), l10n(u"Diktieren"));
}

TEST_F(CompanionSpeechStatusTest, AFailureShowsInTheDangerColourAndAKeptTranscriptCanBeCopied)
{
    ScopedLanguage german(AppLanguage::de);
    struct Case {
        const char* name;
        // Brings the dictation to its end.
        std::function<void(CompanionSpeechStatusTest&)> run;
        // The transcript expected in the label for copying; nullopt means that label must not be
        // there at all.
        std::optional<QString> kept;
    };
    const Case cases[] = {
        {"the microphone refuses",
         [](CompanionSpeechStatusTest& t) {
             // The functions reach the dictation through `t.speech`, because the table is built
             // before any case's RealDictation exists.
             t.speech->recorder->startFailure = QStringLiteral("Das Gerät ist belegt.");
             t.click(QStringLiteral("companionDictateNote"));
         },
         std::nullopt},
        {"the notes changed while transcribing",
         [](CompanionSpeechStatusTest& t) {
             ASSERT_NO_FATAL_FAILURE(t.record(true));
             // Holding the recognizer opens a gap between the end of the recording and the arrival
             // of the words. The typing below falls into it and changes the field the words were
             // meant for.
             t.speech->recognizer->hold = true;
             t.click(QStringLiteral("companionDictateNote"));
             ASSERT_TRUE(t.speech->phaseIs(SpeechPhase::transcribing));
             QTest::keyClicks(t.find(CompanionController::noteEditor), QStringLiteral("Tests"));
             t.speech->recognizer->release();
         },
         QStringLiteral("ja ja ja")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RealDictation fresh;
        // Stands after `fresh` on purpose, so the window and the controller are gone before the
        // dictation they use.
        const Closing closing{*this};
        // Replaces the store, and drops any controller first because that holds a reference to the
        // old one. The window must be closed by then, which the previous round's Closing has done.
        freshStore();
        ASSERT_NO_FATAL_FAILURE(fresh.install());
        ASSERT_NO_FATAL_FAILURE(open(fresh));
        ASSERT_NO_FATAL_FAILURE(c.run(*this));
        ASSERT_TRUE(fresh.phaseIs(SpeechPhase::idle));
        settle();
        ASSERT_TRUE(fresh.speech().error().has_value());
        ASSERT_TRUE(QTest::qWaitFor([&] { return shows(QStringLiteral("companionSpeechError")); }, 5000));
        auto* error = find<QLabel>(QStringLiteral("companionSpeechError"));
        EXPECT_EQ(error->text(), *fresh.speech().error());
        EXPECT_EQ(error->palette().color(QPalette::WindowText), Palette::danger.resolve(*error));
        EXPECT_FALSE(shows(QStringLiteral("companionSpeechPhase")));
        EXPECT_FALSE(shows(QStringLiteral("companionSpeechSetup")));
        auto* kept = find<QLabel>(QStringLiteral("companionSpeechRecovered"));
        // Compares presence in both directions: a kept transcript must be shown, and a refused
        // microphone must not produce an empty label.
        ASSERT_EQ(kept != nullptr, c.kept.has_value());
        if (kept) {
            EXPECT_EQ(kept->text(), *c.kept);
            EXPECT_TRUE(kept->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
            EXPECT_EQ(error->text(), l10n(u"Das ursprüngliche Feld wurde geändert. Du kannst dein Transkript hier kopieren."));
            // The words are offered for copying only; the notes keep what the user typed.
            EXPECT_FALSE(noteText().contains(u"ja ja ja"));
            pictures(QStringLiteral("companion-speech-kept"));
        } else {
            pictures(QStringLiteral("companion-speech-error"));
        }

        // The next dictation starts afresh: what failed before is no longer shown.
        fresh.recorder->startFailure.reset();
        fresh.recognizer->hold = false;
        ASSERT_NO_FATAL_FAILURE(record(true));
        EXPECT_FALSE(shows(QStringLiteral("companionSpeechError")));
        EXPECT_FALSE(shows(QStringLiteral("companionSpeechRecovered")));
        // Ends the recording, so that the dictation is at rest when this round closes the window.
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("companionSpeechCancel")));
        ASSERT_TRUE(fresh.phaseIs(SpeechPhase::idle));
    }
}

TEST_F(CompanionSpeechStatusTest, TheSetupButtonOpensTheSettingsOnlyWhileASwitchedOnDictationLacksItsModel)
{
    ScopedLanguage german(AppLanguage::de);
    struct Case {
        bool installed;
        bool enabled;
        // True only for a dictation that is enabled and not installed: of the three rows, {false,
        // true} offers the button, while {false, false} and {true, true} do not.
        bool offered;
    };
    for (const Case c : {Case{false, true, true}, Case{false, false, false}, Case{true, true, false}}) {
        SCOPED_TRACE(testing::Message() << "installed " << c.installed << ", enabled " << c.enabled);
        RealDictation fresh;
        const Closing closing{*this};
        freshStore();
        ASSERT_NO_FATAL_FAILURE(fresh.install(c.installed));
        // Set before the window opens, so the first check sees how the view is built and not how
        // it reacts to a change.
        fresh.speech().setEnabled(c.enabled);
        settingsOpened = 0;
        ASSERT_NO_FATAL_FAILURE(open(fresh));
        ASSERT_EQ(shows(QStringLiteral("companionSpeechSetup")), c.offered);
        if (c.offered) {
            EXPECT_EQ(find<QAbstractButton>(QStringLiteral("companionSpeechSetup"))->text(), l10n(u"Spracheingabe einrichten"));
            EXPECT_FALSE(shows(QStringLiteral("companionSpeechPhase")));
            pictures(QStringLiteral("companion-speech-setup"));
            // Kept for comparison: asking for the settings must leave the selected session as it
            // is and start no dictation.
            const std::optional<QUuid> selected = controller->selectedID();
            ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("companionSpeechSetup")));
            EXPECT_EQ(settingsOpened, 1);
            EXPECT_EQ(controller->selectedID(), selected);
            EXPECT_EQ(controller->area(), 1);
            EXPECT_EQ(fresh.speech().phase(), SpeechPhase::idle);
            // Switched off in the settings, there is nothing left to set up.
            fresh.speech().setEnabled(false);
            // The same window has to drop the button by itself; it is not opened again.
            settle();
            EXPECT_FALSE(shows(QStringLiteral("companionSpeechSetup")));
        }
    }
}

TEST_F(CompanionSpeechStatusTest, BothFiguresListenToTheMicrophone)
{
    ASSERT_NO_FATAL_FAILURE(open(real));
    controller->setDesktopEnabled(true);
    settle();
    ASSERT_NE(controller->desktopFigure(), nullptr);
    // The figure on the desktop takes no focus, but the platform may hand it the activation.
    ASSERT_NO_FATAL_FAILURE(activate());
    // Looks both figures up at each call, the window's first and the desktop's second, so no check
    // holds on to a widget from before a refresh.
    auto figures = [&] {
        return std::vector<CompanionCharacterView*>{find<CompanionCharacterView>(QString()),
                                                     &qobject_cast<KavelyDesktopWindow*>(controller->desktopFigure())->figure()};
    };
    ASSERT_NE(figures().front(), nullptr);

    ASSERT_NO_FATAL_FAILURE(record(false));
    real.recorder->current.level = 0.8;
    real.advance(0.25);
    settle();
    for (CompanionCharacterView* figure : figures()) {
        EXPECT_EQ(figure->cue(), CompanionCue::listening);
        EXPECT_EQ(figure->audioLevel(), 0.8);
    }
    // A lower level after a higher one shows that the figures follow the microphone down too, and
    // do not keep the peak of 0.8.
    real.recorder->current.level = 0.2;
    real.advance(0.25);
    settle();
    for (CompanionCharacterView* figure : figures())
        EXPECT_EQ(figure->audioLevel(), 0.2);

    // The recognizer is not held here, so the click and its settling carry the dictation through
    // transcription to idle.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("companionDictateTitle")));
    ASSERT_TRUE(real.phaseIs(SpeechPhase::idle));
    settle();
    for (CompanionCharacterView* figure : figures()) {
        EXPECT_NE(figure->cue(), CompanionCue::listening);
        // The last level was 0.2; a figure that merely stopped receiving updates would still show
        // it.
        EXPECT_EQ(figure->audioLevel(), 0);
    }
    // The title already held "Konzept", so only its end is compared; the dictated words come after
    // what was there.
    EXPECT_TRUE(controller->session()->title.endsWith(u"ja ja ja")) << controller->session()->title.toStdString();
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
