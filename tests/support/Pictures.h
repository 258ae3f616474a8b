#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace kavel::test {

// Saves a picture of the widget into pictures/ beside the test executable, to be looked at.
inline void savePicture(QWidget& widget, const QString& name)
{
    QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    ASSERT_TRUE(widget.grab().toImage().save(dir.filePath(name + QStringLiteral(".png"))));
}

} // namespace kavel::test
