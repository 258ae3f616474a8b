/*
 * Drives the popovers of the AI entry window (prompt, day context, provider) and checks that the
 * open window follows a change of language or look. The fixture brings the window, its store, the
 * controller and a fake engine; a test presses a control by object name, lets events run, then
 * compares widget texts, the session and the calls the engine recorded. generate() puts a text in
 * and plays back a prepared answer. The interface language is shared by the whole process, so
 * expected texts are German unless a test switches it.
 */
#include "ai/entry-view/EntryWindowFixture.h"
#include "ai/model/AIPromptTemplate.h"
#include "store/WorklogStoreAIPrompts.h"
#include "support/Pictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

#include <algorithm>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Finds a label that is known only by its caption; the match must be exact and the first one wins.
// The result is null without a match and stays owned by its parent, so callers check it before
// use.
QLabel* labelWithText(const QWidget& parent, const QString& text)
{
    for (QLabel* label : parent.findChildren<QLabel*>()) {
        if (label->text() == text)
            return label;
    }
    return nullptr;
}

// Hidden labels are in the list too, since findChildren does not look at visibility. Comparing the
// whole list therefore also shows that a popover holds no further label.
QStringList labelTexts(const QWidget& parent)
{
    QStringList texts;
    for (const QLabel* label : parent.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

// The id decides what saving does: builtin.entries takes the place of the built-in, while
// custom.mine appears beside it in the picker.
AIPromptTemplate entriesPrompt(const QString& id, const QString& text)
{
    return {id, QStringLiteral("Meine Einträge"), AIPromptTemplate::Kind::entries, text};
}

// What the engine was sent by the last generation.
QString lastGeneration(const FakeEngine& engine)
{
    // The fake records its calls as text, in order, so the last match is the latest run. The
    // result is empty when nothing was generated, which makes a check for absent text pass by
    // itself; pair it with one for text that must be there.
    const QStringList sent = engine.calls.filter(QStringLiteral("generate "));
    return sent.isEmpty() ? QString() : sent.back();
}

TEST_F(EntryWindow, ThePromptIsTheStoredVersionOfTheEntriesTemplate)
{
    // Without a stored version the built-in's text is sent.
    const std::vector<AIPromptTemplate> builtins = AIPromptTemplate::defaults();
    const auto builtin = std::find_if(builtins.begin(), builtins.end(), [](const AIPromptTemplate& t) {
        return t.id == QStringLiteral("builtin.entries");
    });
    ASSERT_NE(builtin, builtins.end());
    EXPECT_EQ(view->prompt(), builtin->prompt);
    generate(account, answer);
    EXPECT_TRUE(lastGeneration(*ai.cloud).contains(builtin->prompt));

    // A stored version replaces it for a window that appears afterwards.
    storeAIPrompts(*store).saveAIPrompt(
        entriesPrompt(QStringLiteral("builtin.entries"), QStringLiteral("Nur Genanntes buchen.")));
    // With no proposals and no input left, neither the close guard nor the question before
    // replacing proposals has anything to ask.
    view->session().setProposals({});
    view->session().setInput(QString());
    reopen();
    EXPECT_EQ(view->prompt(), QStringLiteral("Nur Genanntes buchen."));
    generate(account, answer);
    EXPECT_TRUE(lastGeneration(*ai.cloud).contains(QStringLiteral("Nur Genanntes buchen.")));
    EXPECT_FALSE(lastGeneration(*ai.cloud).contains(builtin->prompt));
}

TEST_F(EntryWindow, ThePromptPopoverOffersOnlyEntryTemplatesAndEditsWhatIsSent)
{
    storeAIPrompts(*store).saveAIPrompt(entriesPrompt(QStringLiteral("custom.mine"), QStringLiteral("Eigene Regeln.")));
    storeAIPrompts(*store).saveAIPrompt({QStringLiteral("custom.week"), QStringLiteral("Woche"),
                                         AIPromptTemplate::Kind::weekly, QStringLiteral("Woche kurz.")});
    anyButton("aiInputPromptOptions").click();
    QCoreApplication::processEvents();
    auto* popover = view->findChild<QWidget*>(QStringLiteral("aiPromptPopover"));
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->size(), QSize(540, 380));
    auto& picker = namedChild<QComboBox>(*popover, QStringLiteral("aiPromptTemplate"));
    QStringList ids;
    for (int i = 0; i < picker.count(); ++i)
        ids << picker.itemData(i).toString();
    EXPECT_EQ(ids, (QStringList{QStringLiteral("builtin.entries"), QStringLiteral("custom.mine")}));
    EXPECT_EQ(picker.currentData().toString(), QStringLiteral("builtin.entries"));
    savePicture(*popover, QStringLiteral("ai-entry-prompt-popover"));

    // Choosing the own template makes its text the prompt of the next generation.
    picker.setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user, so
    // the test sends it itself.
    Q_EMIT picker.activated(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->templateID(), QStringLiteral("custom.mine"));
    EXPECT_EQ(view->prompt(), QStringLiteral("Eigene Regeln."));

    // So does a text typed into the prompt editor, without saving it.
    anyButton("aiPromptDisclosure-entries").click();
    QCoreApplication::processEvents();
    auto& editor = namedChild<ReferenceTextView>(*popover, QStringLiteral("aiPromptEditor"));
    editor.setFocus();
    // Typing goes in at the cursor; at the end it extends the template's text instead of splitting
    // it.
    editor.moveCursor(QTextCursor::End);
    QTest::keyClicks(&editor, QStringLiteral(" Pausen weglassen."));
    EXPECT_EQ(view->prompt(), QStringLiteral("Eigene Regeln. Pausen weglassen."));
    popover->close();
    generate(account, answer);
    EXPECT_TRUE(lastGeneration(*ai.cloud).contains(QStringLiteral("Eigene Regeln. Pausen weglassen.")));
    // The edit lives in the window alone; the stored template keeps its two words.
    const std::vector<AIPromptTemplate> stored = storeAIPrompts(*store).availableAIPrompts();
    EXPECT_TRUE(std::any_of(stored.begin(), stored.end(), [](const AIPromptTemplate& t) {
        return t.id == QStringLiteral("custom.mine") && t.prompt == QStringLiteral("Eigene Regeln.");
    }));
}

TEST_F(EntryWindow, TheDayContextListsTheBoundariesOfTheInputDay)
{
    // Minutes since midnight: 1380 is 23 × 60 and 1440 is 24 × 60, the very end of the day.
    TimeBlock late = block(3, 1380, 1440);
    late.title = QStringLiteral("Spätdienst");
    // setDays() is given the whole map, so the block is added to a copy and the Daily of the
    // fixture stays. The open window has to count 2 without being reopened.
    WorklogDays days = store->allDays();
    days[dayKey(today)].push_back(late);
    store->setDays(days);
    QCoreApplication::processEvents();
    EXPECT_EQ(anyButton("aiInputContext").text(), rendered(u"Tageskontext") + QStringLiteral(" (2)"));

    anyButton("aiInputContext").click();
    QCoreApplication::processEvents();
    auto* popover = view->findChild<QWidget*>(QStringLiteral("aiContextPopover"));
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->size(), QSize(460, 320));
    // A block that ends at midnight ends at "24:00", not at "00:00" of the next day.
    EXPECT_EQ(labelTexts(*popover),
              (QStringList{rendered(u"Tageskontext und Zeitgrenzen"), QStringLiteral("09:00 – 09:30"),
                           QStringLiteral("Daily"), QStringLiteral("23:00 – 24:00"), QStringLiteral("Spätdienst")}));
    savePicture(*popover, QStringLiteral("ai-entry-day-context"));
    popover->close();
    QCoreApplication::processEvents();

    // A day without blocks: the count 0 and the hint to name the clock times.
    namedChild<QDateEdit>(*view, QStringLiteral("aiInputDate"))
        .setDate(store->calendar().localDate(dayKey(today.addDays(-2))));
    // Two days back, since the fixture's day before today holds a block as well.
    EXPECT_EQ(view->inputDate(), dayKey(today.addDays(-2)));
    EXPECT_EQ(anyButton("aiInputContext").text(), rendered(u"Tageskontext") + QStringLiteral(" (0)"));
    anyButton("aiInputContext").click();
    QCoreApplication::processEvents();
    // Looked up again, because the earlier pointer belongs to the popover that was closed.
    popover = view->findChild<QWidget*>(QStringLiteral("aiContextPopover"));
    ASSERT_TRUE(popover);
    EXPECT_EQ(labelTexts(*popover),
              (QStringList{rendered(u"Tageskontext und Zeitgrenzen"),
                           rendered(u"Für diesen Tag sind noch keine Zeitgrenzen vorhanden. Nenne die Uhrzeiten im "
                                    u"Text.")}));
    savePicture(*popover, QStringLiteral("ai-entry-day-context-empty"));
}

