// A process that reads its texts on a thread of their own before it makes its application, as
// the program does: the application is still made on Qt's main thread, while another thread has
// used Qt's objects before it. Had the other thread been taken for the main one, Qt would say so
// while the application is made, and the program's windows would miss keys.
#include "foundation/l10n/TranslationCatalog.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QStringList>

#include <future>
#include <thread>

#include <gtest/gtest.h>

namespace {

QStringList messages;

void keep(QtMsgType, const QMessageLogContext&, const QString& message)
{
    messages << message;
}

TEST(TranslationCatalogPreload, TheApplicationStaysOnTheThreadThatStartedTheReading)
{
    kavel::TranslationCatalog::preload();

    // Another thread with an object of Qt's, alive while the application is made, as the reader
    // is while it reads.
    std::promise<void> made;
    std::promise<void> done;
    std::thread other([&made, finished = done.get_future()] {
        QObject object;
        made.set_value();
        finished.wait();
    });
    made.get_future().wait();

    qInstallMessageHandler(keep);
    int argc = 1;
    char name[] = "kavel_catalog_preload_tests";
    char* argv[] = {name, nullptr};
    {
        QCoreApplication application(argc, argv);
        EXPECT_FALSE(kavel::TranslationCatalog::entries().empty());
    }
    qInstallMessageHandler(nullptr);
    done.set_value();
    other.join();

    EXPECT_TRUE(messages.filter(QStringLiteral("main() thread")).isEmpty()) << messages.join(u'\n').toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    // Nothing of Qt's before the test: the first thread to use it is what the test is about.
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
