// Typing into a reference editor that holds 200 tokens, offscreen: one key press from the key
// event until the owner has the new markup and the window has painted it.
#include "BenchmarkRun.h"
#include "WorklogGenerator.h"
#include "calendar/model/CalendarService.h"
#include "store/WorklogStore.h"
#include "reference-editor/StoreReferenceSource.h"

#include "reference-editor/ReferenceEditor.h"
#include "reference-editor/ReferenceTextView.h"
#include "store/WorklogInitialContent.h"

#include <QAccessible>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace kavel {
namespace {

// A long note: 200 references of 40 projects and 20 people between short words.
QString noteWithTokens(int tokens)
{
    QString markup;
    for (int i = 0; i < tokens; ++i) {
        markup += i % 3 == 2 ? QStringLiteral("@[Person %1]").arg(i % 20) : QStringLiteral("#[Project %1]").arg(i % 40);
        markup += i % 10 == 9 ? QStringLiteral(" done.\n") : QStringLiteral(" and ");
    }
    return markup;
}

WorklogDays logWithReferences()
{
    WorklogDays days;
    for (int d = 0; d < 60; ++d) {
        TimeBlock block;
        block.id = QUuid::createUuid();
        block.title = QStringLiteral("#[Project %1] with @[Person %2]").arg(d % 40).arg(d % 20);
        block.startMinute = 540;
        block.endMinute = 600;
        days[Date{86400.0 * d}] = {block};
    }
    return days;
}

const WorklogDays& fiveYears()
{
    static const WorklogDays days = datagen::generateWorklog({.years = benchmarkYears()}).days;
    return days;
}

// A source with nothing but the days: the editor indexes them on every change of the query.
ReferenceSource daysSource(const WorklogDays& days)
{
    ReferenceSource source;
    source.days = [&days]() -> const WorklogDays& { return days; };
    return source;
}

// An editor over `model` in a shown window, with the caret at the end of the text.
struct EditorWindow {
    EditorWindow(QString& model, const WorklogDays& days) : EditorWindow(model, daysSource(days)) {}

    EditorWindow(QString& model, ReferenceSource source)
    {
        window.resize(640, 480);
        auto* layout = new QVBoxLayout(&window);
        editor.text = {[&model] { return model; }, [&model](const QString& t) { model = t; }};
        editor.source = std::move(source);
        view = editor.makeView(&window);
        layout->addWidget(view);
        window.show();
        QApplication::setActiveWindow(&window);
        view->setFocus();
        view->moveCursor(QTextCursor::End);
        QCoreApplication::processEvents();
    }

    // Times one key press; taking it back again with Backspace is not timed.
    void pressEachRound(benchmark::State& state, Qt::Key key)
    {
        for (auto _ : state) {
            QTest::keyClick(view, key);
            QCoreApplication::processEvents();
            state.PauseTiming();
            QTest::keyClick(view, Qt::Key_Backspace);
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }

    QWidget window;
    ReferenceEditor editor;
    ReferenceTextView* view = nullptr;
};

void TypeOneCharacter(benchmark::State& state)
{
    QString model = noteWithTokens(200);
    const WorklogDays days = logWithReferences();
    EditorWindow editor(model, days);
    editor.pressEachRound(state, Qt::Key_A);
    if (model != noteWithTokens(200))
        state.SkipWithError("the editor lost its markup");
}
BENCHMARK(TypeOneCharacter)->Unit(benchmark::kMillisecond);

// The same key press while a reference is being typed: the suggestions are looked up in the
// 5-year log and the panel is rebuilt on every key; the editor is given only the days.
void TypeIntoAQuery(benchmark::State& state)
{
    QString model = noteWithTokens(200) + QStringLiteral(" #Pro");
    EditorWindow editor(model, fiveYears());
    editor.pressEachRound(state, Qt::Key_J);
    if (!editor.view->suggestionPanel())
        state.SkipWithError("the suggestions did not open");
}
BENCHMARK(TypeIntoAQuery)->Unit(benchmark::kMillisecond);

// The same key press in an editor over a store that holds the 5-year log, as the timeline's
// editors are: the store keeps the index of its days between key presses.
void TypeIntoAQueryOverTheStore(benchmark::State& state)
{
    const datagen::WorklogShape shape;
    const Calendar calendar(shape.zone);
    WorklogStore store(calendar.dateAt(shape.lastDay, 17, 0), calendar,
                       std::make_shared<CalendarService>(nullptr, nullptr, false), nullptr,
                       WorklogInitialContent::empty, false, false, nullptr, nullptr);
    store.setDays(fiveYears());
    QString model = noteWithTokens(200) + QStringLiteral(" #Pro");
    EditorWindow editor(model, storeReferenceSource(store));
    editor.pressEachRound(state, Qt::Key_J);
    if (!editor.view->suggestionPanel())
        state.SkipWithError("the suggestions did not open");
}
BENCHMARK(TypeIntoAQueryOverTheStore)->Unit(benchmark::kMillisecond);

// A screen reader following the caret through the long note: at each of 100 steps it moves the
// caret, asks where it is and reads the character there, as it does on every caret move.
void FollowTheCaretThroughALongNote(benchmark::State& state)
{
    QString model = noteWithTokens(200);
    const WorklogDays days = logWithReferences();
    EditorWindow editor(model, days);
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(editor.view)->textInterface();
    const int count = text->characterCount();
    for (auto _ : state) {
        for (int step = 0; step < 100; ++step) {
            text->setCursorPosition(count * step / 100);
            const int at = text->cursorPosition();
            benchmark::DoNotOptimize(text->text(at, at + 1));
        }
    }
    if (count < 2000)
        state.SkipWithError("the note is shorter than meant");
}
BENCHMARK(FollowTheCaretThroughALongNote)->Unit(benchmark::kMillisecond);

// Two pastes of 250,000 characters without a space into an empty note, each laid out to its
// end, as the window does while it shows the note.
void PasteTwoLongWords(benchmark::State& state)
{
    const QString word(250000, u'x');
    const WorklogDays days = logWithReferences();
    for (auto _ : state) {
        QString model;
        EditorWindow editor(model, days);
        for (int i = 0; i < 2; ++i) {
            QGuiApplication::clipboard()->setText(word);
            QTest::keyClick(editor.view, Qt::Key_V, Qt::ControlModifier);
            QTextDocument* document = editor.view->document();
            benchmark::DoNotOptimize(document->documentLayout()->blockBoundingRect(document->lastBlock()));
            QCoreApplication::processEvents();
        }
        if (model.size() != 2 * word.size())
            state.SkipWithError("the note does not hold both pastes");
    }
}
BENCHMARK(PasteTwoLongWords)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return kavel::runBenchmarks(argc, argv);
}
