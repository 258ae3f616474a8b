// "Kavelys Zuhause" driven through its real widgets over a real store and controller.
#include "companion/controller/ControllerTestSupport.h"
#include "companion/window/CompanionAlerts.h"
#include "companion/window/CompanionWindow.h"
#include "companion/model/CompanionLogic.h"
#include "reference-editor/ReferenceTextView.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreCompanion.h"
#include "support/Pictures.h"
#include "support/TestBlocks.h"
#include "ui/appearance/AppAppearance.h"
#include "ui/appearance/WidgetApplicationAppearance.h"
#include "ui/palette/Palette.h"
#include "ui/support/AppearanceFakes.h"
#include "ui/support/OtherLookColours.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Clicks, types and dictates in a real CompanionWindow and checks the widgets together with the
// controller and store behind them. open() builds the controller and then the window on it;
// sessions the window should find at the start go into the store before that. Actions reach it
// through widgets or controller calls, settle() lets the view refresh, and find() then looks up by
// object name what is shown. beat() and runFor() move the time on. The alerts count each question
// and give the answer the test has set.
class ScriptedAlerts final : public CompanionAlerts {
public:
    bool confirmRemoveInterval(QWidget*) override { ++removeAsked; return answer; }
    bool confirmDiscard(QWidget*) override { ++discardAsked; return answer; }
    // Read at the moment a question is asked, so a test can refuse one click and agree to the
    // next.
    bool answer = true;
    int removeAsked = 0;
    int discardAsked = 0;
};

// The application's look as the program applies it: the look's palette on the application and
// every window's own palette dropped, through the shared appearance (which the figure's window
// asks for too). Held to the look given, whatever the hour; the application's palette is put
// back at the end.
class ApplicationLook {
public:
    // The palette is saved in the initializer list, before anything below can change it. The order
    // after that matters too: the shared appearance is installed first and only then given its
    // look.
    explicit ApplicationLook(AppearanceLook look) : m_previous(QApplication::palette())
    {
        AppAppearancePlatform platform;
        // Made without a parent because the appearance that will own it does not exist yet; it is
        // handed over right after that is built.
        platform.application = new WidgetApplicationAppearance(nullptr);
        platform.timers = &m_timers;
        platform.wallClock = [] { return at(today, 10); };
        auto appearance = std::make_unique<AppAppearance>(nullptr, platform.wallClock, [] { return Calendar(berlin); },
                                                          [] { return false; }, true, platform);
        platform.application->setParent(appearance.get());
        // Ownership moves to the shared slot on the next line. This plain pointer is kept so that
        // set() can still reach the appearance, and it is good until the destructor empties the
        // slot.
        m_appearance = appearance.get();
        AppAppearance::installShared(std::move(appearance));
        set(look);
    }
    // The shared appearance is taken away first, so it is no longer there to put its own palette
    // over the restored one. This also happens before the members go, and the appearance holds the
    // address of m_timers.
    ~ApplicationLook()
    {
        AppAppearance::installShared(nullptr);
        QApplication::setPalette(m_previous);
    }
    // A copy would empty the shared slot and restore the palette a second time, while the original
    // is still in use.
    ApplicationLook(const ApplicationLook&) = delete;
    ApplicationLook& operator=(const ApplicationLook&) = delete;

    // Sets a fixed light or dark mode, so the look does not depend on the clock.
    void set(AppearanceLook look)
    {
        m_appearance->setMode(look == AppearanceLook::dark ? AppAppearanceMode::dark : AppAppearanceMode::light);
    }

private:
    QPalette m_previous;
    FakeTimers m_timers;
    AppAppearance* m_appearance = nullptr;
};

// The window refers to the controller, which belongs to the base, and to alerts, declared above
// it. Being the last member here, it is destroyed before both.
struct CompanionWindowTest : ControllerFixture {
    ScriptedAlerts alerts;
    std::unique_ptr<CompanionWindow> window;

    // Builds a new controller each time. A test that opens more than once resets the window first,
    // because the old one still refers to the controller that is about to be replaced.
    CompanionWindow& open()
    {
        make();
        window = std::make_unique<CompanionWindow>(*controller, CompanionView::Services{&alerts, {}, {}, [] { return true; }});
        window->show();
        settle();
        return *window;
    }
    // The view refreshes once the event loop runs.
    void settle() { QCoreApplication::processEvents(); QCoreApplication::processEvents(); }
    // Returns the first match that is shown within the window, and null when there is none, so the
    // tests also use it to check that something is gone. A refresh may replace widgets, so look
    // them up again after settle() instead of keeping the pointer.
    template <typename W = QWidget>
    W* find(const QString& name) const
    {
        const QList<W*> all = window->findChildren<W*>(name);
        for (W* w : all) {
            if (w->isVisibleTo(window.get()))
                return w;
        }
        return nullptr;
    }
    // Replaces the whole journal, a running session included, so it is called before open() and
    // not during a session.
    void journal(std::vector<CompanionSession> list)
    {
        storeCompanion(*store).setCompanionJournal(CompanionJournal{1, std::move(list)});
    }
};

