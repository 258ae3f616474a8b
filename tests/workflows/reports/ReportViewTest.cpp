/*
 * Drives the report view through its real widgets in a test window and checks what it shows,
 * stores, copies and exports. A test fills the store and the stored report choices first, then
 * calls `open()`, which builds the view from them; after that it clicks, types or changes the
 * store and lets the event loop run before it looks. Files go through a fake chooser whose
 * `answer` decides the path or a cancel, and exports finish asynchronously, so tests wait on
 * `isExporting()`. An exporter that can be held and a fake availability stand in where a test must
 * freeze an export or steer the AI button.
 */
#include "workflows/reports/ReportView.h"
#include "workflows/model/AIAvailability.h"
#include "workflows/reports/ReportDayList.h"
#include "workflows/reports/SavedReportFileView.h"

#include "store/EditingTestSupport.h"
#include "store/WorklogStorePractice.h"
#include "store/WorklogStoreReports.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "support/DrawnTexts.h"
#include "support/Pictures.h"
#include "support/TestSupport.h"
#include "ui/export/FakeFileChooser.h"
#include "ui/export/HeldRendering.h"
#include "ui/export/PdfStamps.h"
#include "workflows/support/OverlayTestSupport.h"

#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/UuidText.h"
#include "ui/controls/ControlAccessibility.h"
#include "ui/controls/KavelIconButton.h"
#include "ui/controls/WorklogOverlay.h"
#include "ui/palette/Palette.h"
#include "ui/support/OtherLookColours.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPointer>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Times are minutes of the day, so 480 to 570 is drawn as 08:00–09:30. The number becomes the
// block's id, which later finds its card as `reportEntry-` plus the id's text; numbers must
// therefore differ within one store.
TimeBlock entry(int n, std::int64_t start, std::int64_t end, const char* title, BlockKind kind = BlockKind::logged,
                const char* note = "")
{
    // Title and note are decoded as UTF-8, which lets a test pass umlauts and direction marks in
    // plain literals.
    TimeBlock b = block(n, start, end, kind);
    b.title = QString::fromUtf8(title);
    b.note = QString::fromUtf8(note);
    return b;
}

// Holds everything the view is built from. The view takes the hooks, the exporter and the stored
// choices when it is constructed, so a test sets `ai`, `exporter` and the report preferences
// before `open()`.
struct ReportFixture : EditingFixture {
    // German stays in force as long as the fixture lives, which is why many expected texts are
    // written out in German. A test that needs another language puts its own scope on top before
    // it opens the view.
    ScopedLanguage german{AppLanguage::de};
    std::shared_ptr<FakeFileChooser> chooser = std::make_shared<FakeFileChooser>();
    // Every address the view asks to have opened lands here, and `openSucceeds` is the outcome
    // reported back. Nothing is handed to the desktop.
    std::vector<QUrl> opened;
    bool openSucceeds = false;
    OverlayWindow ui{900, 800};
    ReportView* view = nullptr;
    AIReportHooks ai;
    std::shared_ptr<const ReportExporting> exporter; // the report exporter when none
    QTemporaryDir dir;

    explicit ReportFixture(std::vector<TimeBlock> blocks = {}) : EditingFixture(std::move(blocks)) {}

    // Can be called again in one test to rebuild the view from the current state. References and
    // widgets taken from the earlier view are dangling afterwards.
    ReportView& open(std::optional<WeekReportContext> context = std::nullopt)
    {
        // The former view goes first. Its widgets carry the same object names as those of the next
        // one, and a lookup by name in the window could otherwise find the old ones.
        delete view;
        view = new ReportView(
            *store, clock, std::move(context), chooser,
            [this](const QUrl& url, std::function<void(bool)> done) {
                opened.push_back(url);
                done(openSucceeds);
            },
            ai, &ui.window, exporter);
        view->show();
        // Lets layout and posted events finish, so that sizes and texts can be checked as soon as
        // this returns.
        QCoreApplication::processEvents();
        return *view;
    }
    // Clicks an export button and waits for the file, which is rendered and written off the GUI thread.
    void exportWith(const QString& name)
    {
        // The chooser's `answer` must be set before this, since the click leads to the save panel.
        // A failed or cancelled export also ends the wait; the caller has to look at
        // `exportedFile()` or `exportError()` to know which it was.
        ui.click(name);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !view->isExporting(); }, 20000)) << "the export never ended";
    }
    // The report of a custom range from `first` through the selected day, over `days`.
    ReportView& openCustomRange(WorklogDays days, QDate first, bool includeNotes)
    {
        // Days and choices are stored before the view opens: with the custom range already chosen,
        // the start field is there to be set. The end is left where the view put it, on the
        // selected day.
        store->setDays(std::move(days));
        storeReports(*store).setReportPreferences({ReportRange::custom, QString(), includeNotes});
        ReportView& shown = open();
        ui.find<QDateEdit>(QStringLiteral("reportCustomStart"))->setDate(first);
        // The date step is taken up on a later turn of the event loop.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return shown;
    }
    // Null when no saved file is on show as well as when the sheet has no child of that name and
    // type, so callers assert before they use it.
    template <typename T = QWidget> T* sheetChild(const QString& name) const
    {
        SavedReportFileView* sheet = view->savedFileView();
        return sheet ? sheet->findChild<T*>(name) : nullptr;
    }
    QString sheetText(const QString& name) const
    {
        QLabel* label = sheetChild<QLabel>(name);
        // A missing label yields a text no label is expected to show, so a comparison fails
        // readably and no null pointer is followed.
        return label ? label->text() : QStringLiteral("<none>");
    }
};

// One entry of each kind the list treats differently: logged with a project and a note, planned
// with a second project, and a calendar entry without a project. The project picker therefore has
// two projects to offer, and entry 2 is the only one naming `#beta`.
std::vector<TimeBlock> sampleDay()
{
    return {entry(1, 480, 570, "Build #[Alpha]", BlockKind::logged, "with @[Ann]"),
            entry(2, 600, 630, "Plan #[Beta]", BlockKind::planned), entry(3, 660, 690, "Sync", BlockKind::calendar)};
}

