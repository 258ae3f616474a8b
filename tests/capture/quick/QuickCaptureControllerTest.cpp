/*
 * Runs the quick capture controller against a fake hot key, an in-memory settings store and a
 * plain line edit in place of the real capture content. A test creates the controller through
 * make, then triggers it by the key, by show() or by a key press in the field, and reads the
 * effect from the panel, the store and the counters. Grabbing the key, opening and closing the
 * panel, falling back to the main window and asking before text is lost are covered in that order.
 * The fixture's key, finished and field describe the latest controller or panel, so a second make
 * redirects key.
 */
#include "capture/quick/QuickCaptureController.h"

#include "capture/CaptureTestSupport.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/TranslationCatalog.h"
#include "onboarding/model/OnboardingState.h"
#include "store/WorklogStoreAIPrompts.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "support/TestSupport.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Counts grabs and releases; the test presses the key and decides whether the grab succeeds.
struct FakeHotKey final : GlobalHotKey {
    // Kept apart from the hot key itself, because the controller takes ownership of that object
    // and the test could no longer reach its members.
    struct State {
        int grabs = 0;
        int releases = 0;
        bool held = false;
        // Read on every grab, so a test can change it between two calls to setEnabled.
        Status answer = Status::registered;
        Pressed pressed;
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    // Keeps the action only if the grab succeeds, so a refused key leaves nothing new for the test
    // to press.
    Status grab(Pressed action) override
    {
        ++state->grabs;
        state->held = state->answer == Status::registered;
        if (state->held)
            state->pressed = std::move(action);
        return state->answer;
    }
    // Drops the action as well, so a test must not press the key after a release.
    void release() override
    {
        ++state->releases;
        state->held = false;
        state->pressed = nullptr;
    }
};

// This is the lookup key and not the text users see: even the German rendering is expected to
// differ from it, as the key names the ⌥⌘L combination.
const QString registrationErrorKey = QStringLiteral(
    "\u2325\u2318L ist momentan nicht verf\u00fcgbar, m\u00f6glicherweise verwendet eine andere App diesen Kurzbefehl. "
    "Nutze die Men\u00fcleiste oder schalte ihn erneut ein.");

// Controllers are locals of the test bodies and so are destroyed before these members, which their
// callbacks reach through this.
class QuickCaptureControllerTest : public ::testing::Test {
protected:
    CaptureFixture f;
    MemoryDefaults defaults;
    std::shared_ptr<FakeHotKey::State> key;
    int mainOpened = 0;
    // The callback handed to the content of the last panel. Calling it plays the part of content
    // that is done.
    std::function<void()> finished;
    // A QPointer, because the field can be deleted along with its panel, and the pointer then
    // turns null instead of dangling.
    QPointer<QLineEdit> field;

    // The state is shared out before the hot key is moved away, and the answer is set before the
    // controller exists, because the constructor already tries to grab the key.
    std::unique_ptr<QuickCaptureController> make(Defaults* d, bool allowed = true,
                                                 GlobalHotKey::Status answer = GlobalHotKey::Status::registered)
    {
        auto hotKey = std::make_unique<FakeHotKey>();
        key = hotKey->state;
        key->answer = answer;
        return std::make_unique<QuickCaptureController>(
            *f.store, d, allowed, [this] { return f.now(); }, std::move(hotKey), [this] { ++mainOpened; },
            [this](WorklogStore&, const PendingChange&, std::function<void()> done) {
                // Runs when a panel is built, so finished and field are only of use after one has
                // been opened.
                finished = std::move(done);
                auto* w = new QLineEdit;
                w->setObjectName(QStringLiteral("probeField"));
                field = w;
                return w;
            });
    }

