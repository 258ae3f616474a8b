// The three time fields as a user types into them, and the until-next-entry button over a day.
#include "ui/controls/TimeFields.h"
#include "ui/controls/UntilNextEntryButton.h"

#include "support/DrawnTexts.h"
#include "support/TestBlocks.h"
#include "support/TestSupport.h"
#include "support/WidgetLookup.h"
#include "ui/controls/ControlAccessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::block;
using test::q;

// Drives the time controls inside one real window and checks what they write back. The strings
// start and end stand in for the model: the controls read and write them through closures, so a
// test can either type into a field or change a string directly and then ask the control to read
// it again. make() and button() build the controls over those strings, retype() enters text by
// widget name, and the helpers read back what is shown. The derived fixture adds the button to the
// same window and strings, which lets both controls work on one entry.
class TimeFieldsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(900, 800);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    template <typename T = QWidget>
    T& get(const QString& name) const
    {
        return test::namedChild<T>(window, name);
    }
    QString text(const QString& labelName) const { return get<QLabel>(labelName).text(); }
    bool shown(const QString& name) const { return test::shownIn(window, name); }
    void retype(const QString& name, const QString& text) { test::retype(get(name), text); }
    static QString render(const char16_t* key, const QStringList& values = {}) { return test::rendered(key, values); }

    // The strings are set before the constructor runs, because the fields already derive their
    // duration and message from them when they appear. An earlier set of fields is not removed
    // here; a test that calls this repeatedly deletes the old one first, or the window would hold
    // two widgets under each name.
    TimeFields& make(const QString& s, const QString& e, std::int64_t minimum = 10)
    {
        start = s;
        end = e;
        fields = new TimeFields({[this] { return start; }, [this](const QString& t) { start = t; }},
                                {[this] { return end; }, [this](const QString& t) { end = t; }}, minimum, &window);
        // The window is already visible, and Qt keeps a child added to a visible parent hidden
        // until it is shown explicitly.
        fields->show();
        return *fields;
    }
    QString shownDuration() const { return get<QLineEdit>(QStringLiteral("durationField")).text(); }
    QString message() const
    {
        // A hidden label counts as no message, whatever text it may still hold.
        return shown(QStringLiteral("timeValidation")) ? text(QStringLiteral("timeValidation")) : QString();
    }

    // Members are built in this order and destroyed in reverse, so German is set before the first
    // widget exists and stays set until the window is gone.
    test::ScopedLanguage language{AppLanguage::de};
    // The texts first: the fields write to them until the window takes the fields down.
    QString start;
    QString end;
    QWidget window;
    // Owned by the window as its child; the pointer only gives access and dangles after a test
    // deletes the fields.
    TimeFields* fields = nullptr;
};

TEST_F(TimeFieldsTest, ValidityAndItsMessage)
{
    const QString hhmm = render(u"Bitte HH:MM eingeben. Das Ende muss mindestens %@ Minuten nach dem Beginn liegen.", {q("10")});
    struct Case {
        const char* start;
        const char* end;
        std::int64_t minimum;
        bool valid;
    };
    // The minimum is inclusive: 8:00 to 8:05 fails at 10 but passes at 5. 24:00 is allowed as an
    // end, while 24:01 is past the day, and 24:00 to 24:00 lasts 0 minutes, short of even 1.
    for (const Case& c : std::initializer_list<Case>{{"08:00", "24:00", 10, true},
                                                     {"24:00", "24:00", 1, false},
                                                     {"8:00", "8:05", 10, false},
                                                     {"8:00", "8:05", 5, true},
                                                     {"-1:30", "08:00", 10, false},
                                                     {"08:00", "24:01", 10, false},
                                                     {"08:00", "", 10, false}}) {
        SCOPED_TRACE(std::string(c.start) + "–" + c.end);
        EXPECT_EQ(TimeFields::valid(QString::fromLatin1(c.start), QString::fromLatin1(c.end), c.minimum), c.valid);
    }
    make(QStringLiteral("8:00"), QStringLiteral("8:05"));
    EXPECT_EQ(shownDuration(), QStringLiteral("5m")) << "the duration is filled when the fields appear";
    EXPECT_EQ(message(), hhmm);
    // Exactly 10 minutes after 8:00, so the limit is just met and the message goes away.
    retype(QStringLiteral("endTimeField"), QStringLiteral("8:10"));
    EXPECT_EQ(end, QStringLiteral("8:10"));
    EXPECT_TRUE(message().isEmpty());
}

