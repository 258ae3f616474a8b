// Date fields: each language's own numeric form of a day, and typing into it key by key.
#include "ui/controls/DateFields.h"

#include "support/Pictures.h"
#include "ui/controls/ControlAccessibility.h"
#include <QAccessible>
#include "support/TestSupport.h"

#include <QApplication>
#include <QTimeEdit>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

TEST(DateFields, EachLanguageWritesItsOwnDayMonthAndFullYearAndTakesTypedKeys)
{
    struct Row {
        AppLanguage language;
        QString december;
        QString june;
        // Typed into the month, then the day, then the year of 8 June 2023.
        QString month;
        QString typed;
    };
    const Row rows[] = {
        {AppLanguage::en, QStringLiteral("12/18/2020"), QStringLiteral("6/8/2023"), QStringLiteral("4"),
         QStringLiteral("4/15/2021")},
        {AppLanguage::de, QStringLiteral("18.12.2020"), QStringLiteral("08.06.2023"), QStringLiteral("4"),
         QStringLiteral("15.04.2021")},
        {AppLanguage::fr, QStringLiteral("18/12/2020"), QStringLiteral("08/06/2023"), QStringLiteral("4"),
         QStringLiteral("15/04/2021")},
        {AppLanguage::pl, QStringLiteral("18.12.2020"), QStringLiteral("8.06.2023"), QStringLiteral("4"),
         QStringLiteral("15.04.2021")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(toText(row.language).toStdString());
        test::ScopedLanguage language(row.language);
        QDateEdit field;
        field.show();
        showDateInField(field, QDate(2020, 12, 18));
        EXPECT_EQ(field.text(), row.december);
        showDateInField(field, QDate(2023, 6, 8));
        EXPECT_EQ(field.text(), row.june);

        field.setFocus(Qt::MouseFocusReason);
        for (auto [section, keys] : {std::pair{QDateTimeEdit::MonthSection, row.month},
                                     std::pair{QDateTimeEdit::DaySection, QStringLiteral("15")},
                                     std::pair{QDateTimeEdit::YearSection, QStringLiteral("2021")}}) {
            field.setSelectedSection(section);
            QTest::keyClicks(&field, keys);
            // The view renders the field again after every key.
            showDateInField(field, field.date());
        }
        EXPECT_EQ(field.date(), QDate(2021, 4, 15));
        EXPECT_EQ(field.text(), row.typed);
    }
}

namespace {

// A window with a field before the date field, so that the keyboard can come to it by Tab.
struct DateFieldWindow {
    QWidget window;
    QLineEdit* before = new QLineEdit;
    DateField* field = new DateField;
    // Every date the field gave its callers.
    QList<QDate> given;
    // Whether the field is outlined as its listeners last heard it.
    bool heardOutlined = false;

    explicit DateFieldWindow(QDate day)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(field);
        showDateInField(*field, day);
        QObject::connect(field, &QDateEdit::dateChanged, &window, [this](QDate d) { given.append(d); });
        QObject::connect(field, &DateField::outlinedChanged, &window, [this](bool o) { heardOutlined = o; });
        window.show();
        QApplication::setActiveWindow(&window);
        before->setFocus(Qt::OtherFocusReason);
    }
    QLineEdit* text() const { return field->findChild<QLineEdit*>(); }
    // A click on the character at `index` of the field's text.
    void clickAt(int index) const
    {
        const QFontMetrics metrics(text()->font());
        const QString shown = text()->text();
        const int x = 2 + metrics.horizontalAdvance(shown.left(index)) +
                      metrics.horizontalAdvance(shown.at(index)) / 2;
        QTest::mouseClick(text(), Qt::LeftButton, {}, QPoint(x, text()->height() / 2));
    }
    // A click in the middle of the day ('d'), month ('M') or year ('y') as the text shows it.
    void clickOnPart(char part) const
    {
        const QString format = field->displayFormat();
        int index = 0;
        const QString shown = text()->text();
        // The parts in the order the format writes them, found between the separators.
        QList<QChar> order;
        for (QChar c : format) {
            if ((c == u'd' || c == u'M' || c == u'y') && !order.contains(c))
                order.append(c);
        }
        const int wanted = int(order.indexOf(QChar::fromLatin1(part)));
        for (int passed = 0; passed < wanted; ++index) {
            if (!shown.at(index).isDigit() && shown.at(index + 1).isDigit())
                ++passed;
        }
        clickAt(index);
    }
    void type(const QString& keys) const
    {
        for (QChar key : keys) {
            QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
            // The view renders the field again after every key.
            showDateInField(*field, field->date());
        }
    }
};

// The four languages' order of the parts and their separator.
struct Written {
    AppLanguage language;
    bool monthFirst;
    QString separator;

    QString keys(const QString& day, const QString& month, const QString& year) const
    {
        return (monthFirst ? month + separator + day : day + separator + month) + separator + year;
    }
    std::string name() const { return toText(language).toStdString(); }
};

const Written languages[] = {
    {AppLanguage::en, true, QStringLiteral("/")},
    {AppLanguage::de, false, QStringLiteral(".")},
    {AppLanguage::fr, false, QStringLiteral("/")},
    {AppLanguage::pl, false, QStringLiteral(".")},
};

QString shownText(const DateField& field, QDate day)
{
    return field.locale().toString(day, field.displayFormat());
}

} // namespace