TEST_F(EntryWindow, TheProviderPopoverOffersTheModelSettingsWhileTheEngineIsNotReady)
{
    ASSERT_TRUE(controller->ready());
    EXPECT_EQ(anyButton("aiInputProviderDetails").text(), controller->providerLabel());
    anyButton("aiInputProviderDetails").click();
    QCoreApplication::processEvents();
    // A QPointer turns null when its widget is deleted. The checks further down thus prove that
    // this same popover stays alive through both changes of state.
    QPointer<QWidget> popover = view->findChild<QWidget*>(QStringLiteral("aiProviderPopover"));
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->size(), QSize(440, 130));
    EXPECT_TRUE(shownIn(*popover, QStringLiteral("aiProcessingNotice")));
    EXPECT_FALSE(popover->findChild<QWidget*>(QStringLiteral("aiModelView")));

    // The key is removed while the popover is open: the settings appear below the notice, with
    // an empty key field, and generating is off.
    controller->removeAPIKey();
    QCoreApplication::processEvents();
    ASSERT_FALSE(controller->ready());
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->size(), QSize(440, 440));
    ASSERT_TRUE(shownIn(*popover, QStringLiteral("aiModelView")));
    auto& key = namedChild<QLineEdit>(*popover, QStringLiteral("aiAPIKey"));
    EXPECT_TRUE(key.text().isEmpty());
    // With text in the input the missing key is the only thing left to hold the button back; an
    // empty input would grey it anyway.
    view->session().setInput(account);
    EXPECT_FALSE(anyButton("aiEntryGenerate").isEnabled());
    savePicture(*popover, QStringLiteral("ai-entry-provider-not-ready"));

    // Saving a key there makes the engine ready; the popover shrinks back to the notice.
    key.setFocus();
    QTest::keyClicks(&key, entryKey);
    anyButton("aiAPIKeySave").click();
    // The key goes through the validator first, so readiness is waited for and not expected at
    // once.
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return controller->ready(); }));
    // deleteLater() takes effect only in the event loop. Delivering those deletions here makes
    // sure that a settings view given up that way is no longer found below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->size(), QSize(440, 130));
    EXPECT_FALSE(popover->findChild<QWidget*>(QStringLiteral("aiModelView")));
    EXPECT_EQ(ai.validator.keys, std::vector<QString>{entryKey});
    EXPECT_TRUE(anyButton("aiEntryGenerate").isEnabled());
    savePicture(*popover, QStringLiteral("ai-entry-provider-ready"));
}