TEST_F(TimeFieldsTest, ATypedDurationLeadsUntilAnEndIsTyped)
{
    make(QStringLiteral("08:00"), QStringLiteral("08:30"));
    retype(QStringLiteral("durationField"), QStringLiteral("1,5h"));
    // The decimal comma is accepted: 1,5h is 90 minutes, and 08:00 plus 90 minutes is 09:30.
    EXPECT_EQ(end, QStringLiteral("09:30"));
    EXPECT_TRUE(fields->durationIsSource());
    // The end follows the start while the duration leads.
    retype(QStringLiteral("startTimeField"), QStringLiteral("09:00"));
    EXPECT_EQ(end, QStringLiteral("10:30"));
    // The typed text stays as it was entered and is not rewritten as 1h 30m, even though the end
    // was recalculated from it.
    EXPECT_EQ(shownDuration(), QStringLiteral("1,5h"));
    EXPECT_EQ(get<QLineEdit>(QStringLiteral("endTimeField")).text(), QStringLiteral("10:30"));
    // Typing an end puts start and end back in charge.
    for (const auto& [typed, duration] : {std::pair{"12:00", "3h"}, {"09:45", "45m"}, {"08:00", ""}}) {
        retype(QStringLiteral("endTimeField"), QString::fromLatin1(typed));
        // Measured from the start of 09:00. An end of 08:00 lies before it, so there is no
        // duration to show and the field is empty.
        EXPECT_EQ(shownDuration(), QString::fromLatin1(duration)) << typed;
        EXPECT_FALSE(fields->durationIsSource());
    }
    // Now the start moves alone and the duration is derived.
    retype(QStringLiteral("startTimeField"), QStringLiteral("07:00"));
    // The end is still the last one typed; 07:00 to 08:00 gives the 1h below.
    EXPECT_EQ(end, QStringLiteral("08:00"));
    EXPECT_EQ(shownDuration(), QStringLiteral("1h"));
}

TEST_F(TimeFieldsTest, AnUnusableDurationEmptiesTheEnd)
{
    const QString durationMessage = render(
        u"Dauer wie 45m oder 1h 20m eingeben. Mindestens %@ Minuten; das Ende muss am selben Tag liegen.", {q("10")});
    struct Case {
        const char* start;
        const char* duration;
        const char* end;
    };
    // With a minimum of 10, 5m is too short, and 23:30 plus 1h would pass midnight, while 22:00
    // plus 2h lands exactly on 24:00 and is kept. A bare number counts as minutes: 90 turns 08:00
    // into 09:30.
    for (const Case& c : std::initializer_list<Case>{{"08:00", "5m", ""},
                                                     {"23:30", "1h", ""},
                                                     {"22:00", "2h", "24:00"},
                                                     {"08:00", "abc", ""},
                                                     {"08:00", "90", "09:30"}}) {
        SCOPED_TRACE(std::string(c.start) + " + " + c.duration);
        make(QString::fromLatin1(c.start), QStringLiteral("08:30"));
        retype(QStringLiteral("durationField"), QString::fromLatin1(c.duration));
        // The end began as 08:30, so an empty one shows that the unusable duration cleared it
        // rather than leaving the old value.
        EXPECT_EQ(end, QString::fromLatin1(c.end));
        EXPECT_EQ(message(), QString::fromLatin1(c.end).isEmpty() ? durationMessage : QString());
        // Makes room for the next round's fields, which carry the same names.
        delete fields;
    }
    // Without a start that parses the message asks for clock times.
    make(QStringLiteral("8"), QStringLiteral("08:30"));
    retype(QStringLiteral("durationField"), QStringLiteral("1h"));
    EXPECT_EQ(message(), render(u"Bitte HH:MM eingeben. Das Ende muss mindestens %@ Minuten nach dem Beginn liegen.", {q("10")}));
}

TEST_F(TimeFieldsTest, AChangeFromOutsideTakesTheLeadFromATypedDuration)
{
    make(QStringLiteral("08:00"), QStringLiteral("08:30"));
    retype(QStringLiteral("durationField"), QStringLiteral("2h"));
    ASSERT_EQ(end, QStringLiteral("10:00"));
    end = QStringLiteral("09:15");
    // Assigning the string notifies nobody, so the fields learn of the new end only through this
    // call.
    fields->sync();
    EXPECT_FALSE(fields->durationIsSource());
    EXPECT_EQ(shownDuration(), QStringLiteral("1h 15m"));
    EXPECT_EQ(get<QLineEdit>(QStringLiteral("endTimeField")).text(), QStringLiteral("09:15"));
    // Typing the start no longer moves the end.
    retype(QStringLiteral("startTimeField"), QStringLiteral("08:15"));
    EXPECT_EQ(end, QStringLiteral("09:15"));
    // 08:15 to 09:15. Had the typed 2h still led, the end would have moved to 10:15.
    EXPECT_EQ(shownDuration(), QStringLiteral("1h"));
}

class UntilNextEntryTest : public TimeFieldsTest {
protected:
    UntilNextEntryButton& button(std::optional<QUuid> excluding = std::nullopt, std::int64_t minimum = 10)
    {
        // The button gets closures, not values, so it can read later changes to the blocks and the
        // start. Each call adds another button to the window, and next refers to the latest.
        next = new UntilNextEntryButton([this] { return blocks; }, excluding, [this] { return start; },
                                        {[this] { return end; }, [this](const QString& t) { end = t; }}, minimum,
                                        QStringLiteral("newEntryUntilNext"), &window);
        next->show();
        return *next;
    }
    QString hint() const
    {
        return shown(QStringLiteral("newEntryUntilNextHint")) ? text(QStringLiteral("newEntryUntilNextHint")) : QString();
    }