TEST_F(CompanionWindowTest, TheReturnBarLeadsBackToTheActiveSession)
{
    ScopedLanguage german(AppLanguage::de);
    CompanionWindow& w = open();
    EXPECT_EQ(w.objectName(), u"companionWindow");
    EXPECT_EQ(w.windowTitle(), u"Kavelys Zuhause");
    EXPECT_EQ(find(QStringLiteral("companionReturnNow")), nullptr);  // nothing active

    const QUuid running = startSession().id;
    settle();
    EXPECT_EQ(find(QStringLiteral("companionReturnNow")), nullptr);  // it is the one shown
    // The running session is still the selected one, but this area does not show it, so the bar
    // has to appear.
    controller->setArea(0);
    settle();
    ASSERT_NE(find(QStringLiteral("companionReturnNow")), nullptr);
    controller->setArea(1);
    // The draft becomes the selection. The area is the session's again, yet it shows another
    // session, so the bar is needed here as well.
    controller->newDraft(QStringLiteral("Später"), QString());
    settle();
    auto* back = find<QAbstractButton>(QStringLiteral("companionReturnNow"));
    ASSERT_NE(back, nullptr);
    savePicture(w, QStringLiteral("companion-window-return-bar"));
    QTest::mouseClick(back, Qt::LeftButton);
    settle();
    EXPECT_EQ(controller->selectedID(), running);
    EXPECT_EQ(controller->area(), 1);
    EXPECT_EQ(find(QStringLiteral("companionReturnNow")), nullptr);
}

// A session's title is the user's text: one that looks like markup is shown as typed in the return
// bar and the compact bar, never formatted and never loading an image.
TEST_F(CompanionWindowTest, TitlesThatLookLikeMarkupShowAsTyped)
{
    ScopedLanguage german(AppLanguage::de);
    open();
    const QString title = QStringLiteral("<b>Konzept</b> <img src=\"file:///tmp/x.png\">");
    startSession(title);
    // The return bar needs an active session that is not the one shown, which the draft brings
    // about.
    controller->setArea(1);
    controller->newDraft(QStringLiteral("Später"), QString());
    settle();
    // A failed ASSERT leaves only this lambda, so the compact bar is still checked when the return
    // bar fails.
    const auto shownAsTyped = [&](const char* name) {
        auto* label = find<QLabel>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), title) << name;
        // text() gives back the raw string even when a label draws it as rich text, so the format
        // is what proves that the markup stays visible.
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
    };
    shownAsTyped("companionReturnTitle");
    controller->setCompact(true);
    settle();
    shownAsTyped("companionMiniTitle");
}

