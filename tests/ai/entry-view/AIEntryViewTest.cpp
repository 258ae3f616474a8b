#include "ai/entry-view/EntryWindowFixture.h"
#include "capture/quick/AIEntrySheet.h"
#include "domain/features/WorklogReport.h"
#include "domain/references/ReferenceCodec.h"
#include "reference-editor/ReferenceTextView.h"
#include "store/WorklogStoreAIPrompts.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "support/FocusMarks.h"
#include "support/LanguageSwitch.h"
#include "support/Pictures.h"
#include "support/WidgetLookup.h"
#include "ui/controls/ControlAccessibility.h"
#include "ui/controls/DateFields.h"
#include "ui/palette/Palette.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;

// The window open while the language changes reads and looks as one opened in the new language.
TEST_F(EntryWindow, TheWindowFollowsALanguageSwitchWhileItShows)
{
    sheet.hide();
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        test::expectFollowsLanguageSwitch(
            [&] {
                return test::shownInDialog(
                    [&](QWidget* parent) { return new AIEntryView(*store, *controller, &dictation, services, parent); },
                    Palette::qtPalette(look), QSize(1000, 650));
            },
            AppLanguage::pl, QStringLiteral("ai-entry-language-switch-") + toText(look));
    }
}

TEST_F(EntryWindow, GeneratingNeedsTextWithoutUnresolvedReferences)
{
    EXPECT_EQ(view->inputDate(), dayKey(today));
    EXPECT_FALSE(anyButton("aiEntryGenerate").isEnabled());
    EXPECT_TRUE(shownIn(*view, QStringLiteral("aiEntryEmptyState")));
    EXPECT_EQ(anyButton("aiInputContext").text(), rendered(u"Tageskontext") + QStringLiteral(" (1)"));
    savePicture(sheet, QStringLiteral("ai-entry-empty"));

    type(QStringLiteral(" "));
    QTest::keyClick(&input(), Qt::Key_Return);
    type(QStringLiteral(" "));
    EXPECT_FALSE(anyButton("aiEntryGenerate").isEnabled());
    type(QStringLiteral("Mails mit #Website"));
    EXPECT_EQ(view->session().input(), QStringLiteral(" \n Mails mit #Website"));
    // A plain "#" word blocks until it is resolved, even for a known name.
    EXPECT_FALSE(anyButton("aiEntryGenerate").isEnabled());
    ASSERT_TRUE(shownIn(*view, QStringLiteral("aiInputUnresolvedReference")));
    EXPECT_EQ(button("aiInputUnresolvedReference").text(), rendered(u"Verweis zuordnen:") + QStringLiteral(" #Website"));
    // The greyed button and the line under the input say what it waits for.
    const QString waits =
        rendered(u"Buchungen vorschlagen wartet auf „%@“.", {rendered(u"Verweis zuordnen:") + QStringLiteral(" #Website")});
    EXPECT_EQ(anyButton("aiEntryGenerate").toolTip(), waits);
    ASSERT_TRUE(shownIn(*view, QStringLiteral("aiEntryNotReady")));
    EXPECT_EQ(labelText("aiEntryNotReady"), waits);
    savePicture(sheet, QStringLiteral("ai-entry-waits-for-reference"));

    button("aiInputUnresolvedReference").click();
    auto* popover = view->findChild<QWidget*>(QStringLiteral("aiResolverPopover"));
    ASSERT_TRUE(popover);
    auto* candidate = popover->findChild<QPushButton*>(QStringLiteral("aiReferenceCandidate-#website"));
    ASSERT_TRUE(candidate);
    candidate->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->session().input(), QStringLiteral(" \n Mails mit #[Website]"));
    EXPECT_FALSE(shownIn(*view, QStringLiteral("aiInputUnresolvedReference")));
    EXPECT_TRUE(anyButton("aiEntryGenerate").isEnabled());
    EXPECT_TRUE(anyButton("aiEntryGenerate").toolTip().isEmpty());
    EXPECT_FALSE(shownIn(*view, QStringLiteral("aiEntryNotReady")));
}