    // Needs an open panel. The key goes to the focused field and not to the panel, so Escape has
    // to take the same way from the child widget as in real typing.
    void press(QuickCaptureController& c, Qt::Key k)
    {
        QApplication::setActiveWindow(c.panel());
        field->setFocus();
        QTest::keyClick(field.data(), k);
    }
};

// The stored switch is read on construction and decides whether the key is grabbed at all, and
// each change is written back at once, so a second controller starts with it.
TEST_F(QuickCaptureControllerTest, SwitchIsReadWrittenAndDecidesTheGrab)
{
    ScopedLanguage de(AppLanguage::de);
    // Absent means on; a value of another type too.
    defaults.setString(QuickCaptureController::enabledKey, QStringLiteral("no"));
    auto c = make(&defaults);
    EXPECT_TRUE(c->enabled());
    EXPECT_TRUE(key->held);
    EXPECT_FALSE(c->registrationError());

    c->setEnabled(false);
    EXPECT_FALSE(key->held);
    EXPECT_EQ(defaults.boolValue(QuickCaptureController::enabledKey), false);
    auto again = make(&defaults);
    EXPECT_FALSE(again->enabled());
    // key now refers to the second controller's state. It found the stored false and never tried
    // to grab.
    EXPECT_EQ(key->grabs, 0);

    // Switched on while another client holds the key: the text, not silence; off clears it.
    key->answer = GlobalHotKey::Status::taken;
    again->setEnabled(true);
    ASSERT_TRUE(again->registrationError());
    EXPECT_EQ(*again->registrationError(), TranslationCatalog::render(registrationErrorKey, AppLanguage::de));
    EXPECT_NE(*again->registrationError(), registrationErrorKey) << "the text names the Linux combination";
    again->setEnabled(false);
    EXPECT_FALSE(again->registrationError());

    // A session that lets no program hold a key (Wayland) is named, with the way to a key of the
    // desktop's own, not blamed on another app.
    EXPECT_FALSE(again->shortcutUnsupported());
    key->answer = GlobalHotKey::Status::unsupported;
    again->setEnabled(true);
    ASSERT_TRUE(again->registrationError());
    EXPECT_TRUE(again->shortcutUnsupported());
    EXPECT_NE(*again->registrationError(), TranslationCatalog::render(registrationErrorKey, AppLanguage::de));
    EXPECT_TRUE(again->registrationError()->contains(u"Wayland"));
    EXPECT_TRUE(again->registrationError()->contains(u"kavelworklog --quick-capture"));
    key->answer = GlobalHotKey::Status::registered;
    // The switch is already on here, and turning it on again makes another attempt, which clears
    // the unsupported state once it succeeds.
    again->setEnabled(true);
    EXPECT_FALSE(again->shortcutUnsupported());
}

TEST_F(QuickCaptureControllerTest, WithoutDefaultsOrPermission)
{
    auto free = make(nullptr);
    EXPECT_TRUE(free->enabled());
    free->setEnabled(true);
    // One grab comes from the constructor and one from setEnabled(true), although the switch was
    // on already. Without a settings store the switch counts as on.
    EXPECT_EQ(key->grabs, 2);

    auto preview = make(nullptr, false);
    // Without permission no grab is attempted, so there is also no failure to report, even though
    // the switch itself would be on.
    EXPECT_EQ(key->grabs, 0);
    EXPECT_FALSE(preview->registrationError());

    auto wayland = make(nullptr, true, GlobalHotKey::Status::unsupported);
    EXPECT_TRUE(wayland->registrationError());
}

TEST_F(QuickCaptureControllerTest, HotKeyOpensOnePanelForANewEntryOfToday)
{
    const Date yesterday = dayKey(today.addDays(-1));
    // Selects another day first, so that both the change to today and the return to yesterday can
    // be observed.
    storeSelection(*f.store).setSelectedDate(yesterday);
    auto c = make(nullptr);
    // The press's server time goes with the panel's request for the focus, so that a window
    // manager lets it take the keyboard from the application in front.
    std::vector<std::pair<QWidget*, WindowActivationRequest>> raised;
    // Records each request for the focus, which shows that a second press raises the existing
    // panel again.
    c->bringForward = [&raised](QWidget* panel, const WindowActivationRequest& activation) {
        raised.emplace_back(panel, activation);
    };
    key->pressed(4711);
    ASSERT_NE(c->panel(), nullptr);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].first, c->panel());
    EXPECT_EQ(raised[0].second, (WindowActivationRequest{QString(), 4711}));
    EXPECT_EQ(c->panel()->objectName(), QStringLiteral("quickCaptureWindow"));
    EXPECT_TRUE(c->panel()->isVisible());
    EXPECT_TRUE(c->panel()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(c->panel()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(c->panel()->size(), QSize(650, 650));
    ASSERT_TRUE(storePendingChanges(*f.store).pendingChange());
    EXPECT_TRUE(storeSheets(*f.store).quickCapturePresented());
    // The entry is meant for today, so the selection moves there no matter which day was on
    // screen.
    EXPECT_EQ(storeSelection(*f.store).selectedDate(), dayKey(today));
    const QUuid first = storePendingChanges(*f.store).pendingChange()->candidate.id;

    // Again while it is shown: brought forward, no second capture.
    QWidget* panel = c->panel();
    key->pressed(4800);
    EXPECT_EQ(c->panel(), panel);
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[1].second.userTime, 4800u);
    // An unchanged candidate id proves that the pending entry wasn't replaced by a new one, which
    // would have lost anything already typed.
    EXPECT_EQ(storePendingChanges(*f.store).pendingChange()->candidate.id, first);
    EXPECT_EQ(mainOpened, 0);

    // The content's finish closes it; the day shown before comes back.
    finished();
    EXPECT_EQ(c->panel(), nullptr);
    EXPECT_FALSE(storeSheets(*f.store).quickCapturePresented());
    EXPECT_FALSE(storePendingChanges(*f.store).pendingChange());
    EXPECT_EQ(storeSelection(*f.store).selectedDate(), yesterday);
}