TEST(DateFields, ADateTypedWholeLandsOnThatDayOrOnNoneWhateverTheFieldShowedBefore)
{
    // The typed day, month and year, and the day they land on (none: no such day).
    struct Row {
        QDate shown;
        QString day, month, year;
        std::optional<QDate> lands;
    };
    const Row rows[] = {
        // A day the month shown has not.
        {QDate(2025, 11, 15), QStringLiteral("31"), QStringLiteral("12"), QStringLiteral("2025"), QDate(2025, 12, 31)},
        {QDate(2026, 2, 10), QStringLiteral("31"), QStringLiteral("03"), QStringLiteral("2025"), QDate(2025, 3, 31)},
        {QDate(2025, 1, 31), QStringLiteral("30"), QStringLiteral("04"), QStringLiteral("2025"), QDate(2025, 4, 30)},
        {QDate(2025, 1, 31), QStringLiteral("28"), QStringLiteral("02"), QStringLiteral("2025"), QDate(2025, 2, 28)},
        // Leap days while a common year shows, and the century rules.
        {QDate(2026, 3, 10), QStringLiteral("29"), QStringLiteral("02"), QStringLiteral("2024"), QDate(2024, 2, 29)},
        {QDate(2025, 2, 28), QStringLiteral("29"), QStringLiteral("02"), QStringLiteral("2000"), QDate(2000, 2, 29)},
        {QDate(2024, 2, 29), QStringLiteral("31"), QStringLiteral("01"), QStringLiteral("2023"), QDate(2023, 1, 31)},
        // One-digit parts.
        {QDate(2020, 12, 18), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2025"), QDate(2025, 3, 1)},
        {QDate(2020, 12, 18), QStringLiteral("9"), QStringLiteral("1"), QStringLiteral("2026"), QDate(2026, 1, 9)},
        // Days that do not exist.
        {QDate(2024, 6, 15), QStringLiteral("29"), QStringLiteral("02"), QStringLiteral("2025"), std::nullopt},
        {QDate(2024, 6, 15), QStringLiteral("29"), QStringLiteral("02"), QStringLiteral("1900"), std::nullopt},
        {QDate(2024, 1, 15), QStringLiteral("30"), QStringLiteral("02"), QStringLiteral("2024"), std::nullopt},
        {QDate(2025, 2, 10), QStringLiteral("31"), QStringLiteral("02"), QStringLiteral("2025"), std::nullopt},
        {QDate(2025, 3, 10), QStringLiteral("31"), QStringLiteral("04"), QStringLiteral("2025"), std::nullopt},
        {QDate(2025, 3, 10), QStringLiteral("00"), QStringLiteral("04"), QStringLiteral("2025"), std::nullopt},
        {QDate(2025, 3, 10), QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("2025"), std::nullopt},
    };
    enum class Way { tab, click, selected };
    for (const Written& written : languages) {
        test::ScopedLanguage language(written.language);
        for (const Row& row : rows) {
            for (Way way : {Way::tab, Way::click, Way::selected}) {
                const QString keys = written.keys(row.day, row.month, row.year);
                SCOPED_TRACE(written.name() + " " + keys.toStdString() + " way " + std::to_string(int(way)));
                DateFieldWindow w(row.shown);
                const QString before = w.field->text();
                if (way == Way::tab) {
                    QTest::keyClick(w.before, Qt::Key_Tab);
                    ASSERT_TRUE(w.field->hasFocus());
                } else if (way == Way::click) {
                    w.clickAt(0);
                    ASSERT_TRUE(w.field->hasFocus());
                } else {
                    w.field->setFocus(Qt::OtherFocusReason);
                    w.field->setSelectedSection(w.field->sectionAt(0));
                }
                w.type(keys);
                if (row.lands) {
                    EXPECT_EQ(w.given, QList<QDate>{*row.lands});
                } else {
                    // Typed through, it is marked while the field keeps the date it held.
                    EXPECT_TRUE(w.given.isEmpty());
                    EXPECT_FALSE(w.field->readable());
                    EXPECT_EQ(w.field->text(), keys);
                    EXPECT_EQ(w.field->date(), row.shown);
                    // Return does not take it either.
                    QTest::keyClick(w.field, Qt::Key_Return);
                    EXPECT_EQ(w.field->text(), keys);
                }
                QTest::keyClick(w.field, Qt::Key_Tab);
                EXPECT_FALSE(w.field->hasFocus());
                const QDate held = row.lands.value_or(row.shown);
                EXPECT_EQ(w.field->date(), held);
                EXPECT_EQ(w.field->text(), row.lands ? shownText(*w.field, held) : before);
                EXPECT_TRUE(w.field->readable());
                EXPECT_EQ(w.given, row.lands ? QList<QDate>{*row.lands} : QList<QDate>{});
            }
        }
    }
}

TEST(DateFields, APartTypedAfterAClickOnItIsReadWithTheOthersWhenTheFieldIsLeft)
{
    struct Row {
        QDate shown;
        char part;
        QString digits;
        std::optional<QDate> lands;
    };
    const Row rows[] = {
        {QDate(2025, 11, 15), 'd', QStringLiteral("31"), std::nullopt},
        {QDate(2025, 3, 10), 'd', QStringLiteral("31"), QDate(2025, 3, 31)},
        // A day 3 while February shows waits for its second digit, and stands alone when left.
        {QDate(2026, 2, 15), 'd', QStringLiteral("3"), QDate(2026, 2, 3)},
        {QDate(2026, 2, 15), 'd', QStringLiteral("30"), std::nullopt},
        {QDate(2025, 1, 31), 'M', QStringLiteral("02"), std::nullopt},
        {QDate(2025, 1, 30), 'M', QStringLiteral("4"), QDate(2025, 4, 30)},
        {QDate(2025, 1, 31), 'M', QStringLiteral("12"), QDate(2025, 12, 31)},
        {QDate(2024, 2, 29), 'y', QStringLiteral("2025"), std::nullopt},
        {QDate(2024, 2, 29), 'y', QStringLiteral("2028"), QDate(2028, 2, 29)},
        // A year cut short reads as no date.
        {QDate(2023, 4, 18), 'y', QStringLiteral("20"), std::nullopt},
    };
    for (const Written& written : languages) {
        test::ScopedLanguage language(written.language);
        for (const Row& row : rows) {
            SCOPED_TRACE(written.name() + " " + row.part + " " + row.digits.toStdString());
            DateFieldWindow w(row.shown);
            const QString before = w.field->text();
            w.clickOnPart(row.part);
            ASSERT_TRUE(w.field->hasFocus());
            w.type(row.digits);
            EXPECT_EQ(w.field->date(), row.part == 'y' ? row.lands.value_or(row.shown) : row.shown);
            // Leaving by a click elsewhere.
            QTest::mouseClick(w.before, Qt::LeftButton);
            ASSERT_FALSE(w.field->hasFocus());
            const QDate held = row.lands.value_or(row.shown);
            EXPECT_EQ(w.field->date(), held);
            EXPECT_EQ(w.field->text(), row.lands ? shownText(*w.field, held) : before);
            EXPECT_EQ(w.given, row.lands ? QList<QDate>{*row.lands} : QList<QDate>{});
        }
    }
}

TEST(DateFields, TypingIsMendedKeyByKeyAndAnUnreadableDateIsOutlined)
{
    test::ScopedLanguage language(AppLanguage::de);
    DateFieldWindow w(QDate(2025, 2, 10));
    // The picture of a date that does not exist, typed through and still in the field.
    w.clickOnPart('d');
    w.type(QStringLiteral("31.02.2025"));
    test::savePicture(w.window, QStringLiteral("date-field-unreadable"));
    const QImage marked = w.field->grab().toImage();
    EXPECT_FALSE(w.field->readable());
    // Backspace takes the year's digits back one by one, Left goes to the month before it.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(w.field, Qt::Key_Backspace);
    EXPECT_EQ(w.field->text(), QStringLiteral("31.02."));
    QTest::keyClick(w.field, Qt::Key_Left);
    EXPECT_EQ(w.text()->selectedText(), QStringLiteral("02"));
    w.type(QStringLiteral("03"));
    w.type(QStringLiteral("2025"));
    EXPECT_EQ(w.field->date(), QDate(2025, 3, 31));
    EXPECT_EQ(w.given, QList<QDate>{QDate(2025, 3, 31)});
    EXPECT_TRUE(w.field->readable());
    // Only the unreadable text was outlined: its corner differs from the readable one's.
    const QImage plain = w.field->grab().toImage();
    const QPoint edge(1, plain.height() / 2);
    EXPECT_NE(marked.pixel(edge), plain.pixel(edge));
    // Up steps the part under the caret from the date the field holds.
    w.clickOnPart('M');
    QTest::keyClick(w.field, Qt::Key_Up);
    EXPECT_EQ(w.field->date(), QDate(2025, 4, 30));
}

// What assistive technology writes into a field (a voice control, a screen reader's editing) is
// taken whole or refused at once: the field shows the day its owner uses, whether the keyboard is
// in it or not, and is never mended into another day. Its listeners hear the outline it shows.
TEST(DateFields, AWrittenDateIsTakenOrRefusedAndTheFieldShowsTheDayInUse)
{
    installControlAccessibility();
    test::ScopedLanguage language(AppLanguage::de);
    struct Row {
        const char* name;
        bool focused;
        QString written;
        // What the field shows right after the write, and the day its owner was given last.
        QString shown;
        QDate used;
    };
    const QDate held(2026, 12, 25);
    const Row rows[] = {
        {"a day", false, QStringLiteral("15.03.2027"), QStringLiteral("15.03.2027"), QDate(2027, 3, 15)},
        {"a short form", false, QStringLiteral("1.3.2027"), QStringLiteral("01.03.2027"), QDate(2027, 3, 1)},
        {"no such day", false, QStringLiteral("31.02.2027"), QStringLiteral("25.12.2026"), held},
        {"no date at all", false, QStringLiteral("abc"), QStringLiteral("25.12.2026"), held},
        {"half a date", false, QStringLiteral("15.03."), QStringLiteral("25.12.2026"), held},
        {"no such day, being typed", true, QStringLiteral("31.02.2027"), QStringLiteral("25.12.2026"), held},
        {"letters, being typed", true, QStringLiteral("abc"), QStringLiteral("25.12.2026"), held},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DateFieldWindow w(held);
        if (row.focused)
            w.field->setFocus(Qt::OtherFocusReason);
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(w.field);
        ASSERT_NE(field, nullptr);
        ASSERT_NE(field->editableTextInterface(), nullptr);
        field->editableTextInterface()->replaceText(0, field->textInterface()->characterCount(), row.written);
        EXPECT_EQ(w.field->text(), row.shown);
        EXPECT_EQ(field->textInterface()->text(0, field->textInterface()->characterCount()), row.shown);
        EXPECT_EQ(w.field->date(), row.used);
        EXPECT_EQ(w.given, row.used == held ? QList<QDate>{} : QList<QDate>{row.used});
        // A day shown is no day refused: not outlined, and those who listen are told so.
        EXPECT_FALSE(w.field->outlined());
        EXPECT_FALSE(w.heardOutlined);
        // Leaving the field shows the day in use.
        w.before->setFocus(Qt::OtherFocusReason);
        EXPECT_EQ(w.field->text(), shownText(*w.field, row.used));
        EXPECT_EQ(w.field->date(), row.used);
    }

    // A time field the same: "9:5" is the 09:05 it is read as.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit;
    auto* time = new QTimeEdit;
    time->setDisplayFormat(QStringLiteral("HH:mm"));
    time->setTime(QTime(8, 0));
    layout->addWidget(other);
    layout->addWidget(time);
    window.show();
    other->setFocus(Qt::OtherFocusReason);
    QAccessibleEditableTextInterface* editable = QAccessible::queryAccessibleInterface(time)->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    editable->replaceText(0, 5, QStringLiteral("9:5"));
    EXPECT_EQ(time->time(), QTime(9, 5));
    EXPECT_EQ(time->text(), QStringLiteral("09:05"));
    editable->replaceText(0, 5, QStringLiteral("10:"));
    EXPECT_EQ(time->time(), QTime(10, 0));
    EXPECT_EQ(time->text(), QStringLiteral("10:00"));
    editable->replaceText(0, 5, QStringLiteral("x"));
    EXPECT_EQ(time->time(), QTime(10, 0));
    EXPECT_EQ(time->text(), QStringLiteral("10:00"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
