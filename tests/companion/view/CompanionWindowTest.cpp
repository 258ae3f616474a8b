// "Kavelys Zuhause" driven through its real widgets over a real store and controller.
#include "companion/controller/ControllerTestSupport.h"
#include "companion/window/CompanionAlerts.h"
#include "companion/window/CompanionWindow.h"
#include "support/Pictures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

class ScriptedAlerts final : public CompanionAlerts {
public:
    bool confirmRemoveInterval(QWidget*) override { ++removeAsked; return answer; }
    bool confirmDiscard(QWidget*) override { ++discardAsked; return answer; }
    bool answer = true;
    int removeAsked = 0;
    int discardAsked = 0;
};

struct CompanionWindowTest : ControllerFixture {
    ScriptedAlerts alerts;
    std::unique_ptr<CompanionWindow> window;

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
    void journal(std::vector<CompanionSession> list) { store->setCompanionJournal(CompanionJournal{1, std::move(list)}); }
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
    controller->setArea(0);
    settle();
    ASSERT_NE(find(QStringLiteral("companionReturnNow")), nullptr);
    controller->setArea(1);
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

    controller->setCharacterVisible(false);
    controller->setMotivation(false);
    settle();
    EXPECT_EQ(find(QStringLiteral("companionPrompt")), nullptr);
    EXPECT_EQ(find(QStringLiteral("companionDaylight")), nullptr);
    EXPECT_NE(find(QStringLiteral("companionMonogram")), nullptr);

    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("companionCompact")), Qt::LeftButton);
    settle();
    EXPECT_TRUE(controller->compact());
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
    controller->select(session.id);
    settle();
    ASSERT_NE(find(QStringLiteral("companionSave")), nullptr);
    QList<QLabel*> preview;
    for (QLabel* l : w.findChildren<QLabel*>(QStringLiteral("companionBookingPreview")))
        if (l->isVisibleTo(&w))
            preview << l;
    // Work, pause, work: one line each, the day left out.
    ASSERT_EQ(preview.size(), 3);
    EXPECT_TRUE(preview[0]->text().startsWith(u"09:00–10:00 · ")) << preview[0]->text().toStdString();
    EXPECT_TRUE(preview[1]->text().startsWith(u"10:00–10:15 · ")) << preview[1]->text().toStdString();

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
    Q_EMIT pauseStart->editingFinished();
    settle();
    EXPECT_EQ(controller->session()->intervals[1].start, at(today, 10));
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
    QTest::mouseClick(removes()[1], Qt::LeftButton);
    settle();
    EXPECT_EQ(alerts.removeAsked, 1);
    EXPECT_EQ(controller->session()->intervals.size(), 3u);
    alerts.answer = true;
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
    controller->select(review.id);
    settle();
    auto enabled = [&](const char* name) {
        QWidget* widget = find(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget && widget->isEnabled();
    };
    const char* locked[] = {"companionAreas", "companionReviews", "companionProjects", "companionCompact",
                            "companionSwitch", "companionSave", "companionDiscard"};
    for (const char* name : locked)
        EXPECT_TRUE(enabled(name)) << name;

    dictation.current = CompanionDictation::Phase::recording;
    controller->tick();
    window->view().refresh();
    for (const char* name : locked)
        EXPECT_FALSE(enabled(name)) << name;
    for (const char* name : {"companionStop", "companionPin", "companionSettings"})
        EXPECT_TRUE(enabled(name)) << name;
    for (QWidget* box : w.findChildren<QWidget*>()) {
        if (box->objectName().startsWith(u"companionInterval-") && box->isVisibleTo(&w)) {
            EXPECT_FALSE(box->isEnabled());
        }
    }
    controller->setArea(2);
    window->view().refresh();
    EXPECT_FALSE(enabled("companionNewDraft"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
