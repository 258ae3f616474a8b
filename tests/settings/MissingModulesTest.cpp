// A module of the program that is missing: the audio module, the calendar server's reader, the
// calendar files' format, the local AI runtime. Each feature says so in the interface language, with the loader's words as the
// detail, and the rest of it goes on working.
#include "SettingsFixture.h"

#include "ai/engine/AIErrorText.h"
#include "calendar/model/CalendarService.h"
#include "calendar/system/SystemCalendarStore.h"
#include "dictation/DictationSettingsFixture.h"
#include "foundation/core/Calendar.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "support/WidgetLookup.h"
#include "text-ai/ModuleTextEngine.h"

#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::rendered;

// Each helper builds one feature with a module name that cannot be loaded and returns the texts it
// shows, so the test can treat them alike. They are public because the test's table takes the
// address of dictation() and calls the others through a MissingModulesTest reference; C++ refuses
// both to the derived test class if the members are protected.
class MissingModulesTest : public test::DictationSettingsFixture<test::SettingsFixture> {
public:
    QString label(const char* name) const
    {
        auto* shown = view ? view->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
        // A label that is missing or hidden gives a text with its name in it. That cannot pass the
        // prefix check in the test, and the failure then says which label was expected.
        return shown && shown->isVisibleTo(view.get()) ? shown->text() : QStringLiteral("<%1 not shown>").arg(QString::fromLatin1(name));
    }

    // The dictation pane's microphone picker.
    QStringList dictation(const QString& module)
    {
        view.reset();
        // The function stays in the fixture after this helper returns, so it keeps its own copy of
        // the module name. It is replaced before make() builds the next controller.
        audio = [module](QString* failure) { return MicrophoneSystem::open(module, failure); };
        make();
        SettingsServices s = services();
        s.dictation = controller.get();
        open(SettingsPane::dictation, std::move(s), true);
        const QString picker = label("localDictationAudioMissing");
        EXPECT_FALSE(showing(QStringLiteral("localDictationMicrophoneUnavailable")));
        // The text is already copied. The view goes now because the next call replaces the
        // controller it points to.
        view.reset();
        return {picker};
    }

    // The calendar pane over the system's calendars: a calendar folder and the calendar server,
    // or a calendar folder with an event in it alone.
    enum class CalendarPart { server, files };
    // Sets up one calendar folder named Work and breaks just one part, the server's reader or the
    // files' format. It returns the message shown and checks on the way that the other part still
    // works.
    QStringList calendars(CalendarPart part, const QString& module)
    {
        // The folder is deleted on return, so the view and the store that worked on it are
        // replaced before that.
        QTemporaryDir roots;
        EXPECT_TRUE(QDir().mkpath(roots.filePath(QStringLiteral("work"))));
        QFile name(roots.filePath(QStringLiteral("work/displayname")));
        EXPECT_TRUE(name.open(QIODevice::WriteOnly) && name.write("Work") == 4);
        name.close();
        SystemCalendarStore::Environment environment;
        environment.fileRoots = QStringList{roots.path()};
        if (part == CalendarPart::server) {
            environment.calendarServerModule = module;
        } else {
            QFile event(roots.filePath(QStringLiteral("work/standup.ics")));
            // iCalendar ends its lines with CRLF. The event runs from 09:00 to 09:15 UTC on 2
            // January 2025, inside the one day asked for below.
            const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:standup\r\n"
                                    "DTSTART:20250102T090000Z\r\nDTEND:20250102T091500Z\r\nSUMMARY:Standup\r\n"
                                    "END:VEVENT\r\nEND:VCALENDAR\r\n";
            EXPECT_TRUE(event.open(QIODevice::WriteOnly) && event.write(text) == text.size());
            event.close();
            // With the server left out, the message can only come from the files' format.
            environment.readsCalendarServer = false;
            environment.calendarFilesModule = module;
        }
        const auto system = std::make_shared<SystemCalendarStore>(environment);
        // Set before makeStore(), since the wait below asks the new store for its calendar
        // service.
        fixture.calendarService = std::make_shared<CalendarService>(system, &defaults, true);
        store = makeStore();
        open(SettingsPane::calendar);
        EXPECT_TRUE(QTest::qWaitFor(
            [this] {
                // Both conditions have to hold together: the message shows that the missing part
                // was noticed, and the filled list that the rest was read all the same.
                settle();
                return showing(QStringLiteral("calendarPartMissing")) &&
                       !storeCalendarIntegration(*store).calendarService()->availableCalendars().empty();
            },
            20000));
        // The calendar files are listed as ever; without their format their events cannot be read.
        EXPECT_EQ(storeCalendarIntegration(*store).calendarService()->availableCalendars().size(), 1u);
        const Calendar utc(QTimeZone::utc());
        // The calendar's id is built from the canonical path. A temporary folder may be reached
        // through a symbolic link, and the path as given would then name no calendar.
        const auto events = system->events(utc.startOfDay(QDate(2025, 1, 2)), utc.startOfDay(QDate(2025, 1, 3)),
                                           QStringLiteral("file:") + QFileInfo(roots.filePath(QStringLiteral("work"))).canonicalFilePath(),
                                           utc);
        // A failed read has no value, while a day without events would give an empty list. With
        // only the server's reader missing, the file calendar is still readable.
        EXPECT_EQ(events.has_value(), part == CalendarPart::server);
        const QString noCalendars = rendered(u"No calendars found. Add an account in macOS Calendar, then refresh. You "
                                             u"can continue without a calendar.");
        // One calendar was found, so the advice for an empty list would be wrong here; every
        // visible label is compared, since the text could stand in any of them.
        for (QLabel* shown : view->findChildren<QLabel*>())
            EXPECT_FALSE(shown->isVisibleTo(view.get()) && shown->text() == noCalendars);
        const QString text = label("calendarPartMissing");
        view.reset();
        store = makeStore();
        fixture.calendarService.reset();
        return {text};
    }