TEST(ReportViewTest, StartsFromTheStoredChoicesUnlessTheProjectIsGone)
{
    struct Case {
        const char* name;
        ReportPreferences stored;
        ReportPreferences expected;
    };
    // No entry of the sample day names `#gamma`, so that choice falls back to the empty project,
    // which means all projects, while range and notes survive. `#alpha` is stored in lower case
    // and still matches the title's `#[Alpha]`.
    const std::vector<Case> cases{
        {"project gone", {ReportRange::month, QStringLiteral("#gamma"), true}, {ReportRange::month, QString(), true}},
        {"project by identity",
         {ReportRange::week, QStringLiteral("#alpha"), false},
         {ReportRange::week, QStringLiteral("#alpha"), false}},
        {"custom", {ReportRange::custom, QString(), false}, {ReportRange::custom, QString(), false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportFixture f(sampleDay());
        // Yesterday is selected, not today, so that the custom start and end below can only have
        // come from the selection.
        storeSelection(*f.store).setSelectedDate(dayKey(today.addDays(-1)));
        storeReports(*f.store).setReportPreferences(c.stored);
        ReportView& view = f.open();
        EXPECT_EQ(view.preferences(), c.expected);
        EXPECT_EQ(view.customStart(), dayKey(today.addDays(-1)));
        EXPECT_EQ(view.customEnd(), dayKey(today.addDays(-1)));
        EXPECT_EQ(storeReports(*f.store).reportPreferences(), c.expected) << "the view writes its choices back";
        EXPECT_EQ(f.ui.find<WorklogOverlay>(QStringLiteral("reportOverlay"))->plainTitle(),
                  QStringLiteral("Tätigkeitsnachweis"));
    }
}

TEST(ReportViewTest, TheRangePickerOffersTheDayNotTheStatisticsTag)
{
    installControlAccessibility(); // as the program's start does before any window
    ReportFixture f;
    // Opens the view anew on each call, because the picker's texts have to be built in the
    // language in force at that moment. Item 0 is the single day.
    const auto dayChoice = [&f] {
        f.open();
        QComboBox* range = f.ui.find<QComboBox>(QStringLiteral("reportRange"));
        if (range) {
            EXPECT_EQ(QAccessible::queryAccessibleInterface(range)->text(QAccessible::Name), l10n(u"Zeitraum"));
        }
        return range ? range->itemText(0) : QStringLiteral("<no picker>");
    };
    // German says "Tag" for both; every other language has two words.
    for (const AppLanguage language : {AppLanguage::en, AppLanguage::fr, AppLanguage::pl}) {
        ScopedLanguage scoped{language};
        EXPECT_NE(dayChoice(), l10n(u"Tag")) << toText(language).toStdString();
    }
    ScopedLanguage english{AppLanguage::en};
    // The same German word is looked up with the context `day`, which picks the meaning of a
    // calendar day. Comparing with the plain lookup above would let the wrong word pass.
    EXPECT_EQ(dayChoice(), l10nIn(u"day", u"Tag"));
}

// The appearance switched while the report is up, its export error shown: every line goes over.
TEST(ReportViewTest, ALiveSwitchOfTheLookReachesEveryLabel)
{
    ReportFixture f(sampleDay());
    // The light palette is set before the view is built, so its labels start with light colours
    // and a label that misses the switch would keep one of them.
    f.ui.window.setPalette(Palette::qtPalette(AppearanceLook::light));
    f.open();
    f.ui.window.setPalette(Palette::qtPalette(AppearanceLook::dark));
    QCoreApplication::processEvents();
    EXPECT_EQ(otherLookColours(*f.view, AppearanceLook::dark), QStringList());
    // The label exists before any export has failed, so its colour can be checked without
    // provoking an error. Outside practice mode it is the danger colour.
    QLabel* error = f.ui.find<QLabel>(QStringLiteral("reportExportError"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->palette().color(QPalette::WindowText), Palette::danger.resolve(AppearanceLook::dark));
}

TEST(ReportViewTest, TheWeekReportKeepsTheStoredChoices)
{
    ReportFixture f(sampleDay());
    // Each stored choice differs from what the week report uses: day against week, `#alpha`
    // against all projects, no notes against notes. A write in either direction would show.
    const ReportPreferences stored{ReportRange::day, QStringLiteral("#alpha"), false};
    storeReports(*f.store).setReportPreferences(stored);
    ReportView& view = f.open(WeekReportContext{WorklogWeek(f.clock, f.store->calendar()), true});
    EXPECT_EQ(view.preferences(), (ReportPreferences{ReportRange::week, QString(), true}));
    EXPECT_EQ(f.ui.find<WorklogOverlay>(QStringLiteral("reportOverlay"))->plainTitle(),
              QStringLiteral("Wochenbericht"));
    EXPECT_FALSE(f.ui.find(QStringLiteral("reportRange")));
    // The report has a day for the whole week, also for those without entries; the sample fills
    // just one.
    EXPECT_EQ(view.selectedReport().days.size(), 7u);
    // The checkbox works on this view alone. Unlike in the ordinary report, where the same change
    // is stored, the preferences in the store must stay as they were.
    f.ui.find<QCheckBox>(QStringLiteral("reportIncludeNotes"))->setChecked(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.preferences().includeNotes);
    EXPECT_EQ(storeReports(*f.store).reportPreferences(), stored);
    // Marked as presented first, so that the back button has a state to end and the check after
    // the click means something.
    storeSheets(*f.store).setReportPresented(true);
    f.ui.click(QStringLiteral("weekReportBack"));
    EXPECT_FALSE(storeSheets(*f.store).reportPresented());
    EXPECT_EQ(storeReports(*f.store).reportPreferences(), stored);
}

TEST(ReportViewTest, ShowsTotalsAndEntriesWithNotesOnlyWhenChosen)
{
    ReportFixture f(sampleDay());
    storeReports(*f.store).setReportPreferences({ReportRange::day, QString(), false});
    ReportView& view = f.open();
    // Expected figures come from the report the view itself has selected, so this checks that the
    // totals are drawn, not how they are calculated.
    const TimeSummary totals = view.selectedReport().summary();
    EXPECT_EQ(f.ui.text(QStringLiteral("reportWorked")), TimelineLogic::durationLabel(totals.worked));
    EXPECT_EQ(f.ui.text(QStringLiteral("reportPeriod")), view.selectedReport().period());
    EXPECT_TRUE(f.ui.labels().contains(ReferenceCodec::drawnText(u"Build #[Alpha]")));
    EXPECT_TRUE(f.ui.labels().contains(QStringLiteral("08:00–09:30")));
    EXPECT_EQ(f.ui.labels().count(l10n(u"Planned · not recorded yet")), 2);
    EXPECT_FALSE(f.ui.labels().contains(ReferenceCodec::drawnText(u"with @[Ann]")));
    EXPECT_TRUE(
        f.ui.labels().contains(QStringLiteral("Noch unvollständig · %1 Einträge zu prüfen").arg(totals.unreviewed)));
    f.ui.find<QCheckBox>(QStringLiteral("reportIncludeNotes"))->setChecked(true);
    // The change of the checkbox shows in the list after the event loop has run, so labels are
    // read again from the window and not from an earlier list.
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.ui.labels().contains(ReferenceCodec::drawnText(u"with @[Ann]")));
    EXPECT_TRUE(storeReports(*f.store).reportPreferences().includeNotes);

    // A project narrows the list.
    QComboBox* project = f.ui.find<QComboBox>(QStringLiteral("reportProject"));
    // Three choices: all projects, `#alpha` and `#beta`. The calendar entry names no project and
    // adds none.
    ASSERT_EQ(project->count(), 3);
    // A screen reader hears the label beside it, not its choice.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(project)->text(QAccessible::Name), l10n(u"Projekt"));
    // Looked up by the identity kept as item data. The index would depend on the order of the
    // picker, and the visible text on how the title spells the name.
    project->setCurrentIndex(project->findData(QStringLiteral("#beta")));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.preferences().projectID, QStringLiteral("#beta"));
    EXPECT_FALSE(f.ui.labels().contains(ReferenceCodec::drawnText(u"Build #[Alpha]")));
    EXPECT_TRUE(f.ui.labels().contains(ReferenceCodec::drawnText(u"Plan #[Beta]")));
    f.ui.picture(QStringLiteral("report"));

    // The last entry naming it goes: all projects again.
    editDay(*f.store, dayKey(today),
            [](auto& blocks) { std::erase_if(blocks, [](const TimeBlock& b) { return b.id == numberedId(2); }); });
    EXPECT_EQ(view.preferences().projectID, QString());
    EXPECT_EQ(storeReports(*f.store).reportPreferences().projectID, QString());
}

// A name holding a right-to-left override ends with its reference on screen, as in the PDF and
// on the timeline's cards: the text after it keeps its order.
TEST(ReportViewTest, AReferenceWithADirectionOverrideEndsWithItsNameInTheList)
{
    const TimeBlock turned = entry(1, 480, 570, "Call @[Tom \u202EFischer] re #[Ops]", BlockKind::logged,
                                   "ask @[Tom \u202EFischer] again");
    ReportFixture f({turned});
    storeReports(*f.store).setReportPreferences({ReportRange::day, QString(), true});
    f.open();
    const QStringList labels = f.ui.labels();
    // Each reference is expected between U+2068 and U+2069, the first strong isolate and its end.
    // The override stays inside the pair, so it stops at the closing mark and `re` and `#Ops` are
    // drawn in their normal order.
    const QString title = QString::fromUtf16(u"Call \u2068@Tom \u202EFischer\u2069 re \u2068#Ops\u2069");
    const QString note = QString::fromUtf16(u"ask \u2068@Tom \u202EFischer\u2069 again");
    EXPECT_TRUE(labels.contains(title)) << labels.join(u'|').toStdString();
    EXPECT_TRUE(labels.contains(note)) << labels.join(u'|').toStdString();
    f.ui.picture(QStringLiteral("report-direction-override"));
}

// A title of about 300 characters, in words, and one without a break.
QByteArray longTitle(const char* word)
{
    QByteArray title;
    // Adds whole words and cuts afterwards: the 27 bytes of `Abstimmung Wartungsfenster ` go in
    // twelve times for 324 bytes, of which 300 are kept. Lengths are bytes, so the word should be
    // ASCII, or the cut could split a character. An empty word would never end the loop.
    while (title.size() < 300)
        title += word;
    return title.left(300);
}

// Where a widget lies in the scroll area's viewport, horizontally.
bool withinWidth(const QWidget& widget, const QWidget& viewport)
{
    // `mapTo` needs the viewport to be an ancestor of the widget, so this is for widgets inside
    // the scrolled body.
    const int left = widget.mapTo(&viewport, QPoint(0, 0)).x();
    // Both edges count, and touching the right one is still inside: in a viewport 600 wide, a
    // widget at x 20 may be 580 wide but not 581.
    return left >= 0 && left + widget.width() <= viewport.width();
}

TEST(ReportViewTest, LongTitlesWrapInsideTheWindow)
{
    // The byte arrays are temporaries that live to the end of this declaration, long enough for
    // `entry` to decode them into strings of its own.
    ReportFixture f({entry(1, 480, 570, longTitle("Abstimmung Wartungsfenster ").constData(), BlockKind::logged,
                           longTitle("notiz ").constData()),
                     entry(2, 600, 660, longTitle("x").constData(), BlockKind::planned)});
    storeReports(*f.store).setReportPreferences({ReportRange::day, QString(), true});
    ReportView& view = f.open();
    auto* overlay = f.ui.find<WorklogOverlay>(QStringLiteral("reportOverlay"));
    ASSERT_TRUE(overlay);
    const QWidget& viewport = *overlay->scrollArea()->viewport();
    QCoreApplication::processEvents();
    EXPECT_LE(overlay->scrollArea()->widget()->width(), viewport.width()) << "the body is wider than its panel";
    EXPECT_LE(overlay->panel()->width(), f.ui.window.width());
    // Nor is it taller than its wrapped texts need: no empty stretch to scroll through.
    const QWidget& body = *overlay->scrollArea()->widget();
    // A body shorter than the viewport may be stretched to fill it, so the larger of the two
    // heights is the limit.
    EXPECT_LE(body.height(), std::max(body.heightForWidth(body.width()), viewport.height()));
    for (const char* name : {"reportRange", "reportWorked", "reportMissing"}) {
        const QWidget* widget = f.ui.find(QString::fromLatin1(name));
        ASSERT_TRUE(widget) << name;
        EXPECT_TRUE(withinWidth(*widget, viewport)) << name;
    }
    for (int n : {1, 2}) {
        const auto* card = f.ui.find(QStringLiteral("reportEntry-") + uuidText(numberedId(n)));
        ASSERT_TRUE(card) << n;
        EXPECT_TRUE(withinWidth(*card, viewport)) << "entry " << n;
        // Every text of the card, the duration at its end too, lies inside the card.
        for (const QLabel* label : card->findChildren<QLabel*>()) {
            // Measured from the card and not from the direct parent, since a label can sit in
            // nested layouts or widgets whose own offset counts as well.
            const int left = label->mapTo(card, QPoint(0, 0)).x();
            EXPECT_LE(left + label->width(), card->width()) << label->text().left(40).toStdString();
        }
    }
    const QString unfinished = l10n(u"Noch unvollständig · %@ Einträge zu prüfen",
                                    {QString::number(view.selectedReport().summary().unreviewed)});
    // The line is found by its text among all labels. Without this flag the test would also pass
    // if the line were never shown, because the width check would simply not run.
    bool unfinishedShown = false;
    for (const QLabel* label : f.ui.window.findChildren<QLabel*>()) {
        if (label->text() == unfinished) {
            unfinishedShown = true;
            EXPECT_TRUE(withinWidth(*label, viewport));
        }
    }
    EXPECT_TRUE(unfinishedShown);
    f.ui.picture(QStringLiteral("report-long-titles"));
    overlay->scrollArea()->verticalScrollBar()->setValue(overlay->scrollArea()->verticalScrollBar()->maximum());
    f.ui.picture(QStringLiteral("report-long-titles-end"));
}

// A thousand long days: the totals run to four-digit hours, in every language. Each figure is
// drawn whole inside its card, and the cards leave the row, and the range picker above them,
// inside the panel.
TEST(ReportViewTest, FourDigitTotalsStayWholeInsideThePanel)
{
    for (const AppLanguage language : allAppLanguages) {
        ReportFixture f;
        // Set after the fixture has chosen German and before the view opens, so the view is built
        // in this turn's language. Both scopes end with the turn, the inner one first.
        ScopedLanguage scoped(language);
        SCOPED_TRACE(toText(language).toStdString());
        WorklogDays days;
        int n = 0;
        for (int back = 1; back <= 1000; ++back) {
            // Each day logs 280 and 277 minutes, 557 together, with a pause of 47 between them and
            // a gap of 53 before the second block. Over 1000 days that is 557,000 minutes logged,
            // above the 540,000 asked for below, and 47,000 paused, above 42,000.
            auto& day = days[dayKey(today.addDays(-back))];
            day.push_back(entry(++n, 420, 700, "Build"));
            day.push_back(entry(++n, 700, 747, "Pause", BlockKind::pause));
            day.push_back(entry(++n, 800, 1077, "Build"));
        }
        ReportView& view = f.openCustomRange(std::move(days), today.addDays(-1000), false);
        const TimeSummary totals = view.selectedReport().summary();
        // Guards the test's own data: smaller totals would fit easily and the width checks below
        // would prove nothing.
        ASSERT_GE(totals.worked, 9000 * 60);
        ASSERT_GE(totals.paused, 700 * 60);
        ASSERT_GE(totals.missing, 500 * 60);

        auto* overlay = f.ui.find<WorklogOverlay>(QStringLiteral("reportOverlay"));
        ASSERT_TRUE(overlay);
        const QWidget& viewport = *overlay->scrollArea()->viewport();
        EXPECT_LE(overlay->scrollArea()->widget()->width(), viewport.width()) << "the body is wider than its panel";
        const QWidget* range = f.ui.find(QStringLiteral("reportRange"));
        ASSERT_TRUE(range);
        EXPECT_TRUE(withinWidth(*range, viewport)) << "the range picker is cut";
        const std::pair<const char*, std::int64_t> figures[] = {
            {"reportWorked", totals.worked}, {"reportPaused", totals.paused}, {"reportMissing", totals.missing}};
        for (const auto& [name, minutes] : figures) {
            SCOPED_TRACE(name);
            const auto* value = f.ui.find<QLabel>(QString::fromLatin1(name));
            ASSERT_TRUE(value);
            EXPECT_EQ(value->text(), TimelineLogic::durationLabel(minutes));
            // The text's width in the label's own font is compared with the room inside the label.
            // A label can lie wholly within its card and still cut its text, so the checks on the
            // card below do not cover this.
            EXPECT_LE(QFontMetrics(value->font()).horizontalAdvance(value->text()), value->contentsRect().width())
                << "the figure is cut";
            const QWidget* card = value->parentWidget();
            // Maps the label's right edge into the card, so the figure may not stick out of the
            // card even where the label itself is wide enough.
            EXPECT_LE(value->mapTo(card, QPoint(value->width(), 0)).x(), card->width());
            EXPECT_TRUE(withinWidth(*card, viewport));
        }
        f.ui.picture(QStringLiteral("report-big-totals-") + toText(language));
        f.ui.window.setPalette(Palette::qtPalette(AppearanceLook::dark));
        f.ui.picture(QStringLiteral("report-big-totals-dark-") + toText(language));
    }
}

// A year of entries, every fifth with a title long enough to wrap and a note.
TEST(ReportViewTest, AYearsRangeBuildsOnlyTheRowsInView)
{
    ReportFixture f;
    WorklogDays days;
    int n = 0;
    for (int back = 0; back < 365; ++back) {
        for (const std::int64_t start : {480, 600}) {
            ++n;
            // Every fifth number gets the long title and the note, so tall and short rows are
            // mixed and row heights cannot be taken from one sample. Today has numbers 1 and 2,
            // the days before count on from there.
            const QByteArray title = n % 5 ? QByteArray("Sync #[Alpha]") : longTitle("Abstimmung Wartungsfenster ");
            days[dayKey(today.addDays(-back))].push_back(
                entry(n, start, start + 45, title.constData(), BlockKind::logged, n % 5 ? "" : "mit @[Ann]"));
        }
    }
    ReportView& view = f.openCustomRange(std::move(days), today.addDays(-364), true);
    ASSERT_EQ(view.selectedReport().days.size(), 365u);
    auto* list = f.ui.find<ReportDayList>(QStringLiteral("reportDayList"));
    ASSERT_TRUE(list);
    // One heading row for each of the 365 days and one row for each of the 730 entries, 1095 in
    // all, whether or not their widgets exist yet.
    EXPECT_EQ(list->rowCount(), 365 + 730);
    QScrollArea& scroll = *f.ui.find<WorklogOverlay>(QStringLiteral("reportOverlay"))->scrollArea();
    const QRect viewport = scroll.viewport()->rect();
    QCoreApplication::processEvents();
    // Taken once the layout has settled and compared again after each scroll. The list has its
    // full height from the start, although few rows are built, so the scroll bar's range is right
    // before anything is scrolled.
    const int listHeight = list->height();
    EXPECT_EQ(listHeight, list->heightForWidth(list->width()));

    // The rows that exist: each in view, one below the other, as tall as its texts need.
    const auto rowsInView = [&](const char* where) {
        SCOPED_TRACE(where);
        QCoreApplication::processEvents();
        QList<QWidget*> rows;
        // Direct children only, as labels and cards nested in a row are widgets too and would be
        // counted as rows. Hidden ones are left out, because only visible rows have to match
        // `builtRows()`.
        for (QWidget* row : list->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (row->isVisibleTo(list))
                rows << row;
        // `findChildren` returns widgets in the order of the object tree, which need not be their
        // order on screen. The gap check below compares neighbours and needs them from top to
        // bottom.
        std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        EXPECT_EQ(list->builtRows(), rows.size());
        EXPECT_FALSE(rows.isEmpty());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QRect inViewport(rows[i]->mapTo(scroll.viewport(), QPoint(0, 0)), rows[i]->size());
            EXPECT_TRUE(inViewport.intersects(viewport)) << "row " << i << " at " << inViewport.y();
            if (rows[i]->hasHeightForWidth()) {
                EXPECT_EQ(rows[i]->height(), rows[i]->heightForWidth(rows[i]->width()));
            }
            if (i > 0) {
                // Rows follow one another with a gap of 14 pixels: a row at y 100 that is 50 high
                // puts the next at 164. A wrong height for one row would shift or overlap those
                // after it.
                EXPECT_EQ(rows[i]->y(), rows[i - 1]->y() + rows[i - 1]->height() + 14);
            }
        }
        for (QWidget* card : f.ui.withPrefix(QStringLiteral("reportEntry-")))
            if (card->isVisibleTo(&f.ui.window)) {
                EXPECT_TRUE(QRect(card->mapTo(scroll.viewport(), QPoint(0, 0)), card->size()).intersects(viewport));
            }
        // Scrolling measured nothing anew: the list keeps its height, the scroll bar its range.
        EXPECT_EQ(list->height(), listHeight);
        return rows;
    };
    rowsInView("top");
    // Fewer than 40 widgets stand for the 1095 rows; building them all would still satisfy the
    // checks on position and height.
    EXPECT_LT(list->builtRows(), 40);
    QScrollBar& bar = *scroll.verticalScrollBar();
    bar.setValue(bar.maximum() / 2);
    rowsInView("middle");
    bar.setValue(bar.maximum());
    const QList<QWidget*> end = rowsInView("end");
    ASSERT_FALSE(end.isEmpty());
    // The list runs from the oldest day to today, so the last row is today's later entry, number
    // 2, which starts at 10:00. Its lower edge must meet the end of the list, with nothing cut and
    // no space left over.
    EXPECT_EQ(end.back()->objectName(), QStringLiteral("reportEntry-") + uuidText(numberedId(2)));
    EXPECT_EQ(end.back()->y() + end.back()->height(), list->height());
    EXPECT_TRUE(f.ui.labels().contains(view.selectedReport().dayLabel(dayKey(today))));
    f.ui.picture(QStringLiteral("report-year-end"));
}

TEST(ReportViewTest, ACustomRangeStartsOnTheSelectedDayAndARevertedOneExportsNothing)
{
    ReportFixture f;
    storeReports(*f.store).setReportPreferences({ReportRange::day, QString(), false});
    ReportView& view = f.open();
    QComboBox* range = f.ui.find<QComboBox>(QStringLiteral("reportRange"));
    // Item 3 is the custom range. Nothing is picked for the dates yet, so start and end both lie
    // on the selected day, which makes a valid range of one day.
    range->setCurrentIndex(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.preferences().range, ReportRange::custom);
    EXPECT_EQ(view.customStart(), storeSelection(*f.store).selectedDate());
    EXPECT_TRUE(view.validRange());
    EXPECT_TRUE(f.ui.labels().contains(QStringLiteral("Keine Einträge im gewählten Zeitraum.")));
    EXPECT_EQ(f.ui.text(QStringLiteral("reportWorked")), QStringLiteral("0 Min."));

    // Two days after the end, which is still today, so the range runs backwards. The period line
    // is emptied as well, so that no dates stand beside an unusable range.
    f.ui.find<QDateEdit>(QStringLiteral("reportCustomStart"))->setDate(today.addDays(2));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.validRange());
    EXPECT_TRUE(f.ui.find(QStringLiteral("reportRangeError"))->isVisibleTo(&f.ui.window));
    for (const char* name : {"reportCopyText", "reportExportCSV", "reportExportPDF"})
        EXPECT_FALSE(f.ui.find(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_EQ(f.ui.text(QStringLiteral("reportPeriod")), QString());
}

TEST(ReportViewTest, DatesTypedIntoTheCustomRangeAreKeptKeyByKey)
{
    // Between two keys the report renders again, as it does whenever the log changes (a calendar
    // sync, an entry saved elsewhere): a half-typed year or day must survive it.
    struct Row {
        AppLanguage language;
        const char* field;
        QDateTimeEdit::Section section;
        QString keys;
        QDate typed;
    };
    // The fixture's today is 4 March 2026. Each row retypes one section of it and expects the
    // other two to stay, so `15` in the day gives 15 March and `04` in the month gives 4 April.
    // English and German differ in how they order and write the sections.
    const Row rows[] = {
        {AppLanguage::en, "reportCustomStart", QDateTimeEdit::YearSection, QStringLiteral("2020"), QDate(2020, 3, 4)},
        {AppLanguage::en, "reportCustomEnd", QDateTimeEdit::DaySection, QStringLiteral("15"), QDate(2026, 3, 15)},
        {AppLanguage::en, "reportCustomEnd", QDateTimeEdit::MonthSection, QStringLiteral("04"), QDate(2026, 4, 4)},
        {AppLanguage::de, "reportCustomStart", QDateTimeEdit::YearSection, QStringLiteral("2020"), QDate(2020, 3, 4)},
        {AppLanguage::de, "reportCustomEnd", QDateTimeEdit::DaySection, QStringLiteral("15"), QDate(2026, 3, 15)},
        {AppLanguage::de, "reportCustomEnd", QDateTimeEdit::MonthSection, QStringLiteral("04"), QDate(2026, 4, 4)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(toText(row.language).toStdString() + " " + row.field);
        ReportFixture f;
        ScopedLanguage language(row.language);
        storeReports(*f.store).setReportPreferences({ReportRange::custom, QString(), false});
        ReportView& view = f.open();
        auto* field = f.ui.find<QDateEdit>(QString::fromLatin1(row.field));
        ASSERT_NE(field, nullptr);
        field->setFocus(Qt::MouseFocusReason);
        // The keys must land in the section under test; without the selection they would go to
        // whichever section the focus had picked.
        field->setSelectedSection(row.section);
        int n = 0;
        for (QChar key : row.keys) {
            QTest::keyClick(field, key.toLatin1());
            ++n;
            // The entry grows by ten minutes with each key, 08:00–08:10 and then 08:00–08:20, so
            // each call is a real change of the log and makes the report render between two keys.
            // It lies 40 days back.
            f.store->setDays({{dayKey(today.addDays(-40)), {entry(n, 480, 480 + 10 * n, "Sync")}}});
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
        // A day or month typed alone is taken with Return, a year once its last digit is typed.
        if (row.section != QDateTimeEdit::YearSection) {
            // The digits are in the field but not yet taken as a date: it still reports today
            // until Return is pressed.
            EXPECT_EQ(field->date(), today) << field->text().toStdString();
            QTest::keyClick(field, Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(field->date(), row.typed) << field->text().toStdString();
        // The report follows the finished date.
        const bool start = QByteArray(row.field) == "reportCustomStart";
        EXPECT_EQ(start ? view.customStart() : view.customEnd(), dayKey(row.typed));
        // Both ends count, so one is added to the distance: 15 March gives 11 + 1 = 12 days, and 4
        // March 2020 gives 2191 + 1 = 2192. A start before today makes the distance negative,
        // hence the absolute value.
        EXPECT_EQ(view.selectedReport().days.size(), std::size_t(std::abs(today.daysTo(row.typed))) + 1);
        if (row.section == QDateTimeEdit::YearSection)
            for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
                f.ui.window.setPalette(Palette::qtPalette(look));
                f.ui.picture(QStringLiteral("report-custom-range-%1-%2").arg(toText(row.language), toText(look)));
            }
    }
}

TEST(ReportViewTest, ExportsPreviewsAndClosesTheSavedFile)
{
    ReportFixture f(sampleDay());
    storeReports(*f.store).setReportPreferences({ReportRange::day, QString(), true});
    ReportView& view = f.open();
    f.chooser->answer = f.dir.filePath(QStringLiteral("day.csv"));
    f.exportWith(QStringLiteral("reportExportCSV"));
    ASSERT_TRUE(view.exportedFile());
    EXPECT_EQ(f.chooser->saves.back().text, QStringLiteral("KavelWorklog.csv"));
    auto* csv = f.sheetChild<QPlainTextEdit>(QStringLiteral("savedCSVContents"));
    ASSERT_TRUE(csv);
    // The preview shows the file's text; only its cells are set off with isolation marks.
    EXPECT_EQ(csv->toPlainText().remove(QChar(0x2068)).remove(QChar(0x2069)).toUtf8(),
              QByteArray(view.exportedFile()->data).mid(3).replace("\r\n", "\n"));
    EXPECT_EQ(f.sheetText(QStringLiteral("savedReportName")), QStringLiteral("day.csv"));
    EXPECT_EQ(f.sheetText(QStringLiteral("savedReportPath")), f.dir.filePath(QStringLiteral("day.csv")));
    EXPECT_EQ(f.sheetText(QStringLiteral("savedReportLocation")), l10n(u"Saved on your Mac."));
    EXPECT_EQ(f.sheetText(QStringLiteral("savedReportSize")),
              SavedReportFileView::sizeLine(view.exportedFile()->data.size()));
    QTest::mouseClick(f.sheetChild<QAbstractButton>(QStringLiteral("reportFilePreviewClose")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.exportedFile());
    EXPECT_TRUE(QFile::exists(f.dir.filePath(QStringLiteral("day.csv")))) << "Done leaves the file";

    // Switched on while the view is open: the next export must notice it, in the suggested file
    // name, in the record of the file and in the sheet's line about where it is kept.
    storePractice(*f.store).setIsPracticeMode(true);
    f.chooser->answer = f.dir.filePath(QStringLiteral("day.pdf"));
    f.exportWith(QStringLiteral("reportExportPDF"));
    ASSERT_TRUE(view.exportedFile());
    EXPECT_EQ(f.chooser->saves.back().text, QStringLiteral("KavelWorklog-Practice.pdf"));
    EXPECT_TRUE(view.exportedFile()->practice);
    ASSERT_TRUE(f.sheetChild(QStringLiteral("savedPDFDocument")));
    EXPECT_EQ(f.view->savedFileView()->previewPageCount(), 1);
    EXPECT_TRUE(f.view->savedFileView()->previewIsContinuous());
    EXPECT_EQ(f.sheetText(QStringLiteral("savedReportLocation")),
              l10n(u"This exported file remains after onboarding."));
    QDialog* sheet = f.ui.window.findChild<QDialog*>(QStringLiteral("savedReportSheet"));
    ASSERT_TRUE(sheet);
    QCoreApplication::processEvents();
    QDir pictures(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
    pictures.mkpath(QStringLiteral("."));
    EXPECT_TRUE(sheet->grab().save(pictures.filePath(QStringLiteral("saved-report-pdf.png"))));
    // `QFile::copy` does not overwrite an existing file, so the copy left by an earlier run has to
    // go first or the old PDF would remain.
    QFile::remove(pictures.filePath(QStringLiteral("report-day.pdf")));
    QFile::copy(f.dir.filePath(QStringLiteral("day.pdf")), pictures.filePath(QStringLiteral("report-day.pdf")));

    // Opening fails: the message stays, also after a later success.
    f.openSucceeds = false;
    QTest::mouseClick(f.sheetChild<QAbstractButton>(QStringLiteral("savedReportOpen")), Qt::LeftButton);
    ASSERT_EQ(f.opened.size(), 1u);
    // The view passes on the address of the exported file and takes the answer at once, since the
    // fixture calls `done` within the call.
    EXPECT_EQ(f.opened[0], view.exportedFile()->url);
    const QString message = l10n(u"No app could open this file. You can find it at the path above.");
    EXPECT_EQ(f.sheetText(QStringLiteral("savedReportOpenError")), message);
    f.openSucceeds = true;
    QTest::mouseClick(f.sheetChild<QAbstractButton>(QStringLiteral("savedReportOpen")), Qt::LeftButton);
    EXPECT_EQ(f.sheetText(QStringLiteral("savedReportOpenError")), message);
    EXPECT_TRUE(f.sheetChild(QStringLiteral("savedReportOpenError"))->isVisibleTo(f.view->savedFileView()));
}

// The saved file's sheet closes with Escape and with Ctrl+W, as its Done does; the file stays.
TEST(ReportViewTest, TheSavedFilesSheetClosesWithEscapeOrCtrlW)
{
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        ReportFixture f(sampleDay());
        storeReports(*f.store).setReportPreferences({ReportRange::day, QString(), true});
        ReportView& view = f.open();
        f.chooser->answer = f.dir.filePath(QStringLiteral("day.pdf"));
        f.exportWith(QStringLiteral("reportExportPDF"));
        ASSERT_TRUE(view.exportedFile());
        // Closing may delete the dialog or just hide it. The guarded pointer turns null on
        // deletion, so the check further down can accept either without touching a dead object.
        QPointer<QDialog> sheet = f.ui.window.findChild<QDialog*>(QStringLiteral("savedReportSheet"));
        ASSERT_TRUE(sheet);
        QApplication::setActiveWindow(sheet);
        // Keys go to the focused widget, as they would from a keyboard, so that a child that
        // swallows Escape or Ctrl+W makes the test fail. If the focus is not in the sheet, the
        // sheet itself gets the key.
        QWidget* target = QApplication::focusWidget() && sheet->isAncestorOf(QApplication::focusWidget())
            ? QApplication::focusWidget()
            : static_cast<QWidget*>(sheet.data());
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
        QCoreApplication::processEvents();
        EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
        EXPECT_FALSE(view.exportedFile());
        EXPECT_TRUE(QFile::exists(f.dir.filePath(QStringLiteral("day.pdf"))));
    }
}

TEST(ReportViewTest, ACellsDirectionOverrideEndsWithTheCellInThePreviewNotInTheFile)
{
    // Two awkward characters in one title: U+202E, which reverses the text after it, and the
    // control character U+0007. The file must hold both, while the preview drops the second and
    // fences in the first.
    const QString title = QString::fromUtf16(u"Rechnung \u202Egnp.exe\u0007 Bidi");
    ReportFixture f({entry(1, 480, 570, title.toUtf8().constData(), BlockKind::logged, "mit @[Ann]")});
    storeReports(*f.store).setReportPreferences({ReportRange::day, QString(), true});
    ReportView& view = f.open();
    f.chooser->answer = f.dir.filePath(QStringLiteral("day.csv"));
    f.exportWith(QStringLiteral("reportExportCSV"));
    ASSERT_TRUE(view.exportedFile());
    QFile written(f.dir.filePath(QStringLiteral("day.csv")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The surrounding quotes and semicolons are part of the search, so the title has to fill its
    // cell exactly, with nothing added at either end. The note's reference `@[Ann]` is written as
    // `@Ann`.
    EXPECT_TRUE(written.readAll().contains(QByteArray("\";\"" + title.toUtf8() + "\";\"mit @Ann\";\"")))
        << "the file keeps the title as it was typed";

    auto* csv = f.sheetChild<QPlainTextEdit>(QStringLiteral("savedCSVContents"));
    ASSERT_TRUE(csv);
    // Reads what the widget paints and not its stored text, because the drawn result is what a
    // person sees.
    const QString drawn = drawnTexts(*csv->viewport()).join(QString());
    EXPECT_FALSE(drawn.contains(QChar(0x0007))) << drawn.toStdString();
    EXPECT_TRUE(drawn.contains(
        QString::fromUtf16(u"\";\"\u2068Rechnung \u202Egnp.exe Bidi\u2069\";\"\u2068mit @Ann\u2069\";\"")))
        << drawn.toStdString();
    QDialog* sheet = f.ui.window.findChild<QDialog*>(QStringLiteral("savedReportSheet"));
    ASSERT_TRUE(sheet);
    savePicture(*sheet, QStringLiteral("saved-report-csv-override-de"));
}

TEST(ReportViewTest, AFailedExportSaysWhyAndTheNextCopyClearsIt)
{
    ReportFixture f(sampleDay());
    ReportView& view = f.open();
    // The folders do not exist, so the rendering succeeds and the writing fails. That reaches the
    // error path without a special exporter.
    f.chooser->answer = f.dir.filePath(QStringLiteral("no/such/folder/day.csv"));
    f.exportWith(QStringLiteral("reportExportCSV"));
    ASSERT_TRUE(view.exportError());
    EXPECT_TRUE(view.exportError()->startsWith(l10n(u"The report could not be saved or displayed: ")));
    EXPECT_FALSE(view.exportedFile());
    QLabel* error = f.ui.find<QLabel>(QStringLiteral("reportExportError"));
    EXPECT_TRUE(error->isVisibleTo(&f.ui.window));
    EXPECT_EQ(error->palette().color(QPalette::WindowText), Palette::danger.resolve(*error));

    // Cancelled: no message, no sheet.
    f.chooser->answer.reset();
    f.exportWith(QStringLiteral("reportExportPDF"));
    EXPECT_FALSE(view.exportError());
    EXPECT_FALSE(view.exportedFile());

    f.chooser->answer = f.dir.filePath(QStringLiteral("no/such/folder/day.csv"));
    f.exportWith(QStringLiteral("reportExportCSV"));
    ASSERT_TRUE(view.exportError());
    // Copying goes through no chooser and writes no file, yet it clears the error like an export
    // does. The clipboard offers plain text and no richer format.
    f.ui.click(QStringLiteral("reportCopyText"));
    EXPECT_FALSE(view.exportError());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ReportExporter().text(view.selectedReport()));
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{QStringLiteral("text/plain")});
}

TEST(ReportViewTest, APracticeExportErrorIsMuted)
{
    ReportFixture f(sampleDay());
    // The failure is the same as in ordinary use; practice mode changes the colour of the message,
    // not whether it is shown.
    storePractice(*f.store).setIsPracticeMode(true);
    ReportView& view = f.open();
    f.chooser->answer = f.dir.filePath(QStringLiteral("no/such/folder/day.csv"));
    f.exportWith(QStringLiteral("reportExportCSV"));
    ASSERT_TRUE(view.exportError());
    QLabel* error = f.ui.find<QLabel>(QStringLiteral("reportExportError"));
    EXPECT_EQ(error->palette().color(QPalette::WindowText), Palette::muted.resolve(*error));
}

// Renders as the report exporter does, on whatever thread calls it, and holds its PDF there until
// the test lets it go.
class HeldExporter final : public ReportExporting {
public:
    QByteArray csv(const WorklogReport& report) const override { return ReportExporter().csv(report); }
    QByteArray pdf(const WorklogReport& report) const override
    {
        // Blocks the calling thread before any rendering, so the view stays in its exporting state
        // for as long as the test wants. The test has to call `release()`, or the export never
        // ends.
        held.hold();
        return ReportExporter().pdf(report);
    }
    QString text(const WorklogReport& report) const override { return ReportExporter().text(report); }

    // Shared between the exporting thread, which waits in it, and the test's thread, which asks
    // whether rendering has started and where, and then releases it.
    HeldRendering held;
};

TEST(ReportViewTest, APdfIsSetAndWrittenOffTheWindowsThreadWithProgress)
{
    ReportFixture f(sampleDay());
    auto held = std::make_shared<HeldExporter>();
    // Set before `open()`, which hands the exporter to the view's constructor.
    f.exporter = held;
    storeReports(*f.store).setReportPreferences({ReportRange::day, QString(), true});
    // Presented first, so that the Escape sent during the export has something it could wrongly
    // close.
    storeSheets(*f.store).setReportPresented(true);
    ReportView& view = f.open();
    const QString target = f.dir.filePath(QStringLiteral("long.pdf"));
    f.chooser->answer = target;
    // Clicked directly, as `exportWith` would wait for the end of an export that is being held and
    // run into its 20 seconds.
    f.ui.click(QStringLiteral("reportExportPDF"));
    // Back from the click while the document is still being set: the window goes on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->held.started(); }, 5000));
    EXPECT_FALSE(held->held.onGuiThread());
    EXPECT_TRUE(view.isExporting());
    EXPECT_TRUE(f.chooser->saves.empty()) << "the panel comes once the document exists";
    auto* progress = f.ui.find<QProgressBar>(QStringLiteral("reportExportProgress"));
    ASSERT_TRUE(progress);
    EXPECT_TRUE(progress->isVisibleTo(&f.ui.window));
    EXPECT_EQ(progress->accessibleName(), l10n(u"Exporting…"));
    // Nothing starts a second file or closes the report halfway.
    for (const char* name : {"reportCopyText", "reportExportCSV", "reportExportPDF"})
        EXPECT_FALSE(f.ui.find(QString::fromLatin1(name))->isEnabled()) << name;
    auto* overlay = f.ui.find<WorklogOverlay>(QStringLiteral("reportOverlay"));
    EXPECT_FALSE(overlay->closeButton()->isEnabled());
    QTest::keyClick(overlay, Qt::Key_Escape);
    EXPECT_TRUE(storeSheets(*f.store).reportPresented());
    savePicture(f.ui.window, QStringLiteral("report-exporting"));

    held->held.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isExporting(); }, 20000));
    ASSERT_TRUE(view.exportedFile());
    ASSERT_EQ(f.chooser->saves.size(), 1u);
    EXPECT_EQ(f.chooser->saves[0].text, QStringLiteral("KavelWorklog.pdf"));
    EXPECT_FALSE(progress->isVisibleTo(&f.ui.window));
    EXPECT_TRUE(f.ui.find(QStringLiteral("reportExportPDF"))->isEnabled());
    // The file is the one the window's own thread sets.
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_EQ(view.exportedFile()->data, bytes);
    // Two renderings of one report differ in the stamps each PDF carries, so those are taken out
    // of both before the comparison. What remains must be equal whichever thread set it.
    EXPECT_EQ(withoutStamps(bytes), withoutStamps(ReportExporter().pdf(view.selectedReport())));
}

// What the AI controller says, set by the test; each change is announced as the controller does.
class FakeAvailability final : public AIAvailability {
public:
    bool canOpen = true;
    bool working = false;
    QString hint = QStringLiteral("Lokales Modell bereit");

    bool canOpenFeatures() const override { return canOpen; }
    bool busy() const override { return working; }
    QString availabilityHint() const override { return hint; }
    // Sets all three values before the one signal, so a listener that reads them back on `changed`
    // sees the new state as a whole and not a mixture.
    void set(bool open, bool isBusy, const QString& text)
    {
        canOpen = open;
        working = isBusy;
        hint = text;
        Q_EMIT changed();
    }
};

// Adds both AI hooks in the constructor, ahead of any `open()`, so the view is built with its AI
// button. The hook records what it was given and returns a plain dialog in place of the real
// sheet.
struct AIReportFixture : ReportFixture {
    struct Opened {
        WorklogStore* store;
        // Kept as a copy, so the test can examine it after the view has moved on to another report
        // or is gone.
        WorklogReport report;
        Date now;
    };
    FakeAvailability availability;
    // Hides the base's list of opened addresses of the same name; the base goes on filling its
    // own.
    std::vector<Opened> opened;
    // Turns null once the dialog is deleted, which is how the tests tell a sheet that has gone
    // from one that was merely hidden. It follows the latest dialog.
    QPointer<QDialog> sheet;

    explicit AIReportFixture(std::vector<TimeBlock> blocks = {}) : ReportFixture(std::move(blocks))
    {
        ai.availability = &availability;
        ai.sheet = [this](WorklogStore& s, const WorklogReport& report, Date now, QWidget* parent) {
            opened.push_back({&s, report, now});
            sheet = new QDialog(parent);
            sheet->setObjectName(QStringLiteral("aiReportSheet"));
            return sheet.data();
        };
    }
    // Searches the window each time, as a button kept from before an `open()` would belong to the
    // deleted view.
    QWidget* button() const { return ui.find(QStringLiteral("aiReportOpen")); }
};

TEST(ReportViewTest, WithoutAnAIReportThereIsNoAIButton)
{
    ReportFixture f(sampleDay());
    f.open();
    EXPECT_EQ(f.ui.find(QStringLiteral("aiReportOpen")), nullptr);
    ASSERT_NE(f.ui.find(QStringLiteral("reportCopyText")), nullptr);

    // An availability alone, or a sheet alone, offers nothing to open either.
    FakeAvailability availability;
    f.ai.availability = &availability;
    f.open();
    EXPECT_EQ(f.ui.find(QStringLiteral("aiReportOpen")), nullptr);
    // Both hooks are emptied before the sheet is set, so that the second case really has a sheet
    // and no availability.
    f.ai = {};
    f.ai.sheet = [](WorklogStore&, const WorklogReport&, Date, QWidget* parent) { return new QDialog(parent); };
    f.open();
    EXPECT_EQ(f.ui.find(QStringLiteral("aiReportOpen")), nullptr);
}

TEST(ReportViewTest, TheAIButtonFollowsTheControllerAndTheRange)
{
    struct Case {
        const char* name;
        bool canOpen;
        bool busy;
        const char* hint;
        bool enabled;
    };
    const std::vector<Case> cases{
        {"ready", true, false, "Lokales Modell bereit", true},
        {"no key", false, false, "Kein API-Schlüssel hinterlegt", false},
        {"working", true, true, "Eine KI-Aufgabe läuft bereits", false},
        {"neither", false, true, "Nicht verfügbar", false},
    };
    AIReportFixture f(sampleDay());
    f.open();
    // The same pointer is used for all cases, which shows that the existing button changes and is
    // not replaced.
    QWidget* button = f.button();
    ASSERT_TRUE(button);
    EXPECT_EQ(qobject_cast<QAbstractButton*>(button)->text(), QStringLiteral("KI-Bericht"));
    // The controller changes while the view stands: the button follows without a new render.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.availability.set(c.canOpen, c.busy, QString::fromUtf8(c.hint));
        EXPECT_EQ(button->isEnabled(), c.enabled);
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.hint)) << "the reason shows enabled or not";
    }

    // A reverted custom range disables it however ready the controller is, and a valid one
    // gives it back.
    f.availability.set(true, false, QStringLiteral("Lokales Modell bereit"));
    f.ui.find<QComboBox>(QStringLiteral("reportRange"))->setCurrentIndex(3);
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.button()->isEnabled());
    f.ui.find<QDateEdit>(QStringLiteral("reportCustomStart"))->setDate(today.addDays(2));
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.button()->isEnabled());
    // Announces the ready state once more while the range is invalid. A button that followed the
    // controller alone would come back to life here; it needs a ready controller and a valid range
    // together.
    f.availability.set(true, false, QStringLiteral("Lokales Modell bereit"));
    EXPECT_FALSE(f.button()->isEnabled()) << "a controller change must not enable an invalid range";
    // Start and end are now the same day, the shortest valid range.
    f.ui.find<QDateEdit>(QStringLiteral("reportCustomStart"))->setDate(today);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.button()->isEnabled());

    // Set up before the view opens, a busy controller holds the button from the start.
    f.availability.set(true, true, QStringLiteral("Eine KI-Aufgabe läuft bereits"));
    f.open();
    EXPECT_FALSE(f.button()->isEnabled());
}

