#include "ai/report-view/AIReportView.h"

#include "ai/report/AIReportExport.h"
#include "ai/support/AIFakes.h"
#include "ai/support/AIReportFakes.h"
#include "foundation/l10n/CountText.h"
#include "reference-editor/ReferenceTextView.h"
#include "store/WorklogStoreAIPrompts.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreStatistics.h"
#include "support/FocusMarks.h"
#include "store/StoreTestSupport.h"
#include "store/WorklogStoreReports.h"
#include "support/LanguageSwitch.h"
#include "support/ManualScheduler.h"
#include "support/Pictures.h"
#include "support/WidgetLookup.h"
#include "ui/appearance/AppAppearance.h"
#include "ui/appearance/WidgetApplicationAppearance.h"
#include "ui/export/HeldRendering.h"
#include "ui/export/PdfStamps.h"
#include "ui/palette/Palette.h"
#include "ui/support/AppearanceFakes.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <tuple>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;
using Answer = AIReportClosePrompt::Answer;

const QString websiteTitle = u"#[Website] Relaunch mit @[Mira]"_s;
// What the model writes from the three entries; it names only what s1 names.
const QString reportAnswer =
    uR"({"text":"Am Dienstag Relaunch für #[Website] mit @[Mira].\n\nAm Mittwoch Support.","sourceIDs":["s1","s2","s3"]})"_s;
const QString reportText = u"Am Dienstag Relaunch für #[Website] mit @[Mira].\n\nAm Mittwoch Support."_s;

TimeBlock entry(int n, std::int64_t start, std::int64_t end, const QString& title, const QString& note = {})
{
    TimeBlock b = block(n, start, end);
    b.title = title;
    b.note = note;
    return b;
}

// A log of yesterday's relaunch work with Mira (one title spelled in two ways, a note naming an
// internal tag) and today's support for a client counted as a project; the window over the
// report of both days, in a sheet as the report view opens it.
struct ReportWindow : ::testing::Test {
    StoreFixture f;
    std::unique_ptr<WorklogStore> store = f.make();
    ControllerRig ai;
    std::unique_ptr<LocalAIController> controller;
    std::shared_ptr<ScriptedChooser> chooser = std::make_shared<ScriptedChooser>();
    std::shared_ptr<ScriptedPrompt> prompt = std::make_shared<ScriptedPrompt>(Answer::back);
    QStringList copied;
    // The window's PDF renderer; none: the export's own.
    std::function<QByteArray(const QString&)> renderPDF;
    // The window's wait for a pause in typing, fired by hand.
    std::function<void()> typingPaused;
    // Plans the end of the close guard's wait; none: a Qt timer.
    DelayedCallScheduler schedule;
    QTemporaryDir folder;
    std::unique_ptr<QDialog> sheet;
    AIReportView* view = nullptr;

    void SetUp() override
    {
        AppLocalization::shared().setLanguage(AppLanguage::de);
        ASSERT_TRUE(folder.isValid());
        ai.credentials->key = u"sk-test"_s;
        controller = ai.make(TextAIProvider::openai);
        store->setDays({{dayKey(today.addDays(-1)),
                         {entry(1, 540, 600, websiteTitle, u"Abstimmung #[Intern]"_s),
                          entry(2, 600, 660, u"Texte für #[website]"_s)}},
                        {dayKey(today), {entry(3, 480, 540, u"Support #[Kunde Nord]"_s)}}});
        StatisticsConfiguration configuration;
        configuration.projectTagIDs = {u"#kunde nord"_s};
        storeStatistics(*store).setStatisticsConfiguration(configuration);
        storeSaving(*store).flushPersistence();
        open(report(-1, false));
    }
    void TearDown() override { sheet.reset(); }

    // The report from `fromDay` days ago through today.
    WorklogReport report(int fromDay, bool notes)
    {
        return storeReports(*store).report(dayKey(today.addDays(fromDay)), dayKey(today), std::nullopt, notes,
                                           at(today, 12));
    }
    void open(const WorklogReport& shown)
    {
        sheet = std::make_unique<QDialog>();
        auto* column = new QVBoxLayout(sheet.get());
        column->setContentsMargins(0, 0, 0, 0);
        AIReportView::Services services;
        services.chooser = chooser;
        services.closePrompt = prompt;
        services.copyText = [this](const QString& text) { copied << text; };
        services.opener = [](const QUrl&, std::function<void(bool)> done) { done(true); };
        services.renderPDF = renderPDF;
        services.typingPause = [this](std::function<void()> paused) { typingPaused = std::move(paused); };
        services.schedule = schedule;
        view = new AIReportView(*store, shown, at(today, 12), *controller, services, sheet.get());
        column->addWidget(view);
        sheet->setPalette(Palette::qtPalette(AppearanceLook::light));
        sheet->resize(1080, 790);
        sheet->show();
        QCoreApplication::processEvents();
    }

