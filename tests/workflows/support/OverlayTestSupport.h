#pragma once

// What the overlay tests share: a host window the overlays cover, lookups by object name and
// pictures written beside the test executable.
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace kavel::test {

struct OverlayWindow {
    QWidget window;

    OverlayWindow(int width = 900, int height = 760)
    {
        window.resize(width, height);
        window.show();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
    }

    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        return window.findChild<T*>(name);
    }
    // Every widget whose object name begins with the prefix, in tree order.
    template <typename T = QWidget>
    QList<T*> withPrefix(const QString& prefix) const
    {
        QList<T*> out;
        for (T* w : window.findChildren<T*>())
            if (w->objectName().startsWith(prefix))
                out << w;
        return out;
    }
    QString text(const QString& name) const
    {
        const QLabel* label = find<QLabel>(name);
        EXPECT_TRUE(label) << "no label " << name.toStdString();
        return label ? label->text() : QString();
    }
    // All label texts under the window, for "is this shown" questions.
    QStringList labels() const
    {
        QStringList out;
        for (const QLabel* l : window.findChildren<QLabel*>())
            if (l->isVisibleTo(&window))
                out << l->text();
        return out;
    }
    void click(const QString& name)
    {
        QAbstractButton* button = find<QAbstractButton>(name);
        ASSERT_TRUE(button) << "no button " << name.toStdString();
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    void picture(const QString& name)
    {
        QCoreApplication::processEvents();
        QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        ASSERT_TRUE(window.grab().toImage().save(dir.filePath(name + QStringLiteral(".png"))));
    }
};

} // namespace kavel::test
