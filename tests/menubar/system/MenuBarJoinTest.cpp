// "Join meeting" in the day's panel over the calendar readers the program ships: a calendar folder
// and the desktop's calendar server. The agenda's clock moves on while the panel shows, as it does
// for a user, so the join's fresh read of the calendar redraws the panel under the click.
#include "menubar/MenuBarContent.h"

#include "calendar/meetings/MeetingAgendaService.h"
#include "calendar/model/CalendarConnectionReader.h"
#include "calendar/model/CalendarService.h"
#include "calendar/system/CalendarSystemTestSupport.h"
#include "calendar/system/CalendarServerSandbox.h"
#include "calendar/system/SystemCalendarStore.h"
#include "foundation/core/UuidText.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStore.h"
#include "store/WorklogInitialContent.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreDayQueries.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));

Date at(int hour, int minute, int second = 0)
{
    return Date::fromDateTime(QDateTime(QDate(2026, 3, 4), QTime(hour, minute, second), berlin));
}

const QUrl meet(QStringLiteral("https://meet.google.com/abc-defg-hij"));
const QUrl zoom(QStringLiteral("https://us02web.zoom.us/j/81234567890"));

// A running meeting with its link in the location and a later one with its link in the
// description, on 4 March 2026 (10:00 and 10:30 in Berlin).
const QByteArray meetingItems[] = {
    "BEGIN:VEVENT\r\nUID:kavel-join-meet\r\nDTSTAMP:20260301T080000Z\r\nDTSTART:20260304T090000Z\r\n"
    "DTEND:20260304T100000Z\r\nSUMMARY:Planning\r\nLOCATION:https://meet.google.com/abc-defg-hij\r\nEND:VEVENT\r\n",
    "BEGIN:VEVENT\r\nUID:kavel-join-zoom\r\nDTSTAMP:20260301T080000Z\r\nDTSTART:20260304T093000Z\r\n"
    "DTEND:20260304T103000Z\r\nSUMMARY:Review\r\nDESCRIPTION:Dial in: https://us02web.zoom.us/j/81234567890\r\n"
    "END:VEVENT\r\n",
};

enum class Reader { folder, server };

std::string readerName(const testing::TestParamInfo<Reader>& info)
{
    return info.param == Reader::folder ? "CalendarFolder" : "CalendarServer";
}

class MenuBarJoin : public testing::TestWithParam<Reader> {
protected:
    void SetUp() override
    {
        SystemCalendarStoreEnvironment environment;
        if (GetParam() == Reader::folder) {
            ASSERT_TRUE(folder.isValid());
            const QString calendar = folder.filePath(QStringLiteral("work"));
            writeFile(QDir(calendar).filePath(QStringLiteral("displayname")), "Work\n");
            writeFile(QDir(calendar).filePath(QStringLiteral("meet.ics")), calendarText(meetingItems[0]));
            writeFile(QDir(calendar).filePath(QStringLiteral("zoom.ics")), calendarText(meetingItems[1]));
            calendarID = QStringLiteral("file:") + QFileInfo(calendar).canonicalFilePath();
            environment.fileRoots = QStringList{folder.path()};
            environment.readsCalendarServer = false;
        } else {
            // The server starts on its bus's first use; one per process.
            static CalendarServerSandbox sandbox(calendarText(meetingItems[0] + meetingItems[1]));
            ASSERT_TRUE(sandbox.failure().isEmpty()) << sandbox.failure().toStdString();
            calendarID = QStringLiteral("eds:") + QLatin1String(CalendarServerSandbox::calendarUid);
            environment.fileRoots = QStringList{};
        }
        eventStore = std::make_shared<SystemCalendarStore>(environment);
        calendars = std::make_shared<CalendarService>(eventStore, nullptr, true,
                                                      CalendarConnectionReader::overStore(eventStore));
        ASSERT_EQ(calendars->accessState(), CalendarAccessState::fullAccess);
        calendars->selectCalendar(calendarID, true);
        // Readable once the folder is indexed or the server's calendar connected.
        ASSERT_TRUE(QTest::qWaitFor([&] { return calendars->events(clock, Calendar(berlin)).has_value(); }, 20000));

        store = std::make_unique<WorklogStore>(clock, Calendar(berlin), calendars, nullptr,
                                               WorklogInitialContent::empty, false, true, nullptr, nullptr);
        MeetingAgendaEnvironment agenda;
        agenda.clock = [this] { return clock; };
        agenda.currentCalendar = [] { return Calendar(berlin); };
        // Stands in for the desktop's opener: it takes every link.
        agenda.openURL = [this](const QUrl& url, std::function<void(bool)> done) {
            opened.push_back(url);
            done(true);
        };
        meetings = std::make_unique<MeetingAgendaService>(calendars, nullptr, agenda);
    }

