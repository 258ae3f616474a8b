/*
 * Follows one report session through edits, undo, export and cancel, reading its state back after
 * each step. An edit that changes the text stores the previous state as a step and raises the
 * revision; undo takes the newest step back but raises the revision again instead of lowering it.
 * An export marks the current text and revision, and both marks decide later whether the report
 * counts as unexported work.
 */
#include "ai/report/AIReportSession.h"

#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;

TEST(AIReportSession, ManualEditsAreStepsThatUndoTakesBack)
{
    AIReportSession session;
    QSignalSpy changes(&session, &AIReportSession::changed);
    // A new session is already empty, so an empty edit is no change: no signal, no step and no new
    // revision.
    session.manualEdit(QString());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(session.revision(), 0);

    session.manualEdit(u"Caf\u00E9"_s);
    session.setSelection({1, 2});
    // The same letters decomposed are another text.
    session.manualEdit(u"Cafe\u0301"_s);
    EXPECT_EQ(session.revision(), 2);
    EXPECT_EQ(session.history().size(), 2u);
    EXPECT_EQ(session.selection(), (TextRange{1, 2}));
    // Compared with a count taken here, not a fixed number, so the check does not depend on
    // whether setSelection() signals too.
    const int before = changes.count();
    session.manualEdit(u"Cafe\u0301"_s);
    EXPECT_EQ(changes.count(), before);

    session.undo();
    EXPECT_EQ(session.text(), u"Caf\u00E9"_s);
    EXPECT_EQ(session.revision(), 3);
    EXPECT_EQ(session.selection(), TextRange{});
    session.undo();
    EXPECT_EQ(session.text(), QString());
    EXPECT_EQ(session.revision(), 4);
    // No step is left, so this undo does nothing and the revision stays at 4.
    session.undo();
    EXPECT_EQ(session.revision(), 4);
    EXPECT_FALSE(session.context().has_value());
}

TEST(AIReportSession, KeepsTheNewestHundredSteps)
{
    AIReportSession session;
    for (int i = 1; i <= 101; ++i)
        session.manualEdit(u"Fassung "_s + QString::number(i));
    ASSERT_EQ(session.history().size(), AIReportSession::historyLimit);
    // The step before the first edit (the empty report) is the one that went.
    EXPECT_EQ(session.history().front().text, u"Fassung 1"_s);
    for (int i = 0; i < 100; ++i)
        session.undo();
    EXPECT_TRUE(session.history().empty());
    EXPECT_EQ(session.text(), u"Fassung 1"_s);
    // 101 edits and 100 undos each count once: 101 + 100 = 201.
    EXPECT_EQ(session.revision(), 201);
}

TEST(AIReportSession, DirtyUntilTheSameTextAndRevisionWereExported)
{
    AIReportSession session;
    EXPECT_FALSE(session.dirty());
    session.manualEdit(u"Bericht"_s);
    EXPECT_TRUE(session.dirty());
    session.exported();
    EXPECT_FALSE(session.dirty());
    EXPECT_EQ(session.exportedText(), u"Bericht"_s);
    EXPECT_EQ(session.exportedRevision(), 1);

    session.manualEdit(u"Bericht, ergänzt"_s);
    EXPECT_TRUE(session.dirty());
    // Back to the exported words, but the revision moved on; undo leaves the marks alone.
    session.undo();
    EXPECT_EQ(session.text(), u"Bericht"_s);
    EXPECT_TRUE(session.dirty());
    EXPECT_EQ(session.exportedRevision(), 1);

    // An empty report is never unexported work.
    session.manualEdit(QString());
    // The revision is now 4 and the exported one still 1, yet the empty text alone makes the
    // report clean.
    EXPECT_FALSE(session.dirty());
}

TEST(AIReportSession, CancelRenewsTheGeneration)
{
    AIReportSession session;
    const QUuid first = session.generation();
    session.cancel();
    // A new id lets work begun before the cancel be told apart from later work, even though
    // nothing was running here.
    EXPECT_NE(session.generation(), first);
    EXPECT_FALSE(session.busy());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
