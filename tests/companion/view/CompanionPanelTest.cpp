// The controller's window "Kavelys Zuhause": when it opens and on what, its sizes, its frame
// kept between showings, its stacking while pinned and what closing it does.
#include "companion/controller/ControllerTestSupport.h"
#include "companion/window/CompanionAlerts.h"
#include "companion/window/CompanionWindow.h"
#include "companion/window/CompanionWindowPresenter.h"
#include "store/WorklogStoreCompanion.h"
#include "support/Pictures.h"
#include "ui/palette/Palette.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Opens the companion window through a real CompanionController and CompanionWindowPresenter and
// checks what the window, the defaults and the journal hold afterwards. All tests but the first go
// through enabled(), which builds the controller, gives it the real presenter and records the ids
// of panels registered and removed. A test then shows, changes or closes the window and calls
// settle() where the result depends on the event loop. Both alerts answer no, so no confirmation
// can remove or discard anything here.
class NoAlerts final : public CompanionAlerts {
public:
    bool confirmRemoveInterval(QWidget*) override { return false; }
    bool confirmDiscard(QWidget*) override { return false; }
};

struct CompanionPanelTest : ControllerFixture {
    NoAlerts alerts;
    // The services take the address of alerts, so alerts has to be declared before the presenter:
    // it is then built first and destroyed last.
    CompanionWindowPresenter realWindows{CompanionView::Services{&alerts, {}, {}, [] { return true; }}};
    // One id is added for each registration, so the length tells how often a window was
    // registered.
    std::vector<QUuid> registered;
    std::vector<QUuid> removed;

    // Has to run before show(), because the presenter and both hooks belong to the controller that
    // make() has just built. With null settings the controller works without defaults and keeps
    // nothing between windows.
    CompanionController& enabled(Defaults* settings)
    {
        make(true, false, settings);
        controller->presenter = &realWindows;
        controller->registerPanel = [this](QWidget*, const QUuid& id) { registered.push_back(id); };
        controller->removePanel = [this](const QUuid& id) { removed.push_back(id); };
        return *controller;
    }
    // The second round gives work that was posted during the first a chance to run.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Replaces the whole journal, so a test that wants several sessions passes them all at once.
    void journal(std::vector<CompanionSession> list)
    {
        storeCompanion(*store).setCompanionJournal(CompanionJournal{1, std::move(list)});
    }
};

TEST_F(CompanionPanelTest, ASwitchedOffCompanionNeitherShowsNorHooksIntoTheLog)
{
    make(false, false, &defaults);
    controller->show();
    EXPECT_EQ(controller->panel(), nullptr);
    EXPECT_TRUE(sessions().empty());
    EXPECT_FALSE(controller->desktopEnabled());
    // The key must be absent altogether; a stored false would fail here too.
    EXPECT_FALSE(defaults.contains(CompanionController::desktopEnabledKey));
    EXPECT_FALSE(storeCompanion(*store).openCompanion());
}

TEST_F(CompanionPanelTest, ShowingOpensOneWindowOnADraftAndPutsKavelyOnTheDesktop)
{
    ScopedLanguage german(AppLanguage::de);
    enabled(&defaults);
    ASSERT_TRUE(storeCompanion(*store).openCompanion());
    // The log's own entry point is what opens it.
    storeCompanion(*store).openCompanion()();
    // A QPointer turns null when the window is deleted, which is checked after the controller is
    // gone; a plain pointer would dangle there.
    QPointer<QWidget> panel = controller->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->objectName(), u"companionWindow");
    EXPECT_EQ(panel->windowTitle(), u"Kavelys Zuhause");
    EXPECT_FALSE(panel->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    ASSERT_EQ(sessions().size(), 1u);
    EXPECT_EQ(controller->selectedID(), sessions()[0].id);
    EXPECT_TRUE(controller->desktopEnabled());
    EXPECT_EQ(defaults.boolValue(CompanionController::desktopEnabledKey), true);

    // Showing again must reuse the window and the draft: the same widget, and still one session in
    // the journal.
    controller->show();
    EXPECT_EQ(controller->panel(), panel.data());
    EXPECT_EQ(sessions().size(), 1u);
    ASSERT_EQ(registered.size(), 2u);  // registered again on every showing, under one id
    EXPECT_EQ(registered[0], registered[1]);

    // The controller goes while the store stays, so it has to take along both its window and the
    // entry point it put into the store.
    controller.reset();
    settle();
    EXPECT_TRUE(panel.isNull());
    EXPECT_FALSE(storeCompanion(*store).openCompanion());
}