// show() opens its panel only when the store is free. Otherwise the main window is opened, and
// during practice the entry is started in the practice store instead.
TEST_F(QuickCaptureControllerTest, BusyStoreOrOnboardingOpensTheMainWindow)
{
    auto c = make(nullptr);
    storeSheets(*f.store).setTemplateFormOpen(true);
    c->show();
    EXPECT_EQ(c->panel(), nullptr);
    EXPECT_EQ(mainOpened, 1);
    storeSheets(*f.store).setTemplateFormOpen(false);

    // In the introduction's practice, a 30-minute entry at the practice's core start.
    CaptureFixture practice;
    const auto& intro = storeIntroduction(*f.store).introduction();
    intro->setIsPresented(true);
    // The practice store is moved out of its fixture, so from here on it is reached through
    // intro->practice() and no longer through practice.store.
    intro->setPractice(std::shared_ptr<WorklogStore>(std::move(practice.store)));
    intro->setOverview(false);
    c->show();
    EXPECT_EQ(c->panel(), nullptr);
    EXPECT_EQ(mainOpened, 2);
    ASSERT_TRUE(storePendingChanges(*intro->practice()).pendingChange());
    const TimeBlock& entry = storePendingChanges(*intro->practice()).pendingChange()->candidate;
    EXPECT_EQ(entry.startMinute, storeSchedules(*intro->practice()).coreStartMinute());
    EXPECT_EQ(entry.endMinute, entry.startMinute + 30);
    // The user's own store stays without a pending entry, so practising can't write into the real
    // log.
    EXPECT_FALSE(storePendingChanges(*f.store).pendingChange());

    // On the overview page it only opens the main window.
    storePendingChanges(*intro->practice()).cancelPendingChange();
    intro->setOverview(true);
    c->show();
    EXPECT_EQ(mainOpened, 3);
    EXPECT_FALSE(storePendingChanges(*intro->practice()).pendingChange());
}

// An untouched entry is dropped without a question. Once there is text, the answer decides:
// keepEditing leaves the panel and the entry in place, save stores the entry and closes.
TEST_F(QuickCaptureControllerTest, EscapeClosesButAsksBeforeDroppingTypedText)
{
    auto c = make(nullptr);
    c->show();
    ASSERT_NE(c->panel(), nullptr);
    press(*c, Qt::Key_Escape);
    EXPECT_EQ(c->panel(), nullptr) << "nothing typed: closes at once";
    EXPECT_TRUE(f.questions.isEmpty());

    c->show();
    // Works on a copy, so the typed title only counts once the change has been set back into the
    // store.
    PendingChange typed = *storePendingChanges(*f.store).pendingChange();
    typed.candidate.title = QStringLiteral("Steuererkl\u00e4rung");
    storePendingChanges(*f.store).setPendingChange(typed);
    // Two answers for the two Escape presses that follow, used in order.
    f.answers = {KeepChangesAnswer::keepEditing, KeepChangesAnswer::save};
    press(*c, Qt::Key_Escape);
    ASSERT_NE(c->panel(), nullptr);
    EXPECT_EQ(f.questions.size(), 1);
    EXPECT_TRUE(storePendingChanges(*f.store).pendingChange());

    // Saving keeps the entry in the log.
    press(*c, Qt::Key_Escape);
    EXPECT_EQ(c->panel(), nullptr);
    const std::vector<TimeBlock> stored = storeDayQueries(*f.store).blocks(dayKey(today));
    // Just one block: the entry dropped by the first Escape left no trace in the log.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].title, typed.candidate.title);

    // While the AI sheet is shown Escape belongs to it.
    c->show();
    storeSheets(*f.store).setAIEntriesPresented(true);
    press(*c, Qt::Key_Escape);
    EXPECT_NE(c->panel(), nullptr);
    storeSheets(*f.store).setAIEntriesPresented(false);
    // Nothing was typed into this entry, so cancel() closes the panel without needing another
    // prepared answer.
    c->cancel();
    EXPECT_EQ(c->panel(), nullptr);
}

// Closing through the window runs the same clean-up as the other ways out, but the AI guard can
// refuse it, and the panel then stays open.
TEST_F(QuickCaptureControllerTest, WindowManagerCloseAsksTheAIGuardFirst)
{
    auto c = make(nullptr);
    c->show();
    bool allow = false;
    // Captures allow by reference, so changing the variable is enough to alter the guard's next
    // answer.
    storeAIPrompts(*f.store).setResolveAIChanges([&allow] { return allow; });
    c->panel()->close();
    EXPECT_NE(c->panel(), nullptr);
    allow = true;
    c->panel()->close();
    EXPECT_EQ(c->panel(), nullptr);
    EXPECT_FALSE(storeSheets(*f.store).quickCapturePresented());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
