#pragma once

// What the overlay tests share: a host window the overlays cover, lookups by object name and
// pictures written beside the test executable.
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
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

// Where Tab goes from `start`, one stop after the other, until it comes back to `start` or has
// taken `limit` steps; with the stops that are no text field and look the same with and without
// the focus, they and their edges (the focus parked on `start` meanwhile).
struct TabWalk {
    QList<QWidget*> stops;
    QStringList unmarked;
    bool cameBack = false;

    static QString name(const QWidget* w)
    {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    }
    QString way() const
    {
        QStringList names;
        for (const QWidget* w : stops)
            names << name(w);
        return names.join(QStringLiteral(" → "));
    }

    // The widget with a few pixels around it, as its parent shows it: a focus ring may go around
    // a filled control rather than over its edge.
    static QImage pictureAround(QWidget& widget)
    {
        QWidget* parent = widget.parentWidget();
        if (!parent)
            return widget.grab().toImage();
        return parent->grab(widget.geometry().adjusted(-4, -4, 4, 4)).toImage();
    }

    static TabWalk from(QWidget& start, Qt::Key key = Qt::Key_Tab, int limit = 60)
    {
        TabWalk walk;
        start.setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        for (int i = 0; i < limit; ++i) {
            QWidget* focused = QApplication::focusWidget();
            if (!focused)
                break;
            walk.stops << focused;
            const bool text = qobject_cast<QTextEdit*>(focused) || qobject_cast<QLineEdit*>(focused);
            if (!text && focused != &start) {
                const QImage marked = pictureAround(*focused);
                start.setFocus(Qt::OtherFocusReason);
                QCoreApplication::processEvents();
                if (pictureAround(*focused) == marked)
                    walk.unmarked << name(focused);
                focused->setFocus(Qt::TabFocusReason);
                QCoreApplication::processEvents();
            }
            QTest::keyClick(focused, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QCoreApplication::processEvents();
            if (QApplication::focusWidget() == &start) {
                walk.cameBack = true;
                break;
            }
        }
        return walk;
    }
};

} // namespace kavel::test
