// Renders an editor with tokens in both looks, its suggestion panel and a row of chips into
// pictures beside the test executable, and checks the colours the tokens are drawn in.
#include "EditorFixture.h"

#include "domain/references/ReferenceCodec.h"
#include "reference-editor/BlockReferencesView.h"
#include "reference-editor/ReferenceCell.h"
#include "reference-editor/ReferenceSuggestionPanel.h"
#include "support/DrawnTexts.h"
#include "ui/palette/Palette.h"

#include <QDir>
#include <QImage>
#include <QPainter>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::EditorFixture;
using test::near;
using test::over;

// Each test renders real widgets built on the fixture's window and saves what they drew. Checks on
// pixels, sizes and drawn text stand beside the pictures, so a wrong rendering can fail without
// anyone looking at them.
class ReferencePicturesTest : public EditorFixture {
protected:
    // Gives the pictures folder and creates it on demand; mkpath(".") makes the folder itself and
    // succeeds when it already exists, so calling this before each save is fine. The check is an
    // EXPECT because an ASSERT returns without a value and cannot stand in a function that returns
    // one.
    QDir out() const
    {
        QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
        EXPECT_TRUE(dir.mkpath(QStringLiteral(".")));
        return dir;
    }
};

// Builds a fresh editor for each look, since the palette is set on the window before the editor is
// placed in it, and compares the fill at each token with the chip colour blended over the desktop
// colour.
TEST_F(ReferencePicturesTest, TokensInBothLooks)
{
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        SCOPED_TRACE(toText(look).toStdString());
        window.setPalette(Palette::qtPalette(look));
        window.setAutoFillBackground(true);
        ReferenceEditor e = spec();
        e.fontSize = 15;
        // In the editor's document a token takes one position, however long its encoded form is.
        // "Review " fills 0 to 6, so #[Alpha] is at 7; " with " fills 8 to 13, so @[Ann] is at 14.
        // Those are the positions checked below. The last token has an escaped bracket in its
        // name.
        model = QStringLiteral("Review #[Alpha] with @[Ann] and #[Beta]\nNext: #[Client \\] Work] tomorrow");
        place(e);
        QCoreApplication::processEvents();
        const QImage picture = view->grab().toImage();
        ASSERT_TRUE(picture.save(out().filePath(QStringLiteral("editor-") + toText(look) + QStringLiteral(".png"))));

        const bool dark = look == AppearanceLook::dark;
        ASSERT_EQ(view->dark(), dark);
        const QColor background = Palette::desktop.resolve(look);
        // Inside each token: the chip's fill in the look.
        for (const auto& [position, colour] : {std::pair{7, std::optional(ReferenceColorToken::blue)},
                                               std::pair{14, std::optional<ReferenceColorToken>()}}) {
            SCOPED_TRACE(position);
            EXPECT_TRUE(near(tokenFill(position), over(ReferenceCell::fill(colour, dark), background)))
                << tokenFill(position).name().toStdString();
        }
        // The pointer is cleared as the editor is deleted, so view never points at a dead widget,
        // and the next look starts with an empty window.
        delete std::exchange(view, nullptr);
    }
}

// The query #al gives three rows, two known names and the create row. The Down key moves the
// highlight off the first row before the picture is taken.
TEST_F(ReferencePicturesTest, TheSuggestionPanel)
{
    place(spec());
    type(QStringLiteral("Sync with #al"));
    ASSERT_NE(view->suggestionPanel(), nullptr);
    key(Qt::Key_Down);
    QCoreApplication::processEvents();
    const QImage panel = view->suggestionPanel()->grab().toImage();
    ASSERT_TRUE(panel.save(out().filePath(QStringLiteral("suggestions.png"))));
    // The window with the panel where the screen shows it.
    const QImage shot = window.grab().toImage();
    // The canvas is higher than the window by one panel, so a panel that hangs below the window's
    // lower edge still has room.
    QImage screen(shot.width(), shot.height() + panel.height(), QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter p(&screen);
        p.drawImage(0, 0, shot);
        // Both corners are in screen coordinates, so their difference is the panel's place inside
        // the window's picture.
        p.drawImage(view->suggestionPanel()->geometry().topLeft() - window.geometry().topLeft(), panel);
    }
    ASSERT_TRUE(screen.save(out().filePath(QStringLiteral("suggestions-editor.png"))));
    // A grabbed image is measured in device pixels, so the panel's logical size is multiplied by
    // the pixel ratio; at a ratio of 2 both sides double.
    EXPECT_EQ(panel.size(), QSize(ReferenceSuggestionPanel::panelWidth, ReferenceSuggestionPanel::panelHeight(3)) *
                                panel.devicePixelRatio());
    // The panel sits below the caret's line, at the marker's left or further left.
    const QRect caret(view->viewport()->mapToGlobal(view->cursorRect().topLeft()), view->cursorRect().size());
    // QRect::bottom() is top + height - 1, so a panel that starts right under the line lies one
    // pixel past it and passes.
    EXPECT_GE(view->suggestionPanel()->geometry().top(), caret.bottom());
}