// With the on-device engine chosen and no model yet the window itself says why it cannot suggest
// entries; the line goes once suggestions can be asked for.
// The window renders again on every change of the session; a year typed key by key survives it.
TEST_F(EntryWindow, AYearTypedIntoTheDayIsKeptKeyByKey)
{
    auto& date = namedChild<QDateEdit>(*view, QStringLiteral("aiInputDate"));
    date.setFocus(Qt::MouseFocusReason);
    date.setSelectedSection(QDateTimeEdit::YearSection);
    QString note;
    for (QChar key : QStringLiteral("2020")) {
        QTest::keyClick(&date, key.toLatin1());
        view->session().setInput(note += key);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(date.date(), QDate(2020, today.month(), today.day())) << date.text().toStdString();
    EXPECT_EQ(view->inputDate(), dayKey(QDate(2020, today.month(), today.day())));
}

// The day is written in the interface language's own form and follows a change of language; a
// day that does not exist is marked while typed and never stands in for a neighbouring one.
TEST_F(EntryWindow, TheDayIsWrittenInTheLanguagesFormAndAnImpossibleDayIsMarked)
{
    storeSelection(*store).setSelectedDate(dayKey(QDate(2026, 12, 25)));
    reopen();
    // Focus events reach only the active window.
    QApplication::setActiveWindow(&sheet);
    auto& date = namedChild<DateField>(*view, QStringLiteral("aiInputDate"));
    const struct {
        AppLanguage language;
        QString shown;
        // Day, month and year typed as that language writes them: a 31st of February.
        QString impossible;
    } rows[] = {
        {AppLanguage::en, QStringLiteral("12/25/2026"), QStringLiteral("2/31/2026")},
        {AppLanguage::de, QStringLiteral("25.12.2026"), QStringLiteral("31.02.2026")},
        {AppLanguage::fr, QStringLiteral("25/12/2026"), QStringLiteral("31/02/2026")},
        {AppLanguage::pl, QStringLiteral("25.12.2026"), QStringLiteral("31.02.2026")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(toText(row.language).toStdString());
        AppLocalization::shared().setLanguage(row.language);
        QCoreApplication::processEvents();
        EXPECT_EQ(date.text(), row.shown);
        savePicture(sheet, QStringLiteral("ai-entry-day-") + toText(row.language));

        date.setFocus(Qt::OtherFocusReason);
        date.setSelectedSection(date.sectionAt(0));
        QTest::keyClicks(&date, row.impossible);
        QCoreApplication::processEvents();
        EXPECT_EQ(date.text(), row.impossible);
        EXPECT_FALSE(date.readable());
        EXPECT_EQ(view->inputDate(), dayKey(QDate(2026, 12, 25)));
        if (row.language == AppLanguage::fr)
            savePicture(sheet, QStringLiteral("ai-entry-day-impossible-fr"));
        // Left, it shows the day it holds again.
        QTest::keyClick(&date, Qt::Key_Tab);
        EXPECT_FALSE(date.hasFocus());
        EXPECT_EQ(date.text(), row.shown);
        EXPECT_EQ(view->inputDate(), dayKey(QDate(2026, 12, 25)));
    }

    // A real day typed through is taken.
    AppLocalization::shared().setLanguage(AppLanguage::fr);
    QCoreApplication::processEvents();
    date.setFocus(Qt::OtherFocusReason);
    date.setSelectedSection(date.sectionAt(0));
    QTest::keyClicks(&date, QStringLiteral("28/02/2026"));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->inputDate(), dayKey(QDate(2026, 2, 28)));
}

// A day the field does not take (no such day, or a year typed for the day and month) holds the
// request back: the button and the line under the input say why, and nothing is sent for another
// day until the day is mended.
TEST_F(EntryWindow, AnOutlinedDayStopsTheRequestAndTheButtonSaysWhy)
{
    QApplication::setActiveWindow(&sheet);
    auto& date = namedChild<DateField>(*view, QStringLiteral("aiInputDate"));
    const struct {
        AppLanguage language;
        QString typed;
    } rows[] = {
        {AppLanguage::de, QStringLiteral("31.04.2026")},
        {AppLanguage::pl, QStringLiteral("31.04.2026")},
        {AppLanguage::de, QStringLiteral("15.03.3104")},
        {AppLanguage::pl, QStringLiteral("15.03.3104")},
    };
    view->session().setInput(account);
    QCoreApplication::processEvents();
    ASSERT_TRUE(anyButton("aiEntryGenerate").isEnabled());
    for (const auto& row : rows) {
        SCOPED_TRACE(toText(row.language).toStdString() + " " + row.typed.toStdString());
        AppLocalization::shared().setLanguage(row.language);
        QCoreApplication::processEvents();
        date.setFocus(Qt::OtherFocusReason);
        date.setSelectedSection(date.sectionAt(0));
        QTest::keyClicks(&date, row.typed);
        QCoreApplication::processEvents();
        EXPECT_TRUE(date.outlined());
        const QString waits = rendered(u"Buchungen vorschlagen wartet auf einen gültigen Tag, höchstens ein Jahr voraus.");
        EXPECT_FALSE(anyButton("aiEntryGenerate").isEnabled());
        EXPECT_EQ(anyButton("aiEntryGenerate").toolTip(), waits);
        ASSERT_TRUE(shownIn(*view, QStringLiteral("aiEntryNotReady")));
        EXPECT_EQ(labelText("aiEntryNotReady"), waits);
        if (row.typed.endsWith(u"2026"))
            savePicture(sheet, QStringLiteral("ai-entry-day-outlined-") + toText(row.language));
        // The press that finds the button held back sends nothing.
        anyButton("aiEntryGenerate").click();
        QCoreApplication::processEvents();
        EXPECT_FALSE(view->session().busy());
        EXPECT_TRUE(ai.cloud->calls.filter(QStringLiteral("generate")).isEmpty());
        EXPECT_EQ(view->inputDate(), dayKey(today));
        // Left, the field shows the day it holds, and the button is free again.
        QTest::keyClick(&date, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_FALSE(date.outlined());
        EXPECT_TRUE(anyButton("aiEntryGenerate").isEnabled());
        EXPECT_TRUE(anyButton("aiEntryGenerate").toolTip().isEmpty());
    }
    // A day within a year ahead is taken, and the request goes for it.
    const QDate ahead = today.addMonths(11);
    date.setFocus(Qt::OtherFocusReason);
    date.setSelectedSection(date.sectionAt(0));
    QTest::keyClicks(&date, date.locale().toString(ahead, date.displayFormat()));
    QCoreApplication::processEvents();
    EXPECT_FALSE(date.outlined());
    EXPECT_EQ(view->inputDate(), dayKey(ahead));
    generate(account, answer);
    EXPECT_EQ(ai.cloud->calls.filter(QStringLiteral("generate")).size(), 1);
}

// A day a screen reader or a voice control writes into the field the keyboard is in, and that the
// field refuses (no such day, a year too far ahead), leaves it showing the day it holds: the button
// is free for that day, and the request goes for it.
TEST_F(EntryWindow, ARefusedWrittenDayLeavesTheButtonFreeForTheDayShown)
{
    installControlAccessibility();
    QApplication::setActiveWindow(&sheet);
    auto& date = namedChild<DateField>(*view, QStringLiteral("aiInputDate"));
    view->session().setInput(account);
    QCoreApplication::processEvents();
    ASSERT_TRUE(anyButton("aiEntryGenerate").isEnabled());
    const QString held = date.text();
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(&date);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->editableTextInterface(), nullptr);
    for (const QString& written : {QStringLiteral("31.04.2026"), QStringLiteral("15.03.3104")}) {
        SCOPED_TRACE(written.toStdString());
        date.setFocus(Qt::OtherFocusReason);
        field->editableTextInterface()->replaceText(0, field->textInterface()->characterCount(), written);
        QCoreApplication::processEvents();
        EXPECT_EQ(date.text(), held);
        EXPECT_FALSE(date.outlined());
        EXPECT_TRUE(anyButton("aiEntryGenerate").isEnabled());
        EXPECT_TRUE(anyButton("aiEntryGenerate").toolTip().isEmpty());
        EXPECT_FALSE(shownIn(*view, QStringLiteral("aiEntryNotReady")));
        if (written.endsWith(u"2026"))
            savePicture(sheet, QStringLiteral("ai-entry-day-refused-write"));
        input().setFocus();
    }
    generate(account, answer);
    ASSERT_EQ(ai.cloud->calls.filter(QStringLiteral("generate")).size(), 1);
    EXPECT_EQ(view->inputDate(), dayKey(today));
}

TEST_F(EntryWindow, WithoutTheLocalModelTheWindowSaysWhySuggestionsWait)
{
    EXPECT_FALSE(shownIn(*view, QStringLiteral("aiEntryNotReady")));
    controller->setProvider(TextAIProvider::local);
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !controller->ready(); }));
    QCoreApplication::processEvents();
    type(QStringLiteral("Mails beantwortet"));
    EXPECT_FALSE(anyButton("aiEntryGenerate").isEnabled());
    ASSERT_TRUE(shownIn(*view, QStringLiteral("aiEntryNotReady")));
    EXPECT_EQ(labelText("aiEntryNotReady"), rendered(u"Lade das lokale KI-Modell in den Einstellungen herunter."));
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        sheet.setPalette(Palette::qtPalette(look));
        QCoreApplication::processEvents();
        savePicture(sheet, QStringLiteral("ai-entry-no-model-de-") + toText(look));
    }
    // The line follows a change of language while the window shows.
    AppLocalization::shared().setLanguage(AppLanguage::en);
    QCoreApplication::processEvents();
    EXPECT_EQ(labelText("aiEntryNotReady"), rendered(u"Lade das lokale KI-Modell in den Einstellungen herunter."));
    savePicture(sheet, QStringLiteral("ai-entry-no-model-en-dark"));
    sheet.setPalette(Palette::qtPalette(AppearanceLook::light));

    controller->setProvider(TextAIProvider::openai);
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return controller->ready(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(shownIn(*view, QStringLiteral("aiEntryNotReady")));
    EXPECT_TRUE(anyButton("aiEntryGenerate").isEnabled());
}

TEST_F(EntryWindow, ProposalsAreReviewedAndOnlyApplyingBooksThem)
{
    generate(account, answer);
    ASSERT_EQ(view->session().proposals().size(), 1u);
    const QString id = view->session().proposals()[0].id.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_EQ(namedChild<QLineEdit>(*view, QStringLiteral("aiEntryStart-") + id).text(), QStringLiteral("09:45"));
    EXPECT_EQ(namedChild<QLineEdit>(*view, QStringLiteral("aiEntryEnd-") + id).text(), QStringLiteral("11:00"));
    EXPECT_EQ(labelText("aiEntryPage"), QStringLiteral("1 / 1"));
    EXPECT_FALSE(anyButton("aiEntryPrevious").isEnabled());
    EXPECT_FALSE(anyButton("aiEntryNext").isEnabled());
    EXPECT_EQ(labelText("aiEntryReferenceSummary"), rendered(u"Tags: %@", {u"#Website"_s}));
    EXPECT_TRUE(anyButton("aiEntriesApply").isEnabled());
    EXPECT_EQ(store->days().at(dayKey(today)).size(), 1u);
    savePicture(sheet, QStringLiteral("ai-entry-proposals"));

    // A typed end wins and is re-read by the store's checks.
    retype(namedChild<QLineEdit>(*view, QStringLiteral("aiEntryEnd-") + id), QStringLiteral("11:30"));
    EXPECT_EQ(view->session().proposals()[0].end, QStringLiteral("11:30"));

    anyButton("aiEntriesApply").click();
    QCoreApplication::processEvents();
    const std::vector<TimeBlock> day = store->days().at(dayKey(today));
    ASSERT_EQ(day.size(), 2u);
    EXPECT_EQ(day[1].startMinute, 585);
    EXPECT_EQ(day[1].endMinute, 690);
    EXPECT_TRUE(view->session().proposals().empty());
    EXPECT_TRUE(view->session().input().isEmpty());
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(discardQuestions, 0);
}

TEST_F(EntryWindow, IssuesBlockApplyingAndNameTheirCause)
{
    generate(account, answer);
    const QString id = view->session().proposals()[0].id.toString(QUuid::WithoutBraces).toUpper();
    namedChild<QCheckBox>(*view, QStringLiteral("aiEntrySelected-") + id).click();
    type(QStringLiteral(" und mehr"));
    QCoreApplication::processEvents();
    const QString issues = labelText("aiEntryIssues");
    EXPECT_TRUE(issues.contains(rendered(u"Wähle mindestens einen Vorschlag aus."))) << issues.toStdString();
    EXPECT_TRUE(issues.endsWith(rendered(u"Die Eingabe oder der Tag wurde geändert. Erzeuge die Vorschläge erneut.")));
    EXPECT_FALSE(anyButton("aiEntriesApply").isEnabled());
    savePicture(sheet, QStringLiteral("ai-entry-issues"));

    // The exact text and the selection back: nothing blocks.
    view->session().setInput(account);
    namedChild<QCheckBox>(*view, QStringLiteral("aiEntrySelected-") + id).click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(shownIn(*view, QStringLiteral("aiEntryIssues")));
    EXPECT_TRUE(anyButton("aiEntriesApply").isEnabled());
}

