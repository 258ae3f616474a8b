/*
 * Checks that mediumDate writes an instant as the day it falls on in the given zone, in the form
 * of the given language.
 */
#include "foundation/core/SkeletonDateFormat.h"
#include "support/TestSupport.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

TEST(SkeletonDateFormat, MediumDateFollowsTheLocaleAndTheZonesDay)
{
    const QTimeZone berlin("Europe/Berlin");
    // 23:30 UTC on 6 March is already 7 March in Berlin.
    const Date lateEvening = Date::fromDateTime(QDateTime(QDate(2025, 3, 6), QTime(23, 30), QTimeZone::utc()));
    EXPECT_EQ(SkeletonDateFormat::mediumDate(lateEvening, u"en", berlin).toStdString(), "Mar 7, 2025");
    EXPECT_EQ(SkeletonDateFormat::mediumDate(lateEvening, u"de", berlin).toStdString(), "07.03.2025");
    EXPECT_EQ(SkeletonDateFormat::mediumDate(lateEvening, u"en", QTimeZone::utc()).toStdString(), "Mar 6, 2025");
    // An infinite date falls on no calendar day, so the result is an empty text.
    EXPECT_TRUE(SkeletonDateFormat::mediumDate(Date{std::numeric_limits<double>::infinity()}, u"en", berlin).isEmpty());
}

} // namespace
} // namespace kavel
