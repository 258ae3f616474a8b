/*
 * Builds a fresh log, controller and visible sheet for each test, then lets the test drive the
 * view by widget name or through its session. Model replies come from a script that generate()
 * fills before it clicks, and the discard question is answered from a field instead of a dialog.
 * SetUp() must run before any helper, since view is null until then.
 */
#pragma once

// The AI entry window in a sheet as the main window shows it, over scripted engines, for the
// window's tests; the texts are German.
#include "ai/entry-view/AIEntryView.h"
#include "ai/entry/AIEntryTestSupport.h"
#include "ai/entry/FakeEntryDictation.h"
#include "reference-editor/ReferenceTextView.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSelection.h"
#include "support/WidgetLookup.h"
#include "ui/palette/Palette.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace kavel::test {

inline const QString account = QStringLiteral("Von 9:45 bis 11:00 Support für #[Website]");
inline const QString answer = entryAnswer({{QStringLiteral("2026-03-04"), QStringLiteral("Support für #[Website]"),
                                     QStringLiteral(""), QStringLiteral("9:45"), QStringLiteral("11:00"), QString()}});

// The window in a sheet as the main window shows it, over a log with the Daily 09:00-09:30 and
// a known project #[Website].
struct EntryWindow : ::testing::Test {
    StoreFixture f;
    // The store, controller and dictation outlive the view that is handed them: members are
    // destroyed in reverse order, so the sheet below goes first and takes its child view along.
    std::unique_ptr<WorklogStore> store = f.make();
    ControllerRig ai;
    std::unique_ptr<LocalAIController> controller;
    FakeEntryDictation dictation;
    int discardQuestions = 0;
    QString discardText;
    // Read when the question is asked, so a test can still change the answer after SetUp().
    bool discard = false;
    QDialog sheet;
    AIEntryView* view = nullptr;
    AIEntryView::Services services;

    void SetUp() override
    {
        AppLocalization::shared().setLanguage(AppLanguage::de);
        ai.credentials->key = entryKey;
        controller = ai.make(TextAIProvider::openai);
        TimeBlock daily = block(1, 540, 570);
        daily.title = QStringLiteral("Daily");
        // Minutes 480 to 520 are 8:00 to 8:40 on the day before, so the project occurs in the log
        // while the selected day holds just the Daily.
        TimeBlock earlier = block(2, 480, 520);
        earlier.title = QStringLiteral("#[Website] Planung");
        store->setDays({{dayKey(today), {daily}}, {dayKey(today.addDays(-1)), {earlier}}});
        storeSelection(*store).setSelectedDate(dayKey(today));
        storeSaving(*store).flushPersistence();
        services.now = [] { return at(today, 12); };
        services.askDiscard = [this](const QString& informativeText) {
            ++discardQuestions;
            discardText = informativeText;
            return discard;
        };
        auto* column = new QVBoxLayout(&sheet);
        column->setContentsMargins(0, 0, 0, 0);
        view = new AIEntryView(*store, *controller, &dictation, services, &sheet);
        column->addWidget(view);
        sheet.setPalette(Palette::qtPalette(AppearanceLook::light));
        sheet.resize(1000, 650);
        sheet.show();
        QCoreApplication::processEvents();
    }

    // A new window in place of the open one, appearing afresh.
    void reopen()
    {
        sheet.hide();
        // Deleting the view also takes it out of the sheet's layout. The store, controller and
        // dictation stay, so their state carries over, and the new view gets services as they
        // stand now.
        delete view;
        view = new AIEntryView(*store, *controller, &dictation, services, &sheet);
        sheet.layout()->addWidget(view);
        sheet.show();
        QCoreApplication::processEvents();
    }

    ReferenceTextView& input() { return namedChild<ReferenceTextView>(*view, QStringLiteral("aiEntryInput")); }
    QPushButton& button(const char* name) { return namedChild<QPushButton>(*view, QString::fromLatin1(name)); }
    QAbstractButton& anyButton(const char* name) { return namedChild<QAbstractButton>(*view, QString::fromLatin1(name)); }
    void type(const QString& text)
    {
        input().setFocus();
        QTest::keyClicks(&input(), text);
    }
    bool generated()
    {
        return LoopbackHttpServer::waitFor([this] { return !view->session().busy() && !controller->busy(); });
    }
    void generate(const QString& text, const QString& reply)
    {
        // Replaces the whole script, so replies left from an earlier call are dropped.
        ai.cloud->script = {reply};
        // Sets the text on the session without key events; type() is the way through the input
        // widget.
        view->session().setInput(text);
        anyButton("aiEntryGenerate").click();
        // A failed assertion here leaves only this helper; the calling test runs on unless it
        // checks for the failure itself.
        ASSERT_TRUE(generated());
        QCoreApplication::processEvents();
    }
    QString labelText(const char* name) { return namedChild<QLabel>(*view, QString::fromLatin1(name)).text(); }
};

} // namespace kavel::test