TEST_F(EntryWindow, NewReferencesNeedTheirConfirmation)
{
    const QString text = QStringLiteral("Von 9:45 bis 11:00 Support für #[Kunde Nord] mit @[Mira Stein]");
    generate(text, entryAnswer({{QStringLiteral("2026-03-04"), QStringLiteral("Support für #[Kunde Nord]"),
                                 QStringLiteral("mit @[Mira Stein]"), QStringLiteral("9:45"), QStringLiteral("11:00"),
                                 QString()}},
                               {QStringLiteral("#[Kunde Nord]")}));
    ASSERT_EQ(view->session().error(), std::nullopt);
    std::vector<QString> fresh;
    for (const WorklogReference& r : view->newReferences())
        fresh.push_back(toText(r.kind) + r.name);
    EXPECT_EQ(fresh, (std::vector<QString>{QStringLiteral("#Kunde Nord"), QStringLiteral("@Mira Stein")}));
    auto& confirm = namedChild<QCheckBox>(*view, QStringLiteral("aiEntryConfirmReferences"));
    ASSERT_TRUE(shownIn(*view, QStringLiteral("aiEntryConfirmReferences")));
    EXPECT_EQ(confirm.text(), rendered(u"Neue Verweise übernehmen") + QStringLiteral(" (2)"));
    EXPECT_FALSE(anyButton("aiEntriesApply").isEnabled());
    EXPECT_EQ(labelText("aiEntryReferenceSummary"), rendered(u"Projekt: %@", {u"#Kunde Nord"_s}) + u'\n' +
                                                        rendered(u"Personen: %@", {u"@Mira Stein"_s}));

    // The window says what the greyed button waits for.
    ASSERT_TRUE(shownIn(*view, QStringLiteral("aiEntryConfirmReferencesHint")));
    EXPECT_EQ(labelText("aiEntryConfirmReferencesHint"),
              rendered(u"Zum Übernehmen „%@“ ankreuzen.", {rendered(u"Neue Verweise übernehmen")}));

    confirm.click();
    EXPECT_TRUE(anyButton("aiEntriesApply").isEnabled());
    EXPECT_FALSE(shownIn(*view, QStringLiteral("aiEntryConfirmReferencesHint")));
    anyButton("aiEntryReferenceReview").click();
    QCoreApplication::processEvents();
    auto* review = view->findChild<QWidget*>(QStringLiteral("aiReferenceReviewPopover"));
    ASSERT_TRUE(review);
    savePicture(sheet, QStringLiteral("ai-entry-references"));
    savePicture(*review, QStringLiteral("ai-entry-reference-review"));
    review->close();

    // Another reference in the title: a new list, and the confirmation is gone.
    const QString id = view->session().proposals()[0].id.toString(QUuid::WithoutBraces).toUpper();
    ASSERT_TRUE(view->findChild<ReferenceTextView*>(QStringLiteral("aiEntryTitle-") + id));
    std::vector<AIEntryProposal> edited = view->session().proposals();
    edited[0].title += QStringLiteral(" #[Neu]");
    view->session().setProposals(edited);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->confirmReferences());
    EXPECT_FALSE(confirm.isChecked());
    EXPECT_FALSE(anyButton("aiEntriesApply").isEnabled());
}

TEST_F(EntryWindow, EscapeGoesThroughTheCloseGuard)
{
    // Nothing to lose: closes at once.
    QTest::keyClick(&input(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(discardQuestions, 0);

    sheet.show();
    QCoreApplication::processEvents();
    view->session().setInput(QStringLiteral("Mails"));
    QTest::keyClick(&input(), Qt::Key_Escape);
    EXPECT_EQ(discardQuestions, 1);
    EXPECT_EQ(discardText, rendered(u"Noch nicht übernommene Vorschläge und dein Eingabetext werden verworfen."));
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(view->session().input(), QStringLiteral("Mails"));
    // The close button of the sheet's frame asks too, and so does the store's hook that other
    // parts of the program call before they leave.
    sheet.close();
    EXPECT_EQ(discardQuestions, 2);
    EXPECT_TRUE(sheet.isVisible());
    ASSERT_TRUE(storeAIPrompts(*store).resolveAIChanges());
    EXPECT_FALSE(storeAIPrompts(*store).resolveAIChanges()());
    EXPECT_EQ(discardQuestions, 3);

    discard = true;
    // The button asks on the next turn of the event loop, after its press is answered.
    anyButton("aiEntryClose").click();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !sheet.isVisible(); }, 5000));
    EXPECT_EQ(discardQuestions, 4);
    // Gone from the screen, the window no longer guards the store.
    EXPECT_FALSE(storeAIPrompts(*store).resolveAIChanges());
}

// The window's own alert takes the focus; "Zurück" leaves the running generation alone, while
// another window taking the focus abandons it.
TEST(EntryWindowFocus, OnlyLeavingTheWindowAbandonsTheGeneration)
{
    AppLocalization::shared().setLanguage(AppLanguage::de);
    StoreFixture f;
    std::unique_ptr<WorklogStore> store = f.make();
    ControllerRig ai;
    ai.credentials->key = entryKey;
    auto controller = ai.make(TextAIProvider::openai);
    QDialog sheet;
    auto* column = new QVBoxLayout(&sheet);
    auto* view = new AIEntryView(*store, *controller, nullptr, {}, &sheet);
    column->addWidget(view);
    sheet.resize(1000, 650);
    sheet.show();
    sheet.activateWindow();
    QCoreApplication::processEvents();

    ai.cloud->hold = true;
    view->session().setInput(account);
    view->startGeneration();
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return ai.cloud->held != nullptr; }));
    const QUuid ticket = view->session().ticket();

    bool alertSeen = false;
    QTimer::singleShot(0, [&] {
        auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!alert)
            return;
        alertSeen = true;
        for (QAbstractButton* b : alert->buttons()) {
            if (b->text() == rendered(u"Zurück"))
                b->click();
        }
    });
    EXPECT_FALSE(view->closeGuard());
    EXPECT_TRUE(alertSeen);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->session().ticket(), ticket);
    EXPECT_TRUE(sheet.isVisible());

    QWidget elsewhere;
    elsewhere.resize(200, 100);
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return view->session().ticket() != ticket; }));
    ai.cloud->held->addResult(answer);
    ai.cloud->held->finish();
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !view->session().busy(); }));
    EXPECT_TRUE(view->session().proposals().empty());
    EXPECT_EQ(view->session().error(), std::nullopt);
}

// The microphone cannot be changed while a request runs, and comes back, in the Tab order too,
// when it ends: cancelled, failed or answered.
TEST_F(EntryWindow, TheMicrophoneIsLockedWhileARequestRunsAndFreeAfterEveryEnd)
{
    QApplication::setActiveWindow(&sheet);
    auto& microphone = namedChild<QComboBox>(*view, QStringLiteral("aiInputMicrophone"));
    const auto reachedByTab = [&] {
        input().setFocus(Qt::OtherFocusReason);
        QTest::keyClick(&input(), Qt::Key_Tab);
        return microphone.hasFocus();
    };
    ASSERT_TRUE(microphone.isEnabled());
    ASSERT_TRUE(reachedByTab());
    enum class End { cancelled, failed, answered };
    for (End end : {End::cancelled, End::failed, End::answered, End::answered}) {
        SCOPED_TRACE(int(end));
        view->session().setProposals({});
        ai.cloud->hold = true;
        view->session().setInput(account);
        QCoreApplication::processEvents();
        anyButton("aiEntryGenerate").click();
        ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return ai.cloud->held != nullptr; }));
        QCoreApplication::processEvents();
        EXPECT_FALSE(microphone.isEnabled());
        EXPECT_FALSE(reachedByTab());
        if (end == End::cancelled) {
            anyButton("aiEntryCancel").click();
        } else {
            ai.cloud->held->addResult(end == End::failed ? QStringLiteral("{}") : answer);
            ai.cloud->held->finish();
        }
        ai.cloud->held.reset();
        ai.cloud->hold = false;
        ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !view->session().busy(); }));
        QCoreApplication::processEvents();
        EXPECT_TRUE(microphone.isEnabled());
        EXPECT_TRUE(reachedByTab());
    }
}

namespace {

// The elements under `element` a reader can press, toggle or focus, each as "role 'name'".
void controlsOf(QAccessibleInterface* element, QStringList& out)
{
    if (!element || element->state().invisible)
        return;
    const QStringList actions = element->actionInterface() ? element->actionInterface()->actionNames() : QStringList();
    if (actions.contains(QAccessibleActionInterface::pressAction()) ||
        actions.contains(QAccessibleActionInterface::toggleAction()) || element->state().focusable)
        out << QString::number(element->role()) + u" '" + element->text(QAccessible::Name) + u'\'';
    for (int i = 0; i < element->childCount(); ++i)
        controlsOf(element->child(i), out);
}

} // namespace