    std::vector<TimeBlock> blocks;
    UntilNextEntryButton* next = nullptr;
};

TEST_F(UntilNextEntryTest, FindsTheNextEntryOrSaysWhyNot)
{
    installControlAccessibility();
    TimeBlock first = block(3, 600, 660);
    first.title = QStringLiteral("#[Alpha] review");
    // Times are minutes since midnight: 560 is 09:20, 600 is 10:00, 1440 is 24:00. The list is
    // deliberately unsorted, and block 3 stands before block 2 although both start at 10:00, so
    // taking the first match in the list would give the wrong one.
    blocks = {block(1, 480, 540), first, block(2, 600, 630), block(4, 1440, 1440), block(5, 560, 570)};
    struct Case {
        const char* start;
        std::optional<int> excluding;
        std::int64_t minimum;
        bool canApply;
        QString explanation;
        QString hint;
    };
    const QString none = render(u"Kein weiterer Eintrag an diesem Tag.");
    // Only this case fills the hint: an entry was found but is too near. From 09:55 to 10:00 is 5
    // minutes, refused at a minimum of 10 and allowed at 5, and the explanation names the entry
    // both times.
    const QString tooClose = render(u"Der nächste Eintrag beginnt in weniger als %@ Minuten.", {q("10")});
    const std::vector<Case> cases{
        // Same start: the one that ends first; the edited block and one at 24:00 never count.
        {"09:20", 5, 10, true, render(u"%@ · %@", {q("10:00"), q("Block 2")}), {}},
        {"09:10", std::nullopt, 10, true, render(u"%@ · %@", {q("09:20"), q("Block 5")}), {}},
        // A block starting exactly at the start is not the next one.
        {"09:20", std::nullopt, 10, true, render(u"%@ · %@", {q("10:00"), q("Block 2")}), {}},
        {"09:55", 5, 10, false, render(u"%@ · %@", {q("10:00"), q("Block 2")}), tooClose},
        {"09:55", 5, 5, true, render(u"%@ · %@", {q("10:00"), q("Block 2")}), {}},
        {"", std::nullopt, 10, false, render(u"Zuerst eine gültige Startzeit eingeben."), {}},
        {"10:30", std::nullopt, 10, false, none, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        start = QString::fromLatin1(c.start);
        UntilNextEntryButton& b =
            button(c.excluding ? std::optional(test::numberedId(*c.excluding)) : std::nullopt, c.minimum);
        EXPECT_EQ(b.canApply(), c.canApply);
        EXPECT_EQ(b.button()->isEnabled(), c.canApply);
        EXPECT_EQ(test::withoutIsolation(b.explanation()), c.explanation);
        EXPECT_EQ(test::withoutIsolation(b.button()->toolTip()), c.explanation);
        // A screen reader is given it without the isolation marks, which it would read out.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(b.button());
        EXPECT_EQ(read->text(QAccessible::Name), render(u"Bis zum nächsten Eintrag"));
        EXPECT_EQ(read->text(QAccessible::Description), c.explanation);
        EXPECT_EQ(hint(), c.hint);
        // The hint is looked up by name, so the old button has to go before the next round adds
        // another.
        delete next;
    }
    // Markup is flattened in the explanation.
    blocks = {first};
    start = QStringLiteral("09:00");
    EXPECT_EQ(test::withoutIsolation(button().explanation()), render(u"%@ · %@", {q("10:00"), q("#Alpha review")}));
    // The first opening mark isolates the whole title and the second the reference inside it; the
    // closing marks end them in reverse order.
    EXPECT_TRUE(button().explanation().endsWith(QString::fromUtf16(u"\u2068\u2068#Alpha\u2069 review\u2069")))
        << "the title and its reference end with themselves";
}

TEST_F(UntilNextEntryTest, PressingSetsTheEndAndTheFieldsDeriveTheDuration)
{
    blocks = {block(1, 570, 600)};
    make(QStringLiteral("08:00"), QStringLiteral("08:30"));
    retype(QStringLiteral("durationField"), QStringLiteral("3h"));
    ASSERT_EQ(end, QStringLiteral("11:00"));
    UntilNextEntryButton& b = button();
    // The button writes the end string itself, so without this connection the fields would still
    // show 3h and let the duration lead.
    QObject::connect(&b, &UntilNextEntryButton::applied, fields, &TimeFields::sync);
    QTest::mouseClick(b.button(), Qt::LeftButton);
    EXPECT_EQ(end, QStringLiteral("09:30"));
    EXPECT_FALSE(fields->durationIsSource());
    // From 08:00 to the block's start at 570 minutes, which is 09:30.
    EXPECT_EQ(shownDuration(), QStringLiteral("1h 30m"));
    // A disabled button changes nothing.
    start = QStringLiteral("09:25");
    // Now only 5 minutes remain before 09:30, under the minimum of 10; the changed string is
    // noticed through this refresh.
    b.refresh();
    EXPECT_FALSE(b.button()->isEnabled());
    EXPECT_FALSE(b.apply());
    EXPECT_EQ(end, QStringLiteral("09:30"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
