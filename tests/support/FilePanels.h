#pragma once

// The real file panels in a test: answered from inside their own modal loop, and opened for a
// user whose home folder is a temporary one while the process works in another folder.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace kavel::test {

// Runs `inspect` on the panel once it is up, then cancels it.
inline void whenFilePanelShown(std::function<void(QFileDialog&)> inspect)
{
    QTimer::singleShot(0, [inspect = std::move(inspect)] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog) << "no file panel is shown";
        inspect(*dialog);
        dialog->reject();
    });
}

// A home folder of its own, without a documents folder until a test makes one, while the
// process's working folder is elsewhere.
class PanelFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid() && elsewhere.isValid());
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("config")));
        m_saved = {qgetenv("HOME"), qgetenv("XDG_CONFIG_HOME"), QDir::currentPath().toLocal8Bit()};
        qputenv("HOME", home.path().toLocal8Bit());
        // No user-dirs.dirs there: the documents folder is the home's "Documents".
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
        ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    }
    void TearDown() override
    {
        qputenv("HOME", m_saved[0]);
        qputenv("XDG_CONFIG_HOME", m_saved[1]);
        QDir::setCurrent(QString::fromLocal8Bit(m_saved[2]));
    }

    QString documents() const { return home.filePath(QStringLiteral("Documents")); }

    QTemporaryDir home;
    QTemporaryDir elsewhere;

private:
    std::array<QByteArray, 3> m_saved;
};

} // namespace kavel::test