TEST(ReportViewTest, TheAIButtonOpensTheReportOnScreenAtTheViewsTime)
{
    AIReportFixture f(sampleDay());
    storeReports(*f.store).setReportPreferences({ReportRange::day, QString(), false});
    ReportView& view = f.open();
    QComboBox* project = f.ui.find<QComboBox>(QStringLiteral("reportProject"));
    // Narrows the sample day to entry 2. The other two entries would show up in the recorded
    // report if the hook were given the unfiltered one.
    project->setCurrentIndex(project->findData(QStringLiteral("#beta")));
    QCoreApplication::processEvents();
    f.ui.picture(QStringLiteral("report-ai-button"));

    f.ui.click(QStringLiteral("aiReportOpen"));
    ASSERT_EQ(f.opened.size(), 1u);
    EXPECT_EQ(f.opened[0].store, f.store.get());
    // The time is the fixture's clock and not the system's, so a report made from it does not
    // depend on when the test runs.
    EXPECT_EQ(f.opened[0].now, f.clock);
    // The report of the project chosen on screen, not the stored or the unfiltered one.
    const WorklogReport& report = f.opened[0].report;
    ASSERT_EQ(report.days.size(), 1u);
    ASSERT_EQ(report.days[0].blocks.size(), 1u);
    EXPECT_EQ(report.days[0].blocks[0].id, numberedId(2));
    EXPECT_EQ(report.period(), view.selectedReport().period());
    ASSERT_TRUE(f.sheet);
    EXPECT_TRUE(f.sheet->isVisible());
    EXPECT_TRUE(f.sheet->isModal());
    EXPECT_TRUE(view.aiPresented());

    // Dismissing the sheet ends it; the next press builds a fresh one.
    f.sheet->reject();
    // The dialog is not necessarily deleted within `reject()`, so the test keeps the event loop
    // running until the pointer is null, for two seconds at most.
    QTRY_VERIFY_WITH_TIMEOUT(f.sheet.isNull(), 2000);
    EXPECT_FALSE(view.aiPresented());
    f.ui.click(QStringLiteral("aiReportOpen"));
    EXPECT_EQ(f.opened.size(), 2u);
    ASSERT_TRUE(f.sheet);
    f.sheet->reject();

    // Closing the report while the sheet is up takes the sheet with it.
    f.ui.click(QStringLiteral("aiReportOpen"));
    ASSERT_TRUE(f.sheet);
    delete f.view;
    // Cleared because `open()` deletes whatever this points to, and a second delete of the same
    // view would be undefined behaviour.
    f.view = nullptr;
    EXPECT_TRUE(f.sheet.isNull());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