// A screen reader meets the window by its name, and every control in it by a name of its own;
// the window's pictures (its title's sparkle, the empty list's symbol) are no controls.
TEST_F(EntryWindow, TheWindowAndEachOfItsControlsAreNamed)
{
    installControlAccessibility();
    delete view;
    view = nullptr;
    sheet.hide();
    QPointer<QDialog> shown;
    for (const AppLanguage language : {AppLanguage::de, AppLanguage::pl}) {
        SCOPED_TRACE(toText(language).toStdString());
        AppLocalization::shared().setLanguage(language);
        storeSheets(*store).setAIEntriesPresented(false);
        QWidget window;
        window.resize(1100, 750);
        window.show();
        QPointer<QDialog> entrySheet;
        AIEntrySheet::follow(entrySheet, true, &window, *store, [&](WorklogStore& s, QWidget* parent) -> QWidget* {
            return new AIEntryView(s, *controller, &dictation, services, parent);
        });
        ASSERT_TRUE(entrySheet);
        QCoreApplication::processEvents();
        QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(entrySheet.data());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->role(), QAccessible::Dialog);
        EXPECT_EQ(dialog->text(QAccessible::Name), rendered(u"KI-Eingabe"));
        QStringList controls;
        controlsOf(dialog, controls);
        EXPECT_FALSE(controls.isEmpty());
        for (const QString& control : controls)
            EXPECT_FALSE(control.endsWith(u"''")) << control.toStdString();
        EXPECT_FALSE(controls.filter(rendered(u"KI-Eingabe")).size()) << "the title is no button";
        AIEntrySheet::follow(entrySheet, false, &window, *store, {});
    }
}

// The discard alert's frame carries the window's short name, which a title bar does not cut off;
// the question stands whole in the alert, in every language.
TEST_F(EntryWindow, TheDiscardQuestionStandsWholeInTheAlert)
{
    // The window's own alert, as the program shows it.
    services.askDiscard = {};
    reopen();
    view->session().setInput(account);
    for (const AppLanguage language : {AppLanguage::de, AppLanguage::en, AppLanguage::fr, AppLanguage::pl}) {
        SCOPED_TRACE(toText(language).toStdString());
        AppLocalization::shared().setLanguage(language);
        QString title;
        QString question;
        QTimer::singleShot(0, [&] {
            auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!alert)
                return;
            title = alert->windowTitle();
            question = alert->text();
            if (language == AppLanguage::fr)
                savePicture(*alert, QStringLiteral("ai-entry-discard-alert-fr"));
            for (QAbstractButton* b : alert->buttons()) {
                if (b->text() == rendered(u"Zurück"))
                    b->click();
            }
        });
        EXPECT_FALSE(view->closeGuard());
        EXPECT_EQ(title, rendered(u"KI-Eingabe"));
        EXPECT_EQ(question, rendered(u"Buchungsvorschläge verwerfen?"));
    }
    AppLocalization::shared().setLanguage(AppLanguage::de);
}

TEST_F(EntryWindow, AStartTiedToTheDailyOffersTheDaysBlocks)
{
    generate(QStringLiteral("Nach dem Daily bis 11:00 Mails beantwortet"),
             entryAnswer({{QStringLiteral("2026-03-04"), QStringLiteral("Mails beantwortet"), QStringLiteral(""),
                           QStringLiteral("nach dem Daily"), QStringLiteral("bis 11:00"), QString()}}));
    ASSERT_EQ(view->session().error(), std::nullopt);
    const QString id = view->session().proposals()[0].id.toString(QUuid::WithoutBraces).toUpper();
    auto& picker = namedChild<QComboBox>(*view, QStringLiteral("aiEntryStartAnchor-") + id);
    ASSERT_EQ(picker.count(), 2);
    EXPECT_EQ(picker.itemText(0), rendered(u"Termin wählen"));
    EXPECT_EQ(picker.itemText(1), QStringLiteral("09:30 · Daily"));
    EXPECT_EQ(picker.currentIndex(), 1);
    // A screen reader hears the event the text named, labelled by the line beside it.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&picker);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Daily"));
    const auto labels = accessible->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front().first->text(QAccessible::Name),
              rendered(u"Beginn") + QStringLiteral(" · ") + rendered(u"Ende von"));
    EXPECT_EQ(namedChild<QLineEdit>(*view, QStringLiteral("aiEntryStart-") + id).text(), QStringLiteral("09:30"));
    EXPECT_FALSE(view->findChild<QComboBox*>(QStringLiteral("aiEntryEndAnchor-") + id)->isVisibleTo(view));

    // Typing a start drops the tie to the Daily.
    retype(namedChild<QLineEdit>(*view, QStringLiteral("aiEntryStart-") + id), QStringLiteral("9:40"));
    EXPECT_EQ(view->session().proposals()[0].startReference, std::nullopt);
    EXPECT_FALSE(picker.isVisibleTo(view));
}

TEST_F(EntryWindow, ARunningDictationShowsItsStatusAndHoldsApplying)
{
    generate(account, answer);
    ASSERT_TRUE(anyButton("aiEntriesApply").isEnabled());
    dictation.source = QStringLiteral("Eingebautes Mikrofon");
    dictation.label = QStringLiteral("Hört zu");
    dictation.seconds = 3.7;
    dictation.target = EntryDictation::Target::focused;
    dictation.setPhase(EntryDictation::Phase::recording);
    QCoreApplication::processEvents();
    EXPECT_EQ(labelText("aiInputSpeechStatus"), QStringLiteral("Hört zu"));
    EXPECT_EQ(labelText("aiInputSpeechSource"), rendered(u"Aufnahmequelle: %@", {QStringLiteral("Eingebautes Mikrofon")}));
    EXPECT_EQ(anyButton("aiInputDictate").text(), rendered(u"Aufnahme beenden"));
    EXPECT_FALSE(anyButton("aiEntriesApply").isEnabled());
    button("aiInputSpeechCancel").click();
    EXPECT_EQ(dictation.cancels, 1);
    dictation.setPhase(EntryDictation::Phase::cancelling);
    EXPECT_FALSE(button("aiInputSpeechCancel").isEnabled());
    EXPECT_FALSE(shownIn(*view, QStringLiteral("aiInputSpeechSource")));

    dictation.target.reset();
    dictation.failure = QStringLiteral("Kein Mikrofon gefunden.");
    dictation.setPhase(EntryDictation::Phase::idle);
    EXPECT_TRUE(shownIn(*view, QStringLiteral("aiInputSpeechError")));
    EXPECT_TRUE(anyButton("aiEntriesApply").isEnabled());
}

// A dictation into the input starts the request by itself when it ends, for the day the field
// shows: begun while the field holds a day it does not take, the input takes the keyboard and the
// field shows the day it holds again, and stays locked until the dictation is over.
TEST_F(EntryWindow, ADictationBegunOverARefusedDaySendsForTheDayShown)
{
    QApplication::setActiveWindow(&sheet);
    auto& date = namedChild<DateField>(*view, QStringLiteral("aiInputDate"));
    const QString held = date.text();
    date.setFocus(Qt::OtherFocusReason);
    date.setSelectedSection(date.sectionAt(0));
    QTest::keyClicks(&date, QStringLiteral("31.04.2026"));
    // Back in the day, where Tab walks the parts rather than leaving the field.
    QTest::keyClick(&date, Qt::Key_Home);
    ASSERT_TRUE(date.outlined());

    anyButton("aiInputDictate").click();
    EXPECT_EQ(dictation.toggles, QStringList{QStringLiteral("aiEntryInput")});
    EXPECT_TRUE(input().hasFocus());
    EXPECT_EQ(date.text(), held);
    EXPECT_FALSE(date.outlined());
    dictation.target = EntryDictation::Target::focused;
    dictation.setPhase(EntryDictation::Phase::recording);
    EXPECT_FALSE(date.isEnabled());
    view->session().setInput(account);
    ++dictation.insertions;
    ai.cloud->script = {answer};
    dictation.target.reset();
    dictation.setPhase(EntryDictation::Phase::idle);
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !ai.cloud->calls.filter(QStringLiteral("generate")).isEmpty(); }));
    ASSERT_TRUE(generated());
    EXPECT_EQ(ai.cloud->calls.filter(QStringLiteral("generate")).size(), 1);
    EXPECT_EQ(view->inputDate(), dayKey(today));
    EXPECT_EQ(view->session().proposals().size(), 1u);
}

