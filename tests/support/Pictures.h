#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QImage>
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

// The ink of a picture: its pixels that are not fully transparent.
inline int inkOf(const QImage& image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qAlpha(image.pixel(x, y)) > 0;
    return ink;
}

} // namespace kavel::test