// Every area in the look the application shows, whether the window opened in it or the look
// changed while it was open: no text or symbol keeps a colour of the other look, the editors
// write in the look's ink, and the view is drawn on the look's panel.
TEST_F(CompanionWindowTest, EveryAreaTakesTheApplicationsLookAlsoWhenItChangesWhileOpen)
{
    ScopedLanguage german(AppLanguage::de);
    struct Case {
        const char* name;
        AppearanceLook look;
        bool switched;  // opened in the other look, then switched
    };
    const Case cases[] = {{"opened-dark", AppearanceLook::dark, false},
                          {"switched-dark", AppearanceLook::dark, true},
                          {"switched-light", AppearanceLook::light, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window of the previous case goes before its store and controller do.
        window.reset();
        freshStore();
        const AppearanceLook other = c.look == AppearanceLook::dark ? AppearanceLook::light : AppearanceLook::dark;
        // A switched case opens in the opposite look: "switched-dark" starts light and turns dark
        // only after the session and its note are in place. The object lives to the end of the
        // case, and the window is reset before that.
        ApplicationLook application(c.switched ? other : c.look);
        // Today so far: two entries with a gap between them, and one session waiting to be checked.
        storeBlockEdits(*store).setBlocks({block(1, 480, 540), block(2, 560, 590)});
        journal({reviewSession({interval(1, at(today, 8), at(today, 9))}, 2)});
        CompanionWindow& w = open();
        // Tall enough for the whole column: the pictures show every part.
        w.resize(390, 1100);
        startSession(QStringLiteral("Angebot #[Kunde]"));
        controller->update([](CompanionSession& s) { s.note = QStringLiteral("• Entwurf mit @[Maren]"); }, std::nullopt, false);
        settle();
        if (c.switched) {
            application.set(c.look);
            settle();
        }
        for (int area : {1, 0, 2}) {
            SCOPED_TRACE(area);
            controller->setArea(area);
            settle();
            // Comparing with an empty list makes a failure print the entries that were found.
            EXPECT_EQ(otherLookColours(w, c.look), QStringList());
            EXPECT_EQ(w.view().palette().color(QPalette::Window), Palette::panel.resolve(c.look));
            const QImage picture = w.grab().toImage();
            // The column's left margin, below the area switch: the panel shows there.
            EXPECT_EQ(picture.pixelColor(QPoint(4, picture.height() / 2)).name(), Palette::panel.resolve(c.look).name());
            int editors = 0;
            for (ReferenceTextView* editor : w.findChildren<ReferenceTextView*>()) {
                // Editors that are hidden in this area are not counted and not checked.
                if (!editor->isVisibleTo(&w))
                    continue;
                ++editors;
                EXPECT_EQ(editor->dark(), c.look == AppearanceLook::dark) << editor->objectName().toStdString();
                // Ink has to be light on the dark look and dark on the light one. White ink has
                // lightness 1, so the left side is true, which matches dark only; black has 0 and
                // matches light only.
                EXPECT_EQ(editor->palette().color(QPalette::Text).lightnessF() > 0.5, c.look == AppearanceLook::dark)
                    << editor->objectName().toStdString();
            }
            if (area == 1) {
                EXPECT_EQ(editors, 3);
                // The work points sit inset on the look's input field.
                QWidget* field = find(CompanionController::noteAnchor);
                ASSERT_NE(field, nullptr);
                // Five pixels in from the field's left edge at half its height, mapped to the
                // window because the picture shows the whole window.
                const QPoint inset = field->mapTo(&w, QPoint(5, field->height() / 2));
                EXPECT_EQ(picture.pixelColor(inset).name(), Palette::input.resolve(c.look).name());
            }
            savePicture(w, QStringLiteral("companion-window-area%1-").arg(area) + QString::fromLatin1(c.name));
        }
        window.reset();
    }
}

TEST_F(CompanionWindowTest, CompactAndFigureSettingsShapeTheWindow)
{
    CompanionWindow& w = open();
    startSession();
    settle();
    EXPECT_NE(find(QStringLiteral("companionAreas")), nullptr);
    EXPECT_NE(find(QStringLiteral("companionPrompt")), nullptr);
    EXPECT_NE(find(QStringLiteral("companionMark")), nullptr);
    EXPECT_NE(find(QStringLiteral("companionDaylight")), nullptr);
    savePicture(w, QStringLiteral("companion-window-running"));

    // Both settings change together, so the checks below hold for the pair and do not tell which
    // of the two hides the prompt.
    controller->setCharacterVisible(false);
    controller->setMotivation(false);
    settle();
    EXPECT_EQ(find(QStringLiteral("companionPrompt")), nullptr);
    EXPECT_EQ(find(QStringLiteral("companionDaylight")), nullptr);
    EXPECT_NE(find(QStringLiteral("companionMonogram")), nullptr);

    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("companionCompact")), Qt::LeftButton);
    settle();
    EXPECT_TRUE(controller->compact());
    // The prompt and the daylight were already gone through the settings above, so they show that
    // compact mode does not bring them back. The areas and the column go with the layout.
    for (const char* gone : {"companionAreas", "companionPrompt", "companionColumn", "companionStartPause", "companionDaylight"})
        EXPECT_EQ(find(QString::fromLatin1(gone)), nullptr) << gone;
    ASSERT_NE(find(QStringLiteral("companionMiniStop")), nullptr);
    w.resize(360, 110);
    savePicture(w, QStringLiteral("companion-window-compact"));
    EXPECT_TRUE(find(QStringLiteral("companionMiniStop"))->isEnabled());
    // Stopping opens the full window on the session to check.
    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("companionMiniStop")), Qt::LeftButton);
    settle();
    EXPECT_EQ(controller->active(), nullptr);
    EXPECT_FALSE(controller->compact());
    EXPECT_NE(find(QStringLiteral("companionSave")), nullptr);
    // Compact again, but now without an active session: the stop button stays in its place and is
    // only disabled.
    controller->setCompact(true);
    settle();
    EXPECT_FALSE(find(QStringLiteral("companionMiniStop"))->isEnabled());
}