TEST_F(EntryWindow, ThePagerWalksTheProposalsAndGeneratingAgainAsksFirst)
{
    const QString text = QStringLiteral("Von 9:45 bis 11:00 Support, von 13:00 bis 14:00 Mails");
    generate(text, entryAnswer({{QStringLiteral("2026-03-04"), QStringLiteral("Support"), QStringLiteral(""),
                                 QStringLiteral("9:45"), QStringLiteral("11:00"), QString()},
                                {QStringLiteral("2026-03-04"), QStringLiteral("Mails"), QStringLiteral(""),
                                 QStringLiteral("13:00"), QStringLiteral("14:00"), QString()}}));
    ASSERT_EQ(view->session().proposals().size(), 2u);
    EXPECT_EQ(labelText("aiEntryPage"), QStringLiteral("1 / 2"));
    anyButton("aiEntryNext").click();
    EXPECT_EQ(labelText("aiEntryPage"), QStringLiteral("2 / 2"));
    EXPECT_FALSE(anyButton("aiEntryNext").isEnabled());
    const QString second = view->session().proposals()[1].id.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_TRUE(shownIn(*view, QStringLiteral("aiEntryCard-") + second));

    // With proposals shown, generating again asks, saying the input stays; "Zurück" starts nothing.
    anyButton("aiEntryGenerate").click();
    EXPECT_EQ(discardQuestions, 1);
    EXPECT_EQ(discardText,
              rendered(u"Noch nicht übernommene Vorschläge werden durch neue ersetzt. Dein Eingabetext bleibt erhalten."));
    EXPECT_FALSE(view->session().busy());
    EXPECT_EQ(ai.cloud->calls.filter(QStringLiteral("generate ")).size(), 1);

    // Discarding starts the new run; its new proposals start again at the first.
    discard = true;
    ai.cloud->script = {answer};
    view->session().setInput(account);
    anyButton("aiEntryGenerate").click();
    ASSERT_TRUE(generated());
    QCoreApplication::processEvents();
    EXPECT_EQ(discardQuestions, 2);
    EXPECT_EQ(view->session().input(), account) << "a new run keeps the input, as the question said";
    EXPECT_EQ(labelText("aiEntryPage"), QStringLiteral("1 / 1"));
}

// Proposals the user agreed to replace are gone even when the new run brings none: after a failed
// run its error shows over the empty state, and a cancelled one leaves the empty state.
TEST_F(EntryWindow, DiscardedProposalsStayGoneWhenTheNewRunFailsOrIsCancelled)
{
    discard = true;
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "failed");
        generate(account, answer);
        ASSERT_EQ(view->session().proposals().size(), 1u);
        ai.cloud->script = {QStringLiteral("kein JSON")};
        anyButton("aiEntryGenerate").click();
        if (cancel)
            button("aiEntryCancel").click();
        ASSERT_TRUE(generated());
        QCoreApplication::processEvents();
        EXPECT_TRUE(view->session().proposals().empty());
        EXPECT_TRUE(shownIn(*view, QStringLiteral("aiEntryEmptyState")));
        EXPECT_EQ(view->session().error().has_value(), !cancel);
        EXPECT_FALSE(view->canApply());
        EXPECT_EQ(view->session().input(), account) << "the input stays, as the question said";
    }
}

// Cancel goes away with the run it ends: the keyboard goes back to the input, not on to the footer.
TEST_F(EntryWindow, AfterCancelTheKeyboardIsInTheInput)
{
    QApplication::setActiveWindow(&sheet);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    ai.cloud->script = {answer};
    view->session().setInput(account);
    anyButton("aiEntryGenerate").click();
    QPushButton& cancel = button("aiEntryCancel");
    ASSERT_TRUE(cancel.isVisible());
    cancel.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&cancel, Qt::Key_Space);
    ASSERT_TRUE(generated());
    QCoreApplication::processEvents();
    EXPECT_FALSE(cancel.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), &input())
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
}

// Tab walks the window as it reads: from the account through the review pane and its card to
// the footer, and Shift+Tab walks back the same way.
TEST_F(EntryWindow, TabReachesTheProposalCardBeforeTheFooter)
{
    QApplication::setActiveWindow(&sheet);
    generate(account, answer);
    const QString id = view->session().proposals()[0].id.toString(QUuid::WithoutBraces).toUpper();
    const auto walk = [&](Qt::Key key) {
        QStringList names;
        input().setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget* focus = QApplication::focusWidget();
            if (!focus || focus == &input())
                break;
            if (names.isEmpty() || names.back() != focus->objectName())
                names << focus->objectName();
        }
        return names;
    };
    const QStringList forward = walk(Qt::Key_Tab);
    const qsizetype start = forward.indexOf(QStringLiteral("aiEntryStart-") + id);
    const qsizetype note = forward.indexOf(QStringLiteral("aiEntryNote-") + id);
    const qsizetype requests = forward.indexOf(QStringLiteral("aiInputRequestDetails"));
    const qsizetype apply = forward.indexOf(QStringLiteral("aiEntriesApply"));
    ASSERT_GE(start, 0) << forward.join(u' ').toStdString();
    EXPECT_LT(start, note);
    EXPECT_LT(note, requests) << forward.join(u' ').toStdString();
    EXPECT_LT(requests, apply);
    QStringList backward = walk(Qt::Key_Backtab);
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, forward);
}

// Tab leaves the account for the window's controls, and Shift+Tab comes back: no tab is typed.
TEST_F(EntryWindow, TabLeavesTheAccountWithoutWritingIntoIt)
{
    type(QStringLiteral("Mails"));
    QTest::keyClick(&input(), Qt::Key_Tab);
    EXPECT_FALSE(input().hasFocus());
    EXPECT_EQ(view->session().input(), QStringLiteral("Mails"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(input().hasFocus());
    EXPECT_EQ(view->session().input(), QStringLiteral("Mails"));
}

// While the reference suggestions are open, Tab takes the highlighted name as Return does, and the
// focus stays in the account: what is typed next goes on in it. Backtab takes it too.
TEST_F(EntryWindow, TabOnTheSuggestionsTakesTheNameAndKeepsTheFocus)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Backtab}) {
        SCOPED_TRACE(int(key));
        view->session().setInput(QString());
        QCoreApplication::processEvents();
        type(QStringLiteral("Mails an #Webs"));
        ASSERT_TRUE(input().suggestionPanel());
        QTest::keyClick(&input(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_TRUE(input().hasFocus());
        EXPECT_FALSE(input().suggestionPanel());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("fertig"));
        EXPECT_EQ(view->session().input(), QStringLiteral("Mails an #[Website] fertig"));
    }
}

