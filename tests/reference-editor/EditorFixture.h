#pragma once

// A window with one reference editor bound to a model string, over a small work log whose
// references the suggestions offer. Shared by the editor's test files.
#include "foundation/core/UuidText.h"
#include "reference-editor/ReferenceEditor.h"
#include "reference-editor/ReferenceTextView.h"
#include "support/TestBlocks.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kavel::test {

// Two days: the later one uses Alpha, Ann, Beta and Bob, the earlier one Alpine.
inline WorklogDays sampleLog()
{
    const auto block = [](int n, const char16_t* title, int end) {
        TimeBlock b;
        b.id = numberedId(n);
        b.title = QString::fromUtf16(title);
        b.startMinute = end - 30;
        b.endMinute = end;
        return b;
    };
    WorklogDays days;
    days[Date{86400}] = {block(1, u"#[Alpine] hike", 600)};
    days[Date{2 * 86400}] = {block(2, u"#[Alpha] review with @[Ann]", 660), block(3, u"#[Beta] and @[Bob]", 600)};
    return days;
}

inline bool near(const QColor& a, const QColor& b, int tolerance = 4)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// A translucent colour drawn over an opaque one.
inline QColor over(const QColor& color, const QColor& under)
{
    const double a = color.alphaF();
    const auto mix = [a](int x, int y) { return int(std::lround(x * a + y * (1 - a))); };
    return QColor(mix(color.red(), under.red()), mix(color.green(), under.green()), mix(color.blue(), under.blue()));
}

// The number of tokens in a view's document.
inline int tokenCount(const QTextEdit& view)
{
    return int(view.toPlainText().count(QChar::ObjectReplacementCharacter));
}

// The centre of the token at a document position of a view, in its viewport.
inline QPoint tokenCentre(const QTextEdit& view, int position)
{
    QTextCursor c(view.document());
    c.setPosition(position);
    const QRect before = view.cursorRect(c);
    c.setPosition(position + 1);
    const QRect after = view.cursorRect(c);
    return {(before.left() + after.left()) / 2, before.center().y()};
}

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(480, 240);
        layout = new QVBoxLayout(&window);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    void TearDown() override { QApplication::clipboard()->clear(); }

    ReferenceEditor spec()
    {
        ReferenceEditor e;
        e.text = {[this] { return model; },
                  [this](const QString& t) {
                      model = t;
                      writes.append(t);
                  }};
        e.source.days = [this]() -> const WorklogDays& { return log; };
        e.source.color = [](const WorklogReference& r) {
            return r.name == u"Alpha" ? std::optional(ReferenceColorToken::blue) : std::nullopt;
        };
        e.source.open = [this](const WorklogReference& r) { opened.push_back(r); };
        e.onSubmit = [this] { submitted.append(model); };
        e.identifier = QStringLiteral("noteEditor");
        return e;
    }

    // Makes the view in the window and gives it the focus.
    ReferenceTextView* place(const ReferenceEditor& e)
    {
        view = e.makeView(&window);
        layout->addWidget(view);
        view->show();
        view->setFocus();
        EXPECT_TRUE(view->hasFocus());
        return view;
    }

    ReferenceTextView* placeWith(const QString& markup, const ReferenceEditor& e)
    {
        model = markup;
        ReferenceTextView* v = place(e);
        caretTo(v->document()->characterCount() - 1);
        return v;
    }

    void caretTo(int position)
    {
        QTextCursor c = view->textCursor();
        c.setPosition(position);
        view->setTextCursor(c);
    }

    void select(int from, int to)
    {
        QTextCursor c = view->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        view->setTextCursor(c);
    }

    void type(const QString& text) { QTest::keyClicks(view, text); }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(view, k, modifiers); }

    QPoint tokenCentre(int position) const { return test::tokenCentre(*view, position); }

    // The colour drawn inside the token at a document position, just below its top edge and clear
    // of its label: the chip's fill over what lies behind the editor.
    QColor tokenFill(int position) const
    {
        QTextCursor c(view->document());
        c.setPosition(position + 1);
        const QRect after = view->cursorRect(c);
        const QPoint probe = view->viewport()->mapTo(view, QPoint(after.left() - 4, after.top() + 3));
        return view->grab().toImage().pixelColor(probe);
    }

    QString model;
    QStringList writes;
    QStringList submitted;
    std::vector<WorklogReference> opened;
    WorklogDays log = sampleLog();
    QWidget window;
    QVBoxLayout* layout = nullptr;
    ReferenceTextView* view = nullptr;
};

} // namespace kavel::test