    QAbstractButton& button(const QString& name) { return namedChild<QAbstractButton>(*view, name); }
    // "PDF exportieren", waiting for the file, which is set and written off the GUI thread.
    void exportPDF()
    {
        button(u"aiReportPDF"_s).click();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !view->isExporting(); }, 20000)) << "the export never ended";
    }
    ReferenceTextView& editor(const QString& name) { return namedChild<ReferenceTextView>(*view, name); }
    void pauseTyping()
    {
        ASSERT_TRUE(typingPaused) << "the window waits for no pause";
        std::exchange(typingPaused, {})();
    }
    QString label(const QString& name) { return namedChild<QLabel>(*view, name).text(); }
    // The filter toggles in the order shown, each as "Group: label".
    QStringList toggles()
    {
        QStringList out;
        QString group;
        const QWidget& filters = namedChild(*view, u"aiReportFilters"_s);
        for (QObject* child : filters.findChildren<QWidget*>()) {
            if (auto* toggle = qobject_cast<QCheckBox*>(child))
                out << group + u": "_s + toggle->text();
            else if (auto* heading = qobject_cast<QLabel*>(child); heading && heading->font().bold())
                group = heading->text();
        }
        return out;
    }
    bool idle()
    {
        return LoopbackHttpServer::waitFor([this] { return !view->session().busy() && !controller->busy(); });
    }
    void generate(const QString& reply = reportAnswer)
    {
        ai.cloud->script = {reply};
        button(u"aiReportGenerate"_s).click();
        ASSERT_TRUE(idle());
        QCoreApplication::processEvents();
        ASSERT_EQ(view->session().error(), std::nullopt);
    }
    // The window in the dark look, kept as a picture to be looked at, then light again: the
    // panel, the muted captions and the draft's paper follow the change without a new window.
    void pictureInDarkLook(const QString& name)
    {
        const auto colours = [this] {
            // The draft's lower right corner, below its short text: its paper.
            const QWidget& draft = *editor(u"aiReportText"_s).viewport();
            const QPoint paper = draft.mapTo(view, draft.rect().bottomRight() - QPoint(6, 6));
            const QImage picture = view->grab().toImage();
            return std::tuple(picture.pixelColor(2, 2).rgb(), picture.pixelColor(paper).rgb(),
                              namedChild<QLabel>(*view, u"aiReportNotesState"_s).palette().color(QPalette::WindowText).rgb());
        };
        const auto expected = [](AppearanceLook look) {
            return std::tuple(Palette::panel.resolve(look).rgb(), Palette::paper.resolve(look).rgb(),
                              Palette::muted.resolve(look).rgb());
        };
        EXPECT_EQ(colours(), expected(AppearanceLook::light));
        sheet->setPalette(Palette::qtPalette(AppearanceLook::dark));
        QCoreApplication::processEvents();
        EXPECT_EQ(colours(), expected(AppearanceLook::dark));
        savePicture(*sheet, name);
        sheet->setPalette(Palette::qtPalette(AppearanceLook::light));
        QCoreApplication::processEvents();
    }
    void typeRequest(const QString& text)
    {
        editor(u"aiReportRequest"_s).setFocus();
        QTest::keyClicks(&editor(u"aiReportRequest"_s), text);
    }
};

// The window open while the language changes reads and looks as one opened in the new language,
// before and after a generated report.
TEST_F(ReportWindow, TheWindowFollowsALanguageSwitchWhileItShows)
{
    sheet.reset();
    const WorklogReport shown = report(-1, false);
    AIReportView::Services services;
    services.chooser = chooser;
    services.closePrompt = prompt;
    services.opener = [](const QUrl&, std::function<void(bool)> done) { done(true); };
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        test::expectFollowsLanguageSwitch(
            [&] {
                return test::shownInDialog(
                    [&](QWidget* parent) {
                        return new AIReportView(*store, shown, at(today, 12), *controller, services, parent);
                    },
                    Palette::qtPalette(look), QSize(1080, 790));
            },
            AppLanguage::pl, u"ai-report-language-switch-"_s + toText(look));
    }
}

// Without a ready model the sources column shows the model card, whole within the column in
// every language: the provider choice and the model's own rows.
TEST_F(ReportWindow, TheModelCardFitsTheSourcesColumn)
{
    // The window of the fixture's set-up works with the controller it was opened with.
    sheet.reset();
    controller = ai.make(TextAIProvider::local);
    for (const AppLanguage language : {AppLanguage::en, AppLanguage::de, AppLanguage::fr, AppLanguage::pl}) {
        SCOPED_TRACE(toText(language).toStdString());
        AppLocalization::shared().setLanguage(language);
        open(report(-1, false));
        QCoreApplication::processEvents();
        const auto& column = namedChild<QScrollArea>(*view, u"aiReportSourcesColumn"_s);
        const QWidget& card = namedChild(*view, u"aiModelView"_s);
        ASSERT_TRUE(card.isVisible());
        const QRect shown = column.viewport()->rect();
        for (const QWidget* part : card.findChildren<QWidget*>()) {
            if (!part->isVisible() || part->size().isEmpty())
                continue;
            const QRect at(part->mapTo(column.viewport(), QPoint(0, 0)), part->size());
            EXPECT_GE(at.left(), shown.left()) << part->objectName().toStdString();
            EXPECT_LE(at.right(), shown.right()) << part->objectName().toStdString();
        }
        savePicture(*sheet, u"ai-report-model-card-"_s + toText(language));
    }
}

