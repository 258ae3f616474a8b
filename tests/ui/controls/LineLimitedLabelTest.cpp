// The label that wraps inside its column and stops at a number of lines with an ellipsis.
#include "ui/controls/LineLimitedLabel.h"

#include "ui/controls/AccentRoom.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

TEST(LineLimitedLabelTest, WrapsAtWordsBreaksOnlyTooLongWordsAndElidesTheLastLine)
{
    LineLimitedLabel label(2);
    const int width = label.fontMetrics().horizontalAdvance(u"alpha beta gamma"_qs);
    struct Case {
        const char* name;
        QString text;
        QStringList lines;
    };
    const QString ellipsis(u'\u2026');
    const std::vector<Case> cases = {
        {"short", u"alpha"_qs, {u"alpha"_qs}},
        {"two lines at a word", u"alpha beta gamma delta"_qs, {u"alpha beta gamma"_qs, u"delta"_qs}},
        {"a line break ends a line", u"alpha\nbeta"_qs, {u"alpha"_qs, u"beta"_qs}},
        {"the empty text", QString(), {}},
    };
    // Its lines, and the room above and below them that accents over capitals and hooks need.
    const QMargins room = accentRoom(label.font());
    for (const Case& c : cases) {
        label.setText(c.text);
        EXPECT_EQ(label.lines(width), c.lines) << c.name;
        EXPECT_EQ(label.heightForWidth(width),
                  int(std::max<qsizetype>(1, c.lines.size())) * label.fontMetrics().lineSpacing() + room.top() +
                      room.bottom())
            << c.name;
    }
    // More than two lines' worth: the second ends in an ellipsis and stays within the width.
    label.setText(u"alpha beta gamma delta epsilon zeta eta theta iota kappa"_qs);
    QStringList lines = label.lines(width);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], u"alpha beta gamma"_qs);
    EXPECT_TRUE(lines[1].startsWith(u"delta"_qs) && lines[1].endsWith(ellipsis)) << lines[1].toStdString();
    EXPECT_LE(label.fontMetrics().horizontalAdvance(lines[1]), width);
    // A word wider than the line is broken inside, not left to run past the edge.
    label.setText(QString(200, u'x'));
    lines = label.lines(width);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_LE(label.fontMetrics().horizontalAdvance(lines[0]), width);
    EXPECT_TRUE(lines[1].endsWith(ellipsis));
    // However long the text, it asks only for a few characters of width.
    EXPECT_LT(label.minimumSizeHint().width(), width);
    EXPECT_EQ(label.text(), QString(200, u'x')) << "the text itself stays whole";
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