TEST_F(CompanionWindowTest, ReviewPickersKeepTheirLimitsAndRemovingAsksFirst)
{
    CompanionSession session = reviewSession({interval(1, at(today, 9), at(today, 10)),
                                              interval(2, at(today, 10), at(today, 10, 15), true),
                                              interval(3, at(today, 10, 15), at(today, 11))});
    journal({session});
    CompanionWindow& w = open();
    // The session is selected explicitly, because the pickers and the preview belong to the
    // selected one.
    controller->select(session.id);
    settle();
    ASSERT_NE(find(QStringLiteral("companionSave")), nullptr);
    QList<QLabel*> preview;
    for (QLabel* l : w.findChildren<QLabel*>(QStringLiteral("companionBookingPreview")))
        if (l->isVisibleTo(&w))
            preview << l;
    // Work, pause, work: one line each, the day left out.
    ASSERT_EQ(preview.size(), 3);
    // Only the beginning is compared: times first, then the separator, with no day in front of
    // them.
    EXPECT_TRUE(preview[0]->text().startsWith(u"09:00–10:00 · ")) << preview[0]->text().toStdString();
    EXPECT_TRUE(preview[1]->text().startsWith(u"10:00–10:15 · ")) << preview[1]->text().toStdString();

    // Collects the pickers afresh on each call, since a refresh may have replaced them. The
    // position in the list is the position of the interval in the session, so index 1 is the
    // pause.
    auto pickers = [&](const char* name) {
        QList<QDateTimeEdit*> list;
        for (QDateTimeEdit* e : w.findChildren<QDateTimeEdit*>(QString::fromLatin1(name)))
            if (e->isVisibleTo(&w))
                list << e;
        return list;
    };
    ASSERT_EQ(pickers("companionIntervalStart").size(), 3);
    // The pause may not start before the work before it ends.
    QDateTimeEdit* pauseStart = pickers("companionIntervalStart")[1];
    pauseStart->setDateTime(QDateTime(today, QTime(9, 30)));
    // Setting a value from code does not finish an edit the way leaving the field does, so the
    // signal is sent by hand.
    Q_EMIT pauseStart->editingFinished();
    settle();
    // Asked for 09:30, but the work before ends at 10:00, so 10:00 is stored.
    EXPECT_EQ(controller->session()->intervals[1].start, at(today, 10));
    // The picker shows the start that was kept, not the one refused.
    EXPECT_EQ(pickers("companionIntervalStart")[1]->time(), QTime(10, 0))
        << pickers("companionIntervalStart")[1]->time().toString().toStdString();
    // No interval follows the last one, so its end may move from 11:00 to 13:00 on the same day.
    QDateTimeEdit* lastEnd = pickers("companionIntervalEnd")[2];
    lastEnd->setDateTime(QDateTime(today, QTime(13, 0)));
    Q_EMIT lastEnd->editingFinished();
    settle();
    EXPECT_EQ(controller->session()->intervals[2].end, at(today, 13));
    savePicture(w, QStringLiteral("companion-window-review"));

    auto removes = [&] {
        QList<QAbstractButton*> list;
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>(QStringLiteral("companionRemoveInterval")))
            if (b->isVisibleTo(&w))
                list << b;
        return list;
    };
    alerts.answer = false;
    // Refused first: the question is asked once and all three intervals stay.
    QTest::mouseClick(removes()[1], Qt::LeftButton);
    settle();
    EXPECT_EQ(alerts.removeAsked, 1);
    EXPECT_EQ(controller->session()->intervals.size(), 3u);
    alerts.answer = true;
    // Removing the pause leaves the time from 10:00 to 10:15 empty. The work before and after
    // keeps its times and is neither joined nor stretched.
    QTest::mouseClick(removes()[1], Qt::LeftButton);
    settle();
    ASSERT_EQ(controller->session()->intervals.size(), 2u);
    EXPECT_EQ(controller->session()->intervals[0].end, at(today, 10));
    EXPECT_EQ(controller->session()->intervals[1].start, at(today, 10, 15));
}