TEST_F(ReportWindow, TheFiltersComeFromTheReportAndDecideTheSources)
{
    EXPECT_EQ(view->templateID(), u"builtin.weekly"_s);
    EXPECT_FALSE(view->prompt().isEmpty());
    EXPECT_EQ(label(u"aiReportNotesState"_s), rendered(u"Notizen sind ausgeschlossen"));
    // Collapsed at first; a note-only reference gets no toggle while notes are left out, and two
    // spellings of one tag give one toggle.
    EXPECT_FALSE(shownIn(*view, u"#website"_s));
    button(u"aiReportFiltersToggle"_s).click();
    EXPECT_EQ(toggles(), (QStringList{rendered(u"Projekte") + u": #Kunde Nord"_s, rendered(u"Tags") + u": #Website"_s,
                                      rendered(u"Personen") + u": @Mira"_s}));
    EXPECT_TRUE(button(u"aiReportGenerate"_s).isEnabled());
    EXPECT_FALSE(shownIn(*view, u"aiReportSourceSummary"_s));
    savePicture(*sheet, u"ai-report-empty"_s);
    pictureInDarkLook(u"ai-report-empty-dark"_s);

    // A project and a person that never meet leave no entry: nothing to write from.
    button(u"#kunde nord"_s).click();
    button(u"@mira"_s).click();
    EXPECT_EQ(view->filters(), (std::set<QString>{u"#kunde nord"_s, u"@mira"_s}));
    EXPECT_FALSE(button(u"aiReportGenerate"_s).isEnabled());

    // Mira alone: the report is written from her one entry.
    button(u"#kunde nord"_s).click();
    ASSERT_TRUE(button(u"aiReportGenerate"_s).isEnabled());
    generate(uR"({"text":"Relaunch für #[Website] mit @[Mira].","sourceIDs":["s1"]})"_s);
    ASSERT_TRUE(view->session().context());
    EXPECT_EQ(view->session().context()->sources.size(), 1u);
    EXPECT_EQ(label(u"aiReportSourceSummary"_s), l10nCount(u"Quellen: %@ Einträge", 1, {u"1"_s}) + u" · "_s +
                                                     rendered(u"Geleistete Arbeit:") + u' ' + rendered(u"%@ h", {u"1"_s}));
    EXPECT_EQ(editor(u"aiReportText"_s).encoded(), u"Relaunch für #[Website] mit @[Mira]."_s);
    EXPECT_EQ(button(u"aiReportGenerate"_s).text(), rendered(u"Neu erstellen"));

    // Later filters leave the generated report and its sources alone.
    button(u"@mira"_s).click();
    EXPECT_EQ(view->session().context()->sources.size(), 1u);
    savePicture(*sheet, u"ai-report-generated"_s);
}

TEST_F(ReportWindow, TheReportDecidesTheTemplateAndWhichReferencesAreOffered)
{
    struct Case {
        int fromDay;
        bool notes;
        const char* templateID;
        bool internOffered;
    };
    for (const Case& c : {Case{0, false, "builtin.daily", false}, Case{-1, true, "builtin.weekly", true},
                          Case{1, false, "builtin.weekly", false}}) {
        SCOPED_TRACE(c.fromDay);
        open(report(c.fromDay, c.notes));
        EXPECT_EQ(view->templateID(), QString::fromLatin1(c.templateID));
        EXPECT_EQ(view->findChild<QCheckBox*>(u"#intern"_s) != nullptr, c.internOffered);
    }
    // Without days there is nothing to write from, and no group shows a title.
    EXPECT_TRUE(view->report().days.empty());
    EXPECT_FALSE(button(u"aiReportGenerate"_s).isEnabled());
    button(u"aiReportFiltersToggle"_s).click();
    EXPECT_TRUE(toggles().isEmpty());
    EXPECT_EQ(namedChild(*view, u"aiReportFilters"_s).findChildren<QLabel*>().size(), 1);
}

TEST_F(ReportWindow, ARunningGenerationHoldsTheControlsAndCancelsWithoutTrace)
{
    ai.cloud->hold = true;
    button(u"aiReportGenerate"_s).click();
    ASSERT_TRUE(LoopbackHttpServer::waitFor([this] { return ai.cloud->held != nullptr; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownIn(*view, u"aiReportCancel"_s));
    EXPECT_FALSE(namedChild(*view, u"aiReportFilters"_s).isEnabled());
    EXPECT_FALSE(button(u"aiReportGenerate"_s).isEnabled());
    EXPECT_FALSE(button(u"aiReportUndo"_s).isEnabled());
    EXPECT_FALSE(button(u"aiReportSend"_s).isEnabled());
    EXPECT_TRUE(editor(u"aiReportText"_s).isEnabled());
    EXPECT_TRUE(editor(u"aiReportRequest"_s).isEnabled());

    button(u"aiReportCancel"_s).click();
    ai.cloud->held->addResult(reportAnswer);
    ai.cloud->held->finish();
    ASSERT_TRUE(idle());
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->session().text().isEmpty());
    EXPECT_TRUE(editor(u"aiReportText"_s).encoded().isEmpty());
    EXPECT_FALSE(shownIn(*view, u"aiReportCancel"_s));
    EXPECT_TRUE(button(u"aiReportGenerate"_s).isEnabled());
}

TEST_F(ReportWindow, HandEditsAndUndoGoThroughTheSession)
{
    EXPECT_FALSE(button(u"aiReportUndo"_s).isEnabled());
    EXPECT_FALSE(namedChild(*view, u"aiReportExportRow"_s).isEnabled());
    generate();
    EXPECT_EQ(editor(u"aiReportText"_s).encoded(), reportText);
    EXPECT_TRUE(namedChild(*view, u"aiReportExportRow"_s).isEnabled());

    ReferenceTextView& text = editor(u"aiReportText"_s);
    text.setFocus();
    text.moveCursor(QTextCursor::End);
    QTest::keyClicks(&text, u"!"_s);
    EXPECT_EQ(view->session().text(), reportText + u"!"_s);
    pauseTyping();
    // Ctrl+Z is the session's undo, not the text view's.
    QTest::keyClicks(&text, u"?"_s);
    QTest::keyClick(&text, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view->session().text(), reportText + u"!"_s);
    QTest::keyClick(&text, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view->session().text(), reportText);
    EXPECT_EQ(text.encoded(), reportText);

    button(u"aiReportUndo"_s).click();
    EXPECT_TRUE(view->session().text().isEmpty());
    EXPECT_TRUE(text.encoded().isEmpty());
    EXPECT_EQ(button(u"aiReportGenerate"_s).text(), rendered(u"Bericht erstellen"));
    EXPECT_FALSE(button(u"aiReportUndo"_s).isEnabled());
}

// Tab leaves the question for the window's controls; the draft, a document, takes Tab as text
// and is left by Ctrl+Tab.
TEST_F(ReportWindow, TabLeavesTheQuestionAndCtrlTabTheDraft)
{
    generate();
    ReferenceTextView& request = editor(u"aiReportRequest"_s);
    request.setFocus();
    QTest::keyClicks(&request, u"Quel jour"_s);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_FALSE(request.hasFocus());
    request.setFocus();
    request.moveCursor(QTextCursor::End);
    QTest::keyClick(&request, Qt::Key_Tab);
    EXPECT_FALSE(request.hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(request.hasFocus());
    QTest::keyClicks(&request, u"x"_s);
    EXPECT_EQ(view->request(), u"Quel jourx"_s);

    ReferenceTextView& draft = editor(u"aiReportText"_s);
    draft.setFocus();
    draft.moveCursor(QTextCursor::End);
    QTest::keyClick(&draft, Qt::Key_Tab);
    EXPECT_TRUE(draft.hasFocus());
    EXPECT_EQ(view->session().text(), reportText + u"\t"_s);
    QTest::keyClick(&draft, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_FALSE(draft.hasFocus());
    EXPECT_EQ(view->session().text(), reportText + u"\t"_s);
}

// The sheet the reports open takes its ideal size where the screen has room for it, else what of it
// the screen's free area holds, down to its minimum; the test screen is smaller than the ideal.
TEST_F(ReportWindow, TheSheetOpensNoLargerThanTheScreenHolds)
{
    QWidget parent;
    std::unique_ptr<QDialog> opened(AIReportView::sheetFactory(*controller)(*store, report(-1, false), at(today, 12), &parent));
    ASSERT_TRUE(opened);
    const QSize ideal = opened->findChild<AIReportView*>()->sizeHint();
    const QSize room = parent.screen()->availableGeometry().size();
    ASSERT_FALSE(room.expandedTo(ideal) == room) << "the test screen holds the ideal size";
    EXPECT_EQ(opened->size(), ideal.boundedTo(room).expandedTo(opened->minimumSize()));
}

// The window's text buttons show the keyboard focus with a ring that keeps off their text and
// chevron.
TEST_F(ReportWindow, TheTextButtonsRingTheirFocusAroundTheText)
{
    generate();
    const QStringList seen = expectTextButtonRingsOffTheText(*view);
    for (const QString& name : {u"aiReportFiltersToggle"_s, u"aiRequestDisclosureToggle"_s})
        EXPECT_TRUE(seen.contains(name)) << name.toStdString() << " not among " << seen.join(u", ").toStdString();
}

// A run of typing is one step, ended by a pause or by moving the caret without typing; the
// model's version stays a step of its own however much is typed after it.
TEST_F(ReportWindow, ARunOfTypingIsOneUndoStep)
{
    generate();
    ReferenceTextView& text = editor(u"aiReportText"_s);
    text.setFocus();
    text.moveCursor(QTextCursor::End);
    const QString run = u" und Tests"_s + QString(120, u'x');
    QTest::keyClicks(&text, run);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->session().text(), reportText + run);
    EXPECT_EQ(view->session().history().size(), 2u) << "the empty report and the model's, nothing per key";
    button(u"aiReportUndo"_s).click();
    EXPECT_EQ(view->session().text(), reportText) << "one click takes back the whole run";

    // A pause, and a caret moved by the arrow keys, each start a new step.
    text.setFocus();
    text.moveCursor(QTextCursor::End);
    QTest::keyClicks(&text, u" ab"_s);
    pauseTyping();
    QTest::keyClicks(&text, u"cd"_s);
    QCoreApplication::processEvents();
    QTest::keyClick(&text, Qt::Key_Left);
    QCoreApplication::processEvents();
    QTest::keyClicks(&text, u"e"_s);
    QCoreApplication::processEvents();
    const QStringList expected{reportText + u" abced"_s, reportText + u" abcd"_s, reportText + u" ab"_s, reportText,
                               QString()};
    QStringList undone{view->session().text()};
    while (!view->session().history().empty()) {
        QTest::keyClick(&text, Qt::Key_Z, Qt::ControlModifier);
        undone << view->session().text();
    }
    EXPECT_EQ(undone, expected);
}

// The draft takes the height the window gives its column: a taller window, a taller draft, and
// no empty room below the column's last row.
TEST_F(ReportWindow, TheDraftTakesTheWindowsHeight)
{
    const QWidget& paper = *editor(u"aiReportText"_s).parentWidget();
    EXPECT_GE(paper.height(), 220);
    const int before = paper.height();
    sheet->resize(1080, 1100);
    QCoreApplication::processEvents();
    EXPECT_GE(paper.height(), before + 300);
    const auto& column = namedChild<QScrollArea>(*view, u"aiReportDraftColumn"_s);
    const QWidget& send = button(u"aiReportSend"_s);
    const int bottom = send.mapTo(column.viewport(), QPoint(0, send.height())).y();
    EXPECT_GE(bottom, column.viewport()->height() - 18 - 4) << "the send row ends the column";
    savePicture(*sheet, u"ai-report-tall"_s);
}

// Text in the draft before the program's look changes is drawn in the new look's ink. The look
// is switched as the program does it, through the appearance that manages the application (which
// also gives every window the application's palette again), with each look chosen outright.
TEST_F(ReportWindow, TextInTheDraftTakesTheInkOfANewLook)
{
    const QPalette applicationPalette = QApplication::palette();
    const QString style = QApplication::style()->name();
    test::FakeTimers timers;
    WidgetApplicationAppearance application(new test::FakeColorScheme);
    AppAppearance appearance(nullptr, [] { return Date(); }, [] { return Calendar(QTimeZone::utc()); }, nullptr, true,
                             AppAppearance::Platform{&application, nullptr, &timers, {}});
    appearance.setMode(AppAppearance::Mode::light);
    QCoreApplication::processEvents();

    ReferenceTextView& draft = editor(u"aiReportText"_s);
    draft.setFocus();
    QTest::keyClicks(&draft, u"Relaunch abgestimmt, Texte geliefert"_s);
    draft.clearFocus(); // no caret among the glyphs
    QCoreApplication::processEvents();
    ASSERT_EQ(view->session().text(), u"Relaunch abgestimmt, Texte geliefert"_s);

    // The draft's pixels that stand well apart from its paper (taken below the short text), as
    // those darker and those lighter than the paper.
    const auto ink = [&] {
        const QRect shown(draft.viewport()->mapTo(view, QPoint()), draft.viewport()->size());
        const QImage picture = view->grab(shown).toImage();
        const int paper = picture.pixelColor(picture.width() - 6, picture.height() - 6).lightness();
        int darker = 0;
        int lighter = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const int lightness = picture.pixelColor(x, y).lightness();
                darker += lightness < paper - 80;
                lighter += lightness > paper + 80;
            }
        }
        return std::pair(darker, lighter);
    };
    const struct {
        AppAppearance::Mode mode;
        bool lightInk;
        QString picture;
    } looks[] = {{AppAppearance::Mode::light, false, u"ai-report-draft-light"_s},
                 {AppAppearance::Mode::dark, true, u"ai-report-draft-dark"_s},
                 {AppAppearance::Mode::light, false, u"ai-report-draft-light-again"_s}};
    for (const auto& look : looks) {
        SCOPED_TRACE(look.picture.toStdString());
        appearance.setMode(look.mode);
        QCoreApplication::processEvents();
        const auto [darker, lighter] = ink();
        // More glyph pixels than a stray line could make, and all on the side of the look.
        EXPECT_GT(look.lightInk ? lighter : darker, 60);
        EXPECT_EQ(look.lightInk ? darker : lighter, 0);
        savePicture(*sheet, look.picture);
    }
    EXPECT_EQ(draft.encoded(), view->session().text());

    QApplication::setPalette(applicationPalette);
    if (QApplication::style()->name() != style)
        QApplication::setStyle(style);
}

TEST_F(ReportWindow, AConversationTurnShowsItsCardAndClearsTheRequest)
{
    generate();
    typeRequest(u"  "_s);
    QTest::keyClick(&editor(u"aiReportRequest"_s), Qt::Key_Return);
    EXPECT_FALSE(button(u"aiReportSend"_s).isEnabled());
    // A plain "#" word holds sending until the resolver has made it a reference.
    typeRequest(u"Relaunch bei #Website heißt Neustart"_s);
    EXPECT_FALSE(button(u"aiReportSend"_s).isEnabled());
    auto* candidate = view->findChild<QAbstractButton*>(u"aiReferenceCandidate-#website"_s);
    ASSERT_TRUE(candidate);
    candidate->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->request(), u"  \nRelaunch bei #[website] heißt Neustart"_s);
    ASSERT_TRUE(button(u"aiReportSend"_s).isEnabled());

    // The answer cites s1 of the two sources that name the website.
    ai.cloud->script = {
        uR"({"answer":"Geändert: <b>Neustart</b>.","edits":[{"section":"p1","old":"Relaunch","new":"Neustart"}],"sourceIDs":["s1"]})"_s};
    editor(u"aiReportRequest"_s).setFocus();
    button(u"aiReportSend"_s).click();
    ASSERT_TRUE(idle());
    QCoreApplication::processEvents();
    ASSERT_EQ(view->session().error(), std::nullopt);
    ASSERT_EQ(view->session().turns().size(), 1u);
    EXPECT_EQ(view->session().text(), u"Am Dienstag Neustart für #[Website] mit @[Mira].\n\nAm Mittwoch Support."_s);
    EXPECT_EQ(editor(u"aiReportText"_s).encoded(), view->session().text());
    EXPECT_TRUE(shownIn(*view, u"aiReportHighlightHint"_s));
    // The request editor empties although it has the focus.
    EXPECT_TRUE(view->request().isEmpty());
    EXPECT_TRUE(editor(u"aiReportRequest"_s).encoded().isEmpty());

    const QString id = view->session().turns()[0].id.toString(QUuid::WithoutBraces).toUpper();
    const QWidget& card = namedChild(*view, u"aiReportTurn-"_s + id);
    QStringList texts;
    for (const QLabel* l : card.findChildren<QLabel*>())
        texts << l->text();
    // The request shows without its markup; the answer stays plain text, its markup shown, not rendered.
    EXPECT_EQ(texts.value(0), u"Relaunch bei #website heißt Neustart"_s);
    EXPECT_EQ(texts.value(1), u"Geändert: <b>Neustart</b>."_s);
    for (const QLabel* l : card.findChildren<QLabel*>())
        EXPECT_EQ(l->textFormat(), Qt::PlainText);
    auto* source = card.findChild<QWidget*>(u"aiReportSource-s1"_s);
    ASSERT_TRUE(source);
    auto* sourceToggle = source->findChild<QAbstractButton*>();
    // The entry's title and each reference in it end with themselves, after the date.
    EXPECT_EQ(sourceToggle->text(), u"2026-03-03 · \u2068\u2068#Website\u2069 Relaunch mit \u2068@Mira\u2069\u2069"_s);
    EXPECT_FALSE(shownIn(*view, u"aiReportSource-s1-details"_s));
    sourceToggle->click();
    EXPECT_TRUE(shownIn(*view, u"aiReportSource-s1-details"_s));
    EXPECT_EQ(source->findChildren<QLabel*>().front()->text(), u"09:00–10:00 · logged"_s);
    EXPECT_EQ(card.findChild<QWidget*>(u"aiReportSource-s2"_s), nullptr);
    savePicture(*sheet, u"ai-report-conversation"_s);
    pictureInDarkLook(u"ai-report-conversation-dark"_s);

    // Undo takes the edit back; the turn rests on the same snapshot and stays.
    button(u"aiReportUndo"_s).click();
    EXPECT_EQ(editor(u"aiReportText"_s).encoded(), reportText);
    EXPECT_TRUE(shownIn(*view, u"aiReportTurn-"_s + id));
}

