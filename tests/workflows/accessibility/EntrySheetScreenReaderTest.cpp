// The entry sheets as assistive technology uses them over the accessibility bus: times written
// into the fields (as a screen reader, a voice control or an on-screen keyboard writes them) are
// the times the sheet saves, and each field is named by its caption.
#include "workflows/entry/EntryFixture.h"

#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePendingChanges.h"
#include "support/AccessibilityBus.h"
#include "support/TestSupport.h"
#include "support/XServerApplication.h"
#include "ui/controls/ControlAccessibility.h"
#include "workflows/entry/EntryDetailView.h"
#include "workflows/entry/EntryEditorOverlay.h"

#include <QLineEdit>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::block;
using test::q;

class EntrySheetScreenReaderTest : public test::EntryFixture {
protected:
    void SetUp() override
    {
        if (test::testDisplay().isEmpty())
            KAVEL_SKIP("no X server");
        installControlAccessibility();
        EntryFixture::SetUp();
        QString why;
        if (!reader().start(&why))
            KAVEL_SKIP(why.toStdString());
    }
    // One reader for the binary: the application joins the bus once.
    static test::AccessibilityBus& reader()
    {
        static test::AccessibilityBus bus;
        return bus;
    }
    QString path(const char* name) const { return test::AccessibilityBus::path(&get<QWidget>(q(name))); }
    QString shown(const char* name) const { return get<QLineEdit>(q(name)).text(); }
    // What a reader writes, checked to have arrived.
    void write(const char* field, const QString& text)
    {
        SCOPED_TRACE(field);
        EXPECT_TRUE(reader().setTextContents(path(field), text));
        EXPECT_EQ(reader().text(path(field)), text);
    }
    void press(const char* button)
    {
        const QStringList actions = reader().actions(path(button));
        const qsizetype index = actions.indexOf(QStringLiteral("Press"));
        ASSERT_GE(index, 0) << actions.join(u',').toStdString();
        EXPECT_TRUE(reader().doAction(path(button), int(index)));
        QCoreApplication::processEvents();
    }
    std::optional<TimeBlock> stored(const QString& title) const
    {
        for (const TimeBlock& b : storeDayQueries(*store).blocks(today())) {
            if (b.title == title)
                return b;
        }
        return std::nullopt;
    }
    void openEditSheet(const TimeBlock& b)
    {
        setToday({b});
        storeEditors(*store).openExpandedBlock(b.id);
        ASSERT_TRUE(EntryDetailView::shows(*store));
        auto* sheet = new EntryDetailView(*store, &window);
        sheet->show();
        QCoreApplication::processEvents();
    }
};

TEST_F(EntrySheetScreenReaderTest, TimesWrittenIntoANewEntryAreTheTimesItSaves)
{
    ASSERT_TRUE(storePendingChanges(*store).beginEntry(q("Review"), 480, 510));
    auto* editor = new EntryEditorOverlay(*store, &window);
    editor->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(shown("durationField"), q("30m"));

    // Start and end: the duration follows them.
    write("startTimeField", q("09:00"));
    write("endTimeField", q("10:30"));
    EXPECT_EQ(shown("durationField"), q("1h 30m"));
    // A duration: the end follows it.
    write("durationField", q("2h"));
    EXPECT_EQ(shown("endTimeField"), q("11:00"));
    // A text inserted into the end, as an on-screen keyboard types it, is an edit like any other.
    EXPECT_TRUE(reader().setTextContents(path("endTimeField"), q("1:00")));
    EXPECT_TRUE(reader().insertText(path("endTimeField"), 0, q("1")));
    EXPECT_EQ(shown("endTimeField"), q("11:00"));
    EXPECT_EQ(shown("durationField"), q("2h"));
    // Moving on, as a reader's focus command does, keeps them.
    EXPECT_TRUE(reader().grabFocus(path("newEntryNote")));
    EXPECT_TRUE(QTest::qWaitFor([this] { return get<QWidget>(q("newEntryNote")).hasFocus(); }, 5000));
    EXPECT_EQ(shown("startTimeField"), q("09:00"));
    EXPECT_EQ(shown("endTimeField"), q("11:00"));

    press("confirmChange");
    EXPECT_FALSE(storePendingChanges(*store).pendingChange());
    const auto saved = stored(q("Review"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->startMinute, 540);
    EXPECT_EQ(saved->endMinute, 660);
}

TEST_F(EntrySheetScreenReaderTest, AnEndWrittenIntoTheEditSheetIsTheEndItStores)
{
    AppLocalization::shared().setLanguage(AppLanguage::en);
    openEditSheet(block(1, 900, 960));
    write("endTimeField", q("15:40"));
    EXPECT_TRUE(reader().grabFocus(path("entryDetailNote")));
    EXPECT_TRUE(QTest::qWaitFor([this] { return get<QWidget>(q("entryDetailNote")).hasFocus(); }, 5000));
    EXPECT_EQ(shown("durationField"), q("40m"));
    press("entryDetailDone");
    const auto saved = stored(q("Block 1"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->startMinute, 900);
    EXPECT_EQ(saved->endMinute, 940);
    EXPECT_FALSE(storeEditors(*store).expandedBlock());
}

// A time that is no time shows and saves nothing: the sheet cannot be finished with it.
TEST_F(EntrySheetScreenReaderTest, ATimeThatIsNoTimeKeepsTheSheetFromFinishing)
{
    openEditSheet(block(1, 900, 960));
    write("endTimeField", q("halb vier"));
    EXPECT_FALSE(get<QWidget>(q("entryDetailDone")).isEnabled());
    EXPECT_TRUE(get<QWidget>(q("timeValidation")).isVisible());
    // A reader is offered no way to finish either.
    EXPECT_FALSE(reader().actions(path("entryDetailDone")).contains(QStringLiteral("Press")));
    const auto saved = stored(q("Block 1"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->endMinute, 960);
}

// Each field is named by its caption in the interface language, and a time field is not described
// by the example it shows while empty.
TEST_F(EntrySheetScreenReaderTest, TheEditSheetsFieldsAreNamedByTheirCaptions)
{
    openEditSheet(block(1, 385, 420));
    for (const AppLanguage each : {AppLanguage::de, AppLanguage::en, AppLanguage::fr, AppLanguage::pl}) {
        AppLocalization::shared().setLanguage(each);
        QCoreApplication::processEvents();
        SCOPED_TRACE(int(each));
        EXPECT_EQ(reader().name(path("entryDetailTitle")), render(u"Titel"));
        const struct {
            const char* field;
            const char16_t* caption;
        } fields[] = {{"startTimeField", u"Von"}, {"endTimeField", u"Bis"}, {"durationField", u"Dauer"}};
        for (const auto& f : fields) {
            SCOPED_TRACE(f.field);
            EXPECT_EQ(reader().name(path(f.field)), render(f.caption));
            EXPECT_NE(reader().description(path(f.field)), get<QLineEdit>(q(f.field)).placeholderText());
        }
        EXPECT_EQ(reader().text(path("startTimeField")), q("06:25"));
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