TEST_F(EntryWindow, TextsFollowALanguageChangeWhileTheWindowIsOpen)
{
    generate(account, answer);
    ASSERT_EQ(view->session().proposals().size(), 1u);
    const QString id = view->session().proposals()[0].id.toString(QUuid::WithoutBraces).toUpper();

    AppLocalization::shared().setLanguage(AppLanguage::en);
    QCoreApplication::processEvents();
    EXPECT_EQ(anyButton("aiEntryClose").text(), QStringLiteral("Close"));
    EXPECT_EQ(anyButton("aiEntryGenerate").text(), QStringLiteral("Suggest entries"));
    EXPECT_EQ(anyButton("aiInputContext").text(), QStringLiteral("Day context (1)"));
    EXPECT_TRUE(labelTexts(*view).contains(QStringLiteral("Your input")));
    EXPECT_TRUE(labelTexts(*view).contains(QStringLiteral("Only applying saves entries.")));
    EXPECT_EQ(input().placeholderText(),
              rendered(u"Zum Beispiel: Von acht bis zum Teamcheck an #Website gearbeitet. Nach dem Teamcheck bis "
                       u"zwölf Support mit @Mira erledigt."));
    // The check above would also hold if both sides had stayed German; this one rules that out.
    EXPECT_FALSE(input().placeholderText().startsWith(QStringLiteral("Zum Beispiel")));
    // The proposal's card is in the new language and still shows the proposal.
    EXPECT_EQ(namedChild<QCheckBox>(*view, QStringLiteral("aiEntrySelected-") + id).text(), QStringLiteral("Adopt"));
    EXPECT_EQ(namedChild<ReferenceTextView>(*view, QStringLiteral("aiEntryTitle-") + id).placeholderText(),
              QStringLiteral("Activity"));
    EXPECT_EQ(namedChild<QLineEdit>(*view, QStringLiteral("aiEntryStart-") + id).text(), QStringLiteral("09:45"));
    EXPECT_EQ(namedChild<QLineEdit>(*view, QStringLiteral("aiEntryEnd-") + id).text(), QStringLiteral("11:00"));
    savePicture(sheet, QStringLiteral("ai-entry-english"));
    // The language outlives this test, so German is put back for the ones that follow.
    AppLocalization::shared().setLanguage(AppLanguage::de);
}