// Ctrl+Return in the request sends it as "Senden" does. The conversation grows with its cards up
// to its limit and shows the newest turn after every answer.
TEST_F(ReportWindow, CtrlReturnSendsAndTheConversationShowsTheNewestTurn)
{
    generate();
    const auto& conversation = namedChild<QScrollArea>(*view, u"aiReportConversation"_s);
    for (int turn = 1; turn <= 4; ++turn) {
        SCOPED_TRACE(turn);
        ai.cloud->script = {u"{\"answer\":\"Antwort %1: Am Dienstag ging es um den Relaunch der Website mit Mira, am "
                             u"Mittwoch um den Support.\",\"edits\":[],\"sourceIDs\":[\"s1\"]}"_s.arg(turn)};
        typeRequest(u"Frage %1"_s.arg(turn));
        QTest::keyClick(&editor(u"aiReportRequest"_s), Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(idle());
        QCoreApplication::processEvents();
        ASSERT_EQ(view->session().turns().size(), std::size_t(turn));
        EXPECT_TRUE(view->request().isEmpty());
        const QString id = view->session().turns().back().id.toString(QUuid::WithoutBraces).toUpper();
        const QWidget& newest = namedChild(*view, u"aiReportTurn-"_s + id);
        const QRect shown(newest.mapTo(conversation.viewport(), QPoint(0, 0)), newest.size());
        EXPECT_TRUE(conversation.viewport()->rect().contains(shown))
            << "the newest card lies at " << shown.top() << ".." << shown.bottom() << " of "
            << conversation.viewport()->height();
        // The box is as tall as its cards until it reaches its limit, also once a narrower
        // window wraps them anew.
        if (turn == 1) {
            EXPECT_GE(conversation.viewport()->height(), newest.height());
            sheet->resize(820, 790);
            QCoreApplication::processEvents();
            EXPECT_GE(conversation.viewport()->height(), newest.height()) << "at " << conversation.width();
            sheet->resize(1080, 790);
            QCoreApplication::processEvents();
        } else if (turn >= 3) {
            // At its limit, but for the pixel the column of the ideal window lacks for it.
            EXPECT_GE(conversation.height(), 159);
        }
    }
    savePicture(*sheet, u"ai-report-conversation-newest"_s);

    // Without a report, or with a blank request, Ctrl+Return sends nothing.
    typeRequest(u"  "_s);
    QTest::keyClick(&editor(u"aiReportRequest"_s), Qt::Key_Return, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->session().busy());
    EXPECT_EQ(view->session().turns().size(), 4u);

    // The grown conversation takes its room from the draft, and a column too short for every row
    // keeps the send row in view after an answer: in the ideal and the smallest window, in the
    // longest language.
    AppLocalization::shared().setLanguage(AppLanguage::fr);
    QCoreApplication::processEvents();
    for (const QSize size : {QSize(1080, 790), view->minimumSize()}) {
        SCOPED_TRACE(size.height());
        sheet->resize(size);
        QCoreApplication::processEvents();
        ai.cloud->script = {u"{\"answer\":\"Réponse : le relaunch du site avec Mira, puis le support.\",\"edits\":[],"
                             u"\"sourceIDs\":[\"s1\"]}"_s};
        typeRequest(u"Et mercredi ?"_s);
        button(u"aiReportSend"_s).click();
        ASSERT_TRUE(idle());
        QCoreApplication::processEvents();
        const auto& column = namedChild<QScrollArea>(*view, u"aiReportDraftColumn"_s);
        const QWidget& send = button(u"aiReportSend"_s);
        const QRect shown(send.mapTo(column.viewport(), QPoint(0, 0)), send.size());
        EXPECT_TRUE(column.viewport()->rect().contains(shown))
            << "the send button lies at " << shown.top() << ".." << shown.bottom() << " of "
            << column.viewport()->height();
        EXPECT_GE(editor(u"aiReportText"_s).parentWidget()->height(), 220);
        savePicture(*sheet, u"ai-report-conversation-send-fr-"_s + QString::number(size.height()));
    }
}

// An answer that fails shows in the conversation where it was asked; a failed report shows in the
// sources column, as before.
TEST_F(ReportWindow, ARequestThatFailsSaysSoInTheConversation)
{
    generate();
    for (const AppLanguage language : {AppLanguage::de, AppLanguage::fr}) {
        SCOPED_TRACE(toText(language).toStdString());
        AppLocalization::shared().setLanguage(language);
        QCoreApplication::processEvents();
        ai.cloud->script = {u"kein JSON"_s};
        typeRequest(u"Was war am Dienstag?"_s);
        button(u"aiReportSend"_s).click();
        ASSERT_TRUE(idle());
        QCoreApplication::processEvents();
        ASSERT_TRUE(view->session().error());
        EXPECT_EQ(*view->session().error(),
                  rendered(u"Die Antwort hatte ein ungültiges Format. Es wurde nichts geändert. Bitte erneut versuchen."));
        ASSERT_TRUE(shownIn(*view, u"aiReportConversationError"_s));
        EXPECT_EQ(label(u"aiReportConversationError"_s), *view->session().error());
        EXPECT_FALSE(shownIn(*view, u"aiReportError"_s));
        savePicture(*sheet, u"ai-report-conversation-error-"_s + toText(language));
        // The request stays for another try; the next one starts afresh.
        EXPECT_EQ(view->request(), u"Was war am Dienstag?"_s);
        editor(u"aiReportRequest"_s).selectAll();
        QTest::keyClick(&editor(u"aiReportRequest"_s), Qt::Key_Delete);
    }

    prompt->answer = Answer::discard;
    ai.cloud->script = {u"kein JSON"_s};
    button(u"aiReportGenerate"_s).click();
    ASSERT_TRUE(idle());
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->session().error());
    EXPECT_TRUE(shownIn(*view, u"aiReportError"_s));
    EXPECT_FALSE(shownIn(*view, u"aiReportConversationError"_s));
}

