#pragma once

// A window over a store on fakes (Berlin, 10:00 on a Wednesday) for the entry views, with the
// helpers their tests share: finding widgets by name, typing into fields, saving pictures.
#include "store/StoreTestSupport.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/TranslationCatalog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace kavel::test {

inline QString q(const char* text)
{
    return QString::fromUtf8(text);
}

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
        WorklogDays days = store->days();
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
        T* widget = find<T>(name);
        if (!widget)
            throw std::runtime_error("no widget " + name.toStdString());
        return *widget;
    }
    QString text(const QString& labelName) const { return get<QLabel>(labelName).text(); }
    // Visible and given room: a widget squeezed to nothing is not shown either.
    bool shown(const QString& name) const
    {
        QCoreApplication::processEvents();
        QWidget* widget = find(name);
        return widget && widget->isVisibleTo(&window) && widget->height() > 0 && widget->width() > 0;
    }

    // Replaces a field's text as a user would: select everything and type over it.
    static void retype(QWidget& field, const QString& text)
    {
        field.setFocus();
        QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(&field, Qt::Key_Backspace);
        else
            QTest::keyClicks(&field, text);
    }
    void retype(const QString& name, const QString& text) { retype(get(name), text); }
    void click(const QString& name) { QTest::mouseClick(&get<QAbstractButton>(name), Qt::LeftButton); }

    static QString render(const char16_t* key, const QStringList& values = {})
    {
        return TranslationCatalog::render(LocalizedMessage(QString::fromUtf16(key), values),
                                          AppLocalization::shared().language());
    }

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
