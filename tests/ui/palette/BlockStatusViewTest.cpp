// The status row of a block card: which badges show for which block, their names, words,
// tooltips and accessible labels, and how the row follows the block and the language.
#include "ui/palette/BlockStatusView.h"

#include "foundation/core/UuidText.h"
#include "support/TestSupport.h"
#include "foundation/l10n/AppLocalization.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// Draws a new id on each call, so two blocks with the same title and note still differ. The tests
// on badge names rely on that.
TimeBlock block(BlockKind kind, const QString& note, const QString& title = QStringLiteral("Weekly sync"))
{
    TimeBlock b;
    b.id = QUuid::createUuid();
    b.title = title;
    b.note = note;
    b.startMinute = 540;
    b.endMinute = 600;
    b.kind = kind;
    return b;
}

// Looks the badge up by the title of the block the view holds now, so the lookup follows
// setBlock(). Null means that the badge is not shown.
QWidget* kindBadge(const BlockStatusView& view)
{
    return view.findChild<QWidget*>(QStringLiteral("calendarIcon-") + view.block().title, Qt::FindDirectChildrenOnly);
}

QWidget* noteBadge(const BlockStatusView& view)
{
    // Searches direct children only, as the badges are expected to sit right under the row.
    return view.findChild<QWidget*>(QStringLiteral("missingNote-") + uuidText(view.block().id),
                                    Qt::FindDirectChildrenOnly);
}

// Collects every label below the badge, at any depth. An empty result therefore means that the
// badge has no label at all, not one with empty text. The badge must not be null.
QStringList words(const QWidget* badge)
{
    QStringList out;
    for (const QLabel* label : badge->findChildren<QLabel*>())
        out.append(label->text());
    return out;
}

TEST(BlockStatusViewTest, BadgesFollowKindNoteAndTheWordSwitch)
{
    // The kind, note and showText go in; kindBadge, words and noteBadge are what must come out.
    struct Case {
        const char* what;
        BlockKind kind;
        QString note;
        bool showText;
        bool kindBadge;
        QStringList words;
        bool noteBadge;
    };
    // A note of nothing but white space counts as missing, as the " \n\t" row shows. A pause gets
    // no badge even without a note.
    const std::vector<Case> cases = {
        {"calendar copy without note", BlockKind::calendar, {}, true, true, {l10n(u"Calendar")}, true},
        {"calendar copy, no word", BlockKind::calendar, QStringLiteral("Agenda"), false, true, {}, false},
        {"planned without note", BlockKind::planned, QStringLiteral(" \n\t"), true, true, {l10n(u"Planned")}, true},
        {"planned, no word", BlockKind::planned, {}, false, true, {}, true},
        {"logged without note", BlockKind::logged, {}, true, false, {}, true},
        {"logged with note", BlockKind::logged, QStringLiteral("Done"), true, false, {}, false},
        {"pause", BlockKind::pause, {}, true, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BlockStatusView view(block(c.kind, c.note), c.showText);
        QWidget* kind = kindBadge(view);
        // Stops the test on a mismatch. The null check after it is still needed, because logged
        // blocks and pauses rightly have no kind badge.
        ASSERT_EQ(kind != nullptr, c.kindBadge);
        if (kind) {
            EXPECT_EQ(words(kind), c.words);
        }
        EXPECT_EQ(noteBadge(view) != nullptr, c.noteBadge);
        // Catches stray or leftover widgets too: a planned block without a note must have exactly
        // 1 + 1 = 2 children, a pause 0.
        EXPECT_EQ(view.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(),
                  int(c.kindBadge) + int(c.noteBadge));
    }
}

TEST(BlockStatusViewTest, BadgesCarryTheirTooltipsAndLabels)
{
    // Built without the word, so the tooltip and the accessible name are what explain the badge
    // here.
    BlockStatusView calendar(block(BlockKind::calendar, {}), false);
    EXPECT_EQ(kindBadge(calendar)->toolTip(), l10n(u"Calendar import — not yet accepted into the worklog"));
    EXPECT_EQ(kindBadge(calendar)->accessibleName(), l10n(u"Calendar import"));
    EXPECT_EQ(noteBadge(calendar)->toolTip(), l10n(u"No note yet"));
    EXPECT_EQ(noteBadge(calendar)->accessibleName(), l10n(u"No note yet"));

    BlockStatusView planned(block(BlockKind::planned, QStringLiteral("x")), false);
    EXPECT_EQ(kindBadge(planned)->toolTip(), l10n(u"Planned — not yet recorded"));
    EXPECT_EQ(kindBadge(planned)->accessibleName(), l10n(u"Planned"));
}

TEST(BlockStatusViewTest, KindBadgeIsNamedByTitleNoteBadgeById)
{
    const TimeBlock first = block(BlockKind::calendar, {}, QStringLiteral("Standup"));
    const TimeBlock second = block(BlockKind::calendar, {}, QStringLiteral("Standup"));
    BlockStatusView a(first, false);
    BlockStatusView b(second, false);
    EXPECT_EQ(kindBadge(a)->objectName(), kindBadge(b)->objectName());
    EXPECT_NE(noteBadge(a)->objectName(), noteBadge(b)->objectName());
    // Spells out the id format, upper case without braces, instead of using uuidText(), so that a
    // change in that helper is noticed.
    EXPECT_EQ(noteBadge(a)->objectName(), QStringLiteral("missingNote-") + first.id.toString(QUuid::WithoutBraces).toUpper());
}

TEST(BlockStatusViewTest, RebuildsForANewBlockAndANewLanguage)
{
    BlockStatusView view(block(BlockKind::planned, {}), true);
    view.setBlock(block(BlockKind::logged, QStringLiteral("written")));
    EXPECT_EQ(kindBadge(view), nullptr);
    EXPECT_EQ(noteBadge(view), nullptr);

    view.setBlock(block(BlockKind::planned, {}));
    // The view is not touched after the switch, so the checks below pass only if it rebuilds
    // itself on the language change.
    test::ScopedLanguage french(AppLanguage::fr);
    EXPECT_EQ(words(kindBadge(view)), QStringList{l10n(u"Planned")});
    // Guards the check before it: if the French word were the same as the key, a view that never
    // rebuilt would pass too.
    EXPECT_NE(l10n(u"Planned"), QStringLiteral("Planned"));
    EXPECT_EQ(noteBadge(view)->toolTip(), l10n(u"No note yet"));
    view.setShowCalendarText(false);
    // The badge itself has to stay when its word goes, since words() reads through the pointer.
    EXPECT_EQ(words(kindBadge(view)), QStringList{});
}

} // namespace
} // namespace kavel