// A period without entries greys "Bericht erstellen" and says why, beside the button and in its
// tooltip; with entries the line is gone.
TEST_F(ReportWindow, AnEmptyPeriodSaysWhyNoReportCanBeMade)
{
    const WorklogReport empty = storeReports(*store).report(dayKey(today.addDays(-9)), dayKey(today.addDays(-3)),
                                                            std::nullopt, false, at(today, 12));
    open(empty);
    for (const AppLanguage language : {AppLanguage::de, AppLanguage::fr, AppLanguage::en, AppLanguage::pl}) {
        SCOPED_TRACE(toText(language).toStdString());
        AppLocalization::shared().setLanguage(language);
        QCoreApplication::processEvents();
        EXPECT_FALSE(button(u"aiReportGenerate"_s).isEnabled());
        ASSERT_TRUE(shownIn(*view, u"aiReportGenerateWhy"_s));
        EXPECT_EQ(label(u"aiReportGenerateWhy"_s), rendered(u"Keine Einträge im gewählten Zeitraum."));
        EXPECT_EQ(button(u"aiReportGenerate"_s).toolTip(), rendered(u"Keine Einträge im gewählten Zeitraum."));
        if (language == AppLanguage::de || language == AppLanguage::fr)
            savePicture(*sheet, u"ai-report-empty-period-"_s + toText(language));
    }
    AppLocalization::shared().setLanguage(AppLanguage::de);
    open(report(-1, false));
    EXPECT_TRUE(button(u"aiReportGenerate"_s).isEnabled());
    EXPECT_FALSE(shownIn(*view, u"aiReportGenerateWhy"_s));
    EXPECT_TRUE(button(u"aiReportGenerate"_s).toolTip().isEmpty());
}

