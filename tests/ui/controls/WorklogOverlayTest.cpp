// The overlay panel: its size in the space it is given, the ways out (close button, backdrop,
// Escape) and the ways that must not close it, its rows, and its texts.
#include "ui/controls/WorklogOverlay.h"

#include "support/TestSupport.h"
#include "ui/controls/Divider.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/KavelIconButton.h"
#include "ui/controls/WorklogTextField.h"
#include "foundation/l10n/AppLocalization.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <climits>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

TEST(WorklogOverlayTest, PanelSizeIsClampedToTheSpace)
{
    struct Case {
        QSize space;
        int width, height;
        QSize want;
    };
    const std::vector<Case> cases = {
        {{500, 800}, 620, 640, {468, 640}},
        {{250, 800}, 620, 640, {240, 640}},
        {{1200, 800}, 620, 640, {620, 640}},
        {{1200, 120}, 620, 640, {620, 100}},
        {{1200, 500}, 620, 640, {620, 468}},
        {{0, 0}, 620, 640, {240, 100}},
        {{1000, 1000}, 200, 50, {200, 50}}, // a preferred size below the floor is kept
        {{500, 800}, -5, 640, {0, 640}},    // a negative one is no size
        {{INT_MIN, INT_MIN}, 620, 640, {240, 100}},
        {{INT_MAX, INT_MAX}, INT_MAX, INT_MAX, {INT_MAX - 32, INT_MAX - 32}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorklogOverlay::panelSize(c.space, c.width, c.height), c.want)
            << c.space.width() << "x" << c.space.height();
}

class WorklogOverlayWidgetTest : public ::testing::Test {
protected:
    WorklogOverlay* open(QWidget* actions, QList<QWidget*> content = {new QLabel(QStringLiteral("Body"))},
                         const QString& title = QStringLiteral("Search"))
    {
        host.resize(500, 400);
        auto* overlay = new WorklogOverlay(title, 620, [this] { ++closes; }, actions, 640,
                                           QStringLiteral("worklogOverlayScroll"), content, &host);
        overlay->show(); // the caller shows it, also over a window already on screen
        host.show();
        QApplication::setActiveWindow(&host);
        QCoreApplication::processEvents();
        return overlay;
    }

    QWidget host;
    int closes = 0;
};

TEST_F(WorklogOverlayWidgetTest, CoversItsHostAndCentresTheCard)
{
    WorklogOverlay* overlay = open(nullptr);
    EXPECT_EQ(overlay->geometry(), host.rect());
    EXPECT_EQ(overlay->panel()->geometry(), QRect(16, 16, 468, 368));

    host.resize(1200, 120);
    EXPECT_EQ(overlay->geometry(), host.rect());
    EXPECT_EQ(overlay->panel()->geometry(), QRect(290, 10, 620, 100));
}

TEST_F(WorklogOverlayWidgetTest, BackdropClickAndEscapeCloseClicksInsideDoNot)
{
    WorklogOverlay* overlay = open(new KavelButton(QStringLiteral("OK")));
    const QRect card = overlay->panel()->geometry();

    QTest::mouseClick(overlay->panel(), Qt::LeftButton, {}, QPoint(card.width() / 2, card.height() / 2));
    QTest::mouseClick(overlay->findChild<QLabel*>(), Qt::LeftButton);
    QTest::mouseClick(overlay->scrollArea()->viewport(), Qt::LeftButton);
    EXPECT_EQ(closes, 0);

    QTest::mouseClick(overlay, Qt::RightButton, {}, QPoint(3, 3));
    EXPECT_EQ(closes, 0) << "only a primary click closes";
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(closes, 1);

    // A press on the backdrop that is released inside the card is no click on the backdrop.
    QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, card.center());
    EXPECT_EQ(closes, 1);
    // Nor is a drag that starts in the card (selecting text, say) and ends over the backdrop.
    QTest::mousePress(overlay->panel(), Qt::LeftButton, {}, QPoint(card.width() / 2, card.height() / 2));
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(closes, 1);

    QTest::keyClick(overlay, Qt::Key_Escape);
    EXPECT_EQ(closes, 2);
    QTest::mouseClick(overlay->closeButton(), Qt::LeftButton);
    EXPECT_EQ(closes, 3);
}

// Escape and the close keys (Ctrl+W), pressed in a field inside, close the sheet; other keys with
// Ctrl do not.
TEST_F(WorklogOverlayWidgetTest, EscapeOrCtrlWInAFieldInsideReachesTheOverlay)
{
    QString query;
    WorklogTextField spec;
    spec.text = {[&query] { return query; }, [&query](const QString& t) { query = t; }};
    spec.identifier = QStringLiteral("searchField");
    auto* field = spec.makeView(nullptr);
    WorklogOverlay* overlay = open(nullptr, {field});
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("ab"));
    QTest::keyClick(field, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(closes, 0);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(query, QStringLiteral("ab"));
    EXPECT_TRUE(overlay->isAncestorOf(field));
    delete overlay; // before the model it writes to
}

TEST_F(WorklogOverlayWidgetTest, ActionsRowHasItsDividerAndNeverShrinks)
{
    WorklogOverlay* bare = open(nullptr);
    EXPECT_EQ(bare->panel()->findChildren<Divider*>().size(), 1);
    EXPECT_EQ(bare->scrollArea()->geometry().bottom(), bare->panel()->height() - 1) << "the panel ends with the body";
    delete bare;

    auto* button = new KavelButton(QStringLiteral("Apply"), true);
    WorklogOverlay* overlay = open(button);
    EXPECT_EQ(overlay->panel()->findChildren<Divider*>().size(), 2);
    host.resize(800, 150); // a card of 118: the body gives way, the actions keep their height
    QWidget* actionBar = button->parentWidget();
    EXPECT_EQ(actionBar->height(), actionBar->sizeHint().height());
    EXPECT_EQ(button->height(), button->sizeHint().height());
    EXPECT_EQ(actionBar->geometry().bottom(), overlay->panel()->height() - 1);
    EXPECT_LT(overlay->scrollArea()->height(), 118 - actionBar->height());
}

TEST_F(WorklogOverlayWidgetTest, ShowsTheFlattenedTitleAndTranslatedCloseTexts)
{
    WorklogOverlay* overlay = open(nullptr, {}, QStringLiteral("#[Kavel Worklog] with @[Ada] <b>"));
    auto* title = overlay->panel()->findChild<QLabel*>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("#Kavel Worklog with @Ada <b>"));
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(overlay->scrollArea()->objectName(), QStringLiteral("worklogOverlayScroll"));
    EXPECT_EQ(overlay->closeButton()->size(), QSize(30, 30));
    EXPECT_EQ(overlay->closeButton()->symbol(), QStringLiteral("xmark"));

    test::ScopedLanguage polish(AppLanguage::pl);
    EXPECT_EQ(overlay->closeButton()->toolTip(), l10n(u"Schließen · Escape"));
    EXPECT_EQ(overlay->closeButton()->accessibleName(), l10n(u"Close"));
    EXPECT_NE(overlay->closeButton()->accessibleName(), QStringLiteral("Close"));
}

} // namespace
} // namespace kavel
