// Date fields: each language's own written form of a day, and typing into it key by key.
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
        {AppLanguage::en, QStringLiteral("Dec 18, 2020"), QStringLiteral("Jun 8, 2023"), QStringLiteral("apr"),
         QStringLiteral("Apr 15, 2021")},
        {AppLanguage::de, QStringLiteral("18. Dez. 2020"), QStringLiteral("8. Juni 2023"), QStringLiteral("apr."),
         QStringLiteral("15. Apr. 2021")},
        {AppLanguage::fr, QStringLiteral("18 déc. 2020"), QStringLiteral("8 juin 2023"), QStringLiteral("avr."),
         QStringLiteral("15 avr. 2021")},
        {AppLanguage::pl, QStringLiteral("18 gru 2020"), QStringLiteral("8 cze 2023"), QStringLiteral("kwi"),
         QStringLiteral("15 kwi 2021")},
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