TEST_F(ReportWindow, TheExportRowCopiesAndSaves)
{
    // A hand-typed report has no entries behind it: CSV does nothing.
    view->session().manualEdit(u"Von Hand"_s);
    QCoreApplication::processEvents();
    button(u"aiReportCSV"_s).click();
    EXPECT_TRUE(chooser->asked.isEmpty());
    view->session().undo();

    generate();
    button(u"aiReportCopy"_s).click();
    ASSERT_EQ(copied.size(), 1);
    EXPECT_EQ(copied[0], AIReportExport::text(view->session()));
    EXPECT_TRUE(copied[0].endsWith(u"\n\nAm Dienstag Relaunch für #Website mit @Mira.\n\nAm Mittwoch Support."_s)) << copied[0].toStdString();

    // A folder that is not there: the failure shows and nothing counts as exported.
    chooser->answer = folder.filePath(u"missing/Bericht.pdf"_s);
    exportPDF();
    EXPECT_TRUE(shownIn(*view, u"aiReportError"_s));
    EXPECT_FALSE(label(u"aiReportError"_s).isEmpty());
    EXPECT_TRUE(view->session().dirty());

    chooser->answer = folder.filePath(u"Bericht.pdf"_s);
    exportPDF();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->session().dirty());
    ASSERT_TRUE(view->saved());
    EXPECT_EQ(view->saved()->url, QUrl::fromLocalFile(folder.filePath(u"Bericht.pdf"_s)));
    QFile pdf(folder.filePath(u"Bericht.pdf"_s));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    auto* savedSheet = view->findChild<QDialog*>(u"aiReportSavedSheet"_s);
    ASSERT_TRUE(savedSheet);
    EXPECT_TRUE(savedSheet->isVisible());
    savedSheet->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->saved());

    // CSV saves the entries the report was written from.
    chooser->answer = folder.filePath(u"Quellen.csv"_s);
    button(u"aiReportCSV"_s).click();
    QFile csv(folder.filePath(u"Quellen.csv"_s));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString rows = QString::fromUtf8(csv.readAll());
    EXPECT_TRUE(rows.contains(u"#Website Relaunch mit @Mira"_s)) << rows.toStdString();
    EXPECT_TRUE(rows.contains(u"Support #Kunde Nord"_s)) << rows.toStdString();
    EXPECT_EQ(chooser->asked.size(), 3);
}

