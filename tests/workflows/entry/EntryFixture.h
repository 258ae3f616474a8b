#pragma once

// A window over a store on fakes (Berlin, 10:00 on a Wednesday) for the entry views, with the
// helpers their tests share: finding widgets by name, typing into fields, saving pictures.
#include "store/StoreTestSupport.h"
#include "support/DrawnTexts.h"
#include "support/WidgetLookup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace kavel::test {

class EntryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = fixture.make();
        window.resize(900, 800);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    Date today() const { return dayKey(test::today); }

    // A store whose question to keep changes is answered by `answer`, counting the questions.
    void withPrompt(KeepChangesAnswer answer)
    {
        WorklogStoreEnvironment environment = fixture.environment();
        environment.askKeepChanges = [this, answer](const QString&, const QString&) {
            ++questions;
            return answer;
        };
        store = std::make_unique<WorklogStore>(at(test::today, 10), Calendar(berlin), fixture.calendarService,
                                               fixture.persistence, WorklogInitialContent::empty, false, true,
                                               fixture.backup, &fixture.defaults, environment);
    }

    void setToday(std::vector<TimeBlock> blocks)
    {
        WorklogDays days = store->allDays();
        sortInBlockOrder(blocks);
        days[today()] = std::move(blocks);
        store->setDays(std::move(days));
    }

    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        return window.findChild<T*>(name);
    }
    template <typename T = QWidget>
    T& get(const QString& name) const
    {
        return namedChild<T>(window, name);
    }
    // A label's text as it reads, without the isolation marks around a user's text in it.
    QString text(const QString& labelName) const { return test::withoutIsolation(get<QLabel>(labelName).text()); }
    bool shown(const QString& name) const { return shownIn(window, name); }

    static void retype(QWidget& field, const QString& text) { test::retype(field, text); }
    void retype(const QString& name, const QString& text) { retype(get(name), text); }
    void click(const QString& name) { QTest::mouseClick(&get<QAbstractButton>(name), Qt::LeftButton); }

    static QString render(const char16_t* key, const QStringList& values = {}) { return rendered(key, values); }

    // Saves a picture of the window under build/…/pictures for looking at.
    void picture(const QString& name)
    {
        QCoreApplication::processEvents();
        QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        ASSERT_TRUE(window.grab().save(dir.filePath(name + QStringLiteral(".png"))));
    }

    ScopedLanguage language{AppLanguage::de};
    StoreFixture fixture;
    std::unique_ptr<WorklogStore> store;
    QWidget window;
    int questions = 0;
};

} // namespace kavel::test