TEST_F(EntryWindow, ColoursFollowALookChangeWhileTheWindowIsOpen)
{
    type(QStringLiteral("Mails mit #Website"));
    ASSERT_TRUE(shownIn(*view, QStringLiteral("aiInputUnresolvedReference")));
    // Kept across both changes of look, so the label itself has to take the new colour.
    QLabel* hint = labelWithText(*view, rendered(u"Erst Übernehmen speichert Einträge."));
    ASSERT_TRUE(hint);
    // Whether the editor shows its text in light or in dark pixels.
    const auto inkPixels = [&](bool light) {
        // Grabs the drawn pixels, since a palette can be right while the text keeps an old colour.
        const QImage picture = input().viewport()->grab().toImage();
        int count = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const int lightness = picture.pixelColor(x, y).lightness();
                // Lightness runs from 0 to 255. Greys from 70 to 200, such as smoothed letter
                // edges, count for neither side.
                count += light ? lightness > 200 : lightness < 70;
            }
        }
        return count;
    };
    // More than a caret could make.
    EXPECT_GT(inkPixels(false), 60);
    // Two colours come from palettes, the third from a drawn pixel near the corner, where the
    // window's own background shows.
    const auto colours = [&] {
        return std::tuple(hint->palette().color(QPalette::WindowText),
                          button("aiInputUnresolvedReference").palette().color(QPalette::ButtonText),
                          view->grab().toImage().pixelColor(2, 2));
    };
    EXPECT_EQ(colours(), std::tuple(Palette::muted.resolve(AppearanceLook::light),
                                    Palette::danger.resolve(AppearanceLook::light),
                                    Palette::panel.resolve(AppearanceLook::light)));

    // Set on the sheet alone: the view and its children have to pick the look up from their
    // parent.
    sheet.setPalette(Palette::qtPalette(AppearanceLook::dark));
    QCoreApplication::processEvents();
    EXPECT_EQ(colours(), std::tuple(Palette::muted.resolve(AppearanceLook::dark),
                                    Palette::danger.resolve(AppearanceLook::dark),
                                    Palette::panel.resolve(AppearanceLook::dark)));
    // What was typed before the change is drawn light on the dark paper.
    EXPECT_GT(inkPixels(true), 60);
    savePicture(sheet, QStringLiteral("ai-entry-dark"));

    // A time message made after the change is in the new look too, and back again.
    generate(QStringLiteral("Nach dem Kundentermin bis 11:00 Mails beantwortet"),
             entryAnswer({{QStringLiteral("2026-03-04"), QStringLiteral("Mails beantwortet"), QStringLiteral(""),
                           QStringLiteral("nach dem Kundentermin"), QStringLiteral("bis 11:00"), QString()}}));
    ASSERT_EQ(view->session().proposals().size(), 1u);
    const QString id = view->session().proposals()[0].id.toString(QUuid::WithoutBraces).toUpper();
    // The label is named just "message", without an id, so it is reached through the parent of
    // this proposal's start picker.
    auto* message = namedChild<QWidget>(*view, QStringLiteral("aiEntryStartAnchor-") + id)
                        .parentWidget()
                        ->findChild<QLabel*>(QStringLiteral("message"));
    // The day has no Kundentermin, only the Daily, so the start cannot be tied to a block and the
    // card says so.
    ASSERT_TRUE(message && message->isVisibleTo(view));
    EXPECT_EQ(message->palette().color(QPalette::WindowText), Palette::danger.resolve(AppearanceLook::dark));
    // This label was created in the dark look; going back shows that it does not keep the colour
    // it was made with.
    sheet.setPalette(Palette::qtPalette(AppearanceLook::light));
    QCoreApplication::processEvents();
    EXPECT_EQ(message->palette().color(QPalette::WindowText), Palette::danger.resolve(AppearanceLook::light));
    EXPECT_EQ(hint->palette().color(QPalette::WindowText), Palette::muted.resolve(AppearanceLook::light));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