TEST_F(ReportWindow, EveryWayOutGoesThroughTheCloseGuard)
{
    // Nothing to lose: Escape closes without asking.
    QTest::keyClick(&editor(u"aiReportText"_s), Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(prompt->asked.empty());
    EXPECT_FALSE(storeAIPrompts(*store).resolveAIChanges());

    struct Case {
        Answer answer;
        bool closes;
        bool exported;
    };
    for (const Case& c : {Case{Answer::back, false, false}, Case{Answer::discard, true, false},
                          Case{Answer::exportPDF, true, true}}) {
        SCOPED_TRACE(int(c.answer));
        open(report(-1, false));
        prompt->asked.clear();
        prompt->answer = c.answer;
        chooser->answer = folder.filePath(u"Abschluss.pdf"_s);
        QFile::remove(*chooser->answer);
        view->session().manualEdit(u"Entwurf"_s);
        // The store's hook asks as the window's button does.
        ASSERT_TRUE(storeAIPrompts(*store).resolveAIChanges());
        EXPECT_EQ(storeAIPrompts(*store).resolveAIChanges()(), c.closes);
        if (!c.closes) {
            QTest::keyClick(&editor(u"aiReportText"_s), Qt::Key_Escape);
            sheet->close();
            button(u"aiReportClose"_s).click();
            EXPECT_EQ(prompt->asked, std::vector<bool>(4, true));
            EXPECT_TRUE(sheet->isVisible());
            EXPECT_EQ(view->session().text(), u"Entwurf"_s);
            continue;
        }
        button(u"aiReportClose"_s).click();
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(QFile::exists(*chooser->answer), c.exported);
        // Gone from the screen, the window no longer guards the store.
        EXPECT_FALSE(storeAIPrompts(*store).resolveAIChanges());
    }
}

// The close guard needs its answer at once: the window waits for the file, but it is still set
// off its thread with the progress shown.
TEST_F(ReportWindow, TheCloseGuardsExportIsSetOffTheWindowsThreadToo)
{
    auto held = std::make_shared<HeldRendering>();
    renderPDF = [held](const QString& text) {
        held->hold();
        return AIReportExport::pdf(text);
    };
    open(report(-1, false));
    view->session().manualEdit(u"Entwurf"_s);
    prompt->answer = Answer::exportPDF;
    const QString target = folder.filePath(u"Abschluss.pdf"_s);
    chooser->answer = target;
    // Looks at the window while the document is held, then lets it go.
    bool progressShown = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!held->started())
            return;
        watch.stop();
        progressShown = shownIn(*view, u"aiReportExportProgress"_s) && view->isExporting();
        held->release();
    });
    watch.start();
    ASSERT_TRUE(storeAIPrompts(*store).resolveAIChanges());
    EXPECT_TRUE(storeAIPrompts(*store).resolveAIChanges()());
    EXPECT_TRUE(held->started());
    EXPECT_FALSE(held->onGuiThread());
    EXPECT_TRUE(progressShown);
    EXPECT_FALSE(view->isExporting());
    EXPECT_FALSE(view->session().dirty());
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(withoutStamps(written.readAll()),
              withoutStamps(AIReportExport::pdf(AIReportExport::text(view->session()))));
}