TEST_F(ReferencePicturesTest, TheChipsRow)
{
    window.setPalette(Palette::qtPalette(AppearanceLook::light));
    window.setAutoFillBackground(true);
    std::vector<WorklogReference> refs{{ReferenceKind::project, QStringLiteral("Alpha")},
                                       {ReferenceKind::person, QStringLiteral("Ann Longname-Surname-Hyphenated")},
                                       {ReferenceKind::project, QStringLiteral("Beta")}};
    // This row gets a colour lookup that knows only Alpha; the other two names get no colour from
    // it. The row below it is built with no lookup at all.
    auto* chips = new BlockReferencesView(
        refs, false,
        [](const WorklogReference& r) {
            return r.name == u"Alpha" ? std::optional(ReferenceColorToken::moss) : std::nullopt;
        },
        nullptr, &window);
    layout->addWidget(chips);
    auto* compact = new BlockReferencesView(refs, true, nullptr, nullptr, &window);
    layout->addWidget(compact);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.grab().save(out().filePath(QStringLiteral("chips.png"))));
    chips->setShowingAll(true);
    ASSERT_NE(chips->popover(), nullptr);
    QCoreApplication::processEvents();
    ASSERT_TRUE(chips->popover()->grab().save(out().filePath(QStringLiteral("chips-list.png"))));
    // Three references, but only two chip widgets in the row. findChildren searches the whole
    // subtree, so a chip nested deeper would be counted too.
    EXPECT_EQ(chips->findChildren<ReferenceChip*>().size(), 2);
}

// A reference whose name holds a right-to-left override and a control character: the chip draws
// its label isolated, the control character left out, in the editor and in the chips row alike.
TEST_F(ReferencePicturesTest, AChipKeepsADirectionOverrideInItsName)
{
    window.setPalette(Palette::qtPalette(AppearanceLook::light));
    window.setAutoFillBackground(true);
    // U+2068 opens an isolate and U+2069 closes it, which also ends an override begun inside. The
    // override in the name therefore cannot turn round the text that follows the chip. It stays in
    // the label; only the control character goes.
    const QString isolatedTag = QString::fromUtf16(u"\u2068#\u202EOps\u2069");
    model = QString::fromUtf16(u"Tests #[\u202EOps\u0007] mit @[Tom Fischer] und #[Beta]");
    place(spec());
    QCoreApplication::processEvents();
    // The drawn pieces are joined, so the search does not depend on how the painting was split
    // into calls.
    const QString inEditor = test::drawnTexts(*view->viewport()).join(QString());
    EXPECT_TRUE(inEditor.contains(isolatedTag)) << inEditor.toStdString();
    EXPECT_FALSE(inEditor.contains(QChar(0x0007))) << inEditor.toStdString();

    auto* chips = new BlockReferencesView(ReferenceCodec::references(model), false, nullptr, nullptr, &window);
    layout->addWidget(chips);
    chips->show();
    QCoreApplication::processEvents();
    const QString inRow = test::drawnTextsWithin(*chips).join(QString());
    EXPECT_TRUE(inRow.contains(isolatedTag)) << inRow.toStdString();
    // An ordinary name is isolated as well, with its marker inside the isolate; the wrapping does
    // not depend on what the name holds.
    EXPECT_TRUE(inRow.contains(QString::fromUtf16(u"\u2068@Tom Fischer\u2069"))) << inRow.toStdString();
    EXPECT_FALSE(inRow.contains(QChar(0x0007))) << inRow.toStdString();
    ASSERT_TRUE(window.grab().save(out().filePath(QStringLiteral("chips-direction-override.png"))));

    // The full list behind the row, and a suggestion offering the reference.
    chips->setShowingAll(true);
    ASSERT_NE(chips->popover(), nullptr);
    QCoreApplication::processEvents();
    const QString inList = test::drawnTextsWithin(*chips->popover()).join(QString());
    EXPECT_TRUE(inList.contains(isolatedTag)) << inList.toStdString();
    EXPECT_FALSE(inList.contains(QChar(0x0007))) << inList.toStdString();
    // The row is handed the raw label, control character included, so leaving it out is shown to
    // be the row's own work and not that of its caller.
    ReferenceSuggestionRow suggestion(QString::fromUtf16(u"#\u202EOps\u0007"), true, &window);
    // The row is in no layout, so it has to be given its size before it is drawn.
    suggestion.resize(suggestion.sizeHint());
    const QString offered = test::drawnTexts(suggestion).join(QString());
    EXPECT_TRUE(offered.contains(isolatedTag)) << offered.toStdString();
    EXPECT_FALSE(offered.contains(QChar(0x0007))) << offered.toStdString();
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