    // What an AI feature shows when the local engine fails to load.
    static QStringList localAI(const QString& module)
    {
        ModuleTextEngine engine(0.7f, 0.8f, 20, 1.5f, {}, 0, module);
        QFuture<void> loaded = engine.load(QUrl::fromLocalFile(QStringLiteral("/nowhere")), {});
        // Waits with the event loop running, so work that the load posts to this thread can
        // finish. It gives up after 20 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return loaded.isFinished(); }, 20000));
        std::exception_ptr failure;
        try {
            // A Qt future rethrows the exception stored in it when it is waited for, which is how
            // the load's failure is caught here.
            loaded.waitForFinished();
        } catch (...) {
            failure = std::current_exception();
        }
        EXPECT_FALSE(engine.isOpen());
        // Unloading an engine that never opened has to finish without an exception too.
        EXPECT_NO_THROW(engine.unload().waitForFinished());
        // A load that succeeds against expectation returns a text that fails the prefix check.
        return {failure ? aiErrorText(failure) : QStringLiteral("<loaded>")};
    }
};

TEST_F(MissingModulesTest, AMissingModuleIsReportedAsAPartOfTheProgramMissingInTheInterfaceLanguage)
{
    // Four features in two languages make eight runs, each with a module name of its own, so the
    // file name in a message shows which module it is about.
    const struct {
        const char* feature;
        QString module;
        std::function<QStringList(MissingModulesTest&, const QString&)> shown;
    } rows[] = {
        {"dictation", QStringLiteral("kavelworklog-missing-audio"), &MissingModulesTest::dictation},
        {"calendar server", QStringLiteral("kavelworklog-missing-calendar-server"),
         [](MissingModulesTest& t, const QString& module) { return t.calendars(CalendarPart::server, module); }},
        {"calendar files", QStringLiteral("kavelworklog-missing-calendar-files"),
         [](MissingModulesTest& t, const QString& module) { return t.calendars(CalendarPart::files, module); }},
        {"local AI", QStringLiteral("kavelworklog-missing-text-engine"),
         [](MissingModulesTest&, const QString& module) { return localAI(module); }},
    };
    for (const AppLanguage language : {AppLanguage::de, AppLanguage::en}) {
        const test::ScopedLanguage shownLanguage{language};
        // The message is rendered with the control character U+0001 in place of the detail and cut
        // in front of it. What remains is the fixed wording in the current language, up to where
        // the loader's words begin.
        const QString prefix =
            rendered(u"Ein Teil des Programms fehlt oder ist beschädigt. Installiere das Programm neu, damit es wieder "
                     u"vollständig ist. Details: %@",
                     {QStringLiteral("\x01")})
                .section(u'\x01', 0, 0);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.feature) + ' ' + toText(language).toStdString());
            for (const QString& text : row.shown(*this, row.module)) {
                // The prefix alone would also fit a message about another module, so the rest is
                // searched for the file name, for example libkavelworklog-missing-audio.so.
                EXPECT_TRUE(text.startsWith(prefix)) << text.toStdString();
                // The loader's words name the module's file.
                EXPECT_TRUE(text.mid(prefix.size()).contains(u"lib" + row.module + u".so")) << text.toStdString();
            }
        }
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