// The close guard's wait for its file has an end: the window going ends it at once, and after its
// limit (the time in the save panel not counted) the window stays and reports the file when it
// is written, as any export.
TEST_F(ReportWindow, TheCloseGuardsWaitForItsFileEndsWithTheWindowOrAfterItsLimit)
{
    ManualScheduler limits;
    schedule = limits.scheduler();
    const QString target = folder.filePath(u"Abschluss.pdf"_s);
    // Runs `whileHeld` once the document is being set, then lets the document go.
    const auto closeWhileHeld = [&](std::function<void()> whileHeld) {
        auto held = std::make_shared<HeldRendering>();
        renderPDF = [held](const QString& text) {
            held->hold();
            return AIReportExport::pdf(text);
        };
        QFile::remove(target);
        open(report(-1, false));
        view->session().manualEdit(u"Entwurf"_s);
        prompt->answer = Answer::exportPDF;
        chooser->answer = target;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!held->started())
                return;
            watch.stop();
            whileHeld();
            held->release();
        });
        watch.start();
        // Should the wait not end, the test stops it rather than hang.
        bool stuck = false;
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [&] {
            stuck = true;
            QCoreApplication::exit(1);
        });
        safety.start(15000);
        const std::function<bool()> resolve = storeAIPrompts(*store).resolveAIChanges();
        EXPECT_TRUE(resolve);
        const bool closed = resolve && resolve();
        EXPECT_FALSE(stuck) << "the close guard kept waiting";
        return closed;
    };

    // Under the limit, with the panel open longer than it: the file is written and the window goes.
    chooser->whileAsking = [&] { limits.advance(AIReportView::exportWaitLimit * 2); };
    EXPECT_TRUE(closeWhileHeld([&] { limits.advance(AIReportView::exportWaitLimit - std::chrono::milliseconds(1)); }));
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_FALSE(view->session().dirty());
    chooser->whileAsking = nullptr;

    // Past the limit: the window stays, showing the export, and offers the file once it is written.
    EXPECT_FALSE(closeWhileHeld([&] { limits.advance(AIReportView::exportWaitLimit); }));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(view->isExporting());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !view->isExporting(); }, 20000));
    ASSERT_TRUE(view->saved());
    EXPECT_EQ(view->saved()->url.toLocalFile(), target);
    EXPECT_FALSE(view->session().dirty());

    // The window goes while it waits: the guard returns without touching it.
    EXPECT_FALSE(closeWhileHeld([&] { sheet.reset(); }));
    EXPECT_EQ(sheet, nullptr);
}

TEST_F(ReportWindow, BusyAsksEvenWhenExportedAndLeavingTheWindowCancels)
{
    generate();
    chooser->answer = folder.filePath(u"Bericht.pdf"_s);
    exportPDF();
    namedChild<QDialog>(*view, u"aiReportSavedSheet"_s).close();
    ASSERT_FALSE(view->session().dirty());

    ai.cloud->hold = true;
    typeRequest(u"Wie viele Tage?"_s);
    button(u"aiReportSend"_s).click();
    ASSERT_TRUE(LoopbackHttpServer::waitFor([this] { return ai.cloud->held != nullptr; }));
    button(u"aiReportClose"_s).click();
    EXPECT_EQ(prompt->asked, std::vector<bool>{true});
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(view->session().busy());

    // Another window taking the focus ends the request; nothing of it arrives.
    const QUuid generation = view->session().generation();
    QWidget elsewhere;
    elsewhere.resize(200, 100);
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return view->session().generation() != generation; }));
    ai.cloud->held->addResult(uR"({"answer":"Zwei.","edits":[],"sourceIDs":[]})"_s);
    ai.cloud->held->finish();
    ASSERT_TRUE(idle());
    EXPECT_TRUE(view->session().turns().empty());
    EXPECT_EQ(view->session().text(), reportText);

    // Idle and exported: closing asks nothing.
    prompt->asked.clear();
    button(u"aiReportClose"_s).click();
    EXPECT_TRUE(prompt->asked.empty());
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(ReportWindow, APdfIsSetAndWrittenOffTheWindowsThreadWithProgress)
{
    // A renderer that holds the document until the test lets it go, and notes where it ran.
    auto held = std::make_shared<HeldRendering>();
    renderPDF = [held](const QString& text) {
        held->hold();
        return AIReportExport::pdf(text);
    };
    open(report(-1, false));
    generate();
    const QString target = folder.filePath(u"Lang.pdf"_s);
    chooser->answer = target;
    button(u"aiReportPDF"_s).click();
    // Back from the click while the document is still being set: the window goes on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->started(); }, 5000));
    EXPECT_FALSE(held->onGuiThread());
    EXPECT_TRUE(view->isExporting());
    EXPECT_TRUE(chooser->asked.isEmpty()) << "the panel comes once the document exists";
    EXPECT_TRUE(shownIn(*view, u"aiReportExportProgress"_s));
    // Nothing starts a second file or closes the window halfway.
    EXPECT_FALSE(button(u"aiReportPDF"_s).isEnabled());
    EXPECT_FALSE(button(u"aiReportClose"_s).isEnabled());
    EXPECT_FALSE(button(u"aiReportGenerate"_s).isEnabled());
    QTest::keyClick(&editor(u"aiReportText"_s), Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(prompt->asked.empty());
    savePicture(*sheet, u"ai-report-exporting"_s);

    held->release();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !view->isExporting(); }, 20000));
    ASSERT_TRUE(view->saved());
    EXPECT_FALSE(view->session().dirty());
    EXPECT_FALSE(shownIn(*view, u"aiReportExportProgress"_s));
    EXPECT_EQ(chooser->asked, QStringList{u"KavelWorklog-Report.pdf application/pdf"_s});
    // The file is the one the window's own thread sets.
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_EQ(view->saved()->data, bytes);
    EXPECT_EQ(withoutStamps(bytes), withoutStamps(AIReportExport::pdf(AIReportExport::text(view->session()))));
}

TEST_F(ReportWindow, AnotherInterfaceLanguageRendersAnewAndKeepsTheWork)
{
    generate();
    button(u"aiReportFiltersToggle"_s).click();
    button(u"@mira"_s).click();
    typeRequest(u"Kurz"_s);
    AppLocalization::shared().setLanguage(AppLanguage::en);
    QCoreApplication::processEvents();
    EXPECT_EQ(button(u"aiReportGenerate"_s).text(), u"Create again"_s);
    EXPECT_EQ(button(u"aiReportClose"_s).text(), rendered(u"Schließen"));
    EXPECT_EQ(editor(u"aiReportText"_s).encoded(), reportText);
    EXPECT_EQ(editor(u"aiReportRequest"_s).encoded(), u"Kurz"_s);
    EXPECT_TRUE(namedChild<QCheckBox>(*view, u"@mira"_s).isChecked());
    EXPECT_TRUE(shownIn(*view, u"@mira"_s));

    AppLocalization::shared().setLanguage(AppLanguage::de);
    QCoreApplication::processEvents();
    EXPECT_EQ(button(u"aiReportGenerate"_s).text(), u"Neu erstellen"_s);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