TEST_F(CompanionPanelTest, ShowingSelectsTheLiveSessionElseTheFirstToCheck)
{
    const CompanionSession first = reviewSession({interval(1, at(today, 8), at(today, 9))}, 1);
    const CompanionSession second = reviewSession({interval(2, at(today, 9), at(today, 9, 30))}, 2);
    // A paused session ends in a pause without an end. The phase is set by hand to match that open
    // interval.
    CompanionSession paused = reviewSession({interval(3, at(today, 9, 30), at(today, 9, 45)), interval(4, at(today, 9, 45), std::nullopt, true)}, 3);
    paused.phase = CompanionPhase::paused;
    struct Case {
        std::vector<CompanionSession> journal;
        QUuid expected;
    };
    // In the first case the paused session wins although it stands second in the list. Without a
    // live session the first one in the list is selected.
    for (const Case& c : {Case{{first, paused, second}, paused.id}, Case{{first, second}, first.id}}) {
        freshStore();
        journal(c.journal);
        enabled(nullptr);
        controller->show();
        EXPECT_EQ(controller->selectedID(), c.expected);
        EXPECT_EQ(sessions().size(), c.journal.size());  // no draft beside them
    }
}

TEST_F(CompanionPanelTest, TheLayoutSetsTheSizesAndTheFrameIsKeptBetweenShowings)
{
    enabled(&defaults);
    controller->show();
    QWidget* panel = controller->panel();
    EXPECT_EQ(panel->size(), QSize(390, 680));
    EXPECT_EQ(panel->minimumSize(), QSize(370, 520));
    controller->setCompact(true);
    EXPECT_EQ(panel->size(), QSize(360, 100));
    EXPECT_EQ(panel->minimumSize(), QSize(350, 100));
    // Only the width is dragged, from 360 to 500, so the next check fails unless the layout is
    // applied again.
    panel->resize(500, 100);
    // Assigning the same layout again still undoes the dragged size.
    controller->setCompact(true);
    EXPECT_EQ(panel->size(), QSize(360, 100));
    controller->setCompact(false);
    EXPECT_EQ(panel->size(), QSize(390, 680));

    panel->setGeometry(QRect(QPoint(140, 90), QSize(400, 700)));
    settle();
    panel->close();
    settle();
    EXPECT_EQ(controller->panel(), nullptr);
    // The frame is written by the time the window has closed, and the next window reads it back.
    // That is why the rectangle differs from the default size as well as the default place.
    EXPECT_TRUE(defaults.dataValue(CompanionController::frameKey).has_value());
    controller->show();
    ASSERT_NE(controller->panel(), nullptr);
    EXPECT_EQ(controller->panel()->geometry(), QRect(QPoint(140, 90), QSize(400, 700)));

    // Without defaults nothing is kept: every window starts in the middle of the screen.
    freshStore();
    enabled(nullptr);
    controller->show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // manhattanLength() adds the horizontal and the vertical distance, so offsets of 3 and 5
    // pixels pass and 5 and 4 do not.
    EXPECT_LE((controller->panel()->frameGeometry().center() - screen.center()).manhattanLength(), 8);
}

