// The chips of a block's references: which chips and which count button a row shows, the list
// behind the button, and what opens and how a chip looks.
#include "reference-editor/BlockReferencesView.h"

#include "foundation/l10n/AppLocalization.h"
#include "support/TestSupport.h"
#include "ui/palette/Palette.h"
#include "ui/palette/ReferenceColors.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// Even indexes are projects and odd ones persons, so references(5)[3] is the person "Ref 3", which
// a list row shows as "@Ref 3".
std::vector<WorklogReference> references(int count)
{
    std::vector<WorklogReference> out;
    for (int i = 0; i < count; ++i)
        out.push_back({i % 2 ? ReferenceKind::person : ReferenceKind::project, QStringLiteral("Ref %1").arg(i)});
    return out;
}

// Gives no reference a colour, for the tests in which the look of a chip does not matter.
std::optional<ReferenceColorToken> noColor(const WorklogReference&)
{
    return std::nullopt;
}

// Searches all descendants of the view by type, so the count button is left out and only real
// chips are returned.
QStringList chipLabels(const BlockReferencesView& view)
{
    QStringList labels;
    for (const ReferenceChip* chip : view.findChildren<ReferenceChip*>())
        labels << chip->text();
    return labels;
}

// Compares channel by channel and ignores alpha. The tolerance absorbs the rounding of blended
// colours: 118 and 121 are near, 118 and 122 are not.
bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// `color` drawn over `under` at an opacity.
QColor over(const QColor& color, const QColor& under, double opacity)
{
    // A channel of 200 over 100 at 0.18 gives 36 + 82 = 118.
    const auto mix = [opacity](int a, int b) { return int(std::lround(a * opacity + b * (1 - opacity))); };
    return QColor(mix(color.red(), under.red()), mix(color.green(), under.green()), mix(color.blue(), under.blue()));
}

// A normal row shows at most two chips and counts the others, so five references give "+3". A
// compact row has no chips, and its button counts all the references, even a single one.
TEST(BlockReferencesView, ShowsTwoChipsAndACountButtonForTheRest)
{
    const struct {
        const char* name;
        int count;
        bool compact;
        int chips;
        QString button;
    } cases[] = {
        {"one", 1, false, 1, QString()},
        {"two", 2, false, 2, QString()},
        {"five", 5, false, 2, QStringLiteral("+3")},
        {"compact one", 1, true, 0, QStringLiteral("#@ 1")},
        {"compact five", 5, true, 0, QStringLiteral("#@ 5")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlockReferencesView view(references(c.count), c.compact, noColor, nullptr);
        EXPECT_EQ(chipLabels(view).size(), c.chips);
        // Where no button is expected the lookup gives null, which is turned into the empty text
        // that the case holds.
        const auto* button = view.findChild<QAbstractButton*>(QStringLiteral("referenceList"));
        EXPECT_EQ(button ? button->text() : QString(), c.button);
    }
}

// Follows one click through the list: the button opens it, a row closes it and then opens the
// reference. The order matters to the callback, which must find the list already closed when it
// runs.
TEST(BlockReferencesView, TheCountButtonListsEveryReferenceAndARowClosesTheListBeforeOpening)
{
    test::ScopedLanguage english(AppLanguage::en);
    QWidget window;
    std::vector<WorklogReference> opened;
    bool listShownWhenOpened = true;
    // Declared before it is made because the callback captures the variable by reference. The
    // callback reads it only on a click, when the view has been assigned.
    BlockReferencesView* view = nullptr;
    view = new BlockReferencesView(
        references(5), false, noColor,
        [&](const WorklogReference& r) {
            opened.push_back(r);
            // Starts as true, so the later check fails unless the callback ran and saw the list
            // closed.
            listShownWhenOpened = view->showingAll();
        },
        &window);
    window.show();
    auto* button = view->findChild<QAbstractButton*>(QStringLiteral("referenceList"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), l10n(u"Alle Verweise anzeigen"));

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(view->showingAll());
    QWidget* list = view->popover();
    ASSERT_NE(list, nullptr);
    QStringList rows;
    for (const QAbstractButton* row : list->findChildren<QAbstractButton*>())
        rows << row->text();
    // The list repeats the two references that already have chips; it does not hold only the three
    // that the button counts.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("#Ref 0"), QStringLiteral("@Ref 1"), QStringLiteral("#Ref 2"),
                                 QStringLiteral("@Ref 3"), QStringLiteral("#Ref 4")}));

    // A list row is found under the same identifier as a chip. Reference 3 has no chip of its own
    // in the row, as only the first two do.
    auto* fourth = list->findChild<QAbstractButton*>(BlockReferencesView::chipIdentifier(references(5)[3]));
    ASSERT_NE(fourth, nullptr);
    QTest::mouseClick(fourth, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), references(5)[3]);
    EXPECT_FALSE(listShownWhenOpened);
    EXPECT_FALSE(view->showingAll());

    // A chip opens its reference directly.
    const auto chips = view->findChildren<ReferenceChip*>();
    ASSERT_EQ(chips.size(), 2);
    QTest::mouseClick(chips.front(), Qt::LeftButton);
    EXPECT_EQ(opened.back(), references(5)[0]);
}