    // The panel as it opens: the agenda refreshed at that moment.
    void open()
    {
        meetings->refresh(false, true);
        MenuBarContentServices services;
        services.currentCalendar = [] { return Calendar(berlin); };
        services.reduceMotion = [] { return true; };
        content = std::make_unique<MenuBarContent>(*store, *meetings, services);
        content->show();
        QCoreApplication::processEvents();
    }

    // Clicks the row's join button once the clock has moved on to `when`.
    void join(const QString& rowID, Date when)
    {
        clock = when;
        auto* button = content->findChild<QPushButton*>(QStringLiteral("joinEntry-") + rowID);
        ASSERT_NE(button, nullptr) << rowID.toStdString();
        ASSERT_TRUE(button->isEnabled());
        button->click();
        QCoreApplication::processEvents();
    }

    QString eventRow(const char* uid) const
    {
        for (const CalendarEventSnapshot& event : meetings->todayEvents()) {
            if (event.identifier == QLatin1String(uid))
                return QStringLiteral("event-") + event.agendaIdentifier();
        }
        return {};
    }

    QString copyRow(const char* uid) const
    {
        for (const TimeBlock& block : storeDayQueries(*store).blocks(clock)) {
            if (block.sourceEventIdentifier == QLatin1String(uid))
                return QStringLiteral("block-") + uuidText(block.id);
        }
        return {};
    }

    ScopedLanguage german{AppLanguage::de};
    QTemporaryDir folder;
    QString calendarID;
    Date clock = at(10, 1);
    std::shared_ptr<SystemCalendarStore> eventStore;
    std::shared_ptr<CalendarService> calendars;
    std::unique_ptr<WorklogStore> store;
    std::unique_ptr<MeetingAgendaService> meetings;
    std::unique_ptr<MenuBarContent> content;
    std::vector<QUrl> opened;
};

TEST_P(MenuBarJoin, JoinOpensTheEventsOwnLinkWhileTheMeetingRunsAndWhenItIsBookedAsACopy)
{
    open();
    ASSERT_FALSE(eventRow("kavel-join-meet").isEmpty());
    ASSERT_FALSE(eventRow("kavel-join-zoom").isEmpty());
    join(eventRow("kavel-join-meet"), at(10, 1, 20));
    join(eventRow("kavel-join-zoom"), at(10, 1, 40));
    EXPECT_EQ(opened, (std::vector<QUrl>{meet, zoom}));
    EXPECT_EQ(meetings->actionMessage(), l10n(u"%@-Link übergeben.", {QStringLiteral("Zoom")}));

    // Booked automatically, the meetings are copies on the day; their rows join through the event.
    ASSERT_TRUE(calendars->automaticallyConfirmEvents());
    ASSERT_EQ(storeCalendarIntegration(*store).importSelectedCalendarEvents(), 2);
    opened.clear();
    clock = at(10, 2);
    open();
    ASSERT_FALSE(copyRow("kavel-join-meet").isEmpty());
    join(copyRow("kavel-join-meet"), at(10, 2, 15));
    EXPECT_EQ(meetings->actionMessage(), l10n(u"%@-Link übergeben.", {QStringLiteral("Google Meet")}));
    join(copyRow("kavel-join-zoom"), at(10, 2, 30));
    EXPECT_EQ(opened, (std::vector<QUrl>{meet, zoom}));
    EXPECT_EQ(meetings->actionMessage(), l10n(u"%@-Link übergeben.", {QStringLiteral("Zoom")}));
}

INSTANTIATE_TEST_SUITE_P(BothReaders, MenuBarJoin, testing::Values(Reader::folder, Reader::server), readerName);

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