TEST_F(CompanionPanelTest, PinningLiftsTheShownWindowWhereItIs)
{
    enabled(&defaults);
    ASSERT_TRUE(controller->pinned());
    controller->show();
    QWidget* panel = controller->panel();
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // A place and flags are at stake together: Qt hides a widget whose window flags change, so it
    // has to be shown again, and at this position rather than a fresh one.
    panel->setGeometry(QRect(QPoint(220, 130), QSize(390, 680)));
    settle();
    QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("companionPin")), Qt::LeftButton);
    EXPECT_FALSE(controller->pinned());
    EXPECT_EQ(defaults.boolValue(CompanionController::pinnedKey), false);
    EXPECT_EQ(controller->panel(), panel);
    EXPECT_FALSE(panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry(), QRect(QPoint(220, 130), QSize(390, 680)));

    // While the window is closed the choice is only kept; the next window starts with it.
    panel->close();
    settle();
    // No window exists at this point, so only the stored value can carry the choice over to the
    // next one.
    controller->setPinned(true);
    EXPECT_EQ(defaults.boolValue(CompanionController::pinnedKey), true);
    controller->show();
    EXPECT_TRUE(controller->panel()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(CompanionPanelTest, ClosingDropsADictationAndSavesButTheSessionRunsOn)
{
    enabled(&defaults);
    controller->show();
    startSession();
    // The phase and target are set directly on the fixture's dictation, so closing meets a
    // recording that is under way.
    dictation.current = CompanionDictation::Phase::recording;
    dictation.target = CompanionController::noteEditor;
    // Typing is saved later; closing saves it now.
    controller->update([](CompanionSession& s) { s.note = QStringLiteral("• Entwurf"); }, std::nullopt, false);
    // Counted after the typing, so only a save made from here on can raise the number.
    const std::size_t savesBefore = saves();
    controller->panel()->close();
    settle();
    EXPECT_EQ(controller->panel(), nullptr);
    EXPECT_EQ(dictation.cancels, 1);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], registered[0]);
    EXPECT_GT(saves(), savesBefore);
    ASSERT_NE(controller->active(), nullptr);
    EXPECT_EQ(controller->active()->phase, CompanionPhase::running);

    // Another window closing is none of the companion's business.
    QWidget other;
    // The hook has to compare the widget with its own panel. Without that, the counts below would
    // go to 2.
    controller->windowWillClose(&other);
    EXPECT_EQ(dictation.cancels, 1);
    EXPECT_EQ(removed.size(), 1u);
}

TEST_F(CompanionPanelTest, ANewLanguageRendersTheTitleAgainAndNothingElse)
{
    ScopedLanguage german(AppLanguage::de);
    enabled(&defaults);
    controller->show();
    QWidget* panel = controller->panel();
    // Showing had switched the desktop figure on. With it off, a new title made by way of show()
    // would give itself away by switching it on again and by a second registration.
    controller->setDesktopEnabled(false);
    const std::vector<CompanionSession> journalBefore = sessions();
    QWidget other;
    other.show();
    other.activateWindow();
    settle();
    {
        ScopedLanguage english(AppLanguage::en);
        settle();
        EXPECT_EQ(panel->windowTitle(), u"Kavely's home");
        // The view's own texts follow as well.
        QAbstractButton* before = nullptr;
        // Several buttons may carry this name, so the one that is shown in the panel is picked.
        for (auto* b : panel->findChildren<QAbstractButton*>(QStringLiteral("companionArea0")))
            if (b->isVisibleTo(panel))
                before = b;
        ASSERT_NE(before, nullptr);
        EXPECT_EQ(before->text(), u"Before");
        EXPECT_FALSE(controller->desktopEnabled());
        EXPECT_EQ(sessions(), journalBefore);
        EXPECT_EQ(registered.size(), 1u);
        for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
            panel->setPalette(Palette::qtPalette(look));
            settle();
            savePicture(*panel, QStringLiteral("companion-panel-english-") + toText(look));
        }
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
