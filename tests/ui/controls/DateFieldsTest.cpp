// Date fields: each language's own numeric form of a day, and typing into it key by key.
#include "ui/controls/DateFields.h"

#include "support/TestSupport.h"

#include <QDateEdit>
#include <QTest>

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

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