// A click on a reference in the account shows its entries in the window the user works in, newest
// first, instead of a search behind the sheet; the account stays as it was.
TEST_F(EntryWindow, AClickOnAReferenceShowsItsEntriesInTheWindow)
{
    TimeBlock review = block(3, 600, 660);
    review.title = QStringLiteral("Review für #[website]");
    store->setDays({{dayKey(today), {storeDayQueries(*store).blocks(dayKey(today)).front(), review}},
                    {dayKey(today.addDays(-1)), storeDayQueries(*store).blocks(dayKey(today.addDays(-1)))}});
    for (const AppLanguage language : {AppLanguage::de, AppLanguage::fr}) {
        SCOPED_TRACE(toText(language).toStdString());
        AppLocalization::shared().setLanguage(language);
        view->session().setInput(QStringLiteral("Mails an #[Website] und @[Mira]"));
        QCoreApplication::processEvents();
        ReferenceTextView& text = input();
        QTextCursor c(text.document());
        c.setPosition(9);
        const QRect before = text.cursorRect(c);
        c.setPosition(10);
        const QPoint chip((before.left() + text.cursorRect(c).left()) / 2, before.center().y());
        QTest::mouseClick(text.viewport(), Qt::LeftButton, {}, chip);
        QCoreApplication::processEvents();

        auto* popover = view->findChild<QWidget*>(QStringLiteral("aiReferenceEntriesPopover"));
        ASSERT_TRUE(popover);
        EXPECT_TRUE(popover->isVisible());
        EXPECT_EQ(namedChild<QLabel>(*popover, QStringLiteral("aiReferenceEntriesTitle")).text(), QStringLiteral("#Website"));
        QStringList rows;
        for (const QLabel* label : popover->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^aiReferenceEntry-"))))
            rows << label->text();
        const QString today10 = WorklogSearchResult{dayKey(today), review}.dateLabel(store->calendar());
        const QString yesterday8 =
            WorklogSearchResult{dayKey(today.addDays(-1)),
                                storeDayQueries(*store).blocks(dayKey(today.addDays(-1))).front()}
                .dateLabel(store->calendar());
        EXPECT_EQ(rows, (QStringList{QStringLiteral("Review für #website"), today10 + QStringLiteral(" · 10:00–11:00"),
                                     QStringLiteral("#Website Planung"), yesterday8 + QStringLiteral(" · 08:00–08:40")}));
        savePicture(*popover, QStringLiteral("ai-entry-reference-entries-") + toText(language));
        EXPECT_FALSE(storeSheets(*store).searchPresented()) << "nothing opens behind the sheet";
        EXPECT_EQ(view->session().input(), QStringLiteral("Mails an #[Website] und @[Mira]"));

        // A reference with no entry yet says so.
        c.setPosition(15);
        const QRect person = text.cursorRect(c);
        c.setPosition(16);
        QTest::mouseClick(text.viewport(), Qt::LeftButton, {},
                          QPoint((person.left() + text.cursorRect(c).left()) / 2, person.center().y()));
        QCoreApplication::processEvents();
        popover = view->findChild<QWidget*>(QStringLiteral("aiReferenceEntriesPopover"));
        ASSERT_TRUE(popover);
        EXPECT_EQ(namedChild<QLabel>(*popover, QStringLiteral("aiReferenceEntriesTitle")).text(), QStringLiteral("@Mira"));
        EXPECT_EQ(namedChild<QLabel>(*popover, QStringLiteral("aiReferenceEntriesNone")).text(), rendered(u"Keine Einträge."));
        EXPECT_LT(popover->height(), 160) << "as tall as its one line, not as its largest size";
        popover->close();
    }

    // The same in a proposal's title, below the title.
    AppLocalization::shared().setLanguage(AppLanguage::de);
    generate(account, answer);
    const QString id = view->session().proposals()[0].id.toString(QUuid::WithoutBraces).toUpper();
    auto& title = namedChild<ReferenceTextView>(*view, QStringLiteral("aiEntryTitle-") + id);
    QTextCursor c(title.document());
    c.setPosition(12);
    const QRect before = title.cursorRect(c);
    c.setPosition(13);
    QTest::mouseClick(title.viewport(), Qt::LeftButton, {},
                      QPoint((before.left() + title.cursorRect(c).left()) / 2, before.center().y()));
    QCoreApplication::processEvents();
    auto* popover = view->findChild<QWidget*>(QStringLiteral("aiReferenceEntriesPopover"));
    ASSERT_TRUE(popover);
    // Spelled as the title holds it.
    EXPECT_EQ(namedChild<QLabel>(*popover, QStringLiteral("aiReferenceEntriesTitle")).text(),
              u'#' + ReferenceCodec::references(view->session().proposals()[0].title).front().name);
    EXPECT_EQ(popover->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^aiReferenceEntry-"))).size(), 4);
    EXPECT_GE(popover->geometry().top(), title.mapToGlobal(QPoint(0, title.height())).y());
    EXPECT_FALSE(storeSheets(*store).searchPresented());
}

// Tab leaves a proposal's note, as it does its title: six Tabs type no tab into the note.
TEST_F(EntryWindow, TabLeavesAProposalsNoteWithoutWritingIntoIt)
{
    generate(account, answer);
    const QString id = view->session().proposals()[0].id.toString(QUuid::WithoutBraces).toUpper();
    auto& note = namedChild<ReferenceTextView>(*view, QStringLiteral("aiEntryNote-") + id);
    note.setFocus();
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_FALSE(note.hasFocus());
    note.setFocus();
    QTest::keyClick(&note, Qt::Key_Tab);
    EXPECT_FALSE(note.hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(note.hasFocus());
    QTest::keyClicks(&note, QStringLiteral("x"));
    EXPECT_EQ(view->session().proposals()[0].note, QStringLiteral("x"));
}

// The window's text buttons show the keyboard focus with a ring that keeps off their text: a ring
// drawn through the letters reads as a strike and hides where the focus is.
TEST_F(EntryWindow, TheTextButtonsRingTheirFocusAroundTheText)
{
    generate(account, answer);
    const QStringList seen = expectTextButtonRingsOffTheText(*view);
    for (const QString& name : {u"aiInputProviderDetails"_s, u"aiInputPromptOptions"_s, u"aiInputContext"_s,
                                u"aiInputRequestDetails"_s, u"aiEntryReferenceReview"_s})
        EXPECT_TRUE(seen.contains(name)) << name.toStdString() << " not among " << seen.join(u", ").toStdString();
}

// The resolver's popover is as tall as what it shows, moves on to the next token, and goes with
// the button once the last token is assigned.
TEST_F(EntryWindow, TheResolverPopoverFitsItsTokenAndGoesWithTheLast)
{
    type(QStringLiteral("Support #Webseite mit @Mira"));
    button("aiInputUnresolvedReference").click();
    QCoreApplication::processEvents();
    QPointer<QWidget> popover = view->findChild<QWidget*>(QStringLiteral("aiResolverPopover"));
    ASSERT_TRUE(popover);
    const auto fits = [&popover] {
        const QWidget& resolver = namedChild(*popover, QStringLiteral("aiReferenceResolver"));
        // The resolver, its padding of 16 and the frame: nothing empty below.
        return popover->height() <= resolver.sizeHint().height() + 2 * 16 + 4;
    };
    EXPECT_TRUE(fits()) << popover->height();
    savePicture(*popover, QStringLiteral("ai-entry-resolver"));

    const auto use = [&popover](const QString& name) {
        retype(namedChild<QLineEdit>(*popover, QStringLiteral("aiReferenceResolverName")), name);
        namedChild<QPushButton>(*popover, QStringLiteral("aiReferenceResolverUse")).click();
        QCoreApplication::processEvents();
    };
    use(QStringLiteral("Webseite"));
    ASSERT_TRUE(popover && popover->isVisible()) << "the next token waits";
    EXPECT_EQ(namedChild<QLabel>(*popover, QStringLiteral("aiReferenceResolverTitle")).text(),
              rendered(u"Verweis zuordnen:") + QStringLiteral(" @Mira"));
    EXPECT_TRUE(fits()) << popover->height();
    use(QStringLiteral("Mira"));
    EXPECT_EQ(view->session().input(), QStringLiteral("Support #[Webseite] mit @[Mira]"));
    EXPECT_TRUE(!popover || !popover->isVisible()) << "no empty popover is left";
    EXPECT_TRUE(anyButton("aiEntryGenerate").isEnabled());
}

// A clock field takes only what can become a clock time, reads the short forms typed for one and
// marks what is no time, keeping it as typed.
TEST_F(EntryWindow, AClockFieldTakesOnlyClockTextAndMarksWhatIsNoTime)
{
    generate(account, answer);
    const QString id = view->session().proposals()[0].id.toString(QUuid::WithoutBraces).toUpper();
    auto& start = namedChild<QLineEdit>(*view, QStringLiteral("aiEntryStart-") + id);
    const QColor ink = start.palette().color(QPalette::Text);
    start.setFocus();
    start.end(false);
    QTest::keyClicks(&start, QStringLiteral("1200"));
    EXPECT_EQ(start.text(), QStringLiteral("09:45")) << "digits past a full time are not taken";
    EXPECT_EQ(view->session().proposals()[0].start, QStringLiteral("09:45"));

    struct Case {
        QString typed;
        QString shown;
        // The proposal's start, and the field's text once it is left.
        QString time;
        bool marked;
    };
    for (const Case& c : {Case{QStringLiteral("12:"), QStringLiteral("12:"), QStringLiteral("12:"), true},
                          Case{QStringLiteral("25:00"), QStringLiteral("25:00"), QStringLiteral("25:00"), true},
                          Case{QStringLiteral("12:3x0"), QStringLiteral("12:30"), QStringLiteral("12:30"), false},
                          Case{QStringLiteral("8:05"), QStringLiteral("8:05"), QStringLiteral("8:05"), false},
                          Case{QStringLiteral("930"), QStringLiteral("930"), QStringLiteral("09:30"), false},
                          Case{QStringLiteral("1015"), QStringLiteral("1015"), QStringLiteral("10:15"), false},
                          Case{QStringLiteral("9h30"), QStringLiteral("9h30"), QStringLiteral("09:30"), false},
                          Case{QStringLiteral("10h15"), QStringLiteral("10h15"), QStringLiteral("10:15"), false},
                          Case{QStringLiteral("9.30"), QStringLiteral("9.30"), QStringLiteral("09:30"), false},
                          Case{QStringLiteral("14h"), QStringLiteral("14h"), QStringLiteral("14:00"), false},
                          Case{QStringLiteral("960"), QStringLiteral("960"), QStringLiteral("960"), true},
                          Case{QStringLiteral("10h1"), QStringLiteral("10h1"), QStringLiteral("10h1"), true},
                          // One minute digit reads as that minute, as the end and the checks read it.
                          Case{QStringLiteral("9:5"), QStringLiteral("9:5"), QStringLiteral("09:05"), false},
                          Case{QStringLiteral("9:05"), QStringLiteral("9:05"), QStringLiteral("9:05"), false},
                          // 24:00 ends a day and starts none, in whatever form.
                          Case{QStringLiteral("2400"), QStringLiteral("2400"), QStringLiteral("2400"), true},
                          Case{QStringLiteral("24h"), QStringLiteral("24h"), QStringLiteral("24h"), true},
                          Case{QStringLiteral("24:00"), QStringLiteral("24:00"), QStringLiteral("24:00"), true},
                          Case{QStringLiteral("0000"), QStringLiteral("0000"), QStringLiteral("00:00"), false}}) {
        SCOPED_TRACE(c.typed.toStdString());
        start.setFocus();
        start.selectAll();
        QTest::keyClick(&start, Qt::Key_Backspace);
        QTest::keyClicks(&start, c.typed);
        EXPECT_EQ(start.text(), c.shown);
        EXPECT_EQ(view->session().proposals()[0].start, c.time);
        EXPECT_EQ(start.palette().color(QPalette::Text),
                  c.marked ? Palette::danger.resolve(start) : ink);
        EXPECT_EQ(start.toolTip(), c.marked ? rendered(u"Bitte gültige Zeiten als HH:MM eingeben.") : QString());
        start.clearFocus();
        EXPECT_EQ(start.text(), c.time);
        EXPECT_EQ(view->session().proposals()[0].start, c.time);
    }

    // An end takes 24:00 in its short forms, and "9:5" as the start does.
    auto& end = namedChild<QLineEdit>(*view, QStringLiteral("aiEntryEnd-") + id);
    for (const auto& [typed, time] : {std::pair{QStringLiteral("2400"), QStringLiteral("24:00")},
                                      std::pair{QStringLiteral("24h"), QStringLiteral("24:00")},
                                      std::pair{QStringLiteral("9:5"), QStringLiteral("09:05")}}) {
        SCOPED_TRACE(typed.toStdString());
        end.setFocus();
        end.selectAll();
        QTest::keyClick(&end, Qt::Key_Backspace);
        QTest::keyClicks(&end, typed);
        EXPECT_EQ(view->session().proposals()[0].end, time);
        EXPECT_TRUE(end.toolTip().isEmpty());
        end.clearFocus();
        EXPECT_EQ(end.text(), time);
    }
}

// A clock written into the field by assistive technology (a screen reader, a voice control, an
// on-screen keyboard) is taken as typed: the proposal follows, a text that is no clock text is
// refused whole, and leaving the field shows the time it reads as.
TEST_F(EntryWindow, AClockWrittenByAssistiveTechnologyIsTakenAsTyped)
{
    installControlAccessibility();
    generate(account, answer);
    const QString id = view->session().proposals()[0].id.toString(QUuid::WithoutBraces).toUpper();
    auto& start = namedChild<QLineEdit>(*view, QStringLiteral("aiEntryStart-") + id);
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(&start);
    ASSERT_NE(field, nullptr);
    QAccessibleEditableTextInterface* editable = field->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    start.setFocus();
    editable->replaceText(0, int(start.text().size()), QStringLiteral("930"));
    EXPECT_EQ(view->session().proposals()[0].start, QStringLiteral("09:30"));
    editable->replaceText(0, 3, QStringLiteral("12:3x0"));
    EXPECT_EQ(start.text(), QStringLiteral("930"));
    EXPECT_EQ(view->session().proposals()[0].start, QStringLiteral("09:30"));
    start.clearFocus();
    EXPECT_EQ(start.text(), QStringLiteral("09:30"));
    EXPECT_EQ(field->text(QAccessible::Value), QStringLiteral("09:30"));
}

// The two panes keep their halves whatever a card shows: a card with a stated length, in every
// language, moves neither the input nor the line between the panes.
TEST_F(EntryWindow, ThePanesStayInPlaceWhenACardShowsADuration)
{
    for (const AppLanguage language : {AppLanguage::de, AppLanguage::en, AppLanguage::fr, AppLanguage::pl}) {
        SCOPED_TRACE(toText(language).toStdString());
        AppLocalization::shared().setLanguage(language);
        QCoreApplication::processEvents();
        view->session().setProposals({});
        generate(account, answer);
        const QWidget& inputPane = *namedChild(*view, QStringLiteral("aiInputDate")).parentWidget();
        const QRect before = inputPane.geometry();
        std::vector<AIEntryProposal> proposals = view->session().proposals();
        AIEntryProposal mail;
        mail.id = QUuid::createUuid();
        mail.date = proposals[0].date;
        mail.title = QStringLiteral("E-Mails an das Projektteam und die Kundschaft");
        mail.durationText = QStringLiteral("anderthalb Stunden und fünfundvierzig Minuten");
        proposals.insert(proposals.begin(), mail);
        view->session().setProposals(proposals);
        QCoreApplication::processEvents();
        ASSERT_TRUE(shownIn(*view, QStringLiteral("aiEntryDuration-") + mail.id.toString(QUuid::WithoutBraces).toUpper()));
        EXPECT_EQ(inputPane.geometry(), before);
        // Halves, but for the pixel of an odd width.
        EXPECT_LE(std::abs(inputPane.width() - (view->width() - 1 - inputPane.width())), 1);
    }
}

// "... danach 45 Minuten E-Mails": the proposal holds only its length. The card shows it, marks the
// clocks still needed, and a typed side brings the other with it as long as the user has not typed
// that one too.
TEST_F(EntryWindow, AProposalWithOnlyADurationShowsItAndFillsTheOtherSide)
{
    generate(account, answer);
    std::vector<AIEntryProposal> proposals = view->session().proposals();
    AIEntryProposal mail;
    mail.id = QUuid::createUuid();
    mail.date = proposals[0].date;
    mail.title = QStringLiteral("E-Mails");
    mail.durationText = QStringLiteral("45 Minuten");
    proposals.push_back(mail);
    view->session().setProposals(proposals);
    anyButton("aiEntryNext").click();
    QCoreApplication::processEvents();
    const QString id = mail.id.toString(QUuid::WithoutBraces).toUpper();
    auto& start = namedChild<QLineEdit>(*view, QStringLiteral("aiEntryStart-") + id);
    auto& end = namedChild<QLineEdit>(*view, QStringLiteral("aiEntryEnd-") + id);
    const auto marked = [](const QLineEdit& field) {
        return field.palette().color(QPalette::PlaceholderText) == Palette::danger.resolve(field);
    };

    EXPECT_TRUE(shownIn(*view, QStringLiteral("aiEntryDuration-") + id));
    const auto duration = [&] { return namedChild<QLabel>(*view, QStringLiteral("aiEntryDuration-") + id).text(); };
    EXPECT_EQ(duration(), u"Dauer: 45 Minuten"_s);
    EXPECT_TRUE(marked(start));
    EXPECT_TRUE(marked(end));
    EXPECT_EQ(start.toolTip(), rendered(u"Beginn eintragen"));
    EXPECT_EQ(end.toolTip(), rendered(u"Ende eintragen"));
    EXPECT_EQ(labelText("aiEntryIssues"), rendered(u"Vorschlag %@: Beginn und Ende eintragen", {QStringLiteral("2")}));
    savePicture(sheet, QStringLiteral("ai-entry-duration-only"));

    struct Step {
        QLineEdit* field;
        QString typed;
        QString start;
        QString end;
    };
    // The end follows every change of the start it was computed from; once typed, it stays, and
    // so does the start when only the end changes.
    for (const Step& step : {Step{&start, QStringLiteral("14:15"), QStringLiteral("14:15"), QStringLiteral("15:00")},
                             Step{&start, QStringLiteral("14:30"), QStringLiteral("14:30"), QStringLiteral("15:15")},
                             Step{&end, QStringLiteral("16:00"), QStringLiteral("14:30"), QStringLiteral("16:00")},
                             Step{&start, QStringLiteral("15:00"), QStringLiteral("15:00"), QStringLiteral("16:00")}}) {
        SCOPED_TRACE(step.typed.toStdString());
        retype(*step.field, step.typed);
        QCoreApplication::processEvents();
        EXPECT_EQ(start.text(), step.start);
        EXPECT_EQ(end.text(), step.end);
        EXPECT_EQ(view->session().proposals()[1].end, step.end);
    }
    EXPECT_FALSE(marked(start));
    EXPECT_FALSE(marked(end));
    EXPECT_FALSE(shownIn(*view, QStringLiteral("aiEntryIssues")));
    EXPECT_TRUE(anyButton("aiEntriesApply").isEnabled());

    // From the end the start follows, and goes with it; a start that would cross midnight leaves
    // the end to the user.
    retype(start, QString());
    retype(end, QString());
    retype(end, QStringLiteral("10:00"));
    EXPECT_EQ(start.text(), QStringLiteral("09:15"));
    retype(end, QString());
    EXPECT_TRUE(start.text().isEmpty());
    retype(start, QStringLiteral("23:30"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(end.text().isEmpty());
    EXPECT_TRUE(marked(end));
    EXPECT_EQ(labelText("aiEntryIssues"), rendered(u"Vorschlag %@: Ende eintragen", {QStringLiteral("2")}));
}

// The card's labelled lines are whole texts of the catalogue, so that each language sets its own
// colon: French puts a space before it.
TEST_F(EntryWindow, TheCardsLabelledLinesSetTheColonAsTheLanguageDoes)
{
    generate(account, answer);
    std::vector<AIEntryProposal> proposals = view->session().proposals();
    proposals[0].title = u"Support für #[Website] mit @[Mira Stein]"_s;
    proposals[0].durationText = u"45 Minuten"_s;
    view->session().setProposals(proposals);
    const QString id = proposals[0].id.toString(QUuid::WithoutBraces).toUpper();
    struct Case {
        AppLanguage language;
        QString references;
        QString duration;
    };
    for (const Case& c : {Case{AppLanguage::de, u"Tags: #Website\nPersonen: @Mira Stein"_s, u"Dauer: 45 Minuten"_s},
                          Case{AppLanguage::en, u"Tags: #Website\nPeople: @Mira Stein"_s, u"Duration: 45 Minuten"_s},
                          Case{AppLanguage::fr, u"Étiquettes : #Website\nPersonnes : @Mira Stein"_s,
                               u"Durée : 45 Minuten"_s},
                          Case{AppLanguage::pl, u"Tagi: #Website\nOsoby: @Mira Stein"_s, u"Czas trwania: 45 Minuten"_s}}) {
        SCOPED_TRACE(toText(c.language).toStdString());
        AppLocalization::shared().setLanguage(c.language);
        QCoreApplication::processEvents();
        EXPECT_EQ(labelText("aiEntryReferenceSummary"), c.references);
        EXPECT_EQ(namedChild<QLabel>(*view, u"aiEntryDuration-"_s + id).text(), c.duration);
    }
    AppLocalization::shared().setLanguage(AppLanguage::de);
}

// The prompts and sources open inside the screen, above their button when there is no room below.
TEST_F(EntryWindow, ThePromptsAndSourcesStayOnTheScreen)
{
    const QRect screen = sheet.screen()->availableGeometry();
    sheet.move(screen.left(), screen.bottom() - sheet.height());
    // A request whose input holds one long unbroken word.
    generate(QStringLiteral("Von 9:45 bis 11:00 ") + QString(900, u'a'), answer);
    ASSERT_FALSE(view->session().requests().empty());
    anyButton("aiInputRequestDetails").click();
    QCoreApplication::processEvents();
    auto* popover = view->findChild<QWidget*>(QStringLiteral("aiRequestsPopover"));
    ASSERT_TRUE(popover);
    EXPECT_TRUE(screen.contains(popover->frameGeometry())) << popover->frameGeometry().y();
    namedChild<QAbstractButton>(*popover, QStringLiteral("aiRequestDisclosureToggle")).click();
    QCoreApplication::processEvents();
    // The text wraps within the popover: nothing runs past its right edge.
    const auto* scroll = popover->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    savePicture(*popover, QStringLiteral("ai-entry-requests"));

    struct Case {
        const char* name;
        QRect anchor;
        QSize size;
        QRect placed;
    };
    const QRect area(0, 0, 1440, 900);
    for (const Case& c : {
             Case{"room below", {100, 100, 80, 20}, {650, 440}, {100, 124, 650, 440}},
             Case{"no room below: above", {100, 684, 80, 20}, {650, 440}, {100, 240, 650, 440}},
             Case{"near the right edge", {1300, 100, 80, 20}, {650, 440}, {782, 124, 650, 440}},
             Case{"room on neither side", {100, 400, 80, 20}, {650, 700}, {100, 192, 650, 700}},
             Case{"larger than the screen", {100, 400, 80, 20}, {2000, 1000}, {8, 8, 1424, 884}},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AIEntryView::popoverPlacement(c.anchor, c.size, area), c.placed);
    }
}

// A number that counts what follows it is no clock: the window's check sends back an answer that
// quotes it, and the second answer's cards show the times the text says.
TEST_F(EntryWindow, AnAnswerQuotingAQuantityAsAClockIsSentBack)
{
    const QString text = u"Korrektur bis 12 Seiten, Call um 14 Uhr, Lunch 11 to 1"_s;
    const auto answer = [](const QString& correctionEnd) {
        return entryAnswer({{u"2026-03-04"_s, u"Korrektur"_s, u""_s, QString(), correctionEnd, QString()},
                            {u"2026-03-04"_s, u"Call"_s, u""_s, u"um 14 Uhr"_s, QString(), QString()},
                            {u"2026-03-04"_s, u"Lunch"_s, u""_s, u"11"_s, u"1"_s, QString()}});
    };
    ai.cloud->script = {answer(u"bis 12"_s), answer(QString())};
    view->session().setInput(text);
    anyButton("aiEntryGenerate").click();
    ASSERT_TRUE(generated());
    QCoreApplication::processEvents();
    ASSERT_EQ(view->session().error(), std::nullopt);
    ASSERT_EQ(view->session().requests().size(), 2u);
    const QString first = view->session().requests().front().validation.value_or(QString());
    EXPECT_TRUE(first.startsWith(u"Entry 1 end: provide endText as the COMPLETE exact clock phrase"_s)) << first.toStdString();
    EXPECT_FALSE(first.contains(u"Entry 2"_s) || first.contains(u"Entry 3"_s)) << first.toStdString();
    const std::vector<AIEntryProposal> proposals = view->session().proposals();
    ASSERT_EQ(proposals.size(), 3u);
    EXPECT_EQ(std::pair(proposals[0].start, proposals[0].end), std::pair(QString(), QString()));
    EXPECT_EQ(proposals[1].start, u"14:00"_s);
    EXPECT_EQ(std::pair(proposals[2].start, proposals[2].end), std::pair(u"11:00"_s, u"13:00"_s));
}

// An account whose clocks only the words around them tell apart: each card shows the time the text
// says where the model's quote stands, and an end that is not after its start is marked.
TEST_F(EntryWindow, EachCardShowsTheTimeTheTextSaysWhereItsQuoteStands)
{
    const QString text = u"Anruf um 12 am Montag fuer 30 Minuten. Spotkanie od 14:15 do 15:45. Helpdesk 10 to 12 o'clock. "
                         u"Lunch 12 to 1. Review 9.30-10.30am. Planning on March 7 3 pm. Réunion à 9 h 05. "
                         u"Termin ab 14,15 Uhr. Crash at 14:02:33.517. Pairing von 9 bis 5. Nachtschicht von 22 bis 6. "
                         u"Call 8-9:30 Uhr. Budget bis 2 Mio. Euro."_s;
    const struct {
        const char16_t* title;
        const char16_t* start;
        const char16_t* end;
        const char16_t* duration;
        const char* shown[2];
        bool endMarked;
    } rows[] = {
        {u"Anruf", u"um 12", nullptr, u"30 Minuten", {"12:00", "12:30"}, false},
        {u"Spotkanie", u"od 14:15", u"do 15:45", nullptr, {"14:15", "15:45"}, false},
        {u"Helpdesk", u"10", u"12 o'clock", nullptr, {"10:00", "12:00"}, false},
        {u"Lunch", u"12", u"1", nullptr, {"12:00", "13:00"}, false},
        {u"Review", u"9.30", u"10.30am", nullptr, {"09:30", "10:30"}, false},
        {u"Planning", u"3 pm", nullptr, nullptr, {"15:00", ""}, false},
        {u"Réunion", u"à 9 h 05", nullptr, nullptr, {"09:05", ""}, false},
        {u"Termin", u"ab 14,15 Uhr", nullptr, nullptr, {"14:15", ""}, false},
        {u"Crash", u"at 14:02:33.517", nullptr, nullptr, {"14:02", ""}, false},
        {u"Pairing", u"von 9", u"bis 5", nullptr, {"09:00", "17:00"}, false},
        {u"Nachtschicht", u"von 22", u"bis 6", nullptr, {"22:00", "06:00"}, true},
        {u"Call", u"8", u"9:30 Uhr", nullptr, {"08:00", "09:30"}, false},
    };
    std::vector<QStringList> columns;
    const auto cell = [](const char16_t* phrase) { return phrase ? QString::fromUtf16(phrase) : QString(); };
    for (const auto& row : rows)
        columns.push_back({u"2026-03-04"_s, QString::fromUtf16(row.title), u""_s, cell(row.start), cell(row.end), cell(row.duration)});
    generate(text, entryAnswer(columns));
    ASSERT_EQ(view->session().error(), std::nullopt) << view->session().requests().back().validation.value_or(QString()).toStdString();
    const std::vector<AIEntryProposal> proposals = view->session().proposals();
    ASSERT_EQ(proposals.size(), std::size(rows));
    for (size_t i = 0; i < proposals.size(); ++i) {
        SCOPED_TRACE(QString::fromUtf16(rows[i].title).toStdString());
        const QString id = proposals[i].id.toString(QUuid::WithoutBraces).toUpper();
        auto& start = namedChild<QLineEdit>(*view, QStringLiteral("aiEntryStart-") + id);
        auto& end = namedChild<QLineEdit>(*view, QStringLiteral("aiEntryEnd-") + id);
        EXPECT_EQ(start.text(), QString::fromLatin1(rows[i].shown[0]));
        EXPECT_EQ(end.text(), QString::fromLatin1(rows[i].shown[1]));
        EXPECT_EQ(end.palette().color(QPalette::Text) == Palette::danger.resolve(end), rows[i].endMarked);
        EXPECT_EQ(end.toolTip() == rendered(u"Das Ende muss nach dem Beginn liegen."), rows[i].endMarked);
        if (i == 0 || i == 3 || rows[i].endMarked)
            savePicture(sheet, QStringLiteral("ai-entry-reading-%1").arg(i + 1));
        anyButton("aiEntryNext").click();
        QCoreApplication::processEvents();
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