TEST_F(CompanionWindowTest, ADictationLocksNavigationButNeverStopOrPin)
{
    CompanionSession waiting = reviewSession({interval(1, at(today, 8), at(today, 9))}, 2);
    CompanionSession review = reviewSession({interval(2, at(today, 9), at(today, 9, 30))}, 3);
    journal({waiting, review});
    CompanionWindow& w = open();
    startSession();
    // One session runs while another one is under review, so the window offers stopping the first
    // as well as saving and discarding the second.
    controller->select(review.id);
    settle();
    // A widget that is missing counts as disabled but also fails the test, so the checks for a
    // locked button cannot pass just because it is not there.
    auto enabled = [&](const char* name) {
        QWidget* widget = find(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget && widget->isEnabled();
    };
    const char* locked[] = {"companionAreas", "companionReviews", "companionProjects", "companionCompact",
                            "companionSwitch", "companionSave", "companionDiscard"};
    // Checked before the recording starts, so that the locks found afterwards can only come from
    // the dictation.
    for (const char* name : locked)
        EXPECT_TRUE(enabled(name)) << name;

    // The phase is set on the fixture's dictation directly, so the controller is ticked and the
    // view refreshed by hand to make them take notice.
    dictation.current = CompanionDictation::Phase::recording;
    controller->tick();
    window->view().refresh();
    for (const char* name : locked)
        EXPECT_FALSE(enabled(name)) << name;
    for (const char* name : {"companionStop", "companionPin", "companionSettings"})
        EXPECT_TRUE(enabled(name)) << name;
    for (QWidget* box : w.findChildren<QWidget*>()) {
        // The hyphen matters: the date pickers are called companionIntervalStart and
        // companionIntervalEnd and must not match this prefix.
        if (box->objectName().startsWith(u"companionInterval-") && box->isVisibleTo(&w)) {
            EXPECT_FALSE(box->isEnabled());
        }
    }
    // The controller still changes the area during a recording; it is the widgets that are locked.
    // The button for a new draft is looked up after this change.
    controller->setArea(2);
    window->view().refresh();
    EXPECT_FALSE(enabled("companionNewDraft"));
}

TEST_F(CompanionWindowTest, AClickSurvivesTheHeartbeatThatComesBetweenPressAndRelease)
{
    // A tick of one second moves only the clock; one after 15 s also writes the checkpoint.
    for (double seconds : {1.0, 15.0}) {
        SCOPED_TRACE(seconds);
        window.reset();
        freshStore();
        CompanionWindow& w = open();
        startSession();
        settle();
        auto* pause = find<QAbstractButton>(QStringLiteral("companionStartPause"));
        ASSERT_NE(pause, nullptr);
        // Turns null if the refresh throws the label away, which is how a rebuilt part is noticed
        // below.
        QPointer<QLabel> duration = find<QLabel>(QStringLiteral("companionDuration"));
        ASSERT_FALSE(duration.isNull());
        const std::size_t savesBefore = saves();
        // Within this loop the name stands for a point and hides the helper that makes dates.
        const QPoint at = pause->mapTo(&w, pause->rect().center());
        // Sent to the window and not to the button, so Qt itself finds the widget for the press
        // and for the release. If the button were replaced in between, the new one would get a
        // release without a press, and no click would follow.
        QTest::mousePress(w.windowHandle(), Qt::LeftButton, {}, at);
        beat(seconds);
        settle();
        // Only the 15-second case promises a save. After one second nothing is claimed about the
        // number of saves.
        if (seconds >= 15) {
            EXPECT_GT(saves(), savesBefore);  // the checkpoint was written in between
        }
        // The running time moved in the label that was there all along.
        ASSERT_FALSE(duration.isNull());
        // The session began with no time on it, so the label must read exactly the 1 or 15 seconds
        // of this beat.
        EXPECT_EQ(duration->text(), CompanionLogic::durationLabel(seconds));
        QTest::mouseRelease(w.windowHandle(), Qt::LeftButton, {}, at);
        settle();
        ASSERT_NE(controller->active(), nullptr);
        // The phase goes from running to paused only if press and release added up to one click.
        EXPECT_EQ(controller->active()->phase, CompanionPhase::paused);
    }
}

TEST_F(CompanionWindowTest, TheDaylightFiguresFollowTheClockAndRealChangesStillShow)
{
    ScopedLanguage german(AppLanguage::de);
    open();
    startSession();
    settle();
    // The label is watched through a QPointer, so the loop shows that it is the same object
    // throughout and that only its text changes.
    QPointer<QLabel> state = find<QLabel>(QStringLiteral("companionDaylightState"));
    ASSERT_FALSE(state.isNull());
    const QString before = state->text();
    // Two minutes of heartbeats, checkpoints among them.
    for (int i = 0; i < 120; ++i) {
        // Many short beats instead of one long one, each with its own refresh, so a label that is
        // rebuilt at just one of them is noticed as well.
        beat(1);
        settle();
    }
    ASSERT_FALSE(state.isNull());
    EXPECT_EQ(find<QLabel>(QStringLiteral("companionDaylightState")), state.data());
    EXPECT_NE(state->text(), before);
    // A change of what the window lists still shows, in the part that lists it; the daylight,
    // which does not show it, keeps its label.
    controller->update([](CompanionSession& s) { s.title = QStringLiteral("Angebot"); }, std::nullopt, false);
    // The area without the session shows the return bar, and that is where the new title has to
    // turn up.
    controller->setArea(0);
    settle();
    auto* back = find<QAbstractButton>(QStringLiteral("companionReturnNow"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("companionDaylightState")), state.data());
    bool titled = false;
    // The title sits in a label inside the button, so the button's own text is of no use here.
    for (QLabel* l : back->findChildren<QLabel*>())
        titled = titled || l->text() == u"Angebot";
    EXPECT_TRUE(titled);
}

TEST_F(CompanionWindowTest, TheMicrophoneButtonsDictateIntoTheirFieldAndStopARecording)
{
    ScopedLanguage german(AppLanguage::de);
    CompanionWindow& w = open();
    startSession();
    settle();
    auto* note = find<QAbstractButton>(QStringLiteral("companionDictateNote"));
    auto* title = find<QAbstractButton>(QStringLiteral("companionDictateTitle"));
    ASSERT_NE(note, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(note->text(), u"Diktieren");
    QTest::mouseClick(note, Qt::LeftButton);
    settle();
    // The button is looked up again because the first click may have refreshed the part it sits
    // in. The fixture's dictation has not moved to recording, so this click is recorded as a
    // second start with its own target.
    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("companionDictateTitle")), Qt::LeftButton);
    settle();
    EXPECT_EQ(dictation.toggles, QStringList({CompanionController::noteEditor, CompanionController::titleEditor}));
    // The work points got a new bullet to dictate into.
    EXPECT_TRUE(sessions()[0].note.startsWith(u"• ")) << sessions()[0].note.toStdString();

    dictation.current = CompanionDictation::Phase::recording;
    // The target decides which button changes: with the note as target, the note's button is the
    // one that offers to stop.
    dictation.target = CompanionController::noteEditor;
    beat(1);  // the figure starts listening: the window shows the recording
    settle();
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("companionDictateNote"))->text(), u"Diktat beenden");
    savePicture(w, QStringLiteral("companion-window-recording"));
}