// Letter case, outer spaces and runs of spaces do not change the identifier, while the kind does:
// the "#" in it keeps a project apart from a person of the same name.
TEST(BlockReferencesView, TheIdentifierFollowsTheIdentityNotTheSpelling)
{
    const WorklogReference a{ReferenceKind::project, QStringLiteral("Client  Work")};
    const WorklogReference b{ReferenceKind::project, QStringLiteral(" client work ")};
    EXPECT_EQ(BlockReferencesView::chipIdentifier(a), QStringLiteral("referenceChip-#client work"));
    EXPECT_EQ(BlockReferencesView::chipIdentifier(a), BlockReferencesView::chipIdentifier(b));
    EXPECT_NE(BlockReferencesView::chipIdentifier(a),
              BlockReferencesView::chipIdentifier({ReferenceKind::person, QStringLiteral("Client Work")}));
}

TEST(BlockReferencesView, AChipShowsItsColourOrTheAccentAndCutsALongName)
{
    QWidget window;
    window.setPalette(Palette::qtPalette(AppearanceLook::light));
    auto* column = new QVBoxLayout(&window);
    const WorklogReference coloured{ReferenceKind::project, QStringLiteral("Alpha")};
    // Sixty wide letters are meant to exceed the widest label, so that the limit on the width and
    // the tooltip are put to use.
    const WorklogReference plain{ReferenceKind::project, QString(60, u'w')};
    auto* view = new BlockReferencesView(
        {coloured, plain}, false,
        [&](const WorklogReference& r) {
            return r == coloured ? std::optional(ReferenceColorToken::clay) : std::nullopt;
        },
        nullptr, &window);
    column->addWidget(view);
    window.show();
    // Lets the pending layout and paint events run, so that the chips have their final places
    // before they are measured and drawn.
    QCoreApplication::processEvents();

    const QColor background = Palette::desktop.resolve(AppearanceLook::light);
    const auto chips = view->findChildren<ReferenceChip*>();
    ASSERT_EQ(chips.size(), 2);
    // The whole window is drawn, not the single chip, because the fill is translucent and its
    // colour depends on the background under it. The chip positions are mapped to the window for
    // the same reason.
    const QImage picture = window.grab().toImage();
    for (const ReferenceChip* chip : chips) {
        const QPoint origin = chip->mapTo(&window, QPoint(0, 0));
        const int middle = origin.y() + chip->height() / 2;
        // A reference without a colour of its own falls back to the accent, which is blended in
        // the same way.
        const QColor fillColour =
            chip->color() ? baseColor(*chip->color()) : Palette::kavel.resolve(AppearanceLook::light);
        // Just inside the right end, clear of the label and the dot.
        EXPECT_TRUE(
            near(picture.pixelColor(origin.x() + chip->width() - 4, middle), over(fillColour, background, 0.18)));
        // The dot of a coloured reference, in full colour, at the left.
        const QColor dot = picture.pixelColor(origin.x() + 8, middle);
        // Comparing two truth values checks both directions: the coloured chip must show clay at
        // this pixel, and the plain one must not.
        EXPECT_EQ(near(dot, baseColor(ReferenceColorToken::clay), 20), chip->color().has_value());
    }
    // The label's limit plus 6 pixels on either side.
    EXPECT_LE(chips[1]->width(), 6 + ReferenceChip::maximumLabelWidth + 6);
    EXPECT_EQ(chips[1]->toolTip(), QStringLiteral("#") + plain.name) << "the tooltip shows the whole name";
}

// Counts the double clicks that get past the chips row.
class DoubleClickCounter final : public QWidget {
public:
    int count = 0;

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { ++count; }
};

// Qt passes a mouse event that a child ignores on to its parent, so a count of 0 in the parent
// shows that the row kept the double click.
TEST(BlockReferencesView, ADoubleClickOnTheRowEndsThere)
{
    DoubleClickCounter block;
    block.resize(300, 40);
    auto* view = new BlockReferencesView(references(1), true, noColor, nullptr, &block);
    block.show();
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(block.count, 0);
    // The counter must react to a double click of its own, or the 0 above would prove nothing.
    QTest::mouseDClick(&block, Qt::LeftButton, Qt::NoModifier, QPoint(280, 30));
    EXPECT_EQ(block.count, 1);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
