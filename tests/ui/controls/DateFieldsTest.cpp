// Date fields: each language's own numeric form of a day, and typing into it key by key.
#include "ui/controls/DateFields.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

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

    explicit DateFieldWindow(QDate day)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(field);
        showDateInField(*field, day);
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
    void type(const QString& keys) const
    {
        for (QChar key : keys) {
            QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
            // The view renders the field again after every key.
            showDateInField(*field, field->date());
        }
    }
};

} // namespace

TEST(DateFields, AFullDateTypedKeyByKeyInEachLanguagesFormLandsOnThatDay)
{
    // Separators typed right after a part filled up by itself stay in the part it moved on to.
    struct Row {
        AppLanguage language;
        QString typed;
        QDate day;
        QString shown;
    };
    const QDate march(2025, 3, 1);
    const Row rows[] = {
        {AppLanguage::en, QStringLiteral("03/01/2025"), march, QStringLiteral("3/1/2025")},
        {AppLanguage::en, QStringLiteral("3/1/2025"), march, QStringLiteral("3/1/2025")},
        {AppLanguage::en, QStringLiteral("12/25/2025"), QDate(2025, 12, 25), QStringLiteral("12/25/2025")},
        {AppLanguage::de, QStringLiteral("01.03.2025"), march, QStringLiteral("01.03.2025")},
        {AppLanguage::de, QStringLiteral("1.3.2025"), march, QStringLiteral("01.03.2025")},
        {AppLanguage::fr, QStringLiteral("01/03/2025"), march, QStringLiteral("01/03/2025")},
        {AppLanguage::pl, QStringLiteral("01.03.2025"), march, QStringLiteral("1.03.2025")},
    };
    enum class Way { tab, click, selected };
    for (const Row& row : rows) {
        for (Way way : {Way::tab, Way::click, Way::selected}) {
            SCOPED_TRACE(toText(row.language).toStdString() + " " + row.typed.toStdString() + " way " +
                         std::to_string(int(way)));
            test::ScopedLanguage language(row.language);
            DateFieldWindow w(QDate(2020, 12, 18));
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
            w.type(row.typed);
            QTest::keyClick(w.field, Qt::Key_Tab);
            EXPECT_EQ(w.field->date(), row.day);
            EXPECT_EQ(w.field->text(), row.shown);
        }
    }
}

TEST(DateFields, AClickReadiesThePartUnderItAndAnUnreadableTextStaysAsTyped)
{
    test::ScopedLanguage language(AppLanguage::de);
    DateFieldWindow w(QDate(2020, 12, 18));
    // "18.12.2020": the month, then the year, typed over after a single click each.
    w.clickAt(3);
    w.type(QStringLiteral("04"));
    w.clickAt(8);
    w.type(QStringLiteral("2023"));
    EXPECT_EQ(w.field->date(), QDate(2023, 4, 18));

    // A year cut to two digits reads as no date: leaving keeps it, outlined, and the field's
    // date stays the last one read; a view rendering that date again leaves the text alone.
    w.field->setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClick(w.field, Qt::Key_Backspace);
    w.type(QStringLiteral("20"));
    QTest::keyClick(w.field, Qt::Key_Tab);
    EXPECT_FALSE(w.field->hasFocus());
    EXPECT_EQ(w.field->text(), QStringLiteral("18.04.20"));
    EXPECT_FALSE(w.field->readable());
    EXPECT_EQ(w.field->date(), QDate(2023, 4, 18));
    showDateInField(*w.field, w.field->date());
    EXPECT_EQ(w.field->text(), QStringLiteral("18.04.20"));
    // Back in the field it is still there to be mended.
    w.clickAt(7);
    EXPECT_EQ(w.field->text(), QStringLiteral("18.04.20"));
    w.field->setSelectedSection(QDateTimeEdit::YearSection);
    w.type(QStringLiteral("2024"));
    QTest::keyClick(w.field, Qt::Key_Tab);
    EXPECT_EQ(w.field->date(), QDate(2024, 4, 18));
    EXPECT_TRUE(w.field->readable());
    // Another day shown replaces it.
    w.field->setFocus(Qt::OtherFocusReason);
    w.field->setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClick(w.field, Qt::Key_Backspace);
    QTest::keyClick(w.field, Qt::Key_Tab);
    EXPECT_FALSE(w.field->readable());
    showDateInField(*w.field, QDate(2025, 1, 2));
    EXPECT_EQ(w.field->text(), QStringLiteral("02.01.2025"));
    w.field->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(w.field->text(), QStringLiteral("02.01.2025"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