TEST_F(CompanionWindowTest, AFocusTargetScrollsItsFieldIntoTheMiddleOnce)
{
    // Five intervals make the column much longer than the low window set below, so there is
    // something to scroll.
    CompanionSession long_ = reviewSession({interval(1, at(today, 8), at(today, 8, 30)), interval(2, at(today, 8, 30), at(today, 8, 45), true),
                                            interval(3, at(today, 8, 45), at(today, 9, 30)), interval(4, at(today, 9, 30), at(today, 9, 40), true),
                                            interval(5, at(today, 9, 40), at(today, 10))});
    long_.phase = CompanionPhase::ready;
    journal({long_});
    CompanionWindow& w = open();
    controller->select(long_.id);
    w.resize(390, 520);
    settle();
    auto* column = find<QScrollArea>(QStringLiteral("companionColumn"));
    ASSERT_NE(column, nullptr);
    // Maps the field into the scroll area's viewport and accepts any overlap, so a field of which
    // one edge shows already counts as in view. A missing field or column counts as not in view.
    auto inView = [&](const char* name) {
        QWidget* field = find(QString::fromLatin1(name));
        auto* scroll = find<QScrollArea>(QStringLiteral("companionColumn"));
        if (!field || !scroll)
            return false;
        const QRect shown(field->mapTo(scroll->viewport(), QPoint()), field->size());
        return scroll->viewport()->rect().intersects(shown);
    };
    // The introduction and the prompt push the notes below the fold.
    ASSERT_FALSE(inView("companionNote"));
    controller->focusEntry(true);
    // The scrolling may come later than the refresh, so this waits up to two seconds instead of
    // settling once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return inView("companionNote"); }, 2000));

    // The same target again moves nothing.
    find<QScrollArea>(QStringLiteral("companionColumn"))->verticalScrollBar()->setValue(0);
    controller->focusEntry(true);
    settle();
    // A second round, so that a scroll which arrives late would still be caught.
    settle();
    EXPECT_EQ(find<QScrollArea>(QStringLiteral("companionColumn"))->verticalScrollBar()->value(), 0);
}

TEST_F(CompanionWindowTest, MeetingCardsComeWithinReachAndTheEndedCardLetsTheMeetingGoOn)
{
    ScopedLanguage german(AppLanguage::de);
    CompanionWindow& w = open();
    startSession(QStringLiteral("Konzept"));
    // Begins in 180 seconds and the other meeting in 200. The gap of 20 seconds lets the two cards
    // appear one after the other.
    const CalendarEventSnapshot standup = meeting("Standup", clock.addingSeconds(180), clock.addingSeconds(1080));
    const CalendarEventSnapshot review = meeting("Review", clock.addingSeconds(200), clock.addingSeconds(1200));
    agendaOf({standup, review});
    settle();
    // All cards share one object name, so the agenda identifier kept as a property tells them
    // apart. Null means that this meeting has no card on show.
    auto card = [&](const CalendarEventSnapshot& e) -> QWidget* {
        for (QWidget* c : w.findChildren<QWidget*>(QStringLiteral("companionMeeting")))
            if (c->isVisibleTo(&w) && c->property("agendaIdentifier").toString() == e.agendaIdentifier())
                return c;
        return nullptr;
    };
    // Passes a missing card on as null instead of searching in it.
    auto button = [&](QWidget* within, const char* name) {
        return within ? within->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr;
    };
    EXPECT_EQ(card(standup), nullptr);  // three minutes away
    // After 61 seconds the stand-up is 119 seconds away and gets its card, while the review, at
    // 139 seconds, has none yet.
    runFor(61);
    settle();
    ASSERT_NE(card(standup), nullptr);
    EXPECT_EQ(card(review), nullptr);
    // Now 81 seconds have passed, and the review is 119 seconds away as well.
    runFor(20);
    settle();
    ASSERT_NE(card(review), nullptr);
    {
        // Both looks of the cards, scrolled into the column's view as the user would.
        ApplicationLook application(AppearanceLook::light);
        for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
            SCOPED_TRACE(toText(look).toStdString());
            application.set(look);
            settle();
            auto* column = find<QScrollArea>(QStringLiteral("companionColumn"));
            ASSERT_NE(column, nullptr);
            // With margins of 0 each call scrolls no further than it must. Bringing the second
            // card into view can therefore leave the first one there, and the loop below requires
            // both.
            column->ensureWidgetVisible(card(review), 0, 0);
            column->ensureWidgetVisible(card(standup), 0, 0);
            settle();
            for (QWidget* c : {card(standup), card(review)}) {
                ASSERT_NE(c, nullptr);
                // The whole card has to lie within the viewport, not just a part of it.
                EXPECT_TRUE(column->viewport()->rect().contains(QRect(c->mapTo(column->viewport(), QPoint()), c->size())));
            }
            EXPECT_EQ(otherLookColours(w, look), QStringList());
            savePicture(w, QStringLiteral("companion-window-meetings-") + toText(look));
        }
    }
    settle();
    // Ignoring takes away this one card: the other stays, and the running session is not touched.
    QTest::mouseClick(button(card(review), "companionIgnoreMeeting"), Qt::LeftButton);
    settle();
    EXPECT_EQ(card(review), nullptr);
    ASSERT_NE(card(standup), nullptr);
    ASSERT_NE(controller->active(), nullptr);
    EXPECT_EQ(controller->active()->title, u"Konzept");

    // Once the stand-up has begun.
    runFor(100);
    settle();
    ASSERT_NE(card(standup), nullptr);
    QTest::mouseClick(button(card(standup), "companionSwitchToMeeting"), Qt::LeftButton);
    settle();
    // If the switch fails, the controller's own error is printed with the failure.
    ASSERT_NE(controller->active(), nullptr) << controller->error().value_or(QString()).toStdString();
    EXPECT_EQ(controller->active()->title, u"Standup");
    EXPECT_EQ(find(QStringLiteral("companionMeetingEnded")), nullptr);
    // Runs exactly to the end of the meeting: it ends at 1080, 181 seconds are gone, so 899
    // remain.
    runFor(int(standup.endDate.secondsSince(clock)));
    settle();
    QWidget* ended = find(QStringLiteral("companionMeetingEnded"));
    ASSERT_NE(ended, nullptr);
    EXPECT_NE(button(ended, "companionResumePrevious"), nullptr);  // "Konzept" ran before
    savePicture(w, QStringLiteral("companion-window-meeting-ended"));
    QTest::mouseClick(button(ended, "companionMeetingGoesOn"), Qt::LeftButton);
    settle();
    EXPECT_EQ(find(QStringLiteral("companionMeetingEnded")), nullptr);
    // Letting the meeting go on drops its planned end and keeps the session. Without that end
    // there is nothing left for the card to report.
    EXPECT_FALSE(controller->active()->calendarEnd.has_value());
    EXPECT_EQ(controller->active()->title, u"Standup");
}

// Calendar titles are outside input: one that looks like markup is shown as written.
TEST_F(CompanionWindowTest, AMeetingTitleThatLooksLikeMarkupIsShownAsWritten)
{
    ScopedLanguage german(AppLanguage::de);
    CompanionWindow& w = open();
    startSession(QStringLiteral("Konzept"));
    const QString title = QStringLiteral("<b>Review</b> &amp; Planung");
    CalendarEventSnapshot review = meeting("review", clock.addingSeconds(60), clock.addingSeconds(900));
    review.title = title;
    agendaOf({review});
    settle();
    // The meeting is 60 seconds away, so its card is due at once; the short run lets the
    // controller notice it.
    runFor(1);
    settle();
    QLabel* shown = nullptr;
    for (QWidget* card : w.findChildren<QWidget*>(QStringLiteral("companionMeeting")))
        for (QLabel* label : card->findChildren<QLabel*>())
            if (card->isVisibleTo(&w) && label->text() == title)
                shown = label;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->textFormat(), Qt::PlainText);
    // Drawn as plain text, the tags and the entity take room of their own.
    QLabel plain(title);
    // The label to compare with needs the same format, wrapping and font as the one shown, or the
    // widths could differ for reasons that have nothing to do with markup.
    plain.setTextFormat(Qt::PlainText);
    plain.setWordWrap(true);
    plain.setFont(shown->font());
    EXPECT_EQ(shown->sizeHint().width(), plain.sizeHint().width());
    savePicture(*shown->parentWidget(), QStringLiteral("companion-meeting-markup-title"));
}

// A change that only one part of the window shows leaves the others as the user has them: the
// words being typed keep their text, selection, focus and undo history, and an open menu stays open.
TEST_F(CompanionWindowTest, AChangeOfOnePartLeavesTheEditorAndAnOpenMenuAsTheUserHasThem)
{
    ScopedLanguage german(AppLanguage::de);
    CompanionWindow& w = open();
    w.resize(390, 600);
    startSession();
    settle();
    // Held through a QPointer, so an editor that was deleted and made again shows up as null, even
    // if the new one had the same text.
    QPointer<ReferenceTextView> note = find<ReferenceTextView>(CompanionController::noteEditor);
    ASSERT_FALSE(note.isNull());
    QTest::mouseClick(note->viewport(), Qt::LeftButton);
    QTest::keyClicks(note, QStringLiteral("Entwurf"));
    settle();
    QTextCursor cursor = note->textCursor();
    const int end = cursor.position();
    // Makes sure that the positions below do not fall before the start of the text.
    ASSERT_GE(end, 4);
    // Selects backwards, with the anchor behind the position: in "Entwurf" the selection covers
    // "wur" and leaves the "f" out. An editor restored with just its text, or with the cursor at
    // the end, would not pass.
    cursor.setPosition(end - 1);
    cursor.setPosition(end - 4, QTextCursor::KeepAnchor);
    note->setTextCursor(cursor);
    const QString typed = note->toPlainText();
    ASSERT_TRUE(typed.contains(u"Entwurf")) << typed.toStdString();

    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // The changes add up: each is applied on top of those before it, and the editor has to come
    // through the whole row untouched.
    const Change changes[] = {
        {"another session waits to be checked",
         [&] {
             // Adds to the journal as it stands. The fixture's journal() would replace it and lose
             // the running session that is being typed into.
             CompanionJournal journal = storeCompanion(*store).companionJournal();
             journal.sessions.push_back(reviewSession({interval(1, at(today, 8), at(today, 9))}, 2));
             storeCompanion(*store).setCompanionJournal(journal);
         }},
        {"the day gets an entry", [&] { storeBlockEdits(*store).setBlocks({block(1, 480, 540)}); }},
        {"the figure is hidden", [&] { controller->setCharacterVisible(false); }},
        {"the daylight is hidden", [&] { controller->setMotivation(false); }},
        {"a minute passes", [&] { runFor(60); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        settle();
        ASSERT_FALSE(note.isNull());
        EXPECT_EQ(find<ReferenceTextView>(CompanionController::noteEditor), note.data());
        EXPECT_TRUE(note->hasFocus());
        EXPECT_EQ(note->toPlainText(), typed);
        EXPECT_EQ(note->textCursor().anchor(), end - 1);
        EXPECT_EQ(note->textCursor().position(), end - 4);
        // Setting a document's text anew clears its undo history, so this catches a refresh that
        // writes the same words back.
        EXPECT_TRUE(note->document()->isUndoAvailable());
    }

    // The settings menu stays open while the user changes the area under it.
    auto* settings = find<QToolButton>(QStringLiteral("companionSettings"));
    ASSERT_NE(settings, nullptr);
    // The menu is watched as well: a settings button that is rebuilt would take its menu along and
    // leave this null.
    QPointer<QMenu> menu = settings->menu();
    ASSERT_FALSE(menu.isNull());
    // popup() returns at once, unlike exec(), so the test can go on while the menu is open.
    menu->popup(settings->mapToGlobal(QPoint(0, settings->height())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu && menu->isVisible(); }, 2000));
    // Changed through the controller, because a click beside an open menu would close it and prove
    // nothing.
    controller->setArea(0);
    settle();
    ASSERT_FALSE(menu.isNull());
    EXPECT_TRUE(menu->isVisible());
    EXPECT_NE(find(QStringLiteral("companionReturnNow")), nullptr);
    // Closed by hand, so that no popup is left holding the input when the window goes.
    menu->close();
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
